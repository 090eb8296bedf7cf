// On the 100,000-song catalogue (10,000 albums), offscreen: PrintAlbumsWithSongs for one album,
// from Yes at the preview question until the preview is open; PrintAlbumsByArtist of every
// album, from the criteria's Ok until the PDF file is closed.
//
//   TBK_BENCH_DIR=<copy of the kept catalogues> bench_albumreports [--benchmark_filter=...]
#include "bench/data/catalogue.h"
#include "bench/data/windowbench.h"
#include "core/datafiles.h"
#include "core/programsettings.h"
#include "reports/albumreports.h"
#include "runtime/report/preview.h"
#include "runtime/threads/printersetup.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/threadwindows.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

using namespace tbk;

namespace {

// Id of the report thread under test, set at each start; shown() and click() act on that thread's
// windows, so they always reach the latest run.
int reportThread = 0;

QWidget *shown() { return bench::frontWindow(reportThread); }

void click(const QString &button) { bench::clickButton(reportThread, button); }

void BM_PrintAlbumsWithSongsOfOneAlbum(benchmark::State &state) {
    int pages = 0;
    int album = 0;
    bench::timeSteps(
        state,
        [&album] {
            // The previous run's preview is still open at this point, so setup closes it before
            // starting a new report; on the first run there is nothing to close.
            click(QStringLiteral("Exit"));   // the last run's preview
            bench::settleWindows();
            bench::useKeptCatalogue(100000);
            // A different album each time, across the file.
            album = album % 10000 + 3779;
            // ALB is cleared and loaded by key with the chosen album before the report thread
            // starts.
            ALB.clear();
            ALB.AlbumID = album;
            ALB.get(ALB.KEYALBUMID);
            reportThread = startThread(PrintAlbumsWithSongs, kMinimumThreadStack);
            bench::settleWindows();
        },
        [] {
            // Timed step: Yes is clicked only if the front window is a message box.
            if (auto *box = qobject_cast<QMessageBox *>(shown()))
                box->button(QMessageBox::Yes)->click();
        },
        [&pages] {
            // The preview counts as open once it holds at least one page; that count becomes the
            // pages counter.
            const report::PreviewImageQueue *q = report::previewedPages(shown());
            pages = q ? q->count() : 0;
            return pages > 0;
        },
        "the preview did not open");
    // The last repetition's preview has no later setup to close it, so it is closed here.
    click(QStringLiteral("Exit"));
    bench::settleWindows();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintAlbumsWithSongsOfOneAlbum)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

void BM_PrintAlbumsByArtistToPdf(benchmark::State &state) {
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("albums.pdf"));
    // The shared printer writes one copy to a PDF file in the temporary directory, so the file
    // size below is the report's output.
    QPrinter &printer = sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setCopyCount(1);
    bench::timeSteps(
        state,
        [&file] {
            // The previous run's file is removed so the size counter reflects this run alone.
            QFile::remove(file);
            bench::useKeptCatalogue(100000);
            ReportLayout = QStringLiteral("Standard");
            SelectedOrAll = QStringLiteral("All");
            ReportUseCustomFont = 0;
            ReportPreviewChoice = 0;
            reportThread = startThread(PrintAlbumsByArtist, kMinimumThreadStack);
            bench::settleWindows();
        },
        [] { click(QStringLiteral("Ok")); }, [] { return !threadExists(reportThread); }, "the report did not end");
    // 1048576 is 1024 × 1024, so 3,145,728 bytes gives 3.0 MiB.
    state.counters["pdf_MiB"] = QFileInfo(file).size() / 1048576.0;
}
BENCHMARK(BM_PrintAlbumsByArtistToPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv) { return bench::runWindowBenchmarks(argc, argv); }
