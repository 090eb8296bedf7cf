// Taking the agent's answer out of its protocol log into an album of 99 songs, on the catalogue
// of 100,000 songs: an entry of 50,000 "EXTD=" lines (about 1 MiB, the most the agent takes),
// and one of 40,000 title lines spread over the 99 tracks.
//
//   TBK_BENCH_DIR=<copy of the kept catalogues> bench_lookupanswer
//
// The album and its songs are added for the run, past the last of the catalogue's, and removed
// again at its end; point TBK_BENCH_DIR at a copy all the same.
#include "bench/data/catalogue.h"
#include "bench/data/windowbench.h"
#include "cdaudio/disclookup.h"
#include "core/datafiles.h"
#include "core/fileaccess.h"
#include "core/programsettings.h"
#include "runtime/threads/scheduler.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tbk;

namespace {

constexpr int kSongs = 100000;
constexpr int kTracks = 99;
qint32 albumId = 0;
qint32 firstSongId = 0;

QByteArray logOf(const QByteArray &entry) {
    return "cddb read rock 0801f802\r\n210 rock 0801f802 CD database entry follows (until terminating `.')\r\n"
           "DTITLE=Bench Artist / Bench Album\r\n" + entry + ".\r\nsites\r\nquit\r\n";
}

// The album and its songs, once per run.
void useCatalogue() {
    bench::useKeptCatalogue(kSongs);
    for (data::DataFile *f : {static_cast<data::DataFile *>(&MUS), static_cast<data::DataFile *>(&ALB),
                              static_cast<data::DataFile *>(&CAT)})
        if (FileUseCount(*f) == 0)
            openForUse(*f);
    if (albumId != 0)
        return;
    ALB.set(ALB.KEYALBUMID);
    albumId = ALB.previous() ? ALB.AlbumID + 1 : 1;
    ALB.clear();
    ALB.AlbumID = albumId;
    ALB.Artist = QStringLiteral("Bench Lookup");
    ALB.Album = QStringLiteral("Bench Lookup %1").arg(albumId);
    ALB.add();
    MUS.set(MUS.KEYID);
    firstSongId = MUS.previous() ? MUS.ID + 1 : 1;
    GLO.Side = 1;
    for (int t = 1; t <= kTracks; ++t) {
        MUS.clear();
        MUS.ID = firstSongId + t - 1;
        MUS.AlbumID = albumId;
        MUS.Side = 1;
        MUS.TrackNumber = t;
        MUS.Title = QStringLiteral("Track %1").arg(t);
        MUS.add();
    }
}

void removeAlbum() {
    if (albumId == 0)
        return;
    for (int t = 0; t < kTracks; ++t) {
        MUS.clear();
        MUS.ID = firstSongId + t;
        if (MUS.get(MUS.KEYID))
            MUS.remove();
    }
    ALB.clear();
    ALB.AlbumID = albumId;
    if (ALB.get(ALB.KEYALBUMID))
        ALB.remove();
}

// Times taking the log into the album; `fine` looks at the album taken.
void timeAnswer(benchmark::State &state, const QByteArray &entry, const std::function<bool(const data::Record &)> &fine) {
    useCatalogue();
    INP.close();
    QFile log(QString::fromLatin1(kDiscSeekLog));
    if (!log.open(QIODevice::WriteOnly) || log.write(logOf(entry)) < 0) {
        state.SkipWithError("cannot write the log");
        return;
    }
    log.close();
    auto album = std::make_shared<data::Record>();
    bench::timeSteps(
        state,
        [album] {
            INP.close();
            ALB.clear();
            ALB.AlbumID = albumId;
            ALB.get(ALB.KEYALBUMID);
            *album = ALB.record();
        },
        [album] {
            startThread(
                [album] {
                    QString category = QStringLiteral("Rock");
                    TakeDiscLookupAnswer(*album, category);
                },
                kMinimumThreadStack);
        },
        [album, fine] { return fine(*album); }, "the answer was not taken");
    INP.close();
    state.counters["bytes"] = double(logOf(entry).size());
}

void BM_ExtendedDataLines(benchmark::State &state) {
    QByteArray entry;
    for (int i = 0; i < 50000; ++i)
        entry += "EXTD=Notes, l." + QByteArray::number(10000 + i) + "\r\n";
    timeAnswer(state, entry, [](const data::Record &album) {
        ALB.setRecord(album);
        return ALB.Notes.str().startsWith(QLatin1String("Notes, l.10000Notes, l.10001"));
    });
}
BENCHMARK(BM_ExtendedDataLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();

void BM_TitleLines(benchmark::State &state) {
    QByteArray entry;
    for (int i = 0; i < 40000; ++i)
        entry += "TTITLE" + QByteArray::number(i % kTracks) + "=Title of line " + QByteArray::number(i) + "\r\n";
    timeAnswer(state, entry, [](const data::Record &) {
        MUS.clear();
        MUS.AlbumID = albumId;
        MUS.Side = 1;
        MUS.TrackNumber = 1;
        // The last line for track 1 holds the title.
        return MUS.get(MUS.KeyAlbumID) && MUS.Title.str() == QStringLiteral("Title of line %1").arg(39996 - 39996 % kTracks);
    });
}
BENCHMARK(BM_TitleLines)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();

} // namespace

int main(int argc, char **argv) { return bench::runWindowBenchmarks(argc, argv, removeAlbum); }
