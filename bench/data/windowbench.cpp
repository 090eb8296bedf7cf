/*
 * Shared helpers for window benchmarks. A settle alternates Qt's event processing with the
 * logical-thread scheduler until no thread is busy, so one side's posts are handled by the other.
 * Step timing records wall time as each iteration's manual time, keeps a running mean of process
 * CPU time per step, and can attach a probe that measures event-loop stalls only within the step.
 * The runner sets up the offscreen platform, a temporary settings folder and the QApplication
 * before Google Benchmark runs, then calls `finish` and closes the data files.
 */
#include "bench/data/windowbench.h"

#include "core/fileaccess.h"
#include "core/programsettings.h"
#include "runtime/threads/halt.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threadwindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <optional>
#include <benchmark/benchmark.h>

namespace tbk::bench {

void settleWindows() {
    do {
        QCoreApplication::processEvents();
        scheduler::runReady();
    } while (scheduler::busy());
    // One more event pass after the threads go quiet, so anything their last turn posted is
    // handled.
    QCoreApplication::processEvents();
}

namespace {
// A timer of no interval fires at every turn of the event loop: the longest gap between two of
// its shots is the longest the loop stood still.
class LoopStalls {
public:
    LoopStalls() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.restart());
        });
        since_.start();
        timer_.start(0);
    }
    // Also counts the time since the last shot, so a stall still going on at the end of the step
    // is included.
    qint64 longestMs() { return std::max(longest_, since_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};
} // namespace

void timeSteps(benchmark::State &state, const std::function<void()> &before, const std::function<void()> &step,
               const std::function<bool()> &fine, const char *error, bool stalls) {
    qint64 longestStall = 0;
    // The machine may be shared: the process's CPU time of the steps tells what wall time cannot.
    double cpu = 0;
    int steps = 0;
    const auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        // Process CPU time in milliseconds.
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    for (auto _ : state) {
        if (before) {
            before();
            settleWindows();
        }
        QElapsedTimer t;
        t.start();
        const double cpuStart = cpuNow();
        // A fresh probe for each step, so stalls during `before` and its settle are not counted.
        std::optional<LoopStalls> probe;
        if (stalls)
            probe.emplace();
        step();
        settleWindows();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        cpu += cpuNow() - cpuStart;
        // The mean CPU time per step over all steps so far.
        state.counters["cpu_ms"] = cpu / ++steps;
        if (probe) {
            longestStall = std::max(longestStall, probe->longestMs());
            state.counters["stall_ms"] = double(longestStall);
        }
        // Checked only after the step's time is recorded, so a failing step still counts toward
        // the timing.
        if (!fine()) {
            state.SkipWithError(error);
            return;
        }
    }
}

QWidget *frontWindow(int thread) { return threadExists(thread) ? activeThreadWindow(thread) : nullptr; }

void clickButton(int thread, const QString &button) {
    if (QWidget *w = frontWindow(thread))
        if (auto *b = w->findChild<QAbstractButton *>(button))
            b->click();
}

double statusKilobytes(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    return -1;
}

int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &finish) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The crash marker and window places go to a settings folder of the run's own.
    QTemporaryDir config;
    // Set before the QApplication is created, and the folder lives until the function returns.
    qputenv("TBK_CONFIG_DIR", config.path().toUtf8());
    QApplication app(argc, argv);
    setExitHook([](int) {});
    ProgramIniFile = kProgramIniName;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    // Runs after `finish`, so `finish` can still use the data files.
    closeAllDataFiles();
    return 0;
}

} // namespace tbk::bench
