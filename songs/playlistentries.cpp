/*
 * Reads and appends playlist entries outside any window, working directly on the entries and songs
 * file buffers. Each reader saves those buffers and restores them afterwards. It holds the files'
 * read locks for the walk through ReadHold and walks one playlist's entries in sequence order with
 * entriesOf. readSong is the shared lookup used by both the time total and the drop check.
 */
#include "songs/playlistentries.h"

#include "core/datafiles.h"
#include "records/keyrangewalk.h"
#include "core/standardwarnings.h"
#include "runtime/data/errors.h"
#include "runtime/values/dates.h"

#include <limits>

namespace tbk {

namespace {

constexpr int kEntriesReadAhead = 256;
constexpr int kTriesBeforeAsking = 3;

// Keeps a file's read lock over a run of reads that does not wait, so that each read does not
// lock and unlock the disk file by itself.
class ReadHold {
public:
    // Only a hold that was granted is released; a refused hold leaves file_ null, and the
    // destructor then does nothing.
    explicit ReadHold(data::DataFile &file) : file_(file.holdReads() ? &file : nullptr) {}
    ~ReadHold() {
        if (file_)
            file_->releaseReads();
    }
    ReadHold(const ReadHold &) = delete;
    ReadHold &operator=(const ReadHold &) = delete;

private:
    data::DataFile *file_;
};

// A walk of the playlist's entries in their order, reading the fields listed only.
KeyRangeWalk entriesOf(qint32 playlist, std::vector<int> fields) {
    PLA.clear();
    PLA.PlaylistID = playlist;
    // The lowest possible sequence starts the walk before the playlist's first entry.
    PLA.cell(PLA.PlaylistSeq.index()).n = std::numeric_limits<qint64>::min();
    return KeyRangeWalk(PLA, PLA.KeyPlaylistID, 1, kEntriesReadAhead, std::move(fields));
}

} // namespace

bool readSong(qint64 id) {
    MUS.clear();
    // A zero or negative identifier fails without a read but still sets a missing-song error,
    // which callers tell apart from read errors.
    if (id <= 0) {
        data::setError(data::RecordNotFound, MUS.label());
        return false;
    }
    MUS.ID = id;
    if (MUS.get(MUS.KEYID))
        return true;
    MUS.clear();
    return false;
}

bool playlistTotalTime(qint32 playlist, qint64 &total) {
    const data::Record entry = PLA.record();
    const data::Record song = MUS.record();
    const int idField = PLA.ID.index();
    const ReadHold entries(PLA), songs(MUS);
    KeyRangeWalk walk = entriesOf(playlist, {idField});
    qint64 durations = 0;
    bool timed = false, read = true;
    while (read && walk.next()) {
        if (readSong(PLA.cell(idField).n)) {
            if (MUS.Time.value() > 0) {
                // Each time value is its duration plus one, so one is taken off per song and the
                // midnight time is added once: times 18001 and 24001 give 42000 plus
                // kTimeOfMidnight.
                durations += MUS.Time.value() - 1;
                timed = true;
            }
        } else {
            read = data::errorCode() == data::RecordNotFound;
        }
    }
    // A missing song leaves read true; the walk itself must then have stopped at the end of the
    // range.
    read = read && data::errorCode() == data::RecordNotAvailable;
    PLA.setRecord(entry);
    MUS.setRecord(song);
    total = timed ? durations + kTimeOfMidnight : 0;
    return read;
}

qint64 playlistEntryCount(qint32 playlist) {
    const data::Record entry = PLA.record();
    const ReadHold entries(PLA);
    KeyRangeWalk walk = entriesOf(playlist, {PLA.PlaylistID.index()});
    qint64 count = 0;
    while (walk.next())
        ++count;
    const bool read = data::errorCode() == data::RecordNotAvailable;
    PLA.setRecord(entry);
    return read ? count : -1;
}

std::optional<qint32> droppedSong(const QString &text) {
    bool number = false;
    const qint64 id = text.trimmed().toLongLong(&number);
    // The text must be a whole number from 1 to the largest qint32; " 42 " is read as 42.
    if (!number || id <= 0 || id > std::numeric_limits<qint32>::max())
        return std::nullopt;
    const data::Record song = MUS.record();
    const bool exists = readSong(id);
    MUS.setRecord(song);
    return exists ? std::optional<qint32>(qint32(id)) : std::nullopt;
}

Appended appendToPlaylist(qint32 playlist, qint32 song) {
    for (int failures = 0;;) {
        PLA.clear();
        PLA.PlaylistID = playlist;
        qint64 last = 0;
        if (!lastInRange(PLA, PLA.KeyPlaylistID, PLA.record(), last)) {
            ShowStandardWarningWithText(35, PLA.label());
            return Appended::ReadError;
        }
        PLA.PlaylistSeq = last + 1;
        PLA.ID = song;
        if (PLA.add())
            return Appended::Added;
        // failures counts across all tries, so the question comes at the third, sixth and later
        // failures; Retry goes on, and any other answer gives up.
        if (++failures % kTriesBeforeAsking == 0 && ShowStandardWarningPlain(25) != ButtonRetry)
            return Appended::GaveUp;
    }
}

} // namespace tbk
