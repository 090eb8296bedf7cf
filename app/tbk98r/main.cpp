// The catalogue program: the runtime on Qt's loop, the procedures of every subsystem, and the
// main program body on the first logical thread.
#include "albums/addwizards.h"
#include "albums/albumwizard.h"
#include "albums/browsealbums.h"
#include "albums/browsealbumsandsongs.h"
#include "albums/cddbwizard.h"
#include "albums/selectalbum.h"
#include "albums/updatealbum.h"
#include "albums/xplorealbums.h"
#include "cdaudio/cdplayer.h"
#include "setup/filemanager.h"
#include "setup/housekeeping.h"
#include "setup/mainprogram.h"
#include "setup/preferences.h"
#include "core/fileaccess.h"
#include "core/procedures.h"
#include "setup/setupwizard.h"
#include "core/splash.h"
#include "setup/tips.h"
#include "impex/exportsongs.h"
#include "impex/importsongs.h"
#include "labels/fonts.h"
#include "labels/labelprint.h"
#include "labels/labelwindows.h"
#include "labels/binderpages.h"
#include "reports/djlog.h"
#include "reports/papersavers.h"
#include "reports/songlistreports.h"
#include "reports/albumreports.h"
#include "reports/playlistreports.h"
#include "reports/songreports.h"
#include "runtime/querywizard/querywizardtexts.h"
#include "runtime/threads/halt.h"
#include "songs/browseplaylists.h"
#include "songs/browsesongs.h"
#include "songs/categories.h"
#include "songs/generateplaylist.h"
#include "songs/media.h"
#include "songs/selectfilenumber.h"
#include "songs/updateplaylist.h"
#include "songs/updateplaylistchart.h"
#include "songs/updateplaylistdetails.h"
#include "songs/updatesong.h"
#include "songs/xploresongs.h"

#include <QApplication>

// Builds the Qt application, registers every subsystem's procedures and hooks by name, hands
// control to the main program, then closes the data files before returning the exit code from the
// main program's run.
int main(int argc, char **argv) {
    // The application object is made before anything else and lives on the stack until main
    // returns, so it outlasts both the main program's run and the closing of the files.
    QApplication app(argc, argv);
    // Set once, straight after the application object exists and before any procedure is
    // registered or run.
    QApplication::setApplicationName(QStringLiteral("tbk98r"));

    // Each call pairs a name string with a callable. In every pair below, the string is spelled
    // exactly like the function it names, capital letters included, so renaming one means renaming
    // the other to keep them matched.
    tbk::registerProcedure(QStringLiteral("SetQueryWizardTexts"), tbk::SetQueryWizardTexts);
    tbk::registerProcedure(QStringLiteral("ExportSongs"), tbk::ExportSongs);
    tbk::registerProcedure(QStringLiteral("ImportSongs"), tbk::ImportSongs);
    tbk::registerProcedure(QStringLiteral("ShowAboutWindow"), tbk::ShowAboutWindow);
    tbk::registerProcedure(QStringLiteral("UpdateTBKTips"), tbk::UpdateTBKTips);
    tbk::registerProcedure(QStringLiteral("BrowseTBKTips"), tbk::BrowseTBKTips);
    tbk::registerProcedure(QStringLiteral("BrowseCategories"), tbk::BrowseCategories);
    tbk::registerProcedure(QStringLiteral("UpdateCategories"), tbk::UpdateCategories);
    tbk::registerProcedure(QStringLiteral("BrowseMedia"), tbk::BrowseMedia);
    tbk::registerProcedure(QStringLiteral("UpdateMedia"), tbk::UpdateMedia);
    tbk::registerProcedure(QStringLiteral("UpdateSong"), tbk::UpdateSong);
    tbk::registerProcedure(QStringLiteral("BrowseSongs"), tbk::BrowseSongs);
    tbk::registerProcedure(QStringLiteral("XploreSongs"), tbk::XploreSongs);
    tbk::registerProcedure(QStringLiteral("SelectFileNumber"), tbk::SelectFileNumber);
    tbk::registerProcedure(QStringLiteral("BrowsePlayLists"), tbk::BrowsePlayLists);
    tbk::registerProcedure(QStringLiteral("UpdatePlaylist"), tbk::UpdatePlaylist);
    tbk::registerProcedure(QStringLiteral("UpdatePlaylistDetails"), tbk::UpdatePlaylistDetails);
    tbk::registerProcedure(QStringLiteral("UpdatePlaylistChart"), tbk::UpdatePlaylistChart);
    tbk::registerProcedure(QStringLiteral("GeneratePlaylist"), tbk::GeneratePlaylist);
    tbk::registerProcedure(QStringLiteral("SelectAlbum"), tbk::SelectAlbum);
    tbk::registerProcedure(QStringLiteral("UpdateAlbum"), tbk::UpdateAlbum);
    tbk::registerProcedure(QStringLiteral("BrowseAlbums"), tbk::BrowseAlbums);
    tbk::registerProcedure(QStringLiteral("XploreAlbums"), tbk::XploreAlbums);
    tbk::registerProcedure(QStringLiteral("CDDBWizard"), tbk::CDDBWizard);
    tbk::registerProcedure(QStringLiteral("AlbumWizard"), tbk::AlbumWizard);
    tbk::registerProcedure(QStringLiteral("BrowseAlbumsAndSongs"), tbk::BrowseAlbumsAndSongs);
    tbk::registerProcedure(QStringLiteral("AddSingleArtist"), tbk::AddSingleArtist);
    tbk::registerProcedure(QStringLiteral("AddCompilation"), tbk::AddCompilation);
    // Unlike the entries around it, this one is wrapped in a lambda that takes no arguments and
    // returns nothing. Whatever SelectFont's own parameters and result are, the registered entry
    // calls it with none and drops any value it gives back.
    tbk::registerProcedure(QStringLiteral("SelectFont"), [] { tbk::SelectFont(); });
    tbk::registerProcedure(QStringLiteral("UpdateFonts"), tbk::UpdateFonts);
    tbk::registerProcedure(QStringLiteral("UpdateFontFreeform"), tbk::UpdateFontFreeform);
    tbk::registerProcedure(QStringLiteral("PreviewLabel"), tbk::PreviewLabel);
    tbk::registerProcedure(QStringLiteral("PrintLabelReport"), tbk::PrintLabelReport);
    tbk::registerProcedure(QStringLiteral("PreviewCassetteLabel"), tbk::PreviewCassetteLabel);
    tbk::registerProcedure(QStringLiteral("PreviewAltCassetteLabel"), tbk::PreviewAltCassetteLabel);
    tbk::registerProcedure(QStringLiteral("PrintCassetteLabelReport"), tbk::PrintCassetteLabelReport);
    tbk::registerProcedure(QStringLiteral("PrintAltCassetteLabelReport"), tbk::PrintAltCassetteLabelReport);
    tbk::registerProcedure(QStringLiteral("IntegratedCDPlayer"), tbk::IntegratedCDPlayer);
    tbk::registerProcedure(QStringLiteral("CDSetup"), tbk::CDSetup);
    // This does not go through registerProcedure. SelectAddMode is handed to its own setter, so no
    // name string is attached to it, and it sits in the middle of the procedure list without being
    // one of the named entries.
    tbk::setAddModeChooser(tbk::SelectAddMode);
    tbk::registerProcedure(QStringLiteral("LabelWizard"), tbk::LabelWizard);
    tbk::registerProcedure(QStringLiteral("BrowseLabels"), tbk::BrowseLabels);
    tbk::registerProcedure(QStringLiteral("UpdateLabels"), tbk::UpdateLabels);
    tbk::registerProcedure(QStringLiteral("FileManager"), tbk::FileManager);
    tbk::registerProcedure(QStringLiteral("CreateAlbumDatabase"), tbk::CreateAlbumDatabase);
    tbk::registerProcedure(QStringLiteral("ConvertSongDates"), tbk::ConvertSongDates);
    tbk::registerProcedure(QStringLiteral("ConvertAlbumDates"), tbk::ConvertAlbumDates);
    tbk::registerProcedure(QStringLiteral("TestAlbumLinkIntegrity"), tbk::TestAlbumLinkIntegrity);
    tbk::registerProcedure(QStringLiteral("ProcessAllSongs"), tbk::ProcessAllSongs);
    tbk::registerProcedure(QStringLiteral("EditPreferences"), tbk::EditPreferences);
    tbk::registerProcedure(QStringLiteral("SetupWizard"), tbk::SetupWizard);
    // These six calls register whole groups of reports through functions of their own, instead of
    // one registerProcedure line per report. The names those reports are registered under come
    // from inside each function.
    tbk::registerSongReports();
    tbk::registerSongListReports();
    tbk::registerPaperSavers();
    tbk::registerDJLog();
    tbk::registerAlbumReports();
    tbk::registerPlaylistReports();
    // The binder-page procedures are registered after the report groups. All registration, in
    // whatever order, is finished before runProgram is called on the next step.
    tbk::registerProcedure(QStringLiteral("CDBinderPages"), tbk::CDBinderPages);
    tbk::registerProcedure(QStringLiteral("PrintCDBinderPages"), tbk::PrintCDBinderPages);
    tbk::registerProcedure(QStringLiteral("PrintCDFlapPages"), tbk::PrintCDFlapPages);

    // MainProgram is passed as a function rather than called here. The value runProgram returns is
    // held in code, so that closing the files on the next step cannot lose or alter it.
    const int code = tbk::runProgram(tbk::MainProgram);
    // The files kept open for the whole run close here, in order, not among the static destructors.
    tbk::closeAllDataFiles();
    // The exit code returned is the one from the main program's run, untouched by the file closing
    // that came after it.
    return code;
}
