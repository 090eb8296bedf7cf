// The repair program, run as the File Manager runs it.
#include "support.h"

#include "tools/datfix/repair.h"

#include "runtime/data/transaction.h"
#include "runtime/data/upgrader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <unistd.h>

using namespace tbk;
using namespace tbk::data;
using namespace datatest;
using tbk::datfix::Damaged;
using tbk::datfix::Lost;
using tbk::datfix::Repaired;
using tbk::datfix::Unrecoverable;

namespace {

struct Outcome {
    int exit;
    QString output;
};

constexpr uid_t kAnotherAccount = 65534;

// `fileSize`: the most any file the run writes may hold (RLIMIT_FSIZE), when given; `user`: the
// account it runs as (the test's own when 0).
Outcome datfix(const QStringList &args, rlim_t fileSize = RLIM_INFINITY, uid_t user = 0,
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([fileSize, user] {
        const rlimit limit{fileSize, fileSize};
        ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (user && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(100);
    });
    p.start(QStringLiteral(TBK_DATFIX), args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

class Datfix : public testing::Test {
protected:
    void SetUp() override { makeSongs(400, 1500); }   // rows of some size: many pages
    void TearDown() override { closeAll(); }

    // The songs file and its example file, `songs` records with `notes` characters of notes;
    // the pages made smaller first when `page` is given.
    void makeSongs(int songs, int notes, int page = 0) {
        createAndOpen({&CF, &MUS});
        ASSERT_TRUE(up_UsingFile(QStringLiteral("MUS"), QStringLiteral("Tunebank"), MUS, 6));
        ASSERT_EQ(up_MakeExample(MUS), QString());
        ASSERT_TRUE(QFile::exists(QStringLiteral("tbkdata.dex")));
        if (page) {
            MUS.close();
            ASSERT_EQ(sql(QStringLiteral("PRAGMA page_size=%1; VACUUM").arg(page)), 0);
            ASSERT_TRUE(MUS.open());
        }
        MUS.clear();
        MUS.Notes = QString(notes, QLatin1Char('n'));
        ASSERT_TRUE(beginTransaction(1, {&MUS}));
        for (int i = 1; i <= songs; ++i) {
            MUS.ID = i;
            MUS.Title = QStringLiteral("song %1").arg(i);
            ASSERT_TRUE(MUS.add());
        }
        ASSERT_TRUE(commitTransaction());
        closeAll();
    }
    // The first value of the first row, on the songs file read behind the driver's back.
    qint64 sql(const QString &text) {
        sqlite3 *db = nullptr;
        sqlite3_stmt *st = nullptr;
        qint64 v = -1;
        sqlite3_open(QFile::encodeName(QStringLiteral("tbkdata.dat")).constData(), &db);
        registerCollation(db);
        const QByteArray t = text.toUtf8();
        const char *rest = t.constData();
        while (*rest && sqlite3_prepare_v2(db, rest, -1, &st, &rest) == SQLITE_OK && st) {
            const int rc = sqlite3_step(st);
            v = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : rc == SQLITE_DONE ? 0 : -1;
            sqlite3_finalize(st);
            st = nullptr;
        }
        sqlite3_close(db);
        return v;
    }
    // The page of the songs table at `path` in the table's tree (dbstat's path, "/000/" ...).
    qint64 pageAt(const QString &path) {
        return sql(QStringLiteral("SELECT pageno FROM dbstat WHERE name='records' AND path='%1'").arg(path));
    }
    static void patch(qint64 at, const QByteArray &bytes) {
        QFile f(QStringLiteral("tbkdata.dat"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(at));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Where the bytes stand on a page of the table (not of a key), when they stand there once.
    qint64 onTablePage(const QByteArray &bytes) {
        QFile f(QStringLiteral("tbkdata.dat"));
        const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const qint64 page = sql(QStringLiteral("PRAGMA page_size"));
        QList<qint64> found;
        for (qsizetype at = all.indexOf(bytes); at >= 0; at = all.indexOf(bytes, at + 1))
            if (sql(QStringLiteral("SELECT count(*) FROM dbstat WHERE name='records' AND pageno=%1").arg(at / page + 1)) == 1)
                found << at;
        return found.size() == 1 ? found[0] : -1;
    }
    static QByteArray be(quint32 v, int bytes = 4) {
        QByteArray b;
        for (int i = bytes - 1; i >= 0; --i)
            b += char(v >> (8 * i));
        return b;
    }
    // A crash's journal of the songs file, with the copies of pages given, each with its checksum.
    static QByteArray journalOf(quint32 records, quint32 pages, const QList<std::pair<quint32, QByteArray>> &copies) {
        const quint32 init = 0x2b3c4d5e;
        QByteArray j = QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + be(records) + be(init) + be(pages) + be(512) + be(4096);
        j.append(512 - j.size(), '\0');
        for (const auto &[page, image] : copies) {
            quint32 sum = init;
            for (qsizetype k = image.size() - 200; k > 0; k -= 200)
                sum += uchar(image[k]);
            j += be(page) + image + be(sum);
        }
        return j;
    }
    static void write(const QString &name, const QByteArray &bytes) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    static QByteArray songsFile() {
        QFile f(QStringLiteral("tbkdata.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The records left, checked whole, and the numbers missing among 1 .. songs.
    QList<qint64> missingAfterRepair(int songs) {
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM records WHERE _rid<1")), 0);
        QList<qint64> missing;
        EXPECT_TRUE(MUS.open());
        MUS.set(MUS.KEYID);
        int expected = 1;
        while (MUS.next()) {
            EXPECT_EQ(MUS.Title.str(), QStringLiteral("song %1").arg(MUS.ID.value()));
            for (; expected < MUS.ID.value(); ++expected)
                missing << expected;
            ++expected;
        }
        for (; expected <= songs; ++expected)
            missing << expected;
        MUS.close();
        return missing;
    }
    const QStringList command{QStringLiteral("tbkdata.dat"), QStringLiteral("/E:tbkdata.dex"), QStringLiteral("/K")};
};

// Small records on small pages: the songs table is three pages deep.
class DatfixPages : public Datfix {
protected:
    static constexpr int kSongs = 3000, kPage = 512;
    void SetUp() override {
        makeSongs(kSongs, 0, kPage);
        ASSERT_GT(sql(QStringLiteral("SELECT count(*) FROM dbstat WHERE name='records' AND pagetype='internal'")), 2);
    }
    void overwrite(qint64 page) {
        QFile f(QStringLiteral("tbkdata.dat"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((page - 1) * kPage);
        f.write(QByteArray(kPage, '\x5a'));
    }
    QList<qint64> missingAfterRepair() { return Datfix::missingAfterRepair(kSongs); }
};

// Also beside the journal a finished commit leaves in persist mode, its header zeroed.
TEST_F(Datfix, SoundFileKeepsEveryRecord) {
    for (const bool persisted : {false, true}) {
        if (persisted) {
            ASSERT_EQ(sql(QStringLiteral("PRAGMA journal_mode=PERSIST; UPDATE records SET Notes='x' WHERE _rid=1")), 0);
            ASSERT_GT(QFileInfo(QStringLiteral("tbkdata.dat-journal")).size(), 0);
        }
        const Outcome r = datfix(command);
        ASSERT_EQ(r.exit, 0) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QStringLiteral("no damage found"))) << r.output.toStdString();
        EXPECT_TRUE(QFile::exists(persisted ? QStringLiteral("tbkdata.dat.bak1") : QStringLiteral("tbkdata.dat.bak")));
        ASSERT_TRUE(MUS.open());
        EXPECT_EQ(MUS.records(), 400);
        MUS.close();
    }
}

TEST_F(Datfix, AWritePastTheFileSizeLimitStopsTheRepairWithItsMessageAndKeepsTheFile) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // As a shell under "ulimit -f" starts it: the signal at its default action.
    p.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(QStringLiteral(TBK_DATFIX), command);
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string output = QString::fromLocal8Bit(p.readAll()).toStdString();
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by signal " << p.exitCode();
    EXPECT_NE(p.exitCode(), 0) << output;
    EXPECT_NE(output.find("datfix: "), std::string::npos) << output;
    ASSERT_TRUE(MUS.open());
    EXPECT_EQ(MUS.records(), 400);
}

TEST_F(Datfix, DamagedFileIsRebuiltFromWhatCanBeRead) {
    QByteArray original;
    {
        QFile f(QStringLiteral("tbkdata.dat"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        original = f.readAll();
        ASSERT_GT(original.size(), 40 * 4096);
        // Scribble over a few pages in the middle.
        f.seek(20 * 4096);
        f.write(QByteArray(3 * 4096, '\x5a'));
    }
    ASSERT_TRUE(MUS.open());
    MUS.set(MUS.KEYID);
    int readable = 0;
    bool failed = false;
    while (MUS.next())
        ++readable;
    failed = errorCode() != RecordNotAvailable;
    MUS.close();
    EXPECT_TRUE(failed || readable < 400);

    const Outcome r = datfix(command);
    ASSERT_EQ(r.exit, 6) << r.output.toStdString();   // records lost
    EXPECT_TRUE(r.output.contains(QStringLiteral("problem(s) found"))) << r.output.toStdString();
    const auto [kept, rows] = countsOf(QStringLiteral("tbkdata.dat"));
    EXPECT_EQ(kept, rows);
    ASSERT_TRUE(MUS.open());
    const qint64 n = MUS.records();
    EXPECT_GT(n, 300);
    EXPECT_LT(n, 400);
    // Every record left is whole and reachable through its keys.
    MUS.set(MUS.KEYID);
    qint64 seen = 0;
    while (MUS.next()) {
        ++seen;
        EXPECT_EQ(MUS.Title.str(), QStringLiteral("song %1").arg(MUS.ID.value()));
    }
    EXPECT_EQ(errorCode(), RecordNotAvailable);
    EXPECT_EQ(seen, n);
    QFile bak(QStringLiteral("tbkdata.dat.bak"));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_NE(bak.readAll(), original);   // the copy is of the damaged file as found
}

TEST_F(Datfix, ASecondRepairKeepsTheFirstOnesBackup) {
    QByteArray first;
    {
        QFile f(QStringLiteral("tbkdata.dat"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        first = f.readAll();
    }
    Outcome r = datfix(command);
    ASSERT_EQ(r.exit, 0) << r.output.toStdString();
    r = datfix(command);
    ASSERT_EQ(r.exit, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("tbkdata.dat.bak1"))) << r.output.toStdString();
    QFile bak(QStringLiteral("tbkdata.dat.bak"));
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    EXPECT_EQ(bak.readAll(), first);
    EXPECT_TRUE(QFile::exists(QStringLiteral("tbkdata.dat.bak1")));
}

TEST_F(Datfix, RefusesFilesThatAreNotOurs) {
    {
        QFile f(QStringLiteral("notes.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just text\n");
    }
    Outcome r = datfix({QStringLiteral("notes.txt"), QStringLiteral("/K")});
    EXPECT_EQ(r.exit, 3);
    EXPECT_TRUE(r.output.contains(QStringLiteral("not a data file of this program"))) << r.output.toStdString();
    r = datfix({QStringLiteral("notes.txt"), QStringLiteral("/E:tbkdata.dex")});   // no page holds its rows
    EXPECT_EQ(r.exit, 3);
    r = datfix({QStringLiteral("missing.dat")});
    EXPECT_EQ(r.exit, 2);
    r = datfix({});
    EXPECT_EQ(r.exit, 1);
    // In use by the program: refused, nothing changed.
    ASSERT_TRUE(MUS.open());
    r = datfix(command);
    EXPECT_EQ(r.exit, 4);
    EXPECT_FALSE(QFile::exists(QStringLiteral("tbkdata.dat.bak")));
    MUS.close();
    // A database without the songs table: refused, and no copy left behind.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open("other.dat", &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    r = datfix({QStringLiteral("other.dat")});
    EXPECT_EQ(r.exit, 3);
    EXPECT_FALSE(QFile::exists(QStringLiteral("other.dat.bak")));
}

// An inner page of the table and one leaf elsewhere written over: the rows of every leaf still
// whole are kept, also those no path from the root reaches any more; the leaf's are named lost.
TEST_F(DatfixPages, KeepsEveryWholeLeafAndNamesTheRecordsLost) {
    const qint64 inner = sql(QStringLiteral("SELECT pageno FROM dbstat WHERE name='records' AND path='/001/'"));
    const qint64 leaf = sql(QStringLiteral("SELECT pageno FROM dbstat WHERE name='records' AND path='/000/002/'"));
    const qint64 onLeaf = sql(QStringLiteral("SELECT ncell FROM dbstat WHERE name='records' AND path='/000/002/'"));
    ASSERT_GT(inner, 0);
    ASSERT_GT(onLeaf, 0);
    overwrite(inner);
    overwrite(leaf);

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, 6) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("20 or more problem(s) found"))) << r.output.toStdString();
    const QList<qint64> missing = missingAfterRepair();
    ASSERT_EQ(missing.size(), onLeaf);
    ASSERT_EQ(missing.last() - missing.first() + 1, onLeaf);
    EXPECT_TRUE(r.output.contains(QStringLiteral("%1 record(s) of tbkdata.dat could not be read (numbers %2-%3); tbkdata.dat.bak still holds them")
                                      .arg(onLeaf).arg(missing.first()).arg(missing.last())))
        << r.output.toStdString();
}

// A file cut to half its length: the rows of the leaves left whole come back.
TEST_F(DatfixPages, HalfLengthFileGivesBackTheRowsOfItsWholePages) {
    const qint64 pages = sql(QStringLiteral("PRAGMA page_count")) / 2;
    const qint64 whole = sql(QStringLiteral("SELECT sum(ncell) FROM dbstat WHERE name='records' AND pagetype='leaf' AND pageno<=%1").arg(pages));
    ASSERT_GT(whole, 0);
    ASSERT_TRUE(QFile::resize(QStringLiteral("tbkdata.dat"), pages * kPage));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, 6) << r.output.toStdString();
    EXPECT_EQ(missingAfterRepair().size(), kSongs - whole);
    EXPECT_TRUE(r.output.contains(QStringLiteral("%1 record(s) of tbkdata.dat could not be read").arg(kSongs - whole))) << r.output.toStdString();
}

// One bit of record 100's identifier changed makes it record 101's: the key refuses 101, which is
// counted lost, and 100, kept as read, is named as possibly damaged.
TEST_F(Datfix, ARecordAUniqueKeyRefusesIsLost) {
    const quint32 id = 0x7a3c5e10;
    ASSERT_EQ(sql(QStringLiteral("UPDATE records SET ID=%1 WHERE _rid=100; UPDATE records SET ID=%2 WHERE _rid=101").arg(id).arg(id + 1)), 0);
    const qint64 at = onTablePage(be(id));
    ASSERT_GE(at, 0);
    patch(at + 3, be(id + 1).right(1));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, 6) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("1 record(s) of tbkdata.dat left out, refused by a unique key")) && r.output.contains(QStringLiteral("(numbers 101)"))) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("1 record(s) of tbkdata.dat kept that may be damaged (numbers 100)"))) << r.output.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT ID FROM records WHERE _rid=100")), id + 1);
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM records")), 399);
}

// A title changed on the table's page (its keys hold it otherwise) and a note's byte made one no
// text holds: both records are kept as read and named.
TEST_F(Datfix, ChangedValuesTheKeysOrTheTextShowAreNamed) {
    const qint64 title = onTablePage("song 150"), notes = onTablePage("song 200");
    ASSERT_GE(title, 0);
    ASSERT_GE(notes, 0);
    patch(title + 7, "p");
    patch(notes + 100, "\xff");

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, Damaged) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("2 record(s) of tbkdata.dat kept that may be damaged (numbers 150, 200)"))) << r.output.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM records")), 400);
}

// A column named otherwise in the table's definition: its values are still the column's.
TEST_F(Datfix, AColumnNamedOtherwiseKeepsItsValues) {
    ASSERT_EQ(sql(QStringLiteral("UPDATE records SET ChartNumber=7 WHERE _rid=5")), 0);
    QFile f(QStringLiteral("tbkdata.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qsizetype at = f.readAll().indexOf("\"ChartNumber\" INTEGER");
    ASSERT_GT(at, 0);
    patch(at + 11, "s");

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, Repaired) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("problem(s) found"))) << r.output.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT ChartNumber FROM records WHERE _rid=5")), 7);
}

// One overflow pointer led into another record's chain, and a chain led back to its own first
// page: SQLite reads all three records, which are kept and named as possibly damaged.
TEST_F(Datfix, TangledOverflowChainsNameTheirRecordsDamaged) {
    makeSongs(40, 2000, 512);
    const qint64 leaf = pageAt(QStringLiteral("/000/")), a = pageAt(QStringLiteral("/000/000+000000")),
                 b = pageAt(QStringLiteral("/000/001+000000")), c = pageAt(QStringLiteral("/000/002+000000"));
    ASSERT_GT(sql(QStringLiteral("SELECT count(*) FROM dbstat WHERE name='records' AND path LIKE '/000/002+%'")), 1);
    QFile f(QStringLiteral("tbkdata.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray page = f.readAll().mid((leaf - 1) * 512, 512);
    ASSERT_EQ(page.count(be(a)), 1);
    patch((leaf - 1) * 512 + page.indexOf(be(a)), be(b));
    patch((c - 1) * 512, be(c));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, Damaged) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("3 record(s) of tbkdata.dat kept that may be damaged (numbers 1-3)"))) << r.output.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM records")), 40);
}

// Page 1 written over (repaired without the example file: the structure the file keeps is found
// on its pages), or only its page size, or its text encoding: every row comes back from the
// pages, and the count kept on them says that none was lost.
TEST_F(Datfix, ADamagedFirstPageStillGivesBackEveryRecord) {
    const std::pair<qint64, QByteArray> damage[] = {
        {0, QByteArray(4096, '\0')}, {16, QByteArray("\0\3", 2)}, {56, QByteArray("\0\0\0\3", 4)}};
    for (const auto &[at, bytes] : damage) {
        makeSongs(400, 1500);
        patch(at, bytes);
        const Outcome r = datfix(at ? command : QStringList{QStringLiteral("tbkdata.dat")});
        EXPECT_EQ(r.exit, Repaired) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QStringLiteral("400 record(s) kept"))) << r.output.toStdString();
        EXPECT_TRUE(missingAfterRepair(400).isEmpty());
    }
}

// A file cut to nothing is told empty, and left so.
TEST_F(Datfix, AnEmptyFileIsToldEmpty) {
    ASSERT_TRUE(QFile::resize(QStringLiteral("tbkdata.dat"), 0));
    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, Unrecoverable);
    EXPECT_EQ(r.output, QStringLiteral("datfix: tbkdata.dat is empty: it holds no records; nothing was changed\n"));
    EXPECT_EQ(QFileInfo(QStringLiteral("tbkdata.dat")).size(), 0);
    EXPECT_FALSE(QFile::exists(QStringLiteral("tbkdata.dat.bak")));
}

// The new file cannot be written whole: the run ends with the write's own error, the original
// as it was and no copy left; the copy cannot be made: with the copy's reason. Once opening the
// file has played back a crash's journal, the run says so and the copy of both as found stays.
TEST_F(Datfix, AFailedWriteEndsTheRunWithItsError) {
    // Records of half a page as rebuilt, on small pages that they fill: the rebuild outgrows the
    // original by more than its cache holds, and so fails while it copies.
    makeSongs(1600, 2000, 512);
    const qint64 size = QFileInfo(QStringLiteral("tbkdata.dat")).size();
    Outcome r = datfix(command, rlim_t(size / 2));
    EXPECT_EQ(r.exit, 5) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("cannot keep a copy of tbkdata.dat as tbkdata.dat.bak: File too large; nothing was changed")))
        << r.output.toStdString();
    r = datfix(command, rlim_t(size));
    EXPECT_EQ(r.exit, 5) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("cannot build the new file: disk I/O error; nothing was changed"))) << r.output.toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("tbkdata.dat.bak")));
    EXPECT_EQ(QFileInfo(QStringLiteral("tbkdata.dat")).size(), size);

    createAndOpen({&CF, &PLA});
    closeAll();
    ASSERT_EQ(runChild({QStringLiteral("crash"), QStringLiteral("40")}), 99);
    const qint64 journal = QFileInfo(QStringLiteral("tbkdata.dat-journal")).size();
    r = datfix(command, rlim_t(qMax(size, journal)));
    EXPECT_EQ(r.exit, 5) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("cannot build the new file: disk I/O error; the journal a crash left beside tbkdata.dat was played "
                                                 "back into it, as the program plays it back when it opens the file; nothing else was changed, "
                                                 "and tbkdata.dat.bak holds the file and its journal as found")))
        << r.output.toStdString();
    EXPECT_TRUE(QFile::exists(QStringLiteral("tbkdata.dat.bak")) && QFile::exists(QStringLiteral("tbkdata.dat.bak-journal")));
    EXPECT_TRUE(QDir().entryList({QStringLiteral("*.fix*")}).isEmpty());
    EXPECT_TRUE(missingAfterRepair(1600).isEmpty());
}

// A process killed while its commit over the songs and the playlist entries wrote the songs
// file: once the next start has rolled back the other file and the commit's super-journal is
// gone, the backup with its journal still shows the songs as they were before that commit. The
// backup, its journal and the rebuilt file are on the disk, and the folder's names, before the
// rebuilt file takes the original's place.
TEST_F(Datfix, TheBackupOfAFileCaughtInACommitOverSeveralFilesRollsBack) {
    createAndOpen({&CF, &PLA});
    closeAll();
    ASSERT_EQ(runChild({QStringLiteral("crash"), QStringLiteral("40")}), 99);
    ASSERT_TRUE(QFile::exists(QStringLiteral("tbkdata.dat-journal")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TBK_SYNC_SHIM));
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    env.insert(QStringLiteral("TBK_SYNC_LOG"), QDir::current().absoluteFilePath(QStringLiteral("sync.log")));
    const Outcome r = datfix(command, RLIM_INFINITY, 0, env);
    EXPECT_EQ(r.exit, 0) << r.output.toStdString();
    QFile log(QStringLiteral("sync.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList done = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'));
    const QString folder = QFileInfo(QStringLiteral(".")).canonicalFilePath(), file = folder + QStringLiteral("/tbkdata.dat");
    const qsizetype replaced = done.indexOf(QStringLiteral("rename %1.fix %1").arg(file));
    ASSERT_GE(replaced, 0) << done.join(QLatin1Char('\n')).toStdString();
    const qsizetype folderSynced = done.lastIndexOf(QStringLiteral("sync ") + folder, replaced);
    for (const char *end : {".bak", ".bak-journal", ".fix"}) {
        const qsizetype synced = done.indexOf(QStringLiteral("sync ") + file + QLatin1String(end));
        EXPECT_TRUE(synced >= 0 && synced < folderSynced) << end << "\n" << done.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(missingAfterRepair(400).isEmpty());
    ASSERT_TRUE(CF.open());
    ASSERT_TRUE(PLA.open());
    closeAll();
    ASSERT_TRUE(QDir().entryList({QStringLiteral("*-mj*")}).isEmpty());
    for (const QString &end : {QString(), QStringLiteral("-journal")}) {
        QFile::remove(QStringLiteral("tbkdata.dat") + end);
        ASSERT_TRUE(QFile::rename(QStringLiteral("tbkdata.dat.bak") + end, QStringLiteral("tbkdata.dat") + end));
    }
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM records WHERE Title='song ' || _rid")), 400);
}

// The data file a link to a file elsewhere, a crash's journal beside that file: the file is
// repaired where it lies, its backup with the journal beside it, and the link stays.
TEST_F(Datfix, ALinkedDataFileIsRepairedWhereItLies) {
    createAndOpen({&CF, &PLA});
    closeAll();
    ASSERT_EQ(runChild({QStringLiteral("crash"), QStringLiteral("40")}), 99);
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("elsewhere")));
    for (const QString &end : {QString(), QStringLiteral("-journal")})
        ASSERT_TRUE(QFile::rename(QStringLiteral("tbkdata.dat") + end, QStringLiteral("elsewhere/tbkdata.dat") + end));
    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere/tbkdata.dat"), QStringLiteral("tbkdata.dat")));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, 0) << r.output.toStdString();
    EXPECT_TRUE(QFileInfo(QStringLiteral("tbkdata.dat")).isSymLink());
    EXPECT_TRUE(missingAfterRepair(400).isEmpty());
    EXPECT_TRUE(QFile::exists(QStringLiteral("elsewhere/tbkdata.dat.bak-journal")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("elsewhere/tbkdata.dat-journal")));
}

// Deleted records leave nothing on the pages, also where the library would keep them.
TEST_F(Datfix, DeletedRecordsLeaveNothingToFind) {
    createAndOpen({&CF});
    ASSERT_EQ(sqlite3_exec(driver::db(), "PRAGMA secure_delete=OFF", nullptr, nullptr, nullptr), SQLITE_OK);
    createAndOpen({&MUS});
    addSongs(1, 30);
    MUS.clear();
    MUS.ID = 7;
    ASSERT_TRUE(MUS.get(MUS.KEYID));
    ASSERT_TRUE(MUS.remove());
    closeAll();
    QFile f(QStringLiteral("tbkdata.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("song 8"));
    EXPECT_FALSE(bytes.contains("song 7"));
}

// Cell pointers into the page header and into the pointer array: no record is made of them (no
// record 0), and the two records they led to are named lost.
TEST_F(DatfixPages, ACellPointerOutsideThePageContentMakesNoRecord) {
    const qint64 leaf = pageAt(QStringLiteral("/000/002/")), other = pageAt(QStringLiteral("/001/002/"));
    const qint64 cells = sql(QStringLiteral("SELECT ncell FROM dbstat WHERE pageno=%1").arg(other));
    patch((leaf - 1) * kPage + 8, be(1, 2));
    patch((other - 1) * kPage + 10, be(quint32(8 + 2 * cells - 2), 2));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, 6) << r.output.toStdString();
    const QList<qint64> missing = missingAfterRepair();
    ASSERT_EQ(missing.size(), 2);
    EXPECT_TRUE(r.output.contains(QStringLiteral("2 record(s) of tbkdata.dat could not be read (numbers %1, %2)").arg(missing[0]).arg(missing[1])))
        << r.output.toStdString();
}

// A file cut within a leaf: the rows wholly in the part left come back, and the count of those
// lost is right.
TEST_F(DatfixPages, APartlyPresentLastPageKeepsTheRowsItStillHolds) {
    const qint64 leaf = sql(QStringLiteral("SELECT pageno FROM dbstat WHERE name='records' AND pagetype='leaf' ORDER BY pageno LIMIT 1 OFFSET 20"));
    const qint64 before = sql(QStringLiteral("SELECT sum(ncell) FROM dbstat WHERE name='records' AND pagetype='leaf' AND pageno<%1").arg(leaf));
    ASSERT_TRUE(QFile::resize(QStringLiteral("tbkdata.dat"), (leaf - 1) * kPage + kPage * 3 / 4));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, 6) << r.output.toStdString();
    const QList<qint64> missing = missingAfterRepair();
    EXPECT_LT(missing.size(), kSongs - before);
    EXPECT_TRUE(r.output.contains(QStringLiteral(" %1 record(s) of tbkdata.dat could not be read").arg(missing.size()))) << r.output.toStdString();
}

// The free list's first trunk pointed at a leaf, with the table's inner page written over: the
// leaf is not taken for a free page, and its rows come back with all the others.
TEST_F(DatfixPages, AFreeListPointerToALeafHidesNoRows) {
    const qint64 leaf = pageAt(QStringLiteral("/001/002/"));
    ASSERT_GT(leaf, 0);
    overwrite(pageAt(QStringLiteral("/001/")));
    patch(32, be(quint32(leaf)) + be(1));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, Repaired) << r.output.toStdString();
    EXPECT_TRUE(missingAfterRepair().isEmpty());
}

// The table's root and the page of its count written over: SQLite reads no row, the pages give
// them all back, and the key that lists every record says that none is lost.
TEST_F(DatfixPages, ARecordEveryKeyListsAndThePagesGaveBackIsNotLost) {
    overwrite(sql(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='records'")));
    overwrite(sql(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='tbk_count'")));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, Repaired) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("problem(s) found"))) << r.output.toStdString();
    EXPECT_TRUE(missingAfterRepair().isEmpty());
}

// A crash left a journal beside a file the user may not write, or a journal the user may not
// write: it cannot be played back, and the run changes nothing, least of all the read-only file.
TEST_F(Datfix, AFileOrJournalAfterACrashThatIsReadOnlyIsLeftAsFound) {
    createAndOpen({&CF, &PLA});
    closeAll();
    ASSERT_EQ(runChild({QStringLiteral("crash"), QStringLiteral("40")}), 99);
    const auto bytes = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString file = QStringLiteral("tbkdata.dat"), journal = QStringLiteral("tbkdata.dat-journal");
    const QByteArray fileBytes = bytes(file), journalBytes = bytes(journal);
    ASSERT_FALSE(journalBytes.isEmpty());
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const QString &name : {file, journal}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFile::setPermissions(name, readOnly));
        const Outcome r = datfix(command);
        EXPECT_EQ(r.exit, Unrecoverable) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QStringLiteral("cannot open %1 for reading and writing: Permission denied (the journal a "
                                                     "crash left cannot be played back until then); make it readable and writable")
                                          .arg(name)))
            << r.output.toStdString();
        EXPECT_EQ(bytes(file), fileBytes);
        EXPECT_EQ(bytes(journal), journalBytes);
        EXPECT_EQ(QFileInfo(name).permissions() & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), readOnly);
        EXPECT_FALSE(QFile::exists(QStringLiteral("tbkdata.dat.bak")));
        ASSERT_TRUE(QFile::setPermissions(name, readOnly | QFile::WriteOwner));
    }
}

// Another account's file, readable or not, with its lock companion or without, and a file the
// account may write in a folder it may not: the run says what the system said and what to do,
// and nothing else, not that the file is in use, and changes nothing. Another account's lock companion that the
// account may read is lock enough.
TEST_F(Datfix, AFileOfAnotherAccountIsRefusedWithTheSystemsReason) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another account needs the administrator's rights";
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                   | QFile::ReadOther | QFile::ExeOther;
    const QString lock = QStringLiteral("tbkdata.dat-lock");
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther;
    const struct {
        QFile::Permissions mode;
        bool lockThere, folderWritable;
        int exit;
        const char *said;
    } cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner, true, false, Unrecoverable, "cannot open tbkdata.dat for reading and writing: Permission denied; make it"},
        {QFile::ReadOwner | QFile::WriteOwner, false, false, Unrecoverable, "cannot open tbkdata.dat for reading and writing: Permission denied; make it"},
        {QFile::ReadOwner | QFile::ReadOther, true, false, Unrecoverable, "cannot open tbkdata.dat for reading and writing: Permission denied; make it"},
        {readWrite, false, false, Unrecoverable, "the folder of tbkdata.dat: Permission denied; the repair keeps a copy of the file there: make the "
                                                 "folder writable for you and try again; nothing was changed\n"},
        {readWrite, true, true, 0, "no damage found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        ASSERT_TRUE(QFile::setPermissions(QStringLiteral("."), c.folderWritable ? all | QFile::WriteGroup | QFile::WriteOther : all));
        QFile::remove(lock);
        if (c.lockThere) {
            QFile f(lock);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        }
        ASSERT_TRUE(QFile::setPermissions(QStringLiteral("tbkdata.dat"), c.mode));
        const Outcome r = datfix(command, RLIM_INFINITY, kAnotherAccount);
        EXPECT_EQ(r.exit, c.exit) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QLatin1String(c.said))) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QStringLiteral("in use")) || r.output.contains(QStringLiteral("QFile"))) << r.output.toStdString();
        EXPECT_EQ(QFile::exists(QStringLiteral("tbkdata.dat.bak")), c.exit == 0);
    }
    ASSERT_TRUE(MUS.open());
    EXPECT_EQ(MUS.records(), 400);
}

// A disk lost the last write of a leaf, which holds three records as before they were deleted,
// while the keys and the count say they are gone: they are left out and named. When every page
// but the count's lost its write instead, every row is kept and the surplus over the count told.
TEST_F(DatfixPages, RecordsALostWriteBroughtBackAreTold) {
    const auto bytes = [] {
        QFile f(QStringLiteral("tbkdata.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const qint64 leaf = pageAt(QStringLiteral("/000/002/")), count = sql(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='tbk_count'"));
    const qint64 first = 1 + sql(QStringLiteral("SELECT sum(ncell) FROM dbstat WHERE name='records' AND pagetype='leaf' AND path<'/000/002/'"));
    const QByteArray before = bytes();
    ASSERT_EQ(sql(QStringLiteral("DELETE FROM records WHERE _rid BETWEEN %1 AND %2").arg(first + 1).arg(first + 3)), 0);
    const QByteArray after = bytes();
    patch((leaf - 1) * kPage, before.mid((leaf - 1) * kPage, kPage));

    Outcome r = datfix(command);
    EXPECT_EQ(r.exit, Lost) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("3 record(s) of tbkdata.dat left out: no key lists them and the file's count agrees, so "
                                                 "they may have been deleted (numbers %1-%2); tbkdata.dat.bak still holds them")
                                      .arg(first + 1)
                                      .arg(first + 3)))
        << r.output.toStdString();
    EXPECT_EQ(missingAfterRepair(), (QList<qint64>{first + 1, first + 2, first + 3}));

    ASSERT_TRUE(QFile::resize(QStringLiteral("tbkdata.dat"), before.size()));
    patch(0, before);
    patch((count - 1) * kPage, after.mid((count - 1) * kPage, kPage));
    r = datfix(command);
    EXPECT_EQ(r.exit, Damaged) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("3 record(s) of tbkdata.dat more than its own count says were read and kept"))) << r.output.toStdString();
    EXPECT_TRUE(missingAfterRepair().isEmpty());

    // A record brought back whose identifier a kept record took meanwhile is refused, and told so once.
    ASSERT_TRUE(QFile::resize(QStringLiteral("tbkdata.dat"), before.size()));
    patch(0, before);
    ASSERT_EQ(sql(QStringLiteral("DELETE FROM records WHERE _rid=%1; UPDATE records SET ID=%1 WHERE _rid=1").arg(first + 1)), 0);
    patch((leaf - 1) * kPage, before.mid((leaf - 1) * kPage, kPage));
    r = datfix(command);
    EXPECT_EQ(r.exit, Lost) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("1 record(s) of tbkdata.dat left out, refused by a unique key: another record kept holds "
                                                 "the same values (numbers %1)").arg(first + 1)))
        << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QStringLiteral("no key lists them"))) << r.output.toStdString();
}

// A whole record's cell written into a leaf's pointer array, its first pointer led there, and
// the inner page above the leaf written over: the walk of the pages makes no record of it.
TEST_F(DatfixPages, ARecordInThePointerArrayIsNotMadeUp) {
    ASSERT_EQ(sql(QStringLiteral("CREATE TEMP TABLE t AS SELECT * FROM records WHERE _rid=1; "
                                 "UPDATE t SET _rid=9000, ID=9000, Title='song 9000'; INSERT INTO records SELECT * FROM t")),
              0);
    const qint64 at = onTablePage("song 9000");
    ASSERT_GE(at, 0);
    QFile f(QStringLiteral("tbkdata.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray page = f.readAll().mid(at / kPage * kPage, kPage);
    f.close();
    const auto u16 = [&](int i) { return int(uchar(page[i])) << 8 | uchar(page[i + 1]); };
    int start = 0;
    for (int c = 0, cells = u16(3); c < cells; ++c)
        if (const int p = u16(8 + 2 * c); p <= at % kPage && p > start)
            start = p;
    const auto varint = [&](int &i) {
        quint64 v = 0;
        while (uchar(page[i]) & 0x80)
            v = v << 7 | (uchar(page[i++]) & 0x7f);
        return v << 7 | uchar(page[i++]);
    };
    int i = start;
    const int length = int(varint(i));
    varint(i);
    const QByteArray cell = page.mid(start, i - start + length);
    ASSERT_EQ(sql(QStringLiteral("DELETE FROM records WHERE _rid=9000")), 0);

    const qint64 leaf = pageAt(QStringLiteral("/000/002/"));
    overwrite(pageAt(QStringLiteral("/000/")));   // SQLite reaches none of its leaves
    patch((leaf - 1) * kPage + 10, cell);
    patch((leaf - 1) * kPage + 8, be(10, 2));
    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, Lost) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QStringLiteral("9000"))) << r.output.toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM records WHERE _rid>%1").arg(kSongs)), 0);
    EXPECT_TRUE(r.output.contains(QStringLiteral(" %1 record(s) of tbkdata.dat could not be read").arg(missingAfterRepair().size())))
        << r.output.toStdString();
}

// A crash cut off a commit that changed every title, and its journal was then damaged: a
// record's checksum, its header; and a commit that also added songs, whose count's page the
// journal could not undo. The records that keep a change the journal could not undo are named,
// exactly, and, by the count the journal still holds, none is said to be lost. A journal cut
// short, once also with a leaf's copy in it damaged where no checksum looks, cannot tell which
// pages it lost: the records on every page it did not play back are named, and as the count it
// lost may not be the file's, the loss is told as no more than is proven, never as exact; torn
// where the copies of the count and the sequence are still whole after the tear, exactly.
TEST_F(Datfix, WhatADamagedCrashJournalCouldNotUndoIsNamed) {
    const qint64 record = 4 + 4096 + 4;
    const auto checksum = [&](int n) {
        return [=](QByteArray &j) { j[512 + n * record + 4 + 4096 - 200] = char(j[512 + n * record + 4 + 4096 - 200] ^ 0x55); };
    };
    // The first leaf's copy damaged where no checksum looks, and a stretch of records torn.
    const auto leafAndTear = [&](QByteArray &j) {
        qint64 at = 512;
        while (j[at + 4] != '\x0d')
            at += record;
        j[at + 4] = 0;   // no longer a leaf
        j.replace(512 + 20 * record, 40 * record, QByteArray(40 * record, '\0'));
    };
    const struct {
        const char *writes, *adds;
        std::function<void(QByteArray &)> hurt;
        bool cutShort, countKept = false;
    } cases[] = {
        {"40", "0", checksum(20), false},
        {"40", "0", [&](QByteArray &j) { j.truncate(512 + 20 * record + 100); }, true},
        {"40", "0", [](QByteArray &j) { j[0] = char(j[0] ^ 1); }, false},
        {"100", "600", checksum(10), false},
        {"100", "600", leafAndTear, true, true},
    };
    for (const auto &c : cases) {
        makeSongs(400, 1500);
        createAndOpen({&CF, &PLA});
        closeAll();
        ASSERT_EQ(runChild({QStringLiteral("crash"), QLatin1String(c.writes), QLatin1String(c.adds)}), 99);
        QFile f(QStringLiteral("tbkdata.dat-journal"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray j = f.readAll();
        c.hurt(j);
        ASSERT_TRUE(f.resize(0) && f.seek(0) && f.write(j) == j.size());
        f.close();
        const Outcome r = datfix(command);
        const std::string output = r.output.toStdString();
        if (c.cutShort) {
            EXPECT_EQ(r.exit, Lost) << output;
            const QRegularExpressionMatch named =
                QRegularExpression(QStringLiteral("is damaged: records of it are missing or torn, so any of the \\d+ page\\(s\\) it did not play "
                                                  "back may keep changes of the unfinished commit, and (\\d+) record\\(s\\) on them may hold them"))
                    .match(r.output);
            ASSERT_TRUE(named.hasMatch()) << output;
            EXPECT_GE(named.captured(1).toLongLong(), sql(QStringLiteral("SELECT count(*) FROM records WHERE Title NOT LIKE 'song%'"))) << output;
            const qint64 lost = 400 - sql(QStringLiteral("SELECT count(*) FROM records WHERE _rid<=400"));
            EXPECT_TRUE(r.output.contains(c.countKept ? QStringLiteral("datfix: %1 record(s) of tbkdata.dat could not be read").arg(lost)
                                          : lost      ? QStringLiteral("datfix: at least %1 record(s) of tbkdata.dat could not be read").arg(lost)
                                                      : QStringLiteral("datfix: records of tbkdata.dat may be lost: how many records tbkdata.dat held "
                                                                       "at its last finished commit cannot be known")))
                << lost << output;
            EXPECT_EQ(QRegularExpression(QStringLiteral("datfix: \\d+ record\\(s\\) of tbkdata.dat could not be read")).match(r.output).hasMatch(),
                      c.countKept && lost)
                << output;
        } else {
            EXPECT_EQ(r.exit, Damaged) << output;
            EXPECT_FALSE(r.output.contains(QStringLiteral("could not be read"))) << output;
            const qint64 first = sql(QStringLiteral("SELECT min(_rid) FROM records WHERE Title LIKE 'changed%'")),
                         last = sql(QStringLiteral("SELECT max(_rid) FROM records WHERE Title LIKE 'changed%'"));
            ASSERT_GT(first, 0);
            ASSERT_EQ(sql(QStringLiteral("SELECT count(*) FROM records WHERE Title LIKE 'changed%'")), last - first + 1);
            EXPECT_TRUE(r.output.contains(QStringLiteral("could not be undone, and %1 record(s) on them may hold its changes (numbers %2-%3)")
                                              .arg(last - first + 1)
                                              .arg(first)
                                              .arg(last)))
                << output;
        }
        closeAll();
        for (const QString &name : QDir().entryList({QStringLiteral("*.bak*"), QStringLiteral("*-mj*"), QStringLiteral("*.dat")}))
            QFile::remove(name);
    }
}

// A crash before its journal was synced, and so before the file was written, left a header that
// counts no records, then a copy of a leaf unlike the file's and a record never written: SQLite
// plays none of them back, and neither does the repair, which finds nothing in doubt.
TEST_F(Datfix, AJournalWhoseHeaderCountsNoRecordsChangesNothing) {
    const qint64 at = onTablePage("song 150");
    ASSERT_GE(at, 0);
    const QByteArray file = songsFile();
    QByteArray leaf = file.mid(at / 4096 * 4096, 4096);
    leaf[at % 4096 + 3] = 'G';
    write(QStringLiteral("tbkdata.dat-journal"),
          journalOf(0, quint32(file.size() / 4096), {{quint32(at / 4096 + 1), leaf}}) + QByteArray(4 + 4096 + 4, '\0'));

    const Outcome r = datfix(command);
    EXPECT_EQ(r.exit, 0) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("no damage found"))) << r.output.toStdString();
    EXPECT_TRUE(missingAfterRepair(400).isEmpty());
}

// A commit that added 400 songs wrote the file whole before the crash, and its journal's header
// was damaged, so nothing is played back; two records the last finished commit held were then
// lost. The rows the unfinished commit added are named and not counted as that commit's: by its
// sequence, as the journal keeps it, the loss is exact; with that copy damaged too, it is not.
TEST_F(Datfix, RowsAnUnfinishedCommitAddedHideNoLoss) {
    const qint64 sequence = sql(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='sqlite_sequence'"));
    const QByteArray before = songsFile();
    ASSERT_EQ(sql(QStringLiteral("CREATE TEMP TABLE t AS SELECT * FROM records; UPDATE t SET _rid=_rid+400, ID=ID+400, "
                                 "Title='song '||(_rid+400); INSERT INTO records SELECT * FROM t")),
              0);
    QByteArray file = songsFile();
    QList<std::pair<quint32, QByteArray>> copies;
    qsizetype sequenceCopy = -1;
    for (quint32 p = 1; p <= before.size() / 4096; ++p)
        if (before.mid((p - 1) * 4096, 4096) != file.mid((p - 1) * 4096, 4096)) {
            sequenceCopy = p == sequence ? copies.size() : sequenceCopy;
            copies.append({p, before.mid((p - 1) * 4096, 4096)});
        }
    ASSERT_GE(sequenceCopy, 0);
    QByteArray j = journalOf(quint32(copies.size()), quint32(before.size() / 4096), copies);
    j[0] = char(j[0] ^ 1);
    const qint64 at = onTablePage("song 100");
    ASSERT_GE(at, 0);
    file.replace(at / 4096 * 4096, 4096, QByteArray(4096, '\0'));
    for (const bool sequenceKept : {true, false}) {
        if (!sequenceKept)
            j[512 + sequenceCopy * (8 + 4096) + 4 + 4096 - 200] ^= 1;
        write(QStringLiteral("tbkdata.dat"), file);
        write(QStringLiteral("tbkdata.dat-journal"), j);
        const Outcome r = datfix(command);
        const std::string output = r.output.toStdString();
        EXPECT_EQ(r.exit, Lost) << output;
        const QList<qint64> missing = missingAfterRepair(800);
        ASSERT_EQ(missing.size(), 2);
        const QRegularExpressionMatch told =
            QRegularExpression(QStringLiteral("datfix: (at least )?(\\d+) record\\(s\\) of tbkdata.dat could not be read")).match(r.output);
        if (sequenceKept) {
            EXPECT_TRUE(told.hasMatch() && told.captured(1).isEmpty() && told.captured(2) == QLatin1String("2")) << output;
            EXPECT_TRUE(r.output.contains(QStringLiteral("(numbers %1-%2)").arg(missing[0]).arg(missing[1]))) << output;
            EXPECT_TRUE(r.output.contains(QStringLiteral("400 record(s) on them may hold its changes (numbers 401-800)"))) << output;
        } else {
            EXPECT_TRUE(told.hasMatch() ? !told.captured(1).isEmpty() && told.captured(2).toInt() <= 2
                                        : r.output.contains(QStringLiteral("datfix: records of tbkdata.dat may be lost")))
                << output;
        }
    }
}

} // namespace
