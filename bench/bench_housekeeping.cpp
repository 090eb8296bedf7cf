// The housekeeping processes and the File Manager's Build and Pack on the 100,000-song catalogue
// of tbk_gencat, offscreen; the link test, the side/disc change and the album copy over linked
// songs also at 1,000,000 songs, with their writes, commits and peak memory. Each run works on a fresh copy of the kept catalogue, with the songs,
// albums and media files open through the counts as the frame keeps them. A process's figure is
// its whole run, from the call until it returns; the counter longest_slice_ms is its longest
// slice of work between two turns of its window.
//
//   bench_housekeeping [--benchmark_filter=...]
#include "bench/data/catalogue.h"
#include "bench/data/windowbench.h"
#include "core/datafiles.h"
#include "core/fileaccess.h"
#include "setup/housekeeping.h"
#include "runtime/data/driver.h"
#include "runtime/threads/callprotocol.h"
#include "runtime/threads/halt.h"
#include "runtime/threads/scheduler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace tbk;

namespace {

constexpr int kSongs = 100000;

std::unique_ptr<QTemporaryDir> work;

void sql(const QString &file, const char *text) {
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        std::exit(3);
    data::registerCollation(db);
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), sqlite3_errmsg(db));
        std::exit(3);
    }
    sqlite3_close(db);
}

// A fresh copy of the kept catalogue made current, with `prepare` run on its closed files.
void freshCatalogue(const std::function<void()> &prepare = {}, int songs = kSongs) {
    closeAllDataFiles();
    bench::useKeptCatalogue(songs);
    const QString kept = QDir::currentPath();
    closeAllDataFiles();
    work = std::make_unique<QTemporaryDir>();
    for (const QString &name : QDir(kept).entryList({QStringLiteral("*.dat")}, QDir::Files))
        if (!QFile::copy(QDir(kept).filePath(name), work->filePath(name)))
            std::exit(4);
    QDir::setCurrent(work->path());
    if (prepare)
        prepare();
    bench::openAllDataFiles();
    for (data::DataFile *f : {static_cast<data::DataFile *>(&MUS), static_cast<data::DataFile *>(&ALB),
                              static_cast<data::DataFile *>(&MED)})
        openForUse(*f);
}

void settle(const bool &done) {
    while (!done) {
        QCoreApplication::processEvents();
        scheduler::runReady();
    }
}

void runProcessBenchmark(benchmark::State &state, void (*procedure)(), const std::function<void()> &prepare = {}) {
    qint64 longest = 0;
    for (auto _ : state) {
        freshCatalogue(prepare);
        bool done = false;
        QElapsedTimer t;
        t.start();
        startThread([&] {
            procedure();
            done = true;
        }, kMinimumThreadStack);
        settle(done);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (GlobalResponse != 1) {
            state.SkipWithError("the process did not run to its end");
            return;
        }
        longest = std::max(longest, lastProcessFigures().longestTurnNs);
        state.counters["slices"] = lastProcessFigures().turns;
    }
    state.counters["longest_slice_ms"] = double(longest) / 1e6;
}

void BM_CreateAlbumDatabase(benchmark::State &state) {
    // Every song unlinked and no album yet: an album is made for each title and artist.
    runProcessBenchmark(state, CreateAlbumDatabase, [] {
        sql(QStringLiteral("tbkdata.dat"), "UPDATE records SET \"AlbumID\" = 0");
        sql(QStringLiteral("tbkalbum.dat"), "DELETE FROM records");
    });
}
void BM_ConvertSongDates(benchmark::State &state) { runProcessBenchmark(state, ConvertSongDates); }
void BM_ConvertAlbumDates(benchmark::State &state) { runProcessBenchmark(state, ConvertAlbumDates); }
void BM_TestAlbumLinkIntegrity(benchmark::State &state) { runProcessBenchmark(state, TestAlbumLinkIntegrity); }
void BM_ProcessAllSongs(benchmark::State &state) {
    runProcessBenchmark(state, ProcessAllSongs,
                        [] { sql(QStringLiteral("tbkdata.dat"), "UPDATE records SET \"Side\" = 0"); });
}

// What a run wrote and committed, counted on the connection.
struct Writes {
    int updates = 0, commits = 0;
};

// A process over a fresh copy of the kept catalogue of range(0) songs, `prepare` run on it
// first. Counters: the rows it updated, its commits, and the process's peak resident memory
// during the run with its memory before.
void runCountedProcess(benchmark::State &state, void (*procedure)(), const std::function<void()> &prepare = {},
                       bool again = false) {
    Writes w;
    double peak = 0, before = 0;
    const auto runToEnd = [procedure] {
        bool done = false;
        startThread([&] {
            procedure();
            done = true;
        }, kMinimumThreadStack);
        settle(done);
    };
    for (auto _ : state) {
        freshCatalogue(prepare, int(state.range(0)));
        if (again)
            runToEnd();
        w = {};
        sqlite3_update_hook(
            data::driver::db(), [](void *c, int, const char *, const char *, sqlite3_int64) { ++static_cast<Writes *>(c)->updates; },
            &w);
        sqlite3_commit_hook(data::driver::db(), [](void *c) { return ++static_cast<Writes *>(c)->commits, 0; }, &w);
        before = bench::statusKilobytes("VmRSS:");
        // The peak from here on.
        if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
            clear.write("5");
        QElapsedTimer t;
        t.start();
        runToEnd();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        peak = bench::statusKilobytes("VmHWM:");
        sqlite3_update_hook(data::driver::db(), nullptr, nullptr);
        sqlite3_commit_hook(data::driver::db(), nullptr, nullptr);
        if (GlobalResponse != 1) {
            state.SkipWithError("the process did not run to its end");
            return;
        }
    }
    state.counters["writes"] = w.updates;
    state.counters["commits"] = w.commits;
    state.counters["rss_before_mb"] = before / 1024;
    state.counters["peak_mb"] = peak / 1024;
}

// range(1): 0 for a run after a first one (every link right), 1 for the first run over the
// catalogue as made, whose songs are by other artists than their albums: every link changes.
void BM_LinkIntegrityAt(benchmark::State &state) {
    runCountedProcess(state, TestAlbumLinkIntegrity, {}, state.range(1) == 0);
}
// range(1): 1 for every tenth song on side 0 first, 0 for none.
void BM_ProcessAllSongsAt(benchmark::State &state) {
    runCountedProcess(state, ProcessAllSongs, [&state] {
        if (state.range(1))
            sql(QStringLiteral("tbkdata.dat"), "UPDATE records SET \"Side\" = 0 WHERE _rid % 10 = 0");
    });
}
// Every song linked already: the copy only reads.
void BM_CreateAlbumDatabaseLinked(benchmark::State &state) { runCountedProcess(state, CreateAlbumDatabase); }

// The File Manager's actions on the songs file, as it runs them on a file nobody holds.
void runFileAction(benchmark::State &state, const std::function<void()> &action) {
    for (auto _ : state) {
        freshCatalogue();
        closeAllDataFiles();
        bench::openAllDataFiles();
        MUS.close();
        QElapsedTimer t;
        t.start();
        if (!MUS.open(data::Exclusive)) {
            state.SkipWithError("no exclusive open");
            return;
        }
        action();
        const qint64 n = MUS.records();
        MUS.close();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (n != kSongs) {
            state.SkipWithError("records lost");
            return;
        }
    }
}

void BM_BuildSongs(benchmark::State &state) {
    runFileAction(state, [] {
        MUS.send(QStringLiteral("FULLBUILD=on"));
        MUS.buildKeys();
    });
}
void BM_PackSongs(benchmark::State &state) {
    runFileAction(state, [] { MUS.pack(); });
}

#define HOUSEKEEPING_BENCHMARK(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)

HOUSEKEEPING_BENCHMARK(BM_CreateAlbumDatabase);
HOUSEKEEPING_BENCHMARK(BM_ConvertSongDates);
HOUSEKEEPING_BENCHMARK(BM_ConvertAlbumDates);
HOUSEKEEPING_BENCHMARK(BM_TestAlbumLinkIntegrity);
HOUSEKEEPING_BENCHMARK(BM_ProcessAllSongs);
HOUSEKEEPING_BENCHMARK(BM_BuildSongs);
#define SIZED_BENCHMARK(fn) \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(2)
SIZED_BENCHMARK(BM_LinkIntegrityAt)->ArgsProduct({{100000, 1000000}, {0, 1}});
SIZED_BENCHMARK(BM_ProcessAllSongsAt)->ArgsProduct({{100000, 1000000}, {0, 1}});
SIZED_BENCHMARK(BM_CreateAlbumDatabaseLinked)->Arg(100000)->Arg(1000000);
HOUSEKEEPING_BENCHMARK(BM_PackSongs);

} // namespace

int main(int argc, char **argv) {
    return bench::runWindowBenchmarks(argc, argv, [] { work.reset(); });
}
