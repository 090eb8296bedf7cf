// Waiting for another process's lock suspends only the waiting thread: the other threads'
// windows go on taking their events, and the wait still ends as it did.
#include "coretest.h"

#include "core/referentialintegrity.h"
#include "runtime/data/errors.h"
#include "runtime/data/driver.h"
#include "runtime/data/transaction.h"
#include "runtime/values/pause.h"
#include "support/windows/scriptedwindow.h"

#include <QElapsedTimer>

using namespace tbk;
using namespace tbk::data;
using namespace coretest;
using tbk::windowtest::runUntil;

namespace {

// Results of one step run on a thread of its own: each field is filled by that thread, and `ended`
// is set last, so a poller that sees it true reads the rest as the step left them.
struct Wait {
    bool ok = false;
    // Stays -1 until the step has returned and its error code has been read.
    int error = -1;
    qint64 ms = 0;
    int ticks = 0;   // of the other window while the wait lasted
    bool ended = false;
};

// Each test starts with CF and MUS created and open, and a ticker window on another thread
// counting its timer events in `ticks`; `child` is the second process that holds a lock or the
// files.
class Waits : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(CF.create());
        ASSERT_TRUE(MUS.create());
        ASSERT_TRUE(CF.open());
        ASSERT_TRUE(MUS.open());
        // Another thread's window with a timer every 5 hundredths.
        startThread(
            [this] {
                windowtest::ScriptedWindow w(QStringLiteral("Ticker"));
                w.onOpen = [](windowtest::ScriptedWindow &self) { self.setTimer(5); };
                w.onEvent = [this](windowtest::ScriptedWindow &, const Event &e) {
                    // A bool adds 1 for a Timer event and 0 for any other kind.
                    ticks += e.kind == EventKind::Timer;
                };
                w.run();
            },
            kMinimumThreadStack);
        // Waits for the first tick, so a test's tick counts measure a ticker already running
        // rather than its start-up.
        ASSERT_TRUE(runUntil([this] { return ticks > 0; }));
    }
    // The child is killed first, so it releases the songs file before a transaction a failed test
    // left open is rolled back.
    void TearDown() override {
        if (child) {
            child->kill();
            child->waitForFinished(5000);
        }
        if (inTransaction())
            rollbackTransaction();
        CoreTest::TearDown();
    }

    // The second argument is the child's milliseconds. Blocks until the child prints "ready", so
    // the child already holds the lock or the open files before the test's step starts.
    void holdElsewhere(const char *how, int ms) {
        child = startChild({QString::fromLatin1(how), QString::number(ms)});
        ASSERT_TRUE(waitForLine(*child, "ready"));
    }

    // Starts the step on a thread of its own, measured while the ticker goes on.
    std::shared_ptr<Wait> startStep(const std::function<bool()> &step) {
        auto w = std::make_shared<Wait>();
        startThread(
            [this, w, step] {
                // Ticks seen during the step are `ticks - before`: with a timer every 50 ms, a
                // 2000 ms wait gives about 40, well above the 10 the first test asks.
                const int before = ticks;
                QElapsedTimer t;
                t.start();
                w->ok = step();
                // The error is read straight after the step, before this thread does anything else
                // that could change it.
                w->error = errorCode();
                w->ms = t.elapsed();
                w->ticks = ticks - before;
                w->ended = true;
            },
            kMinimumThreadStack);
        return w;
    }
    // The calling thread keeps running windows inside runUntil, for at most 20000 ms, while the
    // step runs elsewhere; the result is returned by value.
    Wait waitOnThread(const std::function<bool()> &step) {
        const auto w = startStep(step);
        EXPECT_TRUE(runUntil([w] { return w->ended; }, 20000));
        return *w;
    }

    int ticks = 0;
    std::unique_ptr<QProcess> child;
};

TEST_F(Waits, ATransactionWaitingForAnotherProcessLetsOtherWindowsRunAndEndsAsBefore) {
    // The child holds the transaction for 5000 ms, longer than this wait lasts, so the begin gives
    // up with FileLocked somewhere between 1950 and 3500 ms.
    holdElsewhere("lock", 5000);
    const Wait failed = waitOnThread([] { return beginTransaction(2, {&MUS}); });
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, FileLocked);
    EXPECT_GE(failed.ms, 1950);
    EXPECT_LT(failed.ms, 3500);
    EXPECT_GE(failed.ticks, 10) << "the other window stood still while the transaction waited";
    EXPECT_FALSE(inTransaction());
    child->kill();
    child->waitForFinished(5000);

    // Released meanwhile: the transaction begins as soon as it can.
    holdElsewhere("lock", 700);
    const Wait began = waitOnThread([] { return beginTransaction(2, {&MUS}); });
    EXPECT_TRUE(began.ok);
    EXPECT_EQ(began.error, NoError);
    // The child sleeps its 700 ms after printing "ready", so at least about 300 ms of it remains
    // when the step starts.
    EXPECT_GE(began.ms, 300);
    EXPECT_LT(began.ms, 1900);
    EXPECT_GE(began.ticks, 3);
    EXPECT_TRUE(inTransaction());
    EXPECT_TRUE(commitTransaction());
}

TEST_F(Waits, AnOpenRecoveringALockLetsOtherWindowsRunAndEndsAsBefore) {
    MUS.close();
    // "hold" keeps the files open until killed; its millisecond argument is not read.
    holdElsewhere("hold", 5000);
    const Wait failed = waitOnThread([] {
        MUS.send(QStringLiteral("Recover=1"));
        return MUS.open();
    });
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, FileLocked);
    EXPECT_GE(failed.ms, 950);
    EXPECT_GE(failed.ticks, 5);
    child->kill();
    child->waitForFinished(5000);

    // The opening routine's wait after 32 ends when the other process lets go.
    holdElsewhere("hold", 700);
    const Wait opened = waitOnThread([] {
        OpenDataFile(MUS);
        return MUS.isOpen();
    });
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.error, NoError);
    EXPECT_GE(opened.ms, 300);
    EXPECT_GE(opened.ticks, 3);
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(Waits, WhileOneThreadWaitsAnotherCannotSlipATransactionOrAnOpenIn) {
    // While the first step waits on the 1500 ms lock, a second begin on another thread is refused
    // at once with TransactionActive, well under 300 ms.
    holdElsewhere("lock", 1500);
    const auto first = startStep([] { return beginTransaction(3, {&MUS}); });
    const Wait second = waitOnThread([] { return beginTransaction(3, {&MUS}); });
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.error, TransactionActive);
    EXPECT_LT(second.ms, 300);
    ASSERT_TRUE(runUntil([first] { return first->ended; }, 10000));
    EXPECT_TRUE(first->ok);
    EXPECT_TRUE(commitTransaction());
    // The "lock" child commits and ends by itself once its time is up, so it only needs to be
    // waited for, not killed.
    child->waitForFinished(5000);

    MUS.close();
    holdElsewhere("hold", 1000);
    const auto opening = startStep([] {
        MUS.send(QStringLiteral("Recover=5"));
        return MUS.open();
    });
    const Wait meanwhile = waitOnThread([] { return MUS.open(); });
    EXPECT_FALSE(meanwhile.ok);
    EXPECT_EQ(meanwhile.error, FileLocked);
    ASSERT_TRUE(runUntil([opening] { return opening->ended; }, 10000));
    EXPECT_TRUE(opening->ok);
}

TEST_F(Waits, AHaltDuringAWaitLeavesNoTransactionAndNoLockBehind) {
    holdElsewhere("lock", 5000);
    const auto transaction = startStep([] { return beginTransaction(2, {&MUS}); });
    windowtest::runFor(200);
    halt();
    ASSERT_TRUE(runUntil([this] { return !exitCodes.empty(); }, 5000));
    // After the halt the step's thread was unwound, so `ended`, which is only set on return, stays
    // false.
    EXPECT_FALSE(transaction->ended);   // unwound, not returned
    child->kill();
    child->waitForFinished(5000);
    EXPECT_FALSE(inTransaction());
    // A new transaction can begin, so the halted wait left no transaction or lock behind.
    EXPECT_TRUE(beginTransaction(1, {&MUS})) << errorCode();
    EXPECT_TRUE(rollbackTransaction());
}

// Songs 1 and 2 are added first. The update reads song 1 into the shared MUS buffer and then waits
// on the child's 700 ms lock. Meanwhile another thread reads song 2 into the same buffer. The
// update must still write "mine" to song 1 and leave song 2's title alone.
TEST_F(Waits, AnUpdateWaitingForTheLockWritesItsOwnRecordWhateverOtherThreadsReadMeanwhile) {
    for (int id : {1, 2}) {
        MUS.clear();
        MUS.ID = id;
        MUS.Title = QStringLiteral("song %1").arg(id);
        ASSERT_TRUE(MUS.add());
    }
    const auto readSong = [](int id) {
        MUS.clear();
        MUS.ID = id;
        return MUS.get(MUS.KEYID);
    };
    holdElsewhere("lock", 700);
    const auto update = startStep([&] {
        if (!readSong(1))
            return false;
        MUS.Title = "mine";
        return UpdateSongRecord(false) == 0;
    });
    windowtest::runFor(100);
    // Another window reads a song into the shared buffer while the update waits.
    startThread([&] { readSong(2); });
    ASSERT_TRUE(runUntil([update] { return update->ended; }, 10000));
    EXPECT_TRUE(update->ok);
    ASSERT_TRUE(readSong(1));
    EXPECT_EQ(MUS.Title.str(), "mine");
    ASSERT_TRUE(readSong(2));
    EXPECT_EQ(MUS.Title.str(), "song 2");
}

} // namespace

TEST_F(Waits, AThreadHoldingTheConnectionKeepsOthersOffItWithoutStoppingTheirWindows) {
    bool release = false;
    int holding = 0;
    startThread(
        [&] {
            // The hold lasts until the loop ends, which happens only when the main thread sets
            // `release`.
            driver::ConnectionHold hold;
            holding = currentThreadNumber();
            while (!release)
                pauseFor(10);
        },
        kMinimumThreadStack);
    ASSERT_TRUE(runUntil([&] { return holding != 0; }));
    const auto add = startStep([] {
        MUS.clear();
        MUS.ID = 1;
        return MUS.add();
    });
    const int before = ticks;
    // About 300 ms of ticks, six at 50 ms each, pass while the add stays blocked behind the hold.
    ASSERT_TRUE(runUntil([&] { return ticks >= before + 6; }));
    EXPECT_FALSE(add->ended) << "a use of the connection went in while another thread held it";
    // Off the threads nobody can wait: the use is refused, not slipped in.
    EXPECT_FALSE(driver::exec(QStringLiteral("SELECT 1"), QString()));
    EXPECT_EQ(errorCode(), FileLocked);
    release = true;
    ASSERT_TRUE(runUntil([&] { return add->ended; }));
    EXPECT_TRUE(add->ok);
    // Once released, the blocked add goes through, and exactly one record results.
    EXPECT_EQ(MUS.records(), 1);
}

// The program's close while a long write lets the windows run: the write is finished, not given
// up (which would roll its whole transaction back), and the unwinding run commits what it wrote.
TEST_F(Waits, AHaltDuringALongWriteLetsItFinishForTheUnwindingRunToCommit) {
    ASSERT_TRUE(MUS.ensureAttached());
    const QString schema = MUS.schemaName();
    startThread(
        [schema] {
            ASSERT_TRUE(beginTransaction(1, {&MUS}));
            // The destructor runs whether the thread's function returns or is unwound by the halt,
            // so the transaction is committed either way.
            struct CommitOnTheWayOut {
                ~CommitOnTheWayOut() { commitTransaction(); }
            } commit;
            // A recursive query makes the numbers 1 to 100000 and inserts one row for each
            // straight through the driver: one long write inside the transaction.
            driver::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                        "INSERT INTO %1.records(\"ID\", \"Title\") SELECT i, 'Title ' || i FROM n")
                             .arg(schema),
                         QString());
        },
        kMinimumThreadStack);
    // The close comes while the write has let the windows run.
    ASSERT_TRUE(runUntil([] { return driver::heldByOther(); }, 10000));
    // The halt is sent only once another thread is seen holding the connection, so it arrives
    // while the write is still running.
    halt();
    ASSERT_TRUE(runUntil([this] { return !exitCodes.empty(); }, 20000));
    EXPECT_FALSE(inTransaction());
    // All 100000 rows were committed by the unwinding thread, not rolled back.
    EXPECT_EQ(MUS.records(), 100000);
}
