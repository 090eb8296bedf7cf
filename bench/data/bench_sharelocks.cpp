// A long run in turns beside a station that only has the files open, where a network share makes
// flock() a lock on the whole file among the fcntl() locks (emulated in the station by a
// preloaded library).
#include "core/datafiles.h"
#include "runtime/data/transaction.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace tbk;
using namespace tbk::data;

namespace {

// The station: opens the files of the folder, says so on the pipe and waits to be killed.
int idleStation(const char *dir, int ready) {
    QDir::setCurrent(QString::fromLocal8Bit(dir));
    if (!CF.open() || !MUS.open())
        return 3;
    if (::write(ready, "r", 1) != 1)
        return 4;
    for (;;)
        ::pause();
}

pid_t startIdleStation(const QString &dir) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const QByteArray d = dir.toLocal8Bit();
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv("LD_PRELOAD", TBK_FLOCK_SHIM, 1);
        ::execl("/proc/self/exe", "bench_sharelocks", "--idle-station", d.constData(), fd.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    char c = 0;
    const bool ready = pid > 0 && ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
    if (!ready && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// Four turns of ten songs each, then the run's last commit.
void BM_FourTurnsBesideAnIdleStation(benchmark::State &state) {
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    struct Closed {
        ~Closed() {
            MUS.close();
            CF.close();
        }
    } closed;
    if (!CF.create() || !CF.open() || !MUS.create() || !MUS.open()) {
        state.SkipWithError("cannot create the files");
        return;
    }
    const pid_t station = startIdleStation(dir.path());
    if (station < 0) {
        state.SkipWithError("the station did not start");
        return;
    }
    int id = 0;
    double commits = 0;
    for (auto _ : state) {
        RunTransaction run({&MUS}, 600000);
        for (int turn = 0; turn < 4; ++turn) {
            run.start();
            for (int i = 0; i < 10; ++i) {
                MUS.clear();
                MUS.ID = ++id;
                if (!MUS.add())
                    state.SkipWithError("adding failed");
            }
            run.pause();
        }
        run.commit();
        commits += run.commits();
    }
    state.counters["commits"] = benchmark::Counter(commits, benchmark::Counter::kAvgIterations);
    ::kill(station, SIGKILL);
    ::waitpid(station, nullptr, 0);
}
BENCHMARK(BM_FourTurnsBesideAnIdleStation)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--idle-station") == 0)
        return idleStation(argv[2], std::atoi(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
