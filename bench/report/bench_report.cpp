// A long report: 100,000 two-line bands of nine text fields (about 3,500 pages). Laying them
// out, laying them out and writing the PDF, and in their preview a page turn at 100% and a
// 4 x 4 thumbnail refresh. The peak memory of the process is given as a counter.
#include "runtime/report/preview.h"
#include "runtime/report/printing.h"
#include "runtime/report/report.h"
#include "runtime/threads/scheduler.h"
#include "support/report/previewtesting.h"
#include "support/windows/controltesting.h"
#include "support/windows/windowtesting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

using namespace tbk;
using namespace tbk::report;

namespace {

constexpr int kBands = 100000;

// A zero-sized rectangle at (x, y): only the position and the picture format are set.
Element field(const QString &name, int x, int y, const QString &picture) {
    Element e;
    e.name = name;
    e.rect = QRect(x, y, 0, 0);
    e.picture = picture;
    return e;
}

// Header of 500 with a bold 16-point title, footer of 300 with the page number, and one band
// "Detail" of height 340 whose nine fields sit on two rows, at y 0 and y 170.
Layout songLayout() {
    Layout l;
    l.header.height = 500;
    Element title = field("Title", 31, 50, QString());
    title.text = "Songs by Title";
    title.ownFont = true;
    title.font.size = 16;
    title.font.weight = 700;
    l.header.elements << title;
    l.footer.height = 300;
    Element page = field("Page", 6800, 50, "@pPage <<<#p");
    page.pageNumber = true;
    l.footer.elements << page;
    Band d;
    d.name = "Detail";
    d.height = 340;
    d.elements << field("Title", 31, 0, "@s50") << field("Artist", 1646, 0, "@s50") << field("Album", 3208, 0, "@s50")
               << field("Media", 4781, 0, "@s20") << field("Category", 5979, 0, "@s30")
               << field("FileNumber", 3208, 170, "@s20") << field("ReleaseDate", 4781, 170, "@d2")
               << field("Track", 5979, 170, "@n3b") << field("Chart", 6521, 170, "@n3b");
    l.details << d;
    return l;
}

std::unique_ptr<Report> layOut() {
    auto r = std::make_unique<Report>(songLayout());
    Band &d = *r->layout().detail("Detail");
    // Pointers to the nine detail elements in the order songLayout added them, so f[0] is Title
    // and f[8] is Chart.
    QList<Element *> f;
    for (Element &e : d.elements)
        f << &e;
    for (int i = 0; i < kBands; ++i) {
        f[0]->value = QStringLiteral("Song title number %1").arg(i);
        f[1]->value = QStringLiteral("Artist %1").arg(i % 977);
        f[2]->value = QStringLiteral("Album %1").arg(i / 12);
        f[3]->value = QStringLiteral("CD");
        f[4]->value = QStringLiteral("Rock");
        f[5]->value = QStringLiteral("F-%1").arg(i / 12);
        // For i = 25: Artist 25, Album 2, F-2, release value 60025, track 11 and chart 25.
        f[6]->value = 60000 + i % 9000;
        f[7]->value = i % 15 + 1;
        f[8]->value = i % 40;
        r->print(QStringLiteral("Detail"));
    }
    r->close();
    return r;
}

// Reads the VmHWM line of /proc/self/status, the process's peak resident size in kB, e.g. "VmHWM:
// 123456 kB" gives 123456; gives 0 when the file cannot be opened or has no such line.
long peakKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

void BM_LayOut(benchmark::State &state) {
    int pages = 0;
    for (auto _ : state)
        pages = layOut()->queue().count();
    state.counters["pages"] = pages;
    state.counters["peak_MiB"] = peakKiB() / 1024.0;
}
BENCHMARK(BM_LayOut)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_LayOutAndWritePdf(benchmark::State &state) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("long.pdf"));
    for (auto _ : state) {
        auto r = layOut();
        PagePrinter out(printer);
        // The printer is begun with page 1, then every page from 1 to count is printed; each
        // iteration writes over the same file, and pdf_MiB is the last file's size.
        out.begin(r->queue().page(1).value());
        for (int p = 1; p <= r->queue().count(); ++p)
            out.printPage(r->queue().page(p).value());
        out.end();
    }
    state.counters["pdf_MiB"] = QFileInfo(dir.filePath("long.pdf")).size() / 1048576.0;
    state.counters["peak_MiB"] = peakKiB() / 1024.0;
}
BENCHMARK(BM_LayOutAndWritePdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The preview of the long run, open on a thread of its own for the two preview figures.
struct OpenPreview {
    OpenPreview() {
        // The laid-out pages are kept in the member queue, which the preview thread's lambda
        // reaches through this.
        queue = layOut()->queue();
        thread = startThread([this] { PreviewReport(queue); }, kMinimumThreadStack);
        // Runs events until idle so the preview window exists before it is looked up and resized
        // to 1000 x 900.
        windowtest::runUntilIdle();
        window = test::previewWindow(thread);
        window->resize(1000, 900);
        windowtest::runUntilIdle();
    }
    ~OpenPreview() {
        windowtest::pressButton(thread, "Exit");
        windowtest::runUntilIdle();
    }
    PreviewImageQueue queue;
    int thread = 0;
    QWidget *window = nullptr;
};

OpenPreview &preview() {
    // Built on the first call by either preview benchmark and shared by both, so the thumbnail
    // benchmark starts from the page where the page-turn benchmark left off; Exit is pressed when
    // the static is destroyed at exit.
    static OpenPreview p;
    return p;
}

void BM_PreviewPageTurnAt100(benchmark::State &state) {
    OpenPreview &p = preview();
    // The zoom is set once before the loop; each iteration times one Next, and SkipWithError marks
    // the run when Next reports nothing done.
    test::previewCommand(p.window, "MenuZoom5");
    for (auto _ : state)
        if (!test::previewCommand(p.window, "MenuNext"))
            state.SkipWithError("Next did nothing");
    state.counters["peak_MiB"] = peakKiB() / 1024.0;
}
BENCHMARK(BM_PreviewPageTurnAt100)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);

void BM_PreviewThumbnails4x4(benchmark::State &state) {
    OpenPreview &p = preview();
    test::previewCommand(p.window, "MenuZoom1");
    // With 4 across and 4 down, each Next refreshes a sheet of 16 thumbnails.
    windowtest::typeInto(p.thread, "Across", "4");
    windowtest::typeInto(p.thread, "Down", "4");
    for (auto _ : state)
        if (!test::previewCommand(p.window, "MenuNext"))
            state.SkipWithError("Next did nothing");
    state.counters["peak_MiB"] = peakKiB() / 1024.0;
}
BENCHMARK(BM_PreviewThumbnails4x4)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

} // namespace

int main(int argc, char **argv) {
    // Offscreen unless the caller already chose a platform; quitting on the last window closed is
    // turned off so closing a preview does not end the application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The temporary directory is the working directory and TBK_CONFIG_DIR, so settings and files
    // written while benchmarking go there and are removed with it.
    QTemporaryDir home;
    QDir::setCurrent(home.path());
    qputenv("TBK_CONFIG_DIR", home.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
