// The song lists by media, album, category and beats per minute: their columns, joins,
// selections and skips read back from the pages, the category choice, and the names the frame
// and the song list start them by.
#include "core/procedures.h"
#include "reports/djlog.h"
#include "reports/papersavers.h"
#include "reports/songlistreports.h"
#include "reporttest.h"
#include "runtime/ui/listcontrol.h"
#include "songs/browsesongs.h"
#include "support/windows/listtesting.h"

using namespace reporttest;

namespace {

// Fixture that adds a way to start the category report with a category already picked from its
// list.
class SongListReports : public ReportTest {
protected:
    // The category report started and its category chosen in the category list.
    static Started byCategory(const QString &category) {
        // The run opens the category list before it asks any criteria. The row is found by the key
        // in column 0, and after Select the run is left at its criteria.
        Started r = start(PrintSongsByCategory);
        EXPECT_TRUE(window(r) && window(r)->objectName() == "BrowseCategories");
        auto *list = window(r)->findChild<ListControl *>();
        EXPECT_TRUE(list && selectRowByKey(list, 0, category) && runUntilIdle());
        EXPECT_TRUE(press(r, "Select"));
        return r;
    }
};

} // namespace

TEST_F(SongListReports, ByMediaAndByAlbumJoinTheCategoryAndSelectByTheirOwnField) {
    addCategory(3, "Rock");
    song(1, "Tape Song", "Zed", [] {
        MUS.Media = "Cassette (Dolby B)";
        MUS.Album = "Taped";
        MUS.CategoryID = 3;
        MUS.FileNumber = "T1";
        MUS.TrackNumber = 2;
        MUS.ChartNumber = 9;
    });
    // No such category: its column stays blank.
    song(2, "Other Tape", "Amy", [] { MUS.Media = "cassette"; MUS.Album = "Bootleg"; MUS.CategoryID = 99; });
    song(3, "Disc Song", "Bob", [] { MUS.Media = "CD"; MUS.Album = "Taped Again"; MUS.CategoryID = 3; });
    // The artist is starred, and these lists still print it.
    song(4, "Marked", "Cee (*)", [] { MUS.Media = "CD"; });   // these lists skip nothing

    // "cas" matches both cassette media regardless of case. The Standard layout adds a second line
    // only for a song that has a file number, track or chart, so only Tape Song has one.
    EXPECT_EQ(lines(PrintSongsByMedia, "cas"),
              (QStringList{"Songs by Media", "Media | Title | Album | Artist | Category",
                           "File Number | Release Date | Track | Chart", "cassette | Other Tape | Bootleg | Amy",
                           "Cassette (Dolby B) | Tape Song | Taped | Zed | Rock", "T1 | 2 | 9", footer()}));
    // Brief with no selection lists all four songs, one line each, in media order.
    EXPECT_EQ(lines(PrintSongsByMedia, {}, "Brief"),
              (QStringList{"Songs by Media", "Media | Artist | Title | Album | File Number",
                           "cassette | Amy | Other Tape | Bootleg", "Cassette (Dolby B) | Zed | Tape Song | Taped | T1",
                           "CD | Bob | Disc Song | Taped Again", "CD | Cee (*) | Marked", footer()}));
    // "taped" matches both Taped albums but not Bootleg. mid(1) drops the title line.
    EXPECT_EQ(lines(PrintSongsByAlbum, "taped").mid(1),
              (QStringList{"Album | Artist | Title | Media | Category", "File Number | Release Date | Track | Chart",
                           "Taped | Zed | Tape Song | Cassette (Dolby B) | Rock", "T1 | 2 | 9",
                           "Taped Again | Bob | Disc Song | CD | Rock", footer()}));

    // The headings stand on a silver box in the report's font.
    Started r = start(PrintSongsByAlbum);
    criteria(r, true, {}, "Brief");
    const report::Page page = report::test::pageOf(*previewed(r), 1);
    // The first box drawn on page 1. The File Number heading must start inside it.
    const auto box = std::find_if(page.items.begin(), page.items.end(),
                                  [](const report::DrawItem &i) { return i.kind == report::ElementKind::Box; });
    const std::optional<report::DrawItem> heading = report::test::findText(*previewed(r), 1, "File Number");
    ASSERT_TRUE(box != page.items.end() && heading);
    EXPECT_TRUE(box->filled && box->fill == QColor(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(box->rect.contains(heading->rect.topLeft()));
    EXPECT_TRUE(heading->font.face == "MS Sans Serif" && heading->font.size == 8);
    // Reads the preview only so the run can end.
    previewLines(r);

    // Printed to a PDF file.
    r = start(PrintSongsByMedia);
    // Printing with the same selection gives a single PDF page that holds the cassette songs but
    // not the CD.
    criteria(r, false, "cas");
    EXPECT_EQ(r->response, RequestCompleted);
    const QStringList pages = printed();
    ASSERT_EQ(pages.size(), 1);
    for (const char *text : {"Songs by Media", "Release Date", "Cassette (Dolby B)", "Tape Song", "Rock", "Page 1"})
        EXPECT_TRUE(pages[0].contains(text)) << text;
    EXPECT_FALSE(pages[0].contains("Disc Song"));
}

TEST_F(SongListReports, ByBPMPrintsOnlySongsWithBeatsThatTheSongFilterKeeps) {
    // A song with no beats per minute is not listed, so the report has nothing to preview.
    song(1, "Still", "Quiet");
    Started r = start(PrintSongsByBPM);
    criteria(r, true);
    EXPECT_EQ(asked(r), "Nothing to Preview.");
    ASSERT_TRUE(answer(r, ButtonOK));

    // This prompt is printed as the heading of the user-defined key column in the Brief layout.
    UDKPrompt = "Mood";
    // Each song is numbered bpm + 100, so the numbers do not collide with songs 1 to 4.
    for (int bpm : {12, 112, 120, 125, 129, 130, 1})
        song(bpm + 100, QString("Beat %1").arg(bpm), "Drummer", [bpm] { MUS.BeatsPerMinute = bpm; });
    // A starred artist at 121 is skipped by the BPM report even though 121 matches "12".
    song(2, "Starred", "Band (*)", [] { MUS.BeatsPerMinute = 121; MUS.CategoryID = 1; });
    song(3, "Calm", "Keys", [] {
        MUS.BeatsPerMinute = 123;
        MUS.UserDefinedKeyField = "easy";
        MUS.Time = timeOf(0, 4, 5);
        MUS.FileNumber = "K3";
        MUS.TrackNumber = 7;
    });
    // DoNotPlay makes the report skip 124.
    song(4, "Dropped", "Keys", [] { MUS.BeatsPerMinute = 124; MUS.DoNotPlay = 1; });
    // "12" matches 12, 120, 123, 125 and 129. It does not match 112, 130 or 1, and the skips drop
    // 121 and 124. Only Calm has a second line, "K3 | 7".
    EXPECT_EQ(lines(PrintSongsByBPM, "12"),
              (QStringList{"Songs by Beats Per Minute", "BPM | Artist | Title | Album | Media | Category",
                           "File Number | Release Date | Track | Chart", "12 | Drummer | Beat 12", "120 | Drummer | Beat 120",
                           "123 | Keys | Calm", "K3 | 7", "125 | Drummer | Beat 125", "129 | Drummer | Beat 129",
                           footer()}));
    // The Brief line carries the track, the Mood value and the time formatted with @t4b.
    EXPECT_EQ(lines(PrintSongsByBPM, "123", "Brief"),
              (QStringList{"Songs by Beats Per Minute", "BPM | Artist | Title | Album | File Number | Trk | Mood | Time",
                           "123 | Keys | Calm | K3 | 7 | easy | " + formatPicture("@t4b", timeOf(0, 4, 5)), footer()}));

    // The category report prints the starred song: it has no skip rules.
    addCategory(1, "Jazz");
    r = byCategory("Jazz");
    criteria(r, true);
    // Line index 3 is the first song after the title and two heading lines. There the starred song
    // is listed.
    EXPECT_EQ(previewLines(r).mid(3, 1), QStringList{"Band (*) | Starred"});
}

TEST_F(SongListReports, ByCategoryPrintsTheChosenCategorysSongsUnderItsName) {
    DateFormat = "d2";
    addCategory(1, "Pop");
    addCategory(2, "Jazz");
    for (int i = 1; i <= 40; ++i)
        song(i, QString("Tune %1").arg(i, 2, 10, QChar('0')), i % 2 ? "Miles" : "Ella", [i] { MUS.CategoryID = i % 4 ? 1 : 2; });
    song(50, "Blue", "Miles", [] {
        MUS.CategoryID = 2;
        MUS.Album = "Kind";
        MUS.Media = "LP";
        // The file number is cut to ten characters, "J-0050-LON", in the preview.
        MUS.FileNumber = "J-0050-LONGER";
        MUS.ReleaseDate = 71266;
    });

    Started r = byCategory("Jazz");
    ASSERT_TRUE(window(r));
    EXPECT_EQ(window(r)->findChild<QLabel *>("SelectionPrompt")->text(), "Select artists that start with:");
    // Another window moves the categories buffer while the criteria are asked.
    CAT.CategoryID = 1;
    ASSERT_TRUE(CAT.get(CAT.KeyCategoryID));
    // "mi" keeps only Miles, and Blue is the only Jazz song by Miles.
    criteria(r, true, "mi");
    EXPECT_EQ(previewLines(r), (QStringList{"Music in Jazz Category", "Artist | Title | Album | Media",
                                            "File Number | Release Date", "Miles | Blue | Kind | LP",
                                            "J-0050-LON | " + formatPicture("@d2", 71266), footer()}));

    r = byCategory("Jazz");
    criteria(r, true, {}, "Brief");
    const QStringList brief = previewLines(r);
    EXPECT_EQ(brief.mid(0, 3), (QStringList{"Music in Jazz Category", "Artist | Title | Album | Media | File Number",
                                            "Ella | Tune 04"}));
    // The title line, one heading line, the eleven Jazz songs and the footer.
    EXPECT_EQ(brief.size(), 2 + 11 + 1) << "the eleven songs of the category, then the footer";
}

TEST_F(SongListReports, ACancelledCategoryChoicePrintsNothingAndAsksNoCriteria) {
    addCategory(1, "Jazz");
    song(1, "Blue", "Miles", [] { MUS.CategoryID = 1; });
    CAT.CategoryID = 1;
    // Category 1 is loaded into the buffer before the run, and closing the list must not print it.
    ASSERT_TRUE(CAT.get(CAT.KeyCategoryID));   // a stale category in the buffer
    Started r = start(PrintSongsByCategory);
    ASSERT_TRUE(window(r) && window(r)->objectName() == "BrowseCategories");
    ASSERT_TRUE(press(r, "Close"));
    EXPECT_TRUE(r->done);
    EXPECT_EQ(r->response, RequestCancelled);
    // Closing the list ends the run cancelled, and only the fixture's use of CAT remains.
    EXPECT_EQ(FileUseCount(CAT), 1) << "the run's own use is over";
}

TEST_F(SongListReports, TheFrameAndTheSongListStartThemByName) {
    registerSongListReports();
    registerPaperSavers();
    registerDJLog();
    // The song list's tabs 3, 4, 5 and 7, then the frame's paper savers and DJ log.
    const QStringList names{songReportOfTab(3), songReportOfTab(4), songReportOfTab(7), songReportOfTab(5),
                            "PrintPaperSaverByTitle", "PrintPaperSaverByArtist", "PrintDJLog"};
    // Prompts for the first three names only, by index: albums for tab 3, media for tab 4 and BPMs
    // for tab 7. The remaining names are expected to open the category list or ask the preview
    // question.
    const QStringList first{"Select albums that start with:", "Select media that start with:",
                            "Select BPMs that start with:"};
    for (const QString &name : names) {
        Started r = start(findProcedure(name));
        ASSERT_TRUE(window(r)) << name.toStdString();
        if (auto *prompt = window(r)->findChild<QLabel *>("SelectionPrompt")) {
            EXPECT_EQ(prompt->text(), first[names.indexOf(name)]);
            ASSERT_TRUE(press(r, "Cancel"));
        } else if (window(r)->objectName() == "BrowseCategories") {
            ASSERT_TRUE(press(r, "Close"));
        } else {
            EXPECT_EQ(asked(r), "Do you wish to PREVIEW this Report?");
            ASSERT_TRUE(answer(r, ButtonCancel));
        }
        EXPECT_TRUE(r->done && r->response == RequestCancelled) << name.toStdString();
        // Clears each registration after its name has been checked.
        registerProcedure(name, {});
    }
    EXPECT_EQ(FileUseCount(CAT), 1);
    // The Brief twin of the media report is not registered.
    EXPECT_FALSE(procedureRegistered("PrintSongsByMediaBrief"));
}
