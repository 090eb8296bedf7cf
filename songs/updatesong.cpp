/*
 * Runs the song form over the songs buffer MUS. UpdateSong defaults the buffer's media and keeps
 * the buffer's record as the source for a copy. On a plain insert it may hand the song to an add
 * wizard, chosen by the first letter of the AddMode setting; otherwise it runs SongForm. SongForm
 * builds the tabbed window, wires the media and category lookups and the range checks, and primes
 * new songs with CD, the next track number and, in album mode, the album's data. On OK it takes
 * pending edits and may link or add an album before the base form's OK, and EditLoopStatus records
 * how the form was left.
 */
#include "songs/updatesong.h"

#include "core/albumdata.h"
#include "core/datafiles.h"
#include "records/form.h"
#include "records/procedurecall.h"
#include "core/procedures.h"
#include "core/programsettings.h"
#include "core/referentialintegrity.h"
#include "core/standardwarnings.h"
#include "runtime/data/errors.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/ui/fieldcontrol.h"
#include "runtime/ui/windowbuilder.h"
#include "runtime/values/dates.h"
#include "runtime/values/picture.h"
#include "songs/lookuplists.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <memory>
#include <utility>
#include <vector>

namespace tbk {

quint8 AlbumSongMode = 0;
FixedString<20> EditLoopStatus;

namespace {

using data::Record;

// A function-local static, so the chooser lives from its first use to the end of the run. It stays
// empty until setAddModeChooser sets it, and while it is empty divertedToWizard never asks the "A"
// question.
std::function<QString()> &addModeChooser() {
    static std::function<QString()> chooser;
    return chooser;
}

// Names of the record fields and controls the form reads and sets. kDefaultButton must stay the
// same text createForm gives the album button, since field() finds that button by it.
const QString kArtist = QStringLiteral("MUS:Artist");
const QString kTitle = QStringLiteral("MUS:Title");
const QString kAlbum = QStringLiteral("MUS:Album");
const QString kMedia = QStringLiteral("MUS:Media");
const QString kTime = QStringLiteral("MUS:Time");
const QString kFileNumber = QStringLiteral("MUS:FileNumber");
const QString kReleaseDate = QStringLiteral("MUS:ReleaseDate");
const QString kCategoryID = QStringLiteral("MUS:CategoryID");
const QString kCategory = QStringLiteral("CAT:Category");
const QString kTrack = QStringLiteral("MUS:TrackNumber");
const QString kSide = QStringLiteral("MUS:Side");
const QString kChart = QStringLiteral("MUS:ChartNumber");
const QString kRating = QStringLiteral("MUS:Rating");
const QString kNotes = QStringLiteral("MUS:Notes");
const QString kAlbumID = QStringLiteral("MUS:AlbumID");
const QString kUserKey = QStringLiteral("MUS:UserDefinedKeyField");
const QString kDefaultButton = QStringLiteral("Default with Album Information");

// A wizard that takes the new song over; false when it is not there yet.
bool runWizard(const char *name) {
    const Procedure wizard = findProcedure(QString::fromLatin1(name));
    if (!wizard)
        return false;
    wizard();
    return true;
}

// The add-mode setting's hand-over of an insert to a wizard; true when a wizard ran.
bool divertedToWizard() {
    // Only the setting's first letter counts, upper-cased, so "compilation" and "C" both pick the
    // compilation wizard. An empty setting gives an empty letter and the normal form.
    QString letter = AddMode.str().left(1).toUpper();
    if (letter == QLatin1String("A")) {
        // The chooser is asked only for a blank song. A new song that already has a title, artist,
        // file number or album goes to the normal form, as does "A" while no chooser is set.
        const bool blank = MUS.Title.empty() && MUS.Artist.empty() && MUS.FileNumber.empty() && MUS.Album.empty();
        if (!blank || !addModeChooser())
            return false;
        letter = addModeChooser()().left(1).toUpper();
    }
    // A wizard that is not found returns false, so the insert falls back to the form and is not
    // dropped. Any letter other than C or S does the same.
    if (letter == QLatin1String("C"))
        return runWizard("AddCompilation");
    if (letter == QLatin1String("S"))
        return runWizard("AddSingleArtist");
    return false;
}

// The album data a new song of an album window takes, on the songs buffer.
void primeFromAlbum() {
    // Writes to the songs buffer, not to the form's record, so both priming hooks can use it. With
    // AlbumSongMode 0 nothing changes, and the side comes from GLO.Side, not from the album.
    if (AlbumSongMode == 0)
        return;
    MUS.FileNumber = ALB.FileNumber.str();
    MUS.Album = ALB.Album.str();
    MUS.Artist = ALB.Artist.str();
    MUS.ReleaseDate = ALB.ReleaseDate.value();
    MUS.AlbumID = ALB.AlbumID.value();
    MUS.Side = GLO.Side;
}

// The base gets the form's name, the songs file with its KEYID key, the delete, update and capture
// callbacks, and ALB, CAT and MED as further files. createForm makes lookups_, which formOpened,
// refreshDisplay and the checks all dereference, so createForm has to run before them.
class SongForm : public Form {
public:
    explicit SongForm(Record source)
        : Form(QStringLiteral("UpdateSong"),
               {&MUS, &MUS.KEYID, QStringLiteral("Unique Song ID"), DeleteSongRecord, UpdateSongRecord,
                CaptureSongLinks},
               {&ALB, &CAT, &MED}),
          source_(std::move(source)) {}

protected:
    QWidget *createForm() override;
    void primeFields() override {
        // Set before primeFromAlbum, which never touches the media, so an album's new song also
        // starts as CD.
        MUS.Media = "CD";
        primeFromAlbum();
    }
    void primeFurther() override {
        // nextTrackNumber reads AlbumID and Side from the buffer before this call's primeFromAlbum
        // writes them again.
        MUS.TrackNumber = nextTrackNumber();
        primeFromAlbum();
    }
    void formOpened() override;
    void refreshDisplay() override { showCategory(); }

private:
    QWidget *field(const QString &name) { return controls().control(name); }
    // Both read the form's working record, not the songs buffer. number gives 0 for an empty or
    // non-numeric value, and linkAlbum takes 0 as no album.
    QString text(const QString &f) { return record().value(f).toString(); }
    qint64 number(const QString &f) { return record().value(f).toLongLong(); }
    void afterPriming();
    void copyAlbumData();
    void showCategory();
    int checkMedia();
    int checkCategory();
    int checkRange(const QString &f, int highest, const QString &name);
    bool linkAlbum();
    void songOk();
    void chooseAlbum();

    // The songs buffer as UpdateSong found it; afterPriming copies it into a copied song.
    Record source_;
    std::unique_ptr<LookupLists> lookups_;
};

QWidget *SongForm::createForm() {
    // Builds four tabs and three buttons, then wires what needs the built controls: the lookups,
    // the Time entry's parsing and the checks. Each check returns 0 to accept the value.
    WindowBuilder b(*this, QStringLiteral("Update the TuneBank Database"), {360, 200});
    b.tab(QStringLiteral("&General"));
    b.entry(QStringLiteral("&Artist:"), kArtist, QStringLiteral("@s50"));
    b.entry(QStringLiteral("&Title:"), kTitle, QStringLiteral("@s50"));
    b.entry(QStringLiteral("A&lbum:"), kAlbum, QStringLiteral("@s50"));
    QComboBox *media = b.lookup(QStringLiteral("&Media:"), kMedia, QStringLiteral("@s20"));
    QWidget *time = b.entry(QStringLiteral("T&ime:"), kTime, QStringLiteral("@t4b"));
    b.entry(QStringLiteral("&File Number:"), kFileNumber, QStringLiteral("@s20"));
    b.entry(QStringLiteral("&Release Date:"), kReleaseDate, QStringLiteral("@d17b"));
    QComboBox *category = b.lookup(QStringLiteral("Cate&gory:"), kCategory, QStringLiteral("@s30"));
    // The spin reaches 255, but the check below accepts only up to 99. So 100 to 255 can be
    // entered and are then refused with a warning.
    QSpinBox *track = b.spin(QStringLiteral("Trac&k Number:"), kTrack, 0, 255);
    b.entry(QStringLiteral("Si&de/Disc:"), kSide, QStringLiteral("@n2b"));
    b.column();
    b.entry(QStringLiteral("&Beats Per Minute:"), QStringLiteral("MUS:BeatsPerMinute"), QStringLiteral("@n_4b"));
    QWidget *chart = b.entry(QStringLiteral("Highest Chart Number:"), kChart, QStringLiteral("@n3b"));
    b.entry(QStringLiteral("Mi&x:"), QStringLiteral("MUS:Mix"), QStringLiteral("@s30"),
            QStringLiteral("Mix or version specific information"));
    b.entry(QStringLiteral("St&yle:"), QStringLiteral("MUS:Style"), QStringLiteral("@s30"));
    QWidget *rating = b.entry(QStringLiteral("Rati&ng:"), kRating, QStringLiteral("@n2b"));
    b.entry(QStringLiteral("In/O&ut:"), QStringLiteral("MUS:InOut"), QStringLiteral("@s20"));
    b.check(QStringLiteral("Ski&ps"), QStringLiteral("MUS:Skips"));
    b.check(QStringLiteral("Do &Not Play"), QStringLiteral("MUS:DoNotPlay"));
    b.check(QStringLiteral("Li&ve"), QStringLiteral("MUS:Live"));
    b.option(QStringLiteral("Type of Ending"), QStringLiteral("MUS:EndType"),
             {QStringLiteral("Slow"), QStringLiteral("Fast"), QStringLiteral("Abrupt")});
    b.endTab();
    b.tab(QStringLiteral("Recording/Performance"));
    b.memo(QStringLiteral("Recording Information:"), QStringLiteral("MUS:Recording"), 40,
           QStringLiteral("Recording Information (Engineer, Producer, Etc)"));
    b.entry(QStringLiteral("Composer:"), QStringLiteral("MUS:Composer"), QStringLiteral("@s80"));
    b.memo(QStringLiteral("Performance Notes:"), QStringLiteral("MUS:PerformanceNotes"), 40);
    b.endTab();
    b.tab(QStringLiteral("Custom"));
    b.entry(QStringLiteral("User Defined Key Field:"), kUserKey, QStringLiteral("@s30"),
            QStringLiteral("See File/Preferences/Customization to label this field to suit your needs"));
    for (int i = 1; i <= 3; ++i)
        b.entry(QStringLiteral("Additional Information %1:").arg(i),
                QStringLiteral("MUS:AdditionalInformation%1").arg(i), QStringLiteral("@s80"));
    b.endTab();
    b.tab(QStringLiteral("&Notes"));
    b.memo(QStringLiteral("Notes:"), kNotes, 100);
    b.endTab();
    b.button(QStringLiteral("Default with Album Information"));
    b.button(QStringLiteral("&OK"));
    b.button(QStringLiteral("Cancel"));
    QWidget *w = b.finish();

    // The lookups write the values they set straight into the form's record, by field name.
    lookups_ = std::make_unique<LookupLists>(media, category, [this](const QString &f, const QVariant &v) {
        record().setValue(f, v);
    });
    setCheck(media, [this] { return checkMedia(); });
    readTypedTimeAsSongTime(time);
    setCheck(category, [this] { return checkCategory(); });
    // Example: a track of 120 fails (120 > 99) and shows standard warning 10 with "Track" and "0
    // and 99"; 0 and 99 both pass.
    setCheck(track, [this] { return checkRange(kTrack, 99, QStringLiteral("Track")); });
    setCheck(chart, [this] { return checkRange(kChart, 100, QStringLiteral("Chart")); });
    setCheck(rating, [this] { return checkRange(kRating, 10, QStringLiteral("MUS:Rating")); });
    return w;
}

void SongForm::formOpened() {
    // Cleared first, so a form closed by neither OK nor Cancel leaves the status empty.
    EditLoopStatus = "";
    // When the lookups cannot be filled, the window closes before any field is primed or any
    // button is wired.
    if (!lookups_->fill()) {
        closeWindow();
        return;
    }
    if (record().inserting())
        afterPriming();
    if (!UDKPrompt.empty())
        if (QLabel *prompt = promptOf(field(kUserKey)))
            prompt->setText(clip(UDKPrompt.str()) + QLatin1Char(':'));
    // In an album window the album and media come from the album, so their controls are locked and
    // the default button is hidden. Mode 2, a single-artist album, also takes and locks the
    // artist.
    if (AlbumSongMode != 0) {
        field(kDefaultButton)->setVisible(false);
        field(kAlbum)->setEnabled(false);
        field(kMedia)->setEnabled(false);
        if (AlbumSongMode == 2) {
            record().setValue(kArtist, ALB.Artist.str());
            field(kArtist)->setEnabled(false);
        }
    }
    // For an insert, afterPriming has already put CD here, so this mostly meets a stored song
    // without media. It takes the media lookup's first name, or an empty string when that list is
    // empty.
    if (text(kMedia).isEmpty())
        record().setValue(kMedia, lookups_->mediaNames().value(0));

    QObject *ok = field(QStringLiteral("OK"));
    on(ok, EventKind::Accepted, [this] { songOk(); });
    // The status is set before the base cancel, so it is already in place when the form closes.
    on(field(QStringLiteral("Cancel")), EventKind::Accepted, [this] {
        EditLoopStatus = "Cancel";
        cancelPressed();
    });
    on(field(kDefaultButton), EventKind::Accepted, [this] { chooseAlbum(); });
}

void SongForm::afterPriming() {
    // A copy takes every cell of the source except the identifier, over the shorter of the two
    // cell lists. With 30 cells and the identifier at index 0, cells 1 to 29 come from the source.
    if (record().copying()) {
        // The copy keeps everything of its source but the new identifier.
        const size_t id = size_t(MUS.ID.index());
        Record &w = record().working();
        for (size_t i = 0; i < w.cells.size() && i < source_.cells.size(); ++i)
            if (i != id)
                w.cells[i] = source_.cells[i];
    }
    if (text(kMedia).isEmpty())
        record().setValue(kMedia, QStringLiteral("CD"));
    // Album data goes over the copied cells, so in an album window the album's values win.
    if (AlbumSongMode != 0)
        copyAlbumData();
}

void SongForm::copyAlbumData() {
    // always holds only for a new song that is not a copy; a copy or a change passes false to both
    // album helpers.
    const bool always = record().inserting() && !record().copying();
    const Record kept = MUS.record();
    // The album helpers work on the shared songs buffer. The buffer is saved, loaded from the
    // form's record, changed, read back into the record and then restored, so it ends as it began
    // and only the record carries the album data.
    record().toBuffer();
    takeFromAlbum(MUS.Notes, ALB.Notes, always);
    takeAlbumData(always, nullptr, true);
    MUS.AlbumID = ALB.AlbumID.value();
    MUS.Side = GLO.Side;
    record().fromBuffer();
    MUS.setRecord(kept);
    // The controls are reloaded after fromBuffer so they show the record with the album data, not
    // the values from before.
    loadControls();
    showCategory();
}

void SongForm::showCategory() { lookups_->showCategory(number(kCategoryID)); }

// Both checks read the control's value, so they test what is typed before it reaches the record.
int SongForm::checkMedia() { return lookups_->checkMedia(controls().value(kMedia).toString()); }

int SongForm::checkCategory() { return lookups_->checkCategory(controls().value(kCategory).toString()); }

int SongForm::checkRange(const QString &f, int highest, const QString &name) {
    // Negative values fail too: -1 gets the warning just as highest + 1 does, and the warning's
    // result becomes the check's.
    const qint64 v = controls().value(f).toLongLong();
    if (v >= 0 && v <= highest)
        return 0;
    return ShowStandardWarning(10, name, QStringLiteral("0 and %1").arg(highest));
}

// Links a song without album to the album of its artist and title, adding that album when
// there is none. A song without either makes no album: the album key leaves such an album
// out, so every OK would add another.
bool SongForm::linkAlbum() {
    // Returns true, letting OK go on, when auto-adding is off or the song already has an album
    // identifier.
    if (AutoAddToAlbums.empty() || number(kAlbumID) != 0)
        return true;
    const QString artist = text(kArtist);
    const QString album = text(kAlbum);
    if (artist.isEmpty() && album.isEmpty())
        return true;
    // The album buffer is restored at the end, so an album window's current album is kept whatever
    // happens here.
    const Record kept = ALB.record();
    ALB.clear();
    ALB.Artist = artist;
    ALB.Album = album;
    // Looks the album up by artist and album title.
    bool linked = ALB.get(ALB.KEYALBUM);
    if (!linked) {
        // The new identifier is one more than the one previous reads on the identifier key, so 41
        // gives 42. When previous finds nothing, last stays 0 and the first album gets 1.
        qint32 last = 0;
        ALB.set(ALB.KEYALBUMID);
        if (ALB.previous())
            last = ALB.AlbumID.value();
        ALB.clear();
        ALB.AlbumID = last + 1;
        // The new album takes the song's notes, file number, media, release date and category from
        // the form's record.
        ALB.Notes = text(kNotes);
        ALB.FileNumber = text(kFileNumber);
        ALB.Artist = artist;
        ALB.Album = album;
        ALB.Media = text(kMedia);
        ALB.ReleaseDate = number(kReleaseDate);
        ALB.CategoryID = number(kCategoryID);
        linked = ALB.add();
        // Titled after what the user asked of the song: the album is only on its way.
        if (!linked)
            message(QStringLiteral("Unable to add album - ") + errorDescription(currentError()),
                    record().inserting() ? QStringLiteral("Record Insert Error") : QStringLiteral("Record Update Error"),
                    MessageIcon::Exclamation, ButtonOK);
    }
    // Only a found or added album sets the song's AlbumID. On failure, false keeps the form open
    // with OK not carried out.
    if (linked)
        record().setValue(kAlbumID, ALB.AlbumID.value());
    ALB.setRecord(kept);
    return linked;
}

void SongForm::songOk() {
    // What the user left in the focused control counts for the album link as for the checks.
    if (!takePendingEdits())
        return;
    // Set before the album link, so the status reads "OK" even when linkAlbum then stops the OK.
    EditLoopStatus = "OK";
    if (!linkAlbum())
        return;
    okPressed();
}

void SongForm::chooseAlbum() {
    // With no SelectAlbum procedure the button does nothing. Otherwise copyAlbumData takes a
    // completed selection from the album buffer.
    const Procedure picker = findProcedure(QStringLiteral("SelectAlbum"));
    if (!picker)
        return;
    if (callWithRequest(SelectRecord, picker) == RequestCompleted)
        copyAlbumData();
}

} // namespace

// Replaces any chooser set before; an empty function turns the "A" question off again.
void setAddModeChooser(std::function<QString()> chooser) { addModeChooser() = std::move(chooser); }

void readTypedTimeAsSongTime(QWidget *timeEntry) {
    // Only a pictured field takes the typed-text reader; any other control is left as it is.
    if (auto *entry = qobject_cast<PicturedField *>(FieldControl::of(timeEntry)))
        entry->setTypedText(shortTimeText);
}

qint32 nextTrackNumber() {
    // Album and side are read before the buffer is changed below.
    const qint32 album = MUS.AlbumID;
    const quint8 side = MUS.Side;
    const Record kept = MUS.record();
    // The key is set from the buffer with track 255, the highest the form's spin allows, so
    // previous reads the song just before that place. Its track counts only when it has the same
    // album and side. Example: album 7, side 1, tracks 1 to 4 gives 5.
    MUS.TrackNumber = 255;
    MUS.setFromBuffer(MUS.KeyAlbumID);
    qint32 track = 1;
    if (MUS.previous() && MUS.AlbumID.value() == album && MUS.Side.value() == side)
        track = MUS.TrackNumber.value() + 1;
    MUS.setRecord(kept);
    return track;
}

void UpdateSong() {
    // Defaulted on the buffer before the source is taken, so a copied song without media also gets
    // CD.
    if (MUS.Media.empty())
        MUS.Media = "CD";
    const Record source = MUS.record();
    // Only a plain insert may go to a wizard; an album window's insert, a change or a delete
    // always opens the form.
    if (GlobalRequest == InsertRecord && AlbumSongMode == 0 && divertedToWizard()) {
        ProcedureCall ended;   // takes what is left of the request; answers cancelled
        return;
    }
    SongForm(source).run();
}

} // namespace tbk
