// The locks between stations where a network share makes flock() a lock on the whole file among
// the fcntl() locks (a second process with that emulation preloaded), and the marks of waits.
#include "support.h"

#include "runtime/data/transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace tbk;
using namespace tbk::data;
using namespace datatest;

namespace {

QProcessEnvironment onNetworkShare() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TBK_FLOCK_SHIM));
    // A sanitizer's runtime would refuse to come second.
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    return env;
}

bool markedWithin(const DataFile &f, int ms) {
    QElapsedTimer t;
    t.start();
    while (!f.otherStationWaits()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(2);
    }
    return true;
}

class ShareLocks : public testing::Test {
protected:
    void SetUp() override { createAndOpen({&CF, &MUS, &PLA}); }
    void TearDown() override { closeAll(); }
};

// A station that only has the files open is not one that waits: a long run beside it keeps its
// transaction from turn to turn. One that waits is seen.
TEST_F(ShareLocks, AnIdleStationIsNoWaitingOne) {
    auto idle = startChild({QStringLiteral("hold")}, true, onNetworkShare());
    RunTransaction run({&MUS}, 600000);
    for (int turn = 1; turn <= 4; ++turn) {
        ASSERT_TRUE(run.start());
        addSongs(turn, turn);
        ASSERT_TRUE(run.pause());
    }
    EXPECT_EQ(run.commits(), 0);
    ASSERT_TRUE(run.commit());
    auto waiter = startChild({QStringLiteral("waiter"), QStringLiteral("100"), QStringLiteral("300")}, true, onNetworkShare());
    EXPECT_TRUE(MUS.otherStationWaits());
    ASSERT_TRUE(waiter->waitForFinished(10000));
    EXPECT_EQ(waiter->exitCode(), 0);
    idle->kill();
    idle->waitForFinished();
}

// Two readers that deny writing share a text file; a writer stays out.
TEST_F(ShareLocks, ATextFileTakesASecondReaderThatItsModesAllow) {
    QFile f(QStringLiteral("t.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"one\"\n");
    f.close();
    auto reader = startChild({QStringLiteral("text"), QStringLiteral("t.csv"), QStringLiteral("20")}, true, onNetworkShare());
    TransferTextFile second(QStringLiteral("TransferFile"), QString());
    second.setName(QStringLiteral("t.csv"));
    EXPECT_TRUE(second.open(ReadOnly | DenyWrite)) << errorCode();
    second.close();
    EXPECT_FALSE(second.open(ReadWrite | DenyNone));
    EXPECT_EQ(errorCode(), FileLocked);
    reader->kill();
    reader->waitForFinished();
    EXPECT_TRUE(second.open(ReadWrite | DenyNone));
    second.close();
}

// A commit of two files that waits for another process's read of one marks that file, whichever
// the station used last.
TEST_F(ShareLocks, ACommitMarksTheFileItWaitsFor) {
    ASSERT_TRUE(PLA.holdReads());
    auto station = startChild({QStringLiteral("entry-then-song"), QStringLiteral("5")}, false);
    EXPECT_TRUE(markedWithin(PLA, 5000));
    EXPECT_FALSE(MUS.otherStationWaits());
    PLA.releaseReads();
    ASSERT_TRUE(station->waitForFinished(10000));
    EXPECT_EQ(station->exitCode(), 0);
}

} // namespace
