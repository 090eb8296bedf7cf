// Reading a simulated disc and looking it up through the built agent and a scripted server, from
// a window with a timer, on real data files.
#include "cdaudio/disclookup.h"
#include "cdaudio/readcompactdisc.h"
#include "core/datafiles.h"
#include "core/programsettings.h"
#include "runtime/data/driver.h"
#include "runtime/data/transaction.h"
#include "runtime/mci/mci.h"
#include "runtime/settings/profile.h"
#include "runtime/threads/scheduler.h"
#include "runtime/values/dates.h"
#include "support/cdlookup/lookupfixture.h"
#include "support/windows/scriptedanswers.h"
#include "support/windows/scriptedwindow.h"
#include "support/windows/windowtesting.h"

using namespace tbk;
using namespace tbk::windowtest;
using namespace cdlookuptest;

namespace {

QStringList texts(const std::vector<ShownMessage> &shown) {
    QStringList l;
    for (const ShownMessage &m : shown)
        l << m.caption + QLatin1Char('|') + m.text;
    return l;
}

class LookUp : public DiscLookupTest {
protected:
    void SetUp() override {
        DiscLookupTest::SetUp();
        addCategory(3, QStringLiteral("ROCK"));
        addCategory(4, QStringLiteral("JAZZ"));
        album = addAlbum(5, QStringLiteral("Old Artist"), QStringLiteral("Old Title"), 4, QStringLiteral("My notes"));
        category = QStringLiteral("Jazz");
    }

    // The look-up from a window whose timer paces the wait, as the album form runs it.
    std::vector<ShownMessage> lookUp(bool wizard = false) {
        return runAnswering(
            [this, wizard] {
                ScriptedWindow w(QStringLiteral("UpdateAlbum"), {QStringLiteral("Close")});
                w.onOpen = [&](ScriptedWindow &win) {
                    win.setTimer(5);
                    const DiscLookupCaller caller{win, album, category, [this] { ++refreshes; }};
                    wizard ? LookUpDiscForWizard(caller) : LookUpDiscForAlbum(caller);
                    win.closeWindow();
                };
                w.run();
            },
            {}, 30000);
    }

    // The album's song titles by side and track.
    static QStringList titlesOf(qint32 albumId) {
        QStringList titles;
        for (const QString &song : songsOf(albumId))
            titles << song.section('|', 3, 3);
        return titles;
    }

    data::Record album;
    QString category;
    int refreshes = 0;
};

// Lines may end in CR alone as well (but the one before the "." line, which the agent looks for).
TEST_F(LookUp, AnswerInUtf8OrLatin1FillsAlbumAndSongs) {
    QByteArray crOnly = kUtf8Entry;
    crOnly.replace("\r\n", "\r").chop(1);
    crOnly += "\r\n";
    const std::pair<const char *, QByteArray> entries[] = {
        {"UTF-8", kUtf8Entry}, {"Latin-1", kLatin1Entry}, {"CR", crOnly}};
    int lookUps = 0;
    for (const auto &[name, entry] : entries) {
        SCOPED_TRACE(name);
        server.replies.clear();
        scriptAnswer({readReply(entry)});
        const qint32 id = 6 + lookUps;
        album = addAlbum(id, "Old Artist", QStringLiteral("Old Title %1").arg(id), 4, "My notes");
        refreshes = 0;
        ++lookUps;

        EXPECT_EQ(texts(lookUp()), QStringList());
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(field(album, "Artist"), QString::fromUtf8("Björk Åström"));
        EXPECT_EQ(field(album, "Album"), QString::fromUtf8("Sjön Över"));
        EXPECT_EQ(field(album, "CategoryID"), "3");
        EXPECT_EQ(category, "ROCK");
        EXPECT_EQ(field(album, "Notes"), QString::fromUtf8("Inspelad i Gävle"));
        EXPECT_EQ(field(album, "XCCD"), "1b031e03");
        EXPECT_EQ(field(album, "CDDBSTRING"), kThreeTrackQuery);
        // The look-up leaves the identifier's length, not the drive's time value.
        EXPECT_EQ(field(album, "TOTALTIME"), "79800");
        const QString artist = QString::fromUtf8("Björk Åström");
        EXPECT_EQ(songsOf(id), QStringList({QStringLiteral("0|1|%1|%2|%3").arg(artist, QString::fromUtf8("Första")).arg(kThreeTrackTimes[0]),
                                            QStringLiteral("0|2|%1|Andra|%2").arg(artist).arg(kThreeTrackTimes[1]),
                                            QStringLiteral("0|3|%1|Tredje|%2").arg(artist).arg(kThreeTrackTimes[2])}));
        // Only the window writes the album.
        EXPECT_EQ(field(readAlbum(id), "Artist"), "Old Artist");
        EXPECT_EQ(exchange("Default", "AutomaticMode"), "Y");
        EXPECT_EQ(server.lines.count("cddb read rock 1b031e03"), lookUps);
    }
}

// A server at level 1 puts "?" for what Latin-1 lacks; asked for level 6 it answers in UTF-8
// (with lines of its own that are passed over). A server that refuses level 6 answers in
// Latin-1, read so even where its bytes would pass for UTF-8.
TEST_F(LookUp, TitlesBeyondLatin1ComeAtLevel6) {
    const QString beyond = QString::fromUtf8("Fant\u00e4sie \u2013 Allegro");
    const QString latin1 = QString::fromUtf8("CAF\u00c9\u00b7BAR");
    const auto entry = [](const QByteArray &title) {
        return readReply("DTITLE=Ensemble / " + title + "\r\nDYEAR=2001\r\nDGENRE=Klassik\r\nTTITLE0=" + title + "\r\n");
    };
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "level 6");
        server.replies.clear();
        const QString title = refused ? latin1 : beyond;
        scriptAnswer({entry(title.toLatin1())});
        if (refused)
            refuseLevel6(server);
        server.level6Replies = {{"cddb read", {{entry(title.toUtf8())}}}};
        album = addAlbum(refused ? 7 : 6, "Old Artist", title, 4, "My notes");
        EXPECT_EQ(texts(lookUp()), QStringList());
        EXPECT_EQ(field(album, "Album"), title);
        EXPECT_EQ(songsOf(refused ? 7 : 6).value(0).section('|', 3, 3), title);
    }
}

// Below level 6 a server writes Windows-1252; at level 6 UTF-8, where a stray byte is read so
// without turning the rest of its value.
TEST_F(LookUp, Windows1252AndStrayBytesAreReadAsTheServerMeantThem) {
    struct Case {
        const char *name;
        bool level6;
        QByteArray title, notes;
        QString titleText, notesText;
    };
    const Case cases[] = {
        {"level 1", false, "Don\x92t Stop \x96 Live", "\x93Quoted\x94 for \x80" "5",
         QString::fromUtf8("Don\u2019t Stop \u2013 Live"), QString::fromUtf8("\u201cQuoted\u201d for \u20ac5")},
        {"level 6", true, "ok \xc3\xa4 then bad \xff", "Fant\xc3\xa4sie \x96 Allegro",
         QString::fromUtf8("ok \u00e4 then bad \u00ff"), QString::fromUtf8("Fant\u00e4sie \u2013 Allegro")},
    };
    qint32 id = 6;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.replies.clear();
        scriptAnswer(
            {readReply("DTITLE=Ensemble / " + c.title + "\r\nTTITLE0=" + c.title + "\r\nEXTD=" + c.notes + "\r\n")});
        if (!c.level6)
            refuseLevel6(server);
        album = addAlbum(id, "Old Artist", QStringLiteral("Old Title %1").arg(id), 4, "My notes");
        EXPECT_EQ(texts(lookUp()), QStringList());
        EXPECT_EQ(field(album, "Album"), c.titleText);
        EXPECT_EQ(field(album, "Notes"), c.notesText);
        EXPECT_EQ(titlesOf(id++).value(0), c.titleText);
    }
}

// An answer without its "." line (the server gone, the agent's limit reached, the user's Exit
// while a slow server sends) is none: the album, its songs and its category stay as they were.
TEST_F(LookUp, AnswerCutOffIsNotTaken) {
    const QByteArray header = "210 rock 1b031e03 CD database entry follows (until terminating `.')\r\n";
    const QByteArray start = header + "DTITLE=Cut / Off\r\nEXTD=Half\r\nTTITLE0=First\r\nTTITLE1=A title in two li\r\n";
    QList<QByteArray> flood{start};
    for (int i = 0; i < 18; ++i)
        flood << QByteArray("EXTD=0123456789\r\n").repeated(4096);  // whole lines, 1.2 MB in all
    const auto logHolds = [](const QByteArray &text) {
        QFile log(QStringLiteral("cddb_log.txt"));
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(text);
    };
    struct Case {
        const char *name;
        QList<QByteArray> pieces;
        bool closes;
        int pauseMs;
    };
    const Case cases[] = {
        {"cut", {start}, true, 20},
        {"cut in its first line", {header.left(30)}, true, 20},
        {"flood", flood, false, 20},
        {"slow, then Exit", {start, "TTITLE1=nes\r\n.\r\n"}, false, 600000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.replies.clear();
        scriptAnswer({});
        server.replies[2].second = {c.pieces, c.closes};
        server.piecePauseMs = c.pauseMs;
        server.clientClosed = false;
        endAgentWhen([&] { return server.clientClosed || (c.pauseMs > 20 && logHolds("TTITLE1=A title")); },
                     QStringLiteral("rock"));
        EXPECT_EQ(texts(lookUp()), QStringList({"Warning|The answer from the CD database was incomplete: it ended "
                                                "before its last line. Nothing of it was taken."}));
        EXPECT_EQ(field(album, "Artist"), "Old Artist");
        EXPECT_EQ(field(album, "Album"), "Old Title");
        EXPECT_EQ(field(album, "Notes"), "My notes");
        EXPECT_EQ(field(album, "CategoryID"), "4");
        EXPECT_EQ(category, "Jazz");
        EXPECT_EQ(songsOf(5), QStringList({QStringLiteral("0|1|Old Artist|Track 1|%1").arg(kThreeTrackTimes[0]),
                                           QStringLiteral("0|2|Old Artist|Track 2|%1").arg(kThreeTrackTimes[1]),
                                           QStringLiteral("0|3|Old Artist|Track 3|%1").arg(kThreeTrackTimes[2])}));
    }
}

// An answer cut off, then the user connecting again (here to a server that stays at level 1):
// only the second answer is taken, read at its own level.
TEST_F(LookUp, AnswerCutOffThenReadAgainTakesTheSecondAlone) {
    for (int track = 1; track <= 3; ++track)
        cataloguetest::addSong(40 + track, QStringLiteral("Track %1").arg(track), 5, 0, track);
    QFile log(QStringLiteral("cddb_log.txt"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("proto 6\r\n201 OK, protocol version now: 6\r\ncddb read rock 1b031e03\r\n"
              "210 rock 1b031e03 CD database entry follows (until terminating `.')\r\n"
              "DTITLE=Cut / Off\r\nEXTD=Half\r\nTTITLE1=A title in two li\r\n"
              "201 other.example CDDBP server ready\r\nproto 6\r\n500 Unrecognized command\r\n"
              "cddb read rock 1b031e03\r\n210 rock 1b031e03 CD database entry follows (until terminating `.')\r\n"
              "DTITLE=Whole / CAF\xc9\xb7" "BAR\r\nEXTD=Whole notes\r\nTTITLE0=One\r\n.\r\n");
    log.close();
    EXPECT_EQ(texts(runAnswering([this] { TakeDiscLookupAnswer(album, category); })), QStringList());
    EXPECT_EQ(field(album, "Album"), QString::fromUtf8("CAF\u00c9\u00b7" "BAR"));
    EXPECT_EQ(field(album, "Notes"), "Whole notes");
    EXPECT_EQ(titlesOf(5), QStringList({"One", "Track 2", "Track 3"}));
}

// "502" to "proto 6" is a server already at that level: its answer is UTF-8, read so also
// where a long value's line ends inside a character.
TEST_F(LookUp, ServerAlreadyAtLevel6AnswersInUtf8) {
    for (int track = 1; track <= 3; ++track)
        cataloguetest::addSong(40 + track, QStringLiteral("Track %1").arg(track), 5, 0, track);
    QFile log(QStringLiteral("cddb_log.txt"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("proto 6\r\n502 Protocol level already 6\r\ncddb read rock 1b031e03\r\n"
              "210 rock 1b031e03 CD database entry follows (until terminating `.')\r\n"
              "DTITLE=Ensemble / CAF\xc9\xb7" "BAR\r\nTTITLE0=Fant\xc3\r\nTTITLE0=\xa4sie\r\n"
              "EXTD=Inspelad i G\xc3\r\nEXTD=\xa4vle\r\n.\r\n");
    log.close();
    EXPECT_EQ(texts(runAnswering([this] { TakeDiscLookupAnswer(album, category); })), QStringList());
    EXPECT_EQ(field(album, "Album"), QString::fromUtf8("CAF\u0277" "BAR"));
    EXPECT_EQ(field(album, "Notes"), QString::fromUtf8("Inspelad i G\u00e4vle"));
    EXPECT_EQ(songsOf(5).value(0).section('|', 3, 3), QString::fromUtf8("Fant\u00e4sie"));
}

// However many lines an answer has, each song is written once, all in one transaction.
TEST_F(LookUp, ALongAnswerWritesEachSongOnce) {
    for (int track = 1; track <= 3; ++track)
        cataloguetest::addSong(40 + track, QStringLiteral("Track %1").arg(track), 5, 0, track);
    QByteArray log = "proto 6\r\n201 OK, protocol version now: 6\r\ncddb read rock 1b031e03\r\n"
                     "210 rock 1b031e03 CD database entry follows (until terminating `.')\r\n";
    for (int take = 1; take <= 1000; ++take)
        for (const QByteArray track : {"0", "1", "2"})
            log += "TTITLE" + track + "=Take " + QByteArray::number(take) + "\r\n"
                   "TTITLE" + track + "=, track " + track + "\r\n";
    QFile file(QStringLiteral("cddb_log.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(log + ".\r\n") > 0);
    file.close();
    struct Writes {
        int rows = 0;
        int outsideTransaction = 0;
    } writes;
    sqlite3_update_hook(
        data::driver::db(),
        [](void *w, int, const char *, const char *table, sqlite3_int64) {
            if (qstrcmp(table, "records") != 0)
                return;
            ++static_cast<Writes *>(w)->rows;
            if (sqlite3_get_autocommit(data::driver::db()))
                ++static_cast<Writes *>(w)->outsideTransaction;
        },
        &writes);
    const std::vector<ShownMessage> shown = runAnswering([this] { TakeDiscLookupAnswer(album, category); });
    sqlite3_update_hook(data::driver::db(), nullptr, nullptr);
    EXPECT_EQ(texts(shown), QStringList());
    EXPECT_EQ(writes.rows, 3);
    EXPECT_EQ(writes.outsideTransaction, 0);
    EXPECT_EQ(titlesOf(5), QStringList({"Take 1000, track 0", "Take 1000, track 1", "Take 1000, track 2"}));
}

TEST_F(LookUp, MoreTitlesThanTracksAddsNewTracksAfterAWarning) {
    scriptAnswer({readReply(kFiveTitleEntry)});
    GLO.Side = 2;
    const std::vector<ShownMessage> shown = lookUp();
    EXPECT_EQ(texts(shown), QStringList({"Warning|New track 4: TTITLE3=Four / Fourth", "Warning|New track 5: TTITLE4=Fifth"}));
    EXPECT_EQ(field(album, "Artist"), "Various");
    EXPECT_EQ(field(album, "Album"), "Sampler");
    EXPECT_EQ(songsOf(5), QStringList({QStringLiteral("2|1|One|First|%1").arg(kThreeTrackTimes[0]),
                                       QStringLiteral("2|2|Two|Second|%1").arg(kThreeTrackTimes[1]),
                                       QStringLiteral("2|3|Various|Third|%1").arg(kThreeTrackTimes[2]),
                                       "2|4|Four|Fourth|0", "2|5|Various|Fifth|0"}));
    // A whole answer's notes replace the album's, none when it has no EXTD line.
    EXPECT_EQ(field(album, "Notes"), "");
}

// A second answer replaces the first, notes included when it has none; one whose song write is
// refused is told, and nothing of it is taken.
TEST_F(LookUp, ASecondAnswerIsTakenWholeOrNotAtAll) {
    scriptAnswer({readReply(kUtf8Entry)});
    EXPECT_EQ(texts(lookUp()), QStringList());
    const QString firstNotes = QString::fromUtf8("Inspelad i G\u00e4vle");
    EXPECT_EQ(field(album, "Notes"), firstNotes);
    const QStringList firstSongs = songsOf(5);

    const auto onSongs = [](const QString &sql) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(MUS.name().toUtf8().constData(), &db), SQLITE_OK);
        data::registerCollation(db);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    onSongs(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON records WHEN NEW.%1 = 'Refused' "
                           "BEGIN SELECT RAISE(ABORT, 'refused by test'); END")
                .arg(data::DataFile::columnName(MUS.structure().fields()[size_t(MUS.Title.index())])));
    server.replies.clear();
    scriptAnswer({readReply("DTITLE=Second / Answer\r\nTTITLE0=One\r\nTTITLE1=Refused\r\nTTITLE2=Three\r\n")});
    const std::vector<ShownMessage> shown = lookUp();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Process PUT Error");
    EXPECT_TRUE(shown[0].text.startsWith("An error was experienced when making changes to the Tunebank file.  Error: "))
        << shown[0].text.toStdString();
    EXPECT_FALSE(data::inTransaction());
    EXPECT_EQ(field(album, "Album"), QString::fromUtf8("Sj\u00f6n \u00d6ver"));
    EXPECT_EQ(field(album, "Notes"), firstNotes);
    EXPECT_EQ(songsOf(5), firstSongs);

    onSongs(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(texts(lookUp()), QStringList());
    EXPECT_EQ(field(album, "Album"), "Answer");
    EXPECT_EQ(field(album, "Notes"), "");
    EXPECT_EQ(titlesOf(5), QStringList({"One", "Refused", "Three"}));
}

TEST_F(LookUp, NoMatchKeepsNotesCategoryAndTrackTitles) {
    scriptNoMatch();
    EXPECT_EQ(texts(lookUp()), QStringList());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(field(album, "Notes"), "My notes");
    EXPECT_EQ(field(album, "Artist"), "Old Artist");
    EXPECT_EQ(field(album, "CategoryID"), "4");
    EXPECT_EQ(songsOf(5), QStringList({QStringLiteral("0|1|Old Artist|Track 1|%1").arg(kThreeTrackTimes[0]),
                                       QStringLiteral("0|2|Old Artist|Track 2|%1").arg(kThreeTrackTimes[1]),
                                       QStringLiteral("0|3|Old Artist|Track 3|%1").arg(kThreeTrackTimes[2])}));
    EXPECT_TRUE(server.received.contains("cddb query 1b031e03 3 150 20000 40000 800\r\n"));
}

// An agent that is never started leaves no log and no category; one an earlier look-up left in
// the exchange file must not pass for this disc's.
TEST_F(LookUp, AgentNotFoundTellsSoAndChangesNothingButTheDisc) {
    putIni("CDDB", "Category", "rock", ".\\DISCSEEK.INI");
    QFile stale(QStringLiteral("cddb_log.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("DTITLE=Earlier / Disc\r\nEXTD=earlier notes\r\n");
    stale.close();
    qputenv("PATH", "/nonexistent");
    for (const bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "wizard" : "album form");
        const std::vector<ShownMessage> shown = lookUp(wizard);
        EXPECT_EQ(texts(shown), QStringList({wizard ? "Critical Error Message|EXE, Batch File or PIF File Not Found:DiscSeek."
                                                    : "Critical Error Message|EXE, Batch File or PIF File Not Found:DiscSeek",
                                             "Error|No information retrieved."}));
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front().icon, QMessageBox::Information);
        EXPECT_EQ(field(album, "CategoryID"), "4");
        EXPECT_EQ(field(album, "Notes"), "My notes");
        EXPECT_EQ(field(album, "Artist"), "Old Artist");
        EXPECT_EQ(field(album, "XCCD"), "1b031e03");
        EXPECT_FALSE(QFile::exists(QStringLiteral("cddb_log.txt")));
    }
    EXPECT_EQ(refreshes, 2);
}

// A title longer than a database line comes as lines of one keyword, joined; a log line longer
// than the reader's record is taken whole, never in pieces that could read as a title.
TEST_F(LookUp, SplitTitlesAreJoinedAndLongLinesReadWhole) {
    const QByteArray longLine = "EXTT0=" + QByteArray(1018, 'x') + "TTITLE0=Hijacked";
    scriptAnswer({readReply("DTITLE=The Artist / A Very Long Album T\r\nDTITLE=itle\r\n"
                            "TTITLE0=First\r\n" + longLine + "\r\n"
                            "TTITLE1=A Title Split Over\r\nTTITLE1= Two Lines\r\n"
                            "EXTD=abc \r\nEXTD=def\r\nTTITLE2=Third\r\nTTITLE2=\r\n")});
    EXPECT_EQ(texts(lookUp()), QStringList());
    EXPECT_EQ(field(album, "Album"), "A Very Long Album Title");
    EXPECT_EQ(field(album, "Notes"), "abcdef");
    const QStringList songs = songsOf(5);
    ASSERT_EQ(songs.size(), 3);
    EXPECT_EQ(songs[0].section('|', 3, 3), "First");
    EXPECT_EQ(songs[1].section('|', 3, 3), "A Title Split Over Two Lines");
    EXPECT_EQ(songs[2].section('|', 3, 3), "Third");
}

// The disc's songs were made from the album before the answer: they take its title and media
// now, and follow it where they hold what they took from it; a song's own values and artist stay.
TEST_F(LookUp, SongsTakeTheAlbumTheAnswerMade) {
    scriptAnswer({readReply(kFiveTitleEntry)});
    cataloguetest::addSong(40, "Mine", 5, 0, 2, "Own", "CD", [] { MUS.CategoryID = 9; });
    lookUp();
    EXPECT_EQ(albumDataOf(5), QStringList({"Sampler|CD|3|F5", "Sampler|CD|9|Own", "Sampler|CD|3|F5",
                                           "Sampler|CD|3|F5", "Sampler|CD|3|F5"}));
    EXPECT_EQ(songsOf(5).value(1).section('|', 2, 3), "Two|Second");
}

// The entry format's escapes, decoded once a value is whole: a backslash ending one line escapes
// the first character of the next; in a title a line break is a blank. Control characters (a
// NUL, an escape, a raw tab) are no part of a server's text; the tab the format escapes is.
TEST_F(LookUp, EscapesAreDecodedOnceAValueIsWholeAndControlsDropped) {
    const QByteArray nul(1, '\0');
    scriptAnswer({readReply("DTITLE=Back\\\\Sl" + nul + "ash / Two\\nLi\x01nes\x7f\r\nTTITLE0=Tab\\the\x1bre\r\n"
                            "TTITLE1=Split\\\r\nTTITLE1=nOver \\x\r\nTTITLE2=Pla" + nul + "in\t\r\n"
                            "EXTD=Recorded on a\x9d bench.\\\r\nEXTD=nAll rights reserved.\x07\r\n")});
    EXPECT_EQ(texts(lookUp()), QStringList());
    EXPECT_EQ(field(album, "Artist"), "Back\\Slash");
    EXPECT_EQ(field(album, "Album"), "Two Lines");
    EXPECT_EQ(field(album, "Notes"), "Recorded on a bench.\nAll rights reserved.");
    EXPECT_EQ(titlesOf(5), QStringList({"Tab\there", "Split Over \\x", "Plain"}));
}

// The reading's messages: each stops the look-up before the agent is started, with the album,
// the exchange file and the songs as they were.
TEST_F(LookUp, DriveFailuresStopBeforeTheAgent) {
    struct Case {
        const char *name;
        const char *drive;
        const char *message;
    };
    const Case cases[] = {
        {"no disc", "disc no\n", "CD player not ready."},
        // A drive that fails the ready request counts as ready; the door is looked at next.
        {"door open", "tray open\nfail 262 status cdaudio ready\n", "CD player door open."},
        {"no tracks", "tracks 150 20000\nleadout 60000\nanswer 0 status cdaudio number of tracks\n",
         "CD player not ready."},
        {"failed count", "tracks 150 20000\nleadout 60000\nfail 262 status cdaudio number of tracks\n",
         "CD player not ready."},
        {"failed position", "tracks 150 20000\nleadout 60000\nfail 262 status cdaudio position track 2\n",
         "CD player not ready."},
        {"failed length", "tracks 150 20000\nleadout 60000\nfail 262 status cdaudio length track 2\n",
         "CD player not ready."},
    };
    scriptAnswer({readReply(kUtf8Entry)});
    const data::Record before = album;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        describeDrive(QString::fromLatin1(c.drive));
        EXPECT_EQ(texts(lookUp()), QStringList({QStringLiteral("Error|") + c.message}));
        EXPECT_TRUE(album.sameValues(before));
        EXPECT_EQ(exchange("CDDB", "CDDB"), "<none>");
        EXPECT_TRUE(songsOf(5).isEmpty());
        QString answer;
        EXPECT_EQ(mciSendString(QStringLiteral("status cdaudio mode"), answer), 263) << "the drive was left open";
    }
    EXPECT_EQ(refreshes, int(std::size(cases)));
    EXPECT_EQ(server.connections, 0);
}

// Another window holding the drive: the reading says so and leaves that window's device open.
TEST_F(LookUp, DriveHeldElsewhereIsNotClosed) {
    QString answer;
    ASSERT_EQ(mciSendString(QStringLiteral("open cdaudio"), answer), 0);
    EXPECT_EQ(texts(lookUp()), QStringList({"Error|CD player not available.  Ensure that no other program is "
                                            "using the CD-ROM drive."}));
    EXPECT_EQ(mciSendString(QStringLiteral("status cdaudio number of tracks"), answer), 0);
    EXPECT_EQ(answer, "3");
    EXPECT_EQ(server.connections, 0);
}

// A second look-up while one waits for the agent is refused and waits for nothing.
TEST_F(LookUp, OneLookUpAtATime) {
    scriptAnswer({});
    // "cddb read" is answered by hand below, once the second look-up has been refused.
    server.replies.erase(std::find_if(server.replies.begin(), server.replies.end(),
                                      [](const auto &r) { return r.first == "cddb read"; }));
    bool firstDone = false;
    const int first = startThread(
        [&] {
            ScriptedWindow w(QStringLiteral("UpdateAlbum"), {QStringLiteral("Close")});
            w.onOpen = [&](ScriptedWindow &win) {
                win.setTimer(5);
                LookUpDiscForAlbum({win, album, category, [] {}});
                firstDone = true;
                win.closeWindow();
            };
            w.run();
        },
        kMinimumThreadStack);
    ASSERT_TRUE(runUntil([&] { return server.lines.contains("cddb read rock 1b031e03"); }, 20000));

    data::Record other = addAlbum(8, "Other", "Other", 0, "Other notes");
    QString otherCategory;
    const std::vector<ShownMessage> shown = runAnswering([&] {
        ScriptedWindow w(QStringLiteral("CDDBWizard"), {QStringLiteral("Close")});
        w.onOpen = [&](ScriptedWindow &win) {
            win.setTimer(5);
            LookUpDiscForWizard({win, other, otherCategory, [] {}});
            win.closeWindow();
        };
        w.run();
    });
    EXPECT_EQ(texts(shown), QStringList({"Information|Another window is waiting for DiscSeek to end. Try again "
                                         "when it has ended."}));
    EXPECT_EQ(field(other, "XCCD"), "");
    EXPECT_FALSE(firstDone);

    server.send(readReply(kUtf8Entry));
    ASSERT_TRUE(runUntil([&] { return !threadExists(first); }, 20000));
    EXPECT_TRUE(firstDone);
    EXPECT_EQ(field(album, "Artist"), QString::fromUtf8("Björk Åström"));
}

} // namespace
