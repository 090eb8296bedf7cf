// The explorer song list filtered and ordered on the songs' category name, a field of the
// categories file looked up for each song, at 100,000 and 1,000,000 songs, offscreen. Each
// figure is one step as the user makes it, from the search or the header click until the
// explorer's thread waits again with the page drawn.
//
//   TBK_BENCH_DIR=<dir> bench_lookups [--benchmark_filter=...]
//
// The catalogues are tbk_gencat's kept in <dir> as tbk_bench_100000 and tbk_bench_1000000
// (a missing one is made first, which takes a while). The list writes its layout and place
// into the catalogue's folder.
#include "bench/data/catalogue.h"
#include "bench/data/windowbench.h"
#include "core/datafiles.h"
#include "runtime/ui/listcontrol.h"
#include "songs/xploresongs.h"

#include <QHeaderView>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace tbk;

namespace {

bench::BenchWindow<XploreSongsWindow> explorer;

void closeExplorer() { explorer.close(); }

void open(int songs) {
    if (explorer.useCatalogue(songs, {&MUS, &CAT, &MED, &CF}) || !explorer) {
        explorer.open();
        explorer->frame()->resize(900, 420);
        bench::settleWindows();
    }
}

void search(const QString &filter) {
    explorer->search(filter);
    bench::settleWindows();
}

// range(0): songs; range(1): 0 no category has the name, 1 one category's songs (a fiftieth).
void BM_CategoryFilter(benchmark::State &state) {
    open(int(state.range(0)));
    const bool some = state.range(1) != 0;
    const QString filter = some ? QStringLiteral("CAT:Category = 'Category 7'") : QStringLiteral("CAT:Category = 'zzz'");
    bench::timeSteps(
        state, [] { search({}); }, [&filter] { explorer->search(filter); },
        [some] { return explorer && !explorer->list().failed() && explorer->list().empty() == !some; },
        "the explorer closed or shows other rows than expected");
    search({});
    state.SetLabel(some ? "one category" : "no category");
}

void clickHeader(int column) {
    QHeaderView *h = explorer->list().control()->header();
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->viewport()->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, at);
    bench::settleWindows();
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, at);
}

// range(0): songs. Ascending and descending by turns.
void BM_CategorySort(benchmark::State &state) {
    open(int(state.range(0)));
    search({});
    constexpr int kCategory = 5;
    bench::timeSteps(
        state, nullptr, [] { clickHeader(kCategory); },
        [] { return explorer && !explorer->list().empty() && explorer->sortColumn() == kCategory + 1; },
        "the explorer closed, shows nothing or is not ordered on the category");
}

#define LOOKUP_BENCHMARK(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)

LOOKUP_BENCHMARK(BM_CategoryFilter)->ArgsProduct({{100000, 1000000}, {0, 1}});
LOOKUP_BENCHMARK(BM_CategorySort)->Arg(100000)->Arg(1000000);

} // namespace

int main(int argc, char **argv) { return bench::runWindowBenchmarks(argc, argv, closeExplorer); }
