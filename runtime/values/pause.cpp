/*
 * Routes waits and yields through hooks the threads runtime installs; without hooks a pause sleeps
 * the process.
 */
#include "runtime/values/pause.h"

#include <QThread>

namespace tbk {

namespace {
PauseHook g_hook = nullptr;
ThreadHook g_thread = nullptr;
YieldHook g_yield = nullptr;
} // namespace

void pauseFor(int ms) {
    if (ms <= 0)
        return;
    // A hook answering false means no logical thread, so the process sleeps instead.
    if (g_hook && g_hook(ms))
        return;
    QThread::msleep(ulong(ms));
}

void setPauseHook(PauseHook hook) { g_hook = hook; }

int pausingThread() { return g_thread ? g_thread() : 0; }

void setThreadHook(ThreadHook hook) { g_thread = hook; }

void yieldTurn() {
    if (g_yield)
        g_yield();
}

void setYieldHook(YieldHook hook) { g_yield = hook; }

} // namespace tbk
