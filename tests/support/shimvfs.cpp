/*
 * Sleeps one millisecond before each read, then reads as usual.
 */
#include "support/shimvfs.h"

#include <chrono>
#include <thread>

int SlowReadHooks::read(ShimFile *f, void *b, int n, sqlite3_int64 at) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ShimHooks::read(f, b, n, at);
}
