// "Songs by Artist", standard layout, every song of the kept catalogues of 100,000 and 1,000,000
// songs: printed without preview to the PDF file TBK_PRINTER names (set here when unset), and
// previewed (from the criteria's Ok until the preview is open, then left by Exit); and the two in a
// row, the preview first. Counters in MiB: the peak memory of each run (VmHWM, taken back to the
// resident size before it) and the resident size after it. One benchmark per process:
//
//   TBK_BENCH_DIR=<folder of tbk_bench_100000 and tbk_bench_1000000>
//   bench_reportmemory --benchmark_filter='Print/1000000'
#include "bench/data/windowbench.h"
#include "core/programsettings.h"
#include "reports/songreports.h"
#include "runtime/report/preview.h"
#include "runtime/threads/printersetup.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threadwindows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QWidget>
#include <benchmark/benchmark.h>

using namespace tbk;

namespace {

int reportThread = 0;

QWidget *shown() { return bench::frontWindow(reportThread); }

void click(const QString &button) { bench::clickButton(reportThread, button); }

double mib(const char *field) { return bench::statusKilobytes(field) / 1024.0; }

// The peak taken back to what the process holds now, so that the next run's peak is its own.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Run {
    double seconds = 0;
    double peak = 0;
    double after = 0;
    int pages = 0;
};

// One run of the report from its criteria to its end; a preview is left by Exit as soon as it
// is open.
Run songsByArtist(bool preview) {
    ReportLayout = QStringLiteral("Standard");
    SelectedOrAll = QStringLiteral("All");
    ReportUseCustomFont = 0;
    ReportPreviewChoice = preview ? 1 : 0;
    QFile::remove(sharedPrinter().outputFileName());
    bench::settleWindows();
    resetPeak();
    Run run;
    reportThread = startThread(PrintSongsByArtist, kMinimumThreadStack);
    bench::settleWindows();
    QElapsedTimer t;
    t.start();
    click(QStringLiteral("Ok"));
    bench::settleWindows();
    while (threadExists(reportThread)) {
        if (preview) {
            if (const report::PreviewImageQueue *q = report::previewedPages(shown())) {
                run.pages = q->count();
                run.seconds = t.nsecsElapsed() / 1e9;
                click(QStringLiteral("Exit"));
            }
        }
        bench::settleWindows();
    }
    if (!preview)
        run.seconds = t.nsecsElapsed() / 1e9;
    run.peak = mib("VmHWM:");
    run.after = mib("VmRSS:");
    return run;
}

void report(benchmark::State &state, const Run &r, const char *prefix) {
    state.counters[std::string(prefix) + "peak_MiB"] = r.peak;
    state.counters[std::string(prefix) + "after_MiB"] = r.after;
    state.counters[std::string(prefix) + "pages"] = r.pages;
}

// The report printed, or previewed, once.
void one(benchmark::State &state, bool preview) {
    bench::useKeptCatalogue(int(state.range(0)));
    Run r;
    for (auto _ : state) {
        r = songsByArtist(preview);
        state.SetIterationTime(r.seconds);
    }
    report(state, r, "");
    if (!preview)
        state.counters["pdf_MiB"] = QFileInfo(sharedPrinter().outputFileName()).size() / 1048576.0;
}

void BM_Print(benchmark::State &state) { one(state, false); }
BENCHMARK(BM_Print)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_Preview(benchmark::State &state) { one(state, true); }
BENCHMARK(BM_Preview)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_PreviewThenPrint(benchmark::State &state) {
    bench::useKeptCatalogue(int(state.range(0)));
    Run first;
    Run second;
    for (auto _ : state) {
        first = songsByArtist(true);
        second = songsByArtist(false);
        state.SetIterationTime(first.seconds + second.seconds);
    }
    report(state, first, "1_");
    report(state, second, "2_");
}
BENCHMARK(BM_PreviewThenPrint)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    // Read once, when the shared printer is first made.
    if (qEnvironmentVariableIsEmpty("TBK_PRINTER"))
        qputenv("TBK_PRINTER", QDir::temp().filePath(QStringLiteral("bench_reportmemory.pdf")).toUtf8());
    return bench::runWindowBenchmarks(argc, argv);
}
