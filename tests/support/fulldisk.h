#pragma once
// While one lives, SQLite connections opened meanwhile write through a disk that can fill up:
// once fillAfter() is called, a write that would grow the files by more than the room left fails
// with SQLITE_FULL, as on a full file system. Nothing gives room back.
#include "support/shimvfs.h"

#include <algorithm>

struct FullDiskHooks : ShimHooks {
    static constexpr const char *name = "fulldisk";
    static qint64 &room() {
        static qint64 r = -1;   // unlimited
        return r;
    }
    static int write(ShimFile *file, const void *data, int n, sqlite3_int64 at) {
        const qint64 grows = std::max<qint64>(0, at + n - file->size);
        if (room() >= 0 && grows > room())
            return SQLITE_FULL;
        const int rc = ShimHooks::write(file, data, n, at);
        if (rc == SQLITE_OK) {
            file->size += grows;
            if (room() >= 0)
                room() -= grows;
        }
        return rc;
    }
    static int truncate(ShimFile *file, sqlite3_int64 size) {
        file->size = std::min<qint64>(file->size, size);
        return ShimHooks::truncate(file, size);
    }
};

class FullDisk : ShimVfs<FullDiskHooks> {
public:
    // A connection still open goes on through it, unlimited.
    ~FullDisk() { FullDiskHooks::room() = -1; }
    void fillAfter(qint64 bytes) { FullDiskHooks::room() = bytes; }
};
