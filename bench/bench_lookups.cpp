// The explorer song list filtered and ordered on the songs' category and media names, fields of
// the categories and media files looked up for each song, at 100,000 and 1,000,000 songs,
// offscreen. Each figure is one step as the user makes it, from the search, the header click or
// the opening until the explorer's thread waits again with the page drawn; stall_ms is the
// longest the program's event loop (every other window) stood still meanwhile.
//
//   TBK_BENCH_DIR=<dir> bench_lookups [--benchmark_filter=...]
//
// The catalogues are tbk_gencat's kept in <dir> as tbk_bench_100000 and tbk_bench_1000000
// (a missing one is made first, which takes a while). The list writes its layout and place
// into the catalogue's folder; each benchmark opens it ordered on the column it needs.
#include "bench/data/catalogue.h"
#include "bench/data/windowbench.h"
#include "core/datafiles.h"
#include "runtime/settings/profile.h"
#include "runtime/ui/listcontrol.h"
#include "songs/xploresongs.h"

#include <QHeaderView>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace tbk;

namespace {

bench::BenchWindow<XploreSongsWindow> explorer;

void closeExplorer() { explorer.close(); }

// Display positions of the design's columns, from 1.
constexpr int kArtistColumn = 1;
constexpr int kMediaColumn = 4;
constexpr int kCategoryColumn = 6;

void keepOrderedOn(int column) {
    putIni(QStringLiteral("XploreSongs"), QStringLiteral("XplorePrevCol-?Browse"), QString::number(column),
           QStringLiteral(".\\POSITION.INI"));
}

void openExplorer() {
    explorer.open();
    if (explorer)
        explorer->frame()->resize(900, 420);
    bench::settleWindows();
}

// The explorer on the catalogue of `songs` songs, opened anew ordered on the column.
void openOrderedOn(int songs, int column) {
    explorer.close();
    explorer.useCatalogue(songs, {&MUS, &CAT, &MED, &CF});
    keepOrderedOn(column);
    openExplorer();
}

// The search runs on a logical thread, as the explorer's own after the query wizard.
void search(const QString &filter) {
    startThread([filter] {
        if (explorer)
            explorer->search(filter);
    }, kMinimumThreadStack);
}

// range(0): songs; range(1): 0 no category has the name, 1 one category's songs (a fiftieth),
// 2 no media format has the name. The list is ordered on the artist, as it opens at first.
void BM_LookedUpFilter(benchmark::State &state) {
    openOrderedOn(int(state.range(0)), kArtistColumn);
    const int kind = int(state.range(1));
    const QString filter = kind == 0   ? QStringLiteral("CAT:Category = 'zzz'")
                           : kind == 1 ? QStringLiteral("CAT:Category = 'Category 7'")
                                       : QStringLiteral("MED:Media = 'zzz'");
    bench::timeSteps(
        state, [] { search({}); }, [&filter] { search(filter); },
        [kind] { return explorer && !explorer->list().failed() && explorer->list().empty() == (kind != 1); },
        "the explorer closed or shows other rows than expected", true);
    search({});
    bench::settleWindows();
    state.SetLabel(filter.toStdString());
}

void clickHeader(int column) {
    QHeaderView *h = explorer->list().control()->header();
    const int section = column - 1;
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->viewport()->height() / 2);
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, at);
    bench::settleWindows();
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, at);
}

// range(0): songs; range(1): the column clicked (its display position). Ascending and
// descending by turns.
void BM_HeaderSort(benchmark::State &state) {
    openOrderedOn(int(state.range(0)), kArtistColumn);
    const int column = int(state.range(1));
    bench::timeSteps(
        state, nullptr, [column] { clickHeader(column); },
        [column] { return explorer && !explorer->list().empty() && explorer->sortColumn() == column; },
        "the explorer closed, shows nothing or is not ordered on the column", true);
    state.SetLabel(column == kCategoryColumn ? "Category" : "Media");
}

// range(0): songs. The list opened last ordered on the category opens so again.
void BM_OpenOrderedOnCategory(benchmark::State &state) {
    openOrderedOn(int(state.range(0)), kCategoryColumn);
    bench::timeSteps(
        state, [] { closeExplorer(); keepOrderedOn(kCategoryColumn); }, [] { openExplorer(); },
        [] { return explorer && !explorer->list().empty() && explorer->sortColumn() == kCategoryColumn; },
        "the explorer did not open ordered on the category", true);
}

#define LOOKUP_BENCHMARK(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)

LOOKUP_BENCHMARK(BM_LookedUpFilter)->ArgsProduct({{100000, 1000000}, {0, 1, 2}});
LOOKUP_BENCHMARK(BM_HeaderSort)->ArgsProduct({{100000, 1000000}, {kCategoryColumn, kMediaColumn}});
LOOKUP_BENCHMARK(BM_OpenOrderedOnCategory)->Arg(100000)->Arg(1000000);

} // namespace

int main(int argc, char **argv) { return bench::runWindowBenchmarks(argc, argv, closeExplorer); }
