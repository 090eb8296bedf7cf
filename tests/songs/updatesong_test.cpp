// The song form on real files: priming with and without album data, the add-mode hand-over,
// the media and category lookups, the range checks and the time rule, copying, and the album
// that OK links when albums are added automatically.
#include "records/procedurecall.h"
#include "core/procedures.h"
#include "core/programsettings.h"
#include "runtime/data/errors.h"
#include "runtime/ui/windowbuilder.h"
#include "runtime/values/dates.h"
#include "songs/updatesong.h"
#include "songtest.h"
#include "support/filesizelimit.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

using namespace songtest;

namespace {

// Runs the UpdateSong form against real files; each test starts from the same settings, two media
// (CD, Vinyl) and two categories (1 Pop, 2 Rock), so primed values and new identifiers are
// predictable.
class SongFormTest : public SongTest {
protected:
    // Resets the settings the tests vary: AlbumSongMode 0 and AddMode "1" give a plain form with
    // no wizard, and EditLoopStatus starts as "x" so a test can see the form overwrite it.
    void SetUp() override {
        SongTest::SetUp();
        AlbumSongMode = 0;
        GLO.Side = 0;
        AddMode = "1";
        AutoAddToAlbums = "";
        UDKPrompt = "";
        DateFormat = "";
        EditLoopStatus = "x";
        // Drops any add-mode chooser left by an earlier test; the chooser in the wizard test
        // captures that test's locals.
        setAddModeChooser({});
        addMedia("CD");
        addMedia("Vinyl");
        // With categories 1 and 2 in place, a category the form adds takes identifier 3.
        addCategory(1, "Pop");
        addCategory(2, "Rock");
    }
    // Clears the wizard and album-picker procedures, whose handlers capture test locals, and
    // resets AlbumSongMode and GLO.Side, which the album-window test leaves set.
    void TearDown() override {
        SongTest::TearDown();
        for (const char *p : {"AddCompilation", "AddSingleArtist", "SelectAlbum"})
            registerProcedure(QString::fromLatin1(p), {});
        AlbumSongMode = 0;
        GLO.Side = 0;
    }

    // Clears MUS before the form starts so the buffer is blank; only a blank buffer is handed to
    // the add-mode wizards.
    static Started insert() { return callOnThread(UpdateSong, InsertRecord, [] { MUS.clear(); }); }
    static Started songCall(qint32 request, qint32 id) {
        // Loads song id into MUS before UpdateSong runs; if the song cannot be loaded the
        // assertion fails inside the setup.
        return callOnThread(UpdateSong, request, [id] { ASSERT_TRUE(loadSong(id)); });
    }
    // A missing control counts as disabled.
    static bool enabled(const Call &c, const QString &control) {
        QWidget *w = findControl(window(c), control);
        return w && w->isEnabled();
    }
    // Lists every song in KEYID order as "id:artist/title aAlbum sSide tTrack", so a whole file
    // can be compared in one expectation.
    static QStringList songs() {
        return rows(MUS, MUS.KEYID, [] {
            return QStringLiteral("%1:%2/%3 a%4 s%5 t%6")
                .arg(MUS.ID.value())
                .arg(MUS.Artist.str(), MUS.Title.str())
                .arg(MUS.AlbumID.value())
                .arg(MUS.Side.value())
                .arg(MUS.TrackNumber.value());
        });
    }
    // Presses OK and expects the warning's text; answers it and sees the form stay.
    static void expectRefused(const Call &c, const QString &text) {
        // After the warning is answered the call must still be open: OK's check keeps the form
        // rather than writing.
        ASSERT_TRUE(press(c, "OK"));
        EXPECT_EQ(messageText(c.thread), text);
        ASSERT_TRUE(answer(c, ButtonOK));
        EXPECT_FALSE(c.done);
    }
};

// Of the existing songs only the loose ones on side 0 count: track 9 is on album 5 and track 12 is
// on side 1, so the highest is 7 and the new song is primed with 8.
TEST_F(SongFormTest, ANewSongIsPrimedAfterTheHighestTrackOfItsAlbumAndSideAndWritten) {
    addSong(1, "Other album", 5, 0, 9);
    addSong(2, "Loose 1", 0, 0, 3);
    addSong(3, "Loose 2", 0, 0, 7);
    addSong(4, "Other side", 0, 1, 12);
    auto c = insert();
    ASSERT_TRUE(window(*c));
    EXPECT_EQ(window(*c)->windowTitle(), "Adding Information");
    // Opening the form clears EditLoopStatus; a completed write sets it to "OK".
    EXPECT_EQ(EditLoopStatus.str(), "");
    EXPECT_EQ(shown(*c, "MUS:TrackNumber"), "8");
    EXPECT_EQ(shown(*c, "MUS:Media"), "CD");
    EXPECT_TRUE(findControl(window(*c), "Default with Album Information")->isVisible());
    ASSERT_TRUE(type(*c, "MUS:Artist", "Abba"));
    ASSERT_TRUE(type(*c, "MUS:Title", "Waterloo"));
    // "rock" is matched regardless of case to Rock, so the song stores category 2.
    ASSERT_TRUE(type(*c, "CAT:Category", "rock"));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(c->response, RequestCompleted);
    EXPECT_EQ(EditLoopStatus.str(), "OK");
    // The new song takes identifier 5, after the highest existing one, 4.
    ASSERT_TRUE(loadSong(5));
    EXPECT_EQ(MUS.Title.str(), "Waterloo");
    EXPECT_EQ(MUS.TrackNumber.value(), 8);
    EXPECT_EQ(MUS.CategoryID.value(), 2);
    EXPECT_EQ(MUS.Media.str(), "CD");
    EXPECT_TRUE(albums().isEmpty());   // AutoAddToAlbums is off
}

TEST_F(SongFormTest, ANewSongOfAnAlbumWindowTakesTheAlbumsDataInEachMode) {
    // Each mode gets its own album (identifier equal to the mode) and an earlier song 10*mode on
    // side 2 at track 4, so the form primes track 5 and the written song is 10*mode+1.
    for (quint8 mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        AlbumSongMode = mode;
        // GLO.Side set to 2 is the side the new song must take, as checked after OK.
        GLO.Side = 2;
        addAlbum(mode, "Queen", QStringLiteral("Album %1").arg(mode), "F7", "Vinyl");
        ALB.CategoryID = 1;
        ALB.Notes = "Live at Wembley";
        addSong(10 * mode, "Earlier", mode, 2, 4);
        auto c = insert();
        ASSERT_TRUE(window(*c));
        // With an album window the album button is hidden, album and media are locked, and the
        // artist can be edited in every mode but 2.
        EXPECT_FALSE(findControl(window(*c), "Default with Album Information")->isVisible());
        EXPECT_FALSE(enabled(*c, "MUS:Album"));
        EXPECT_FALSE(enabled(*c, "MUS:Media"));
        EXPECT_EQ(enabled(*c, "MUS:Artist"), mode != 2);
        EXPECT_EQ(shown(*c, "MUS:Album"), QStringLiteral("Album %1").arg(mode));
        EXPECT_EQ(shown(*c, "MUS:Media"), "Vinyl");
        EXPECT_EQ(shown(*c, "MUS:FileNumber"), "F7");
        EXPECT_EQ(shown(*c, "CAT:Category"), "Pop");
        EXPECT_EQ(shown(*c, "MUS:TrackNumber"), "5");
        ASSERT_TRUE(type(*c, "MUS:Title", "Next"));
        ASSERT_TRUE(press(*c, "OK"));
        ASSERT_TRUE(c->done);
        ASSERT_TRUE(loadSong(10 * mode + 1));
        EXPECT_EQ(MUS.Artist.str(), "Queen");
        EXPECT_EQ(MUS.AlbumID.value(), mode);
        EXPECT_EQ(MUS.Side.value(), 2);
        // The notes and category come from the album, though the song's form never had them typed.
        EXPECT_EQ(MUS.Notes.str(), "Live at Wembley");
    }
    // In mode 2 a change takes the album's artist too.
    AlbumSongMode = 2;
    ASSERT_TRUE(loadSong(10));
    // The song's artist is changed on disk, so a shown "Queen" can only have come from the album.
    MUS.Artist = "Someone else";
    ASSERT_TRUE(MUS.put());
    // ALB is loaded with album 2 before the form opens; every album here has artist Queen.
    ALB.clear();
    ALB.AlbumID = 2;
    ASSERT_TRUE(ALB.get(ALB.KEYALBUMID));
    auto c = songCall(ChangeRecord, 10);
    EXPECT_EQ(shown(*c, "MUS:Artist"), "Queen");
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(loadSong(10));
    EXPECT_EQ(MUS.Artist.str(), "Queen");
}

TEST_F(SongFormTest, TheAddModeHandsANewSongToTheWizards) {
    QStringList ran;
    for (const char *p : {"AddCompilation", "AddSingleArtist"})
        registerProcedure(QString::fromLatin1(p), [&ran, p] { ran << QStringLiteral("%1 %2").arg(p).arg(GlobalRequest); });
    QString chosen;
    // The chooser records that it was asked and returns the mode the current case wants.
    setAddModeChooser([&] {
        ran << QStringLiteral("SelectAddMode %1").arg(GlobalRequest);
        return chosen;
    });
    struct Case {
        const char *addMode;
        const char *chosen;
        QStringList ran;
        bool formOpens;
    };
    // When a wizard runs the form never opens and the call ends cancelled; "Normal" from the
    // chooser and AddMode "1" both leave the plain form.
    const std::vector<Case> cases{
        {"Compilation", "", {"AddCompilation 1"}, false},
        {"Single Artist", "", {"AddSingleArtist 1"}, false},
        {"Ask Each Time", "Compilation", {"SelectAddMode 1", "AddCompilation 1"}, false},
        {"Ask Each Time", "Single Artist", {"SelectAddMode 1", "AddSingleArtist 1"}, false},
        {"Ask Each Time", "Normal", {"SelectAddMode 1"}, true},
        {"1", "", {}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.addMode);
        AddMode = k.addMode;
        chosen = QString::fromLatin1(k.chosen);
        ran.clear();
        auto c = insert();
        EXPECT_EQ(ran, k.ran);
        EXPECT_EQ(bool(window(*c)), k.formOpens);
        if (k.formOpens) {
            ASSERT_TRUE(press(*c, "Cancel"));
        }
        ASSERT_TRUE(c->done);
        EXPECT_EQ(c->response, RequestCancelled);
        // After every case GlobalRequest is back to 0 and no song has been written.
        EXPECT_EQ(GlobalRequest, 0);
        EXPECT_TRUE(songs().isEmpty());
    }
    // A buffer that is not blank is a normal song: nothing is asked.
    AddMode = "A";
    ran.clear();
    auto c = callOnThread(UpdateSong, InsertRecord, [] {
        MUS.clear();
        MUS.Artist = "Abba";
    });
    EXPECT_TRUE(ran.isEmpty());
    ASSERT_TRUE(window(*c));
    EXPECT_EQ(shown(*c, "MUS:Artist"), "Abba");
    // Without the wizards the form goes on.
    for (const char *p : {"AddCompilation", "AddSingleArtist"})
        registerProcedure(QString::fromLatin1(p), {});
    ASSERT_TRUE(press(*c, "Cancel"));
    // Cancel leaves "Cancel" in EditLoopStatus.
    EXPECT_EQ(EditLoopStatus.str(), "Cancel");
    AddMode = "C";
    c = insert();
    ASSERT_TRUE(window(*c));
    ASSERT_TRUE(press(*c, "Cancel"));
}

TEST_F(SongFormTest, TheMediaAndCategoryLookups) {
    auto c = insert();
    // An unknown media is refused as soon as it is typed; "vinyl" then matches Vinyl regardless of
    // case and raises no message.
    ASSERT_TRUE(type(*c, "MUS:Media", "Wax cylinder"));
    EXPECT_EQ(messageText(c->thread), "The value for Media must be found in the Media file.");
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(type(*c, "MUS:Media", "vinyl"));
    EXPECT_TRUE(messageText(c->thread).isEmpty());

    // No: nothing added, the combo selected again and OK stopped there.
    ASSERT_TRUE(type(*c, "CAT:Category", "Ska"));
    EXPECT_EQ(messageText(c->thread), "Add new category?");
    EXPECT_EQ(window(*c)->windowTitle(), "Category not found");
    ASSERT_TRUE(answer(*c, ButtonNo));
    ASSERT_TRUE(press(*c, "OK"));
    EXPECT_EQ(messageText(c->thread), "Add new category?");
    ASSERT_TRUE(answer(*c, ButtonNo));
    EXPECT_FALSE(c->done);
    EXPECT_EQ(categories(), QStringList({"1:Pop", "2:Rock"}));
    QWidget *combo = findControl(window(*c), "CAT:Category");
    // Focus may land on the editable combo's inner line edit, so either the combo or one of its
    // children counts.
    EXPECT_TRUE(combo == window(*c)->focusWidget() || combo->isAncestorOf(window(*c)->focusWidget()));

    // Yes: added with the next identifier, and the song takes it.
    ASSERT_TRUE(press(*c, "OK"));
    // Yes adds Ska as category 3 and OK completes; the song stores 3 and the media as spelled in
    // the Media file.
    ASSERT_TRUE(answer(*c, ButtonYes));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(categories(), QStringList({"1:Pop", "2:Rock", "3:Ska"}));
    ASSERT_TRUE(loadSong(1));
    EXPECT_EQ(MUS.CategoryID.value(), 3);
    EXPECT_EQ(MUS.Media.str(), "Vinyl");
}

TEST_F(SongFormTest, AFailedCategoryAddIsReportedAndAskedAgain) {
    auto c = insert();
    // The categories file open for reading only: the add fails.
    CAT.close();
    // Reopening the categories file for reading only makes the add fail.
    ASSERT_TRUE(CAT.open(data::SharedReadOnly));
    ASSERT_TRUE(type(*c, "CAT:Category", "Ska"));
    ASSERT_TRUE(answer(*c, ButtonYes));
    EXPECT_TRUE(messageText(c->thread).startsWith("Unable to add category - ")) << messageText(c->thread).toStdString();
    // The text after the prefix must be non-empty, so some reason for the failure is shown.
    EXPECT_GT(messageText(c->thread).size(), QStringLiteral("Unable to add category - ").size());
    EXPECT_EQ(window(*c)->windowTitle(), "Error!");
    ASSERT_TRUE(answer(*c, ButtonOK));
    // After the error the question is asked again instead of the song being written.
    EXPECT_EQ(messageText(c->thread), "Add new category?");
    ASSERT_TRUE(answer(*c, ButtonNo));
    ASSERT_TRUE(press(*c, "Cancel"));
    EXPECT_EQ(categories(), QStringList({"1:Pop", "2:Rock"}));
}

TEST_F(SongFormTest, RangeChecksAndTheTimeRule) {
    auto c = insert();
    ASSERT_TRUE(type(*c, "MUS:Title", "Long one"));
    // Track 100 is warned about when typed and again on OK, with the same text and the form kept
    // open.
    ASSERT_TRUE(type(*c, "MUS:TrackNumber", "100"));
    EXPECT_EQ(messageText(c->thread), "The value of Track must be between 0 and 99.");
    EXPECT_EQ(window(*c)->windowTitle(), "Range Error");
    ASSERT_TRUE(answer(*c, ButtonOK));
    expectRefused(*c, "The value of Track must be between 0 and 99.");
    ASSERT_TRUE(type(*c, "MUS:TrackNumber", "99"));
    ASSERT_TRUE(type(*c, "MUS:ChartNumber", "101"));
    // This answers the Chart warning raised by typing 101.
    ASSERT_TRUE(answer(*c, ButtonOK));
    expectRefused(*c, "The value of Chart must be between 0 and 100.");
    ASSERT_TRUE(type(*c, "MUS:ChartNumber", "100"));
    ASSERT_TRUE(type(*c, "MUS:Rating", "11"));
    ASSERT_TRUE(answer(*c, ButtonOK));
    // The Rating message names the field as MUS:Rating where Track and Chart use their labels.
    expectRefused(*c, "The value of MUS:Rating must be between 0 and 10.");
    ASSERT_TRUE(type(*c, "MUS:Rating", "10"));
    // Two parts are minutes and seconds, one is minutes, three are hours; what is shown reads
    // back as itself.
    for (const auto &[typed, time] : std::vector<std::pair<QString, QString>>{{"1:30", "00:01:30"},
                                                                              {"2:00", "00:02:00"},
                                                                              {"4", "00:04:00"},
                                                                              {"75:30", "01:15:30"},
                                                                              {"3:45:00", "03:45:00"},
                                                                              {"02:30:00", "02:30:00"},
                                                                              {"3:45", "00:03:45"}}) {
        // Minutes past 59 carry into hours: 75:30 shows as 01:15:30; the last value typed, 3:45,
        // is the one saved.
        ASSERT_TRUE(type(*c, "MUS:Time", typed));
        EXPECT_EQ(shown(*c, "MUS:Time"), time) << typed.toStdString();
    }
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    ASSERT_TRUE(loadSong(1));
    EXPECT_EQ(MUS.Time.value(), timeOf(0, 3, 45));
    EXPECT_EQ(MUS.TrackNumber.value(), 99);
    EXPECT_EQ(MUS.ChartNumber.value(), 100);
    EXPECT_EQ(MUS.Rating.value(), 10);

    // A primed track number over 99 is refused on OK.
    c = insert();
    EXPECT_EQ(shown(*c, "MUS:TrackNumber"), "100");
    expectRefused(*c, "The value of Track must be between 0 and 99.");
    ASSERT_TRUE(press(*c, "Cancel"));
}

TEST_F(SongFormTest, APastedTitleOrMemoIsCutToWhatTheFieldHolds) {
    auto c = insert();
    ASSERT_TRUE(clickInto(c->thread, "MUS:Title"));
    // Ten thousand characters are pasted; only 50 reach the title, and Tab then leaves it without
    // a warning.
    QGuiApplication::clipboard()->setText(QString(10000, 'x'));
    ASSERT_TRUE(pressKey(*c, Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(controlText(c->thread, "MUS:Title"), QString(50, 'x'));
    ASSERT_TRUE(pressTab());
    EXPECT_NE(focusedName(), "MUS:Title");
    // A memo keeps what was there and as much of the paste as fits; a key typed then adds nothing.
    ASSERT_TRUE(chooseTab(c->thread, "Recording/Performance"));
    ASSERT_TRUE(type(*c, "MUS:Recording", "Abbey Road"));
    ASSERT_TRUE(clickInto(c->thread, "MUS:Recording"));
    ASSERT_TRUE(pressKey(*c, Qt::Key_End, Qt::ControlModifier));
    QGuiApplication::clipboard()->setText(QString(400, 'r'));
    ASSERT_TRUE(pressKey(*c, Qt::Key_V, Qt::ControlModifier));
    ASSERT_TRUE(pressKey(*c, Qt::Key_Z));
    // "Abbey Road" is 10 characters, so 246 pasted ones fill the memo to 256, and the Z typed
    // after adds nothing.
    EXPECT_EQ(controlText(c->thread, "MUS:Recording"), "Abbey Road" + QString(246, 'r'));
    ASSERT_TRUE(chooseTab(c->thread, "Notes"));
    ASSERT_TRUE(clickInto(c->thread, "MUS:Notes"));
    QGuiApplication::clipboard()->setText(QString(2800, 'n'));
    ASSERT_TRUE(pressKey(*c, Qt::Key_V, Qt::ControlModifier));
    // The notes memo keeps 2000 of the 2800 pasted characters.
    EXPECT_EQ(controlText(c->thread, "MUS:Notes"), QString(2000, 'n'));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done && loadSong(1));
    EXPECT_EQ(MUS.Recording.str(), "Abbey Road" + QString(246, 'r'));
    EXPECT_EQ(MUS.Notes.str(), QString(2000, 'n'));
}

TEST_F(SongFormTest, ACopyKeepsItsSourcesValuesUnderANewIdentifier) {
    addAlbum(3, "Abba", "Arrival");
    addSong(1, "Money", 3, 1, 4);
    MUS.Artist = "Abba";
    MUS.Media = "Vinyl";
    MUS.CategoryID = 2;
    MUS.Notes = "Single";
    MUS.UserDefinedKeyField = "K1";
    ASSERT_TRUE(MUS.put());
    addSong(2, "Fernando", 3, 1, 5);
    // SelectRecord opens the form as an add primed from song 1; OK writes song 3 with the same
    // album, side, track and other values, and song 1 is unchanged.
    auto c = songCall(SelectRecord, 1);
    ASSERT_TRUE(window(*c));
    EXPECT_EQ(window(*c)->windowTitle(), "Adding Information");
    EXPECT_EQ(shown(*c, "MUS:Title"), "Money");
    EXPECT_EQ(shown(*c, "MUS:TrackNumber"), "4");
    EXPECT_EQ(shown(*c, "CAT:Category"), "Rock");
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(c->response, RequestCompleted);
    ASSERT_TRUE(loadSong(3));
    EXPECT_EQ(MUS.Title.str(), "Money");
    EXPECT_EQ(MUS.Media.str(), "Vinyl");
    EXPECT_EQ(MUS.CategoryID.value(), 2);
    EXPECT_EQ(MUS.Notes.str(), "Single");
    EXPECT_EQ(MUS.UserDefinedKeyField.str(), "K1");
    EXPECT_EQ(songs(), QStringList({"1:Abba/Money a3 s1 t4", "2:/Fernando a3 s1 t5", "3:Abba/Money a3 s1 t4"}));
}

TEST_F(SongFormTest, ChangingAndDeletingASong) {
    addSong(1, "Old title");
    UDKPrompt = "Catalogue No";
    auto c = songCall(ChangeRecord, 1);
    EXPECT_EQ(window(*c)->windowTitle(), "Changing Information");
    // The user-defined key field takes its prompt from UDKPrompt, with a colon added.
    EXPECT_EQ(promptOf(findControl(window(*c), "MUS:UserDefinedKeyField"))->text(), "Catalogue No:");
    ASSERT_TRUE(type(*c, "MUS:Title", "New title"));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    ASSERT_TRUE(loadSong(1));
    EXPECT_EQ(MUS.Title.str(), "New title");

    PLA.clear();
    PLA.PlaylistID = 1;
    PLA.PlaylistSeq = 1;
    PLA.ID = 1;
    ASSERT_TRUE(PLA.add());
    // With a playlist entry referring to song 1 the delete is refused: the test confirms with OK,
    // answers the reference message with OK and the question after it with No, and the request
    // ends cancelled.
    c = songCall(DeleteRecord, 1);
    ASSERT_TRUE(answer(*c, ButtonOK));
    EXPECT_TRUE(messageText(c->thread).startsWith("This record is referenced from the file PlaylistDetails."));
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(answer(*c, ButtonNo));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(c->response, RequestCancelled);
    ASSERT_TRUE(PLA.remove());
    // Once the entry is removed the delete completes and the file is empty.
    c = songCall(DeleteRecord, 1);
    ASSERT_TRUE(answer(*c, ButtonOK));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(c->response, RequestCompleted);
    EXPECT_TRUE(songs().isEmpty());
}

TEST_F(SongFormTest, OkLinksTheSongToOneAlbumAndNeverToAFailedOrBlankOne) {
    // With AutoAddToAlbums on, OK finds or adds an album for the song's artist and album.
    AutoAddToAlbums = "Y";
    addAlbum(4, "Abba", "Arrival");
    // Blank artist and album: no album at all, however often OK is pressed.
    auto c = insert();
    ASSERT_TRUE(type(*c, "MUS:Rating", "11"));
    ASSERT_TRUE(answer(*c, ButtonOK));
    expectRefused(*c, "The value of MUS:Rating must be between 0 and 10.");
    // Blank artist and album: after a refused OK and a second OK, no album is added and AlbumID
    // stays 0.
    ASSERT_TRUE(type(*c, "MUS:Rating", "1"));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(albums(), QStringList({"4:Abba/Arrival"}));
    ASSERT_TRUE(loadSong(1));
    EXPECT_EQ(MUS.AlbumID.value(), 0);

    // An album that exists is found; a new one is added once, though a check fails first.
    c = insert();
    // Lowercase artist and album match the existing album 4, so nothing is added.
    ASSERT_TRUE(type(*c, "MUS:Artist", "abba"));
    ASSERT_TRUE(type(*c, "MUS:Album", "arrival"));
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(loadSong(2));
    EXPECT_EQ(MUS.AlbumID.value(), 4);
    c = insert();
    ASSERT_TRUE(type(*c, "MUS:Artist", "Blondie"));
    ASSERT_TRUE(type(*c, "MUS:Album", "Parallel Lines"));
    ASSERT_TRUE(type(*c, "MUS:ChartNumber", "200"));
    ASSERT_TRUE(answer(*c, ButtonOK));
    expectRefused(*c, "The value of Chart must be between 0 and 100.");
    ASSERT_TRUE(type(*c, "MUS:ChartNumber", "1"));
    // The first OK was refused by the chart check, yet only one album is added, as identifier 5.
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(albums(), QStringList({"4:Abba/Arrival", "5:Blondie/Parallel Lines"}));
    ASSERT_TRUE(loadSong(3));
    EXPECT_EQ(MUS.AlbumID.value(), 5);

    // An add that fails is reported and links nothing; the form stays open.
    c = insert();
    ASSERT_TRUE(type(*c, "MUS:Artist", "Cher"));
    ALB.close();
    // With the albums file read-only the add fails, the message is shown and the form stays open.
    ASSERT_TRUE(ALB.open(data::SharedReadOnly));
    ASSERT_TRUE(press(*c, "OK"));
    EXPECT_TRUE(messageText(c->thread).startsWith("Unable to add album - ")) << messageText(c->thread).toStdString();
    ASSERT_TRUE(answer(*c, ButtonOK));
    EXPECT_FALSE(c->done);
    ALB.close();
    ASSERT_TRUE(ALB.open());
    // Reopened for writing, OK adds album 6 with a blank title and links the song to it.
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(albums(), QStringList({"4:Abba/Arrival", "5:Blondie/Parallel Lines", "6:Cher/"}));
    ASSERT_TRUE(loadSong(4));
    EXPECT_EQ(MUS.AlbumID.value(), 6);
}

// Where the disk takes no more, the album a changed song would link to cannot be added: the
// message gives the driver's reason, under the title of what was asked of the song.
TEST_F(SongFormTest, AnAlbumAddThatTheDiskRefusesGivesTheDriversReason) {
    AutoAddToAlbums = "Y";
    addSong(1, "Heroes", 0, 0, 1, {}, "CD", [] { MUS.Artist = "Bowie"; });
    auto c = songCall(ChangeRecord, 1);
    ASSERT_TRUE(type(*c, "MUS:Album", "Low"));
    {
        // The file size limit holds only for this OK; once the scope ends the second OK succeeds
        // and adds album 1.
        FileSizeLimit full(1000);
        ASSERT_TRUE(press(*c, "OK"));
    }
    // The reason after the prefix comes from the file driver.
    EXPECT_EQ(messageText(c->thread), "Unable to add album - File too large (10)");
    EXPECT_EQ(window(*c)->windowTitle(), "Record Update Error");
    ASSERT_TRUE(answer(*c, ButtonOK));
    EXPECT_FALSE(c->done);
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(c->done);
    EXPECT_EQ(albums(), QStringList({"1:Bowie/Low"}));
}

TEST_F(SongFormTest, DefaultWithAlbumInformationTakesThePickedAlbum) {
    addAlbum(7, "Queen", "Jazz", "F9", "Vinyl");
    // The handler loads album 7 and completes only for a SelectRecord request.
    registerProcedure(QStringLiteral("SelectAlbum"), [] {
        ProcedureCall call;
        ALB.clear();
        ALB.AlbumID = 7;
        ALB.get(ALB.KEYALBUMID);
        call.setResponse(call.request() == SelectRecord ? RequestCompleted : RequestCancelled);
    });
    auto c = insert();
    ASSERT_TRUE(type(*c, "MUS:Artist", "Freddie"));
    ASSERT_TRUE(press(*c, "Default with Album Information"));
    EXPECT_EQ(shown(*c, "MUS:Album"), "Jazz");
    EXPECT_EQ(shown(*c, "MUS:Media"), "Vinyl");
    // The artist typed before picking is replaced by the album's.
    EXPECT_EQ(shown(*c, "MUS:Artist"), "Queen");   // a new song takes every album field
    ASSERT_TRUE(press(*c, "OK"));
    ASSERT_TRUE(loadSong(1));
    EXPECT_EQ(MUS.AlbumID.value(), 7);
    EXPECT_EQ(MUS.FileNumber.str(), "F9");
}

} // namespace
