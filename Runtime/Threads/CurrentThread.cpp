/*
 * Keeps the main thread's identity in one process-wide atomic, so any thread may query it while
 * another records itself.
 */
#include "Runtime/Threads/CurrentThread.h"

#include <atomic>

namespace
{
// Static initialisation runs on the thread that starts the process.
std::atomic<ThreadID> g_MainThread{pthread_self()};
}

ThreadID GetCurrentThreadID()
{
    return pthread_self();
}

bool IsMainThread()
{
    // POSIX leaves pthread_t opaque, so identities are compared through pthread_equal.
    return pthread_equal(pthread_self(), g_MainThread.load(std::memory_order_acquire)) != 0;
}

void SetCurrentThreadAsMainThread()
{
    g_MainThread.store(pthread_self(), std::memory_order_release);
}

ThreadID GetMainThreadID()
{
    return g_MainThread.load(std::memory_order_acquire);
}
