// The housekeeping processes on real files: empty files, albums made from songs, dates, links
// and numbering, a failed add and a failed write, Cancel, and other windows' transactions
// between slices.
#include "setup/housekeeping.h"

#include "core/coretest.h"
#include "runtime/data/driver.h"
#include "runtime/data/transaction.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/threads/halt.h"
#include "runtime/threads/logicalthread.h"
#include "runtime/threads/scheduler.h"
#include "runtime/values/dates.h"
#include "support/fulldisk.h"
#include "support/windows/controltesting.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <sqlite3.h>

#include <chrono>
#include <thread>

using namespace tbk;
using namespace tbk::data;
using namespace tbk::windowtest;
using namespace coretest;

namespace {

class Housekeeping : public CoreTest {
protected:
    // The songs and albums files open through the counts, as the frame keeps them.
    void SetUp() override {
        CoreTest::SetUp();
        run([] {
            openForUse(MUS);
            openForUse(ALB);
            openForUse(CAT);
        });
        ASSERT_TRUE(MUS.isOpen() && ALB.isOpen());
    }

    static void addSong(const QString &artist, const QString &album, qint32 id = 0, qint32 albumId = 0,
                        qint32 date = 0, int side = 1, const QString &title = {}) {
        MUS.clear();
        MUS.Artist = artist;
        MUS.Album = album;
        MUS.Title = title.isEmpty() ? artist + QStringLiteral(" song") : title;
        MUS.ID = id;
        MUS.AlbumID = albumId;
        MUS.ReleaseDate = date;
        MUS.Side = side;
        ASSERT_TRUE(MUS.add()) << errorText().toStdString();
    }
    static void addAlbum(qint32 id, const QString &artist, const QString &album, qint32 date = 0) {
        ALB.clear();
        ALB.AlbumID = id;
        ALB.Artist = artist;
        ALB.Album = album;
        ALB.ReleaseDate = date;
        ASSERT_TRUE(ALB.add()) << errorText().toStdString();
    }
    // Songs 1 to n, the titles and artists of 350 albums first met at songs 1 to 350.
    static void addSongsOnAlbums(int n) {
        ASSERT_TRUE(beginTransaction(1, {&MUS}));
        for (int i = 0; i < n; ++i)
            addSong(QStringLiteral("A%1").arg(i % 7), QStringLiteral("X%1").arg(i % 50), i + 1);
        ASSERT_TRUE(commitTransaction());
    }
    // Every song in order of addition as "artist/album:albumId", or with `what` another view.
    static QStringList songs(const std::function<QString()> &what = {}) {
        QStringList out;
        MUS.setPhysical();
        while (MUS.next())
            out << (what ? what()
                         : QStringLiteral("%1/%2:%3").arg(MUS.Artist.str(), MUS.Album.str()).arg(MUS.AlbumID.value()));
        return out;
    }

    // Runs the process with a request set, as a caller does; its response.
    qint32 process(void (*procedure)(), std::deque<int> answers = {}) {
        qint32 response = -1;
        shown = run(
            [&] {
                GlobalRequest = ChangeRecord;
                procedure();
                response = GlobalResponse;
                EXPECT_EQ(GlobalRequest, 0);
            },
            std::move(answers));
        return response;
    }

    std::vector<Shown> shown;
};

TEST_F(Housekeeping, AnEmptyFileClosesAtOnceWithCancelledAndNothingWritten) {
    for (auto p : {CreateAlbumDatabase, ConvertSongDates, ConvertAlbumDates, TestAlbumLinkIntegrity, ProcessAllSongs}) {
        EXPECT_EQ(process(p), RequestCancelled);
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(ALB.records(), 0);
    EXPECT_EQ(FileUseCount(MUS), 1);
    EXPECT_EQ(FileUseCount(ALB), 1);
    EXPECT_EQ(MUS.send("QUICKSCAN"), "OFF");
}

TEST_F(Housekeeping, CreateAlbumDatabaseMakesOneAlbumPerTitleAndArtistAndLinksEverySong) {
    addSong("A", "X");
    addSong("A", "x");   // keys ignore case
    addSong("B", "X");
    MUS.setPhysical();
    ASSERT_TRUE(MUS.next());
    MUS.Media = "CD";
    MUS.FileNumber = "F7";
    MUS.ReleaseDate = 1996;
    MUS.CategoryID = 4;
    MUS.Notes = "first pressing";
    ASSERT_TRUE(MUS.put());

    EXPECT_EQ(process(CreateAlbumDatabase), RequestCompleted);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(albums(), QStringList({"1:A/X", "2:B/X"}));
    EXPECT_EQ(songs(), QStringList({"A/X:1", "A/x:1", "B/X:2"}));
    ALB.AlbumID = 1;
    ASSERT_TRUE(ALB.get(ALB.KEYALBUMID));
    EXPECT_EQ(ALB.Media.str(), "CD");
    EXPECT_EQ(ALB.FileNumber.str(), "F7");
    EXPECT_EQ(ALB.ReleaseDate.value(), 1996);
    EXPECT_EQ(ALB.CategoryID.value(), 4);
    EXPECT_EQ(ALB.Notes.str(), "first pressing");
    EXPECT_EQ(FileUseCount(MUS), 1);
    EXPECT_EQ(FileUseCount(ALB), 1);
}

TEST_F(Housekeeping, CreateAlbumDatabaseFindsVariousKeepsLinksAndAddsNoEmptyAlbums) {
    addAlbum(10, "Various", "H");
    addSong("C", "H");
    addSong("D", "Y", 0, 77);   // already linked: kept, even to an album that is not there
    addSong("", "");
    addSong("", "");
    addSong("E", "Y");
    const auto version = [] { return QString::number(MUS.record().version); };
    const QStringList before = songs(version);
    EXPECT_EQ(process(CreateAlbumDatabase), RequestCompleted);
    EXPECT_EQ(albums(), QStringList({"10:Various/H", "11:E/Y"}));
    EXPECT_EQ(songs(), QStringList({"C/H:10", "D/Y:77", "/:0", "/:0", "E/Y:11"}));
    // Only the songs it linked were written.
    const QStringList after = songs(version);
    ASSERT_EQ(after.size(), before.size());
    QList<int> written;
    for (int i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            written << i;
    EXPECT_EQ(written, QList<int>({0, 4}));
}

TEST_F(Housekeeping, AnAlbumThatCannotBeAddedStopsTheCopyUncompletedWithItsError) {
    addSong("A", "X");
    addSong("B", "Y");
    addSong("C", "Z");
    sqlOn(QStringLiteral("tbkalbum.dat"), QStringLiteral("CREATE TRIGGER no_y BEFORE INSERT ON records WHEN "
                                                         "NEW.\"Album\" = 'Y' BEGIN SELECT RAISE(ABORT, 'full'); END"));
    EXPECT_EQ(process(CreateAlbumDatabase), RequestCancelled);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Process PUT Error");
    EXPECT_TRUE(shown[0].text.endsWith("constraint failed (19)")) << shown[0].text.toStdString();
    EXPECT_EQ(albums(), QStringList({"1:A/X"}));
    EXPECT_EQ(songs(), QStringList({"A/X:1", "B/Y:0", "C/Z:0"}));
}

// Another program holds the albums file from before the copy: the copy waits, says so, and goes
// on once the file is free; a reader of the songs file at a commit is waited for the same way.
TEST_F(Housekeeping, ACopyWaitsForAnotherProgramsLockOrReadWithTheWaitToldAndCompletes) {
    addAlbum(1, "A", "X");
    addSong("A", "X");
    addSong("B", "Y");
    for (const char *file : {"tbkalbum.dat", "tbkdata.dat"}) {
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(file, &other), SQLITE_OK);
        data::registerCollation(other);
        const bool reader = QByteArray(file) == "tbkdata.dat";
        ASSERT_EQ(sqlite3_exec(other, reader ? "BEGIN; SELECT count(*) FROM records" : "BEGIN EXCLUSIVE", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        qint32 response = -1;
        const int t = startThread([&] {
            GlobalRequest = ChangeRecord;
            CreateAlbumDatabase();
            response = GlobalResponse;
        });
        const bool told = runUntil([&] { return response != -1 || controlText(t, "Status") == "Waiting for another station..."; }, 15000);
        sqlite3_close(other);
        ASSERT_TRUE(told);
        EXPECT_EQ(response, -1) << file;
        ASSERT_TRUE(runUntil([&] { return response != -1; }, 15000));
        EXPECT_TRUE(messageText(t).isEmpty()) << messageText(t).toStdString();
        EXPECT_EQ(response, RequestCompleted) << file;
        if (!reader)
            sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("UPDATE records SET \"AlbumID\" = 0"));
    }
    EXPECT_EQ(songs(), QStringList({"A/X:1", "B/Y:2"}));
}

// The program closing in the middle of a process while a reader holds the songs file: the
// commit of the writes so far cannot wait through the window it took down, and the program ends.
TEST_F(Housekeeping, AHaltWhileAReaderHoldsTheFileEndsAProcessWithoutACrash) {
    addSongsOnAlbums(30000);   // far more than one turn walks
    sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("UPDATE records SET \"Side\" = 0"));
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open("tbkdata.dat", &reader), SQLITE_OK);
    data::registerCollation(reader);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM records", nullptr, nullptr, nullptr), SQLITE_OK);
    int writes = 0;
    sqlite3_update_hook(
        driver::db(), [](void *n, int, const char *, const char *, sqlite3_int64) {
            if (++*static_cast<int *>(n) == 100)
                detail::beginClosing(0);
        },
        &writes);
    bool done = false;
    startThread([&] {
        ProcessAllSongs();
        done = true;
    });
    const bool ended = runUntil([&] { return writes >= 100 && !halting(); }, 20000);
    sqlite3_update_hook(driver::db(), nullptr, nullptr);
    sqlite3_close(reader);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(done);   // unwound, not returned
    EXPECT_GE(writes, 100);
}

TEST_F(Housekeeping, ADiskFullInAWriteOfTheCopyIsToldByItsOwnErrorThoughTheCommitThenFindsNoTransaction) {
    addAlbum(1, "A", "X");
    addSong("A", "X");
    closeAllDataFiles();
    FullDisk disk;   // the connection opened again writes through it
    disk.fillAfter(0);
    EXPECT_EQ(process(CreateAlbumDatabase), RequestCancelled);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Process PUT Error");
    EXPECT_TRUE(shown[0].text.endsWith("database or disk is full (13)")) << shown[0].text.toStdString();
}

// What SQLite's own check finds wrong in a data file ("ok": nothing).
QString integrity(const QString &file) {
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK) {
        registerCollation(db);
        sqlite3_exec(db, "PRAGMA integrity_check", [](void *o, int, char **v, char **) {
            *static_cast<QString *>(o) += QString::fromUtf8(v[0]);
            return 0;
        }, &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}

TEST_F(Housekeeping, TheAlbumCopyCommitsInTurnsAndAStopLeavesSoundFilesThatARunAgainFinishes) {
    constexpr int kSongs = 2000, kAlbums = 350, kStop = 1500;
    addSongsOnAlbums(kSongs);
    sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE ON records WHEN "
                                                        "OLD.\"ID\" = %1 BEGIN SELECT RAISE(ABORT, 'full'); END").arg(kStop));
    int commits = 0;
    sqlite3_commit_hook(driver::db(), [](void *n) { return ++*static_cast<int *>(n), 0; }, &commits);
    EXPECT_EQ(process(CreateAlbumDatabase), RequestCompleted);
    sqlite3_commit_hook(driver::db(), nullptr, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Process PUT Error");
    EXPECT_LT(commits, 20) << "not one commit a write";

    // Each song linked to the album of its title and artist, as far as the walk went.
    const auto links = [](int linked) {
        QStringList out;
        for (int i = 0; i < kSongs; ++i)
            out << QStringLiteral("A%1/X%2:%3").arg(i % 7).arg(i % 50).arg(i < linked ? i % kAlbums + 1 : 0);
        return out;
    };
    EXPECT_EQ(songs(), links(kStop - 1));
    EXPECT_EQ(ALB.records(), kAlbums);
    EXPECT_EQ(integrity(QStringLiteral("tbkdata.dat")), "ok");
    EXPECT_EQ(integrity(QStringLiteral("tbkalbum.dat")), "ok");

    sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("DROP TRIGGER stop"));
    EXPECT_EQ(process(CreateAlbumDatabase), RequestCompleted);
    EXPECT_EQ(songs(), links(kSongs));
    QStringList made;
    for (int i = 0; i < kAlbums; ++i)
        made << QStringLiteral("%1:A%2/X%3").arg(i + 1).arg(i % 7).arg(i % 50);
    EXPECT_EQ(albums(), made);
}

TEST_F(Housekeeping, ARefusedCommitEndsTheAlbumCopyUncompletedWithTheDriversErrorAndARunAgainFinishes) {
    constexpr int kSongs = 2500;
    addSongsOnAlbums(kSongs);
    // One song's write outlasts the commit interval: the turn it is in ends with a commit.
    sqlite3_create_function(driver::db(), "wait_ms", 1, SQLITE_UTF8, nullptr,
                            [](sqlite3_context *, int, sqlite3_value **v) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(sqlite3_value_int(v[0])));
                            }, nullptr, nullptr);
    sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("CREATE TRIGGER slow BEFORE UPDATE ON records WHEN "
                                                        "OLD.\"ID\" = 1000 BEGIN SELECT wait_ms(3100); END"));
    int commits = 0;
    sqlite3_commit_hook(driver::db(), [](void *n) { return int(++*static_cast<int *>(n) == 1); }, &commits);
    EXPECT_EQ(process(CreateAlbumDatabase), RequestCancelled);
    sqlite3_commit_hook(driver::db(), nullptr, nullptr);
    EXPECT_EQ(commits, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Process PUT Error");
    EXPECT_TRUE(shown[0].text.endsWith("constraint failed (19)")) << shown[0].text.toStdString();
    EXPECT_EQ(ALB.records(), 0);
    EXPECT_EQ(songs().filter(":0").size(), kSongs);

    sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("DROP TRIGGER slow"));
    EXPECT_EQ(process(CreateAlbumDatabase), RequestCompleted);
    EXPECT_EQ(songs().filter(":0").size(), 0);
}

TEST_F(Housekeeping, DatesBecomeBareYearsInEverySongAndAlbum) {
    addSong("A", "X", 1, 0, 71266);
    addSong("B", "X", 0, 0, 71266);   // no identifier: not in the identifier key
    addSong("C", "X", 2, 0, 1998);
    addSong("D", "X", 3, 0, 0);
    addSong("E", "X", 4, 0, 3001);
    const auto dates = [] { return QString::number(MUS.ReleaseDate.value()); };
    EXPECT_EQ(process(ConvertSongDates), RequestCompleted);
    EXPECT_EQ(songs(dates), QStringList({"1996", "1996", "1998", "0", QString::number(yearOf(3001))}));

    addAlbum(1, "A", "X", 71266);
    addAlbum(2, "B", "X", 1998);
    addAlbum(3, "C", "X", 0);
    EXPECT_EQ(process(ConvertAlbumDates), RequestCompleted);
    QStringList years;
    ALB.set(ALB.KEYALBUMID);
    while (ALB.next())
        years << QString::number(ALB.ReleaseDate.value());
    EXPECT_EQ(years, QStringList({"1996", "1998", "0"}));
    EXPECT_FALSE(inTransaction());
}

TEST_F(Housekeeping, LinkIntegrityRelinksEverySongAndNumbersThoseWithoutIdentifier) {
    addAlbum(5, "A", "X");
    addAlbum(6, "Various", "H");
    addSong("A", "X", 3, 0, 0, 1, "one");     // unlinked: takes 5
    addSong("A", "X", 0, 9, 0, 1, "two");     // same album as the last one found: keeps 9
    addSong("C", "H", 7, 2);                  // relinked to Various/H
    addSong("Z", "Gone", 0, 4);               // its album is gone: 0
    addSong("Q", "Gone", 0, 0);
    EXPECT_EQ(process(TestAlbumLinkIntegrity), RequestCompleted);
    EXPECT_EQ(songs([] {
                  return QStringLiteral("%1:%2:%3").arg(MUS.Title.str()).arg(MUS.ID.value()).arg(MUS.AlbumID.value());
              }),
              QStringList({"one:3:5", "two:10:9", "C song:7:6", "Z song:9:0", "Q song:8:0"}));
    EXPECT_FALSE(inTransaction());
}

TEST_F(Housekeeping, ProcessAllSongsPutsSideZeroOnOne) {
    addSong("A", "X", 1, 0, 0, 0);
    addSong("B", "X", 2, 0, 0, 2);
    EXPECT_EQ(process(ProcessAllSongs), RequestCompleted);
    EXPECT_EQ(songs([] { return QString::number(MUS.Side.value()); }), QStringList({"1", "2"}));
}

// Only the songs a process changes are written, and its commits are counted by its seconds.
TEST_F(Housekeeping, LinkIntegrityAndSideZeroWriteOnlyTheSongsTheyChangeInAFewCommits) {
    constexpr int kSongs = 2000;
    addSongsOnAlbums(kSongs);   // unlinked, none without an identifier, all on side 1
    addAlbum(1, "A0", "X0");    // the album of every 350th song
    sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("UPDATE records SET \"Side\" = 0 WHERE \"ID\" % 100 = 0"));
    struct Counts {
        int writes = 0, commits = 0;
    } counts;
    sqlite3_update_hook(
        driver::db(), [](void *c, int, const char *, const char *table, sqlite3_int64) {
            static_cast<Counts *>(c)->writes += QByteArray(table) == "records";
        },
        &counts);
    sqlite3_commit_hook(driver::db(), [](void *c) { return ++static_cast<Counts *>(c)->commits, 0; }, &counts);
    const auto measured = [&](void (*procedure)(), int writes) {
        counts = {};
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(process(procedure), RequestCompleted);
        EXPECT_EQ(counts.writes, writes);
        EXPECT_LE(counts.commits, 2 + t.elapsed() / 3000) << "commits by the seconds, not by the songs";
    };
    measured(TestAlbumLinkIntegrity, (kSongs + 349) / 350);
    measured(ProcessAllSongs, kSongs / 100);
    sqlite3_update_hook(driver::db(), nullptr, nullptr);
    sqlite3_commit_hook(driver::db(), nullptr, nullptr);
    EXPECT_EQ(songs([] { return QString::number(MUS.Side.value()); }), QStringList(kSongs, QStringLiteral("1")));
    EXPECT_EQ(songs().count(QStringLiteral("A0/X0:1")), (kSongs + 349) / 350);
}

// While a process runs, the file it walks has the usual cache and room for the keys holding the
// fields it changes, never the whole of a stream's; a file it only reads keeps the usual one.
TEST_F(Housekeeping, AProcessStreamsWithACacheSizedForTheKeysItChanges) {
    addSongsOnAlbums(500);
    const auto cacheKiB = [](DataFile &f) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA %1.cache_size").arg(f.schemaName()).toUtf8();
        int kib = 0;
        if (sqlite3_prepare_v2(driver::db(), sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            kib = -sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return kib;
    };
    longTurnMs = 0;   // between slices the run is seen under way
    bool done = false;
    const int thread = startThread([&] {
        TestAlbumLinkIntegrity();
        done = true;
    });
    ASSERT_TRUE(runUntil([] { return lastProcessFigures().turns >= 2; }));
    const int songs = cacheKiB(MUS), albums = cacheKiB(ALB);
    ASSERT_TRUE(pressButton(thread, "Cancel") && runUntil([&] { return done; }));
    longTurnMs = 200;
    EXPECT_GT(songs, driver::kCacheKiB);
    EXPECT_LE(songs, driver::kCacheKiB + MUS.bytes() / 1024);
    EXPECT_EQ(albums, driver::kCacheKiB);
}

// A plain SQLite program that polls for the files with its busy wait gets a write in during each
// process, not only after it: the files are left free a moment every so often (here 100 ms, in
// turns of 20).
TEST_F(Housekeeping, AProgramPollingForTheFilesGetsInDuringEachProcess) {
    addSongsOnAlbums(20000);
    sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("UPDATE records SET \"Side\" = 0, \"ReleaseDate\" = 71266"));
    ASSERT_TRUE(beginTransaction(1, {&ALB}));
    for (int a = 1; a <= 300; ++a)
        addAlbum(a, QStringLiteral("B%1").arg(a), "Y", 71266);
    ASSERT_TRUE(commitTransaction());
    commitEveryMs = 100;
    longTurnMs = 20;
    using Process = void (*)();
    for (auto [procedure, file] : {std::pair<Process, const char *>{TestAlbumLinkIntegrity, "tbkdata.dat"},
                                   {ProcessAllSongs, "tbkdata.dat"}, {CreateAlbumDatabase, "tbkalbum.dat"},
                                   {ConvertSongDates, "tbkdata.dat"}, {ConvertAlbumDates, "tbkalbum.dat"}}) {
        // A slice at a time the date conversions take longer: fewer songs do.
        if (procedure == ConvertSongDates)
            sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("DELETE FROM records WHERE \"ID\" > 4000"));
        auto writer = startChild({QStringLiteral("write"), QString::fromLatin1(file)});
        ASSERT_TRUE(waitForLine(*writer, "ready"));
        bool done = false;
        const int thread = startThread([&, procedure = procedure] {
            procedure();
            done = true;
        });
        // The threads run as the program's own loop runs them, without a pause between turns.
        const auto turnUntil = [&](const std::function<bool()> &over) {
            while (!over()) {
                QCoreApplication::processEvents();
                scheduler::runReady();
            }
        };
        // The figures start anew before the window opens.
        turnUntil([&] { return done || (activeWindow(thread) && lastProcessFigures().turns >= 2); });
        ASSERT_FALSE(done) << file;
        writer->write("go\n");
        ASSERT_TRUE(writer->waitForBytesWritten(5000));
        turnUntil([&] { return done || writer->state() == QProcess::NotRunning; });
        EXPECT_FALSE(done) << file << ": the program got in only after the process";
        turnUntil([&] { return done; });
        ASSERT_TRUE(writer->state() == QProcess::NotRunning || writer->waitForFinished(60000));
        EXPECT_EQ(writer->exitCode(), 0) << file;
    }
    commitEveryMs = 3000;
    longTurnMs = 200;
}

TEST_F(Housekeeping, AFailedWriteIsReportedOnceAndEndsTheWalkAsCompleted) {
    for (int i = 1; i <= 3; ++i)
        addSong(QStringLiteral("S%1").arg(i), "X", i, 0, 71266);
    sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("CREATE TRIGGER no_s2 BEFORE UPDATE ON records WHEN "
                                                        "OLD.\"Artist\" = 'S2' BEGIN SELECT RAISE(ABORT, 'full'); END"));
    EXPECT_EQ(process(ConvertSongDates), RequestCompleted);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Process PUT Error");
    EXPECT_TRUE(shown[0].text.startsWith("An error was experienced when making changes to the Process:View file.  "
                                         "Error: "))
        << shown[0].text.toStdString();
    // The write's own error, not the commit's that followed it.
    EXPECT_TRUE(shown[0].text.endsWith("constraint failed (19)")) << shown[0].text.toStdString();
    const auto dates = [] { return QString::number(MUS.ReleaseDate.value()); };
    EXPECT_EQ(songs(dates), QStringList({"1996", "71266", "71266"}));
    EXPECT_FALSE(inTransaction());
}

TEST_F(Housekeeping, CancelKeepsWhatWasConvertedAndOtherWindowsWriteBetweenSlices) {
    constexpr int kSongs = 3000;
    ASSERT_TRUE(beginTransaction(1, {&MUS}));
    for (int i = 1; i <= kSongs; ++i)
        addSong(QStringLiteral("S%1").arg(i), "X", i, 0, 71266);
    ASSERT_TRUE(commitTransaction());

    qint32 response = -1;
    bool done = false;
    const int thread = startThread([&] {
        ConvertSongDates();
        response = GlobalResponse;
        done = true;
    });
    ASSERT_TRUE(runUntil([] { return lastProcessFigures().turns >= 3; }));
    QWidget *progress = activeWindow(thread);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->windowTitle(), "Processing Records");
    EXPECT_TRUE(controlText(thread, "Status").endsWith("% Completed"));

    // Another window's transaction between two slices.
    bool added = false;
    startThread([&] {
        if (beginTransaction(2, {&CAT})) {
            CAT.clear();
            CAT.CategoryID = 1;
            CAT.Category = "Pop";
            added = CAT.add() && commitTransaction();
        }
    });
    ASSERT_TRUE(runUntil([&] { return added || done; }));
    EXPECT_TRUE(added);
    ASSERT_FALSE(done) << "the process ended before Cancel";
    ASSERT_TRUE(pressButton(thread, "Cancel"));
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(response, RequestCancelled);
    EXPECT_FALSE(inTransaction());

    // The songs converted are the first ones, in whole slices.
    const QStringList dates = songs([] { return QString::number(MUS.ReleaseDate.value()); });
    const int converted = int(dates.count("1996"));
    EXPECT_GT(converted, 0);
    EXPECT_LT(converted, kSongs);
    EXPECT_EQ(converted % 25, 0);
    EXPECT_EQ(dates.mid(0, converted), QStringList(converted, "1996"));
    EXPECT_EQ(dates.mid(converted), QStringList(kSongs - converted, "71266"));
    EXPECT_EQ(FileUseCount(MUS), 1);
}

// Interrupted after a few slices and run again, each process leaves every field of every record
// as one whole run does: slices already done are done alike the second time.
TEST_F(Housekeeping, ARunAgainAfterAnInterruptedOneEndsAsOneWholeRun) {
    const auto makeWork = [this] {
        sqlOn(QStringLiteral("tbkdata.dat"), QStringLiteral("DELETE FROM records"));
        sqlOn(QStringLiteral("tbkalbum.dat"), QStringLiteral("DELETE FROM records"));
        ASSERT_TRUE(beginTransaction(1, {&MUS, &ALB}));
        for (int a = 1; a <= 16; ++a)
            addAlbum(a, QStringLiteral("A%1").arg(a % 7), QStringLiteral("Album %1").arg(a), 70000 + a);
        addAlbum(17, "Various", "Mix", 1990);
        // Unlinked, linked to a gone album or elsewhere, without identifier, dated by day or year.
        for (int i = 1; i <= 150; ++i)
            addSong(QStringLiteral("A%1").arg(i % 7), i % 11 ? QStringLiteral("Album %1").arg(i % 19) : "Mix",
                    i % 5 ? i : 0, i % 3 == 0 ? 99 : i % 3 == 1 ? 0 : 5, i % 4 ? 70000 + i : 1990);
        ASSERT_TRUE(commitTransaction());
    };
    const auto everyField = [] {
        QStringList out;
        for (DataFile *f : {static_cast<DataFile *>(&MUS), static_cast<DataFile *>(&ALB)}) {
            f->setPhysical();
            while (f->next()) {
                QStringList cells;
                for (const Cell &c : f->record().cells)
                    cells << QString::number(c.n) + c.s;
                out << cells.join(QLatin1Char('|'));
            }
        }
        return out;
    };
    const auto interrupted = [](void (*procedure)()) {
        bool done = false;
        const int thread = startThread([&] {
            procedure();
            done = true;
        });
        // The figures start anew before the window opens.
        ASSERT_TRUE(runUntil([&] { return activeWindow(thread) && lastProcessFigures().turns >= 2; }));
        ASSERT_TRUE(pressButton(thread, "Cancel"));
        ASSERT_TRUE(runUntil([&] { return done; }));
    };
    // One slice a turn: the Cancel comes between slices.
    longTurnMs = 0;
    for (void (*procedure)() : {TestAlbumLinkIntegrity, ConvertSongDates, ConvertAlbumDates}) {
        makeWork();
        EXPECT_EQ(process(procedure), RequestCompleted);
        const QStringList whole = everyField();
        makeWork();
        interrupted(procedure);
        ASSERT_NE(everyField(), whole) << "the interruption came too late to test anything";
        EXPECT_EQ(process(procedure), RequestCompleted);
        EXPECT_EQ(everyField(), whole);
    }
    longTurnMs = 200;
}

} // namespace

// Not a check, so disabled: run with --gtest_also_run_disabled_tests, TBK_SCREENSHOT set and a
// real display (e.g. under xvfb-run with QT_QPA_PLATFORM=xcb); saves a picture of a process.
TEST_F(Housekeeping, DISABLED_Screenshot) {
    const QString path = qEnvironmentVariable("TBK_SCREENSHOT");
    if (path.isEmpty())
        GTEST_SKIP() << "TBK_SCREENSHOT not set";
    ASSERT_TRUE(beginTransaction(1, {&MUS}));
    for (int i = 1; i <= 20000; ++i)
        addSong(QStringLiteral("S%1").arg(i), "X", i, 0, 71266);
    ASSERT_TRUE(commitTransaction());
    bool done = false;
    const int thread = startThread([&] {
        ConvertSongDates();
        done = true;
    });
    ASSERT_TRUE(runUntil([] { return lastProcessFigures().turns >= 150; }, 20000));
    activeWindow(thread)->move(20, 20);
    runFor(300);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
    ASSERT_TRUE(pressButton(thread, "Cancel"));
    ASSERT_TRUE(runUntil([&] { return done; }));
}
