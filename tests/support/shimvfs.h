/*
 * Wraps SQLite's "unix" file system so a test can intercept file I/O. Constructing a ShimVfs
 * registers a copy of that system under Hooks::name as the default, and destroying it registers
 * the base one as the default again. Each opened file's ShimFile holds a separately allocated real
 * file and the size seen through the shim. Reads, writes and truncation go through Hooks; every
 * other file method passes straight to the real file. ShimHooks forwards all three, so a Hooks
 * type only overrides what it changes.
 */
#pragma once
// A file system for SQLite over the default one: while a ShimVfs<Hooks> lives, connections opened
// meanwhile go through it, and `Hooks` (deriving from ShimHooks) may take over a file's reads,
// writes or truncation. A connection still open when it goes keeps going through it.
#include <QtGlobal>

#include <sqlite3.h>

#include <cstring>

struct ShimFile {
    // base must come first so the sqlite3_file pointer SQLite passes can be cast to ShimFile;
    // szOsFile below makes SQLite allocate room for the whole struct.
    sqlite3_file base;
    sqlite3_file *real;
    // Set to the file's length on open; only hooks that track it, such as the size-limiting ones,
    // change it afterwards.
    qint64 size;   // as written through the shim
};

struct ShimHooks {
    static int read(ShimFile *f, void *b, int n, sqlite3_int64 at) { return f->real->pMethods->xRead(f->real, b, n, at); }
    static int write(ShimFile *f, const void *b, int n, sqlite3_int64 at) {
        return f->real->pMethods->xWrite(f->real, b, n, at);
    }
    static int truncate(ShimFile *f, sqlite3_int64 n) { return f->real->pMethods->xTruncate(f->real, n); }
};

template <class Hooks>
class ShimVfs {
public:
    ShimVfs() { sqlite3_vfs_register(&vfs(), 1); }
    ~ShimVfs() { sqlite3_vfs_register(base(), 1); }
    ShimVfs(const ShimVfs &) = delete;
    ShimVfs &operator=(const ShimVfs &) = delete;

private:
    static sqlite3_vfs *base() {
        // Looked up once per Hooks type on first use, before this type's own registration, so it
        // stays the plain system.
        static sqlite3_vfs *b = sqlite3_vfs_find("unix");
        return b;
    }
    static ShimFile *shim(sqlite3_file *f) { return reinterpret_cast<ShimFile *>(f); }
    static sqlite3_file *real(sqlite3_file *f) { return shim(f)->real; }
    static const sqlite3_io_methods *methods() {
        // Entries follow the order of sqlite3_io_methods; with iVersion 1, SQLite does not use the
        // trailing shared-memory and fetch entries, which are left null.
        static const sqlite3_io_methods m = {
            1,
            [](sqlite3_file *f) {
                // Closes the real file and then frees the memory xOpen allocated for it; the
                // ShimFile itself belongs to SQLite.
                const int rc = real(f)->pMethods->xClose(real(f));
                sqlite3_free(real(f));
                return rc;
            },
            [](sqlite3_file *f, void *b, int n, sqlite3_int64 at) { return Hooks::read(shim(f), b, n, at); },
            [](sqlite3_file *f, const void *b, int n, sqlite3_int64 at) { return Hooks::write(shim(f), b, n, at); },
            [](sqlite3_file *f, sqlite3_int64 size) { return Hooks::truncate(shim(f), size); },
            [](sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
            [](sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); },
            [](sqlite3_file *f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
            [](sqlite3_file *f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
            [](sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
            [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   // version 1: no shared memory, no mapping
        };
        return &m;
    }
    static sqlite3_vfs &vfs() {
        static sqlite3_vfs v = [] {
            // Copies the base system so that every entry except the name, file size and xOpen
            // (delete, access, full path, randomness and so on) stays the base one's.
            sqlite3_vfs s = *base();
            // Cleared because sqlite3_vfs_register links the struct into SQLite's own list.
            s.pNext = nullptr;
            s.szOsFile = int(sizeof(ShimFile));
            s.zName = Hooks::name;
            s.xOpen = [](sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags) {
                ShimFile *file = shim(f);
                // The real file gets an allocation of the base system's file size, zeroed so
                // pMethods stays null unless the base open sets it.
                file->real = static_cast<sqlite3_file *>(sqlite3_malloc(base()->szOsFile));
                std::memset(file->real, 0, size_t(base()->szOsFile));
                const int rc = base()->xOpen(base(), name, file->real, flags, outFlags);
                // A failed open, or one that sets no methods, frees the real file and leaves the
                // shim's pMethods null so SQLite will not call its close; an OK open without
                // methods is reported as SQLITE_CANTOPEN.
                if (rc != SQLITE_OK || !file->real->pMethods) {
                    sqlite3_free(file->real);
                    f->pMethods = nullptr;
                    return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
                }
                sqlite3_int64 size = 0;
                // The return code is ignored: if the size cannot be read, the shim's size stays 0.
                file->real->pMethods->xFileSize(file->real, &size);
                file->size = size;
                f->pMethods = methods();
                return SQLITE_OK;
            };
            return s;
        }();
        return v;
    }
};

// While one lives, every connection opened reads its files slowly, as from a cold or busy disk.
struct SlowReadHooks : ShimHooks {
    static constexpr const char *name = "slowreads";
    static int read(ShimFile *f, void *b, int n, sqlite3_int64 at);
};
using SlowReads = ShimVfs<SlowReadHooks>;
