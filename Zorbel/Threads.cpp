// Threads attach by registering with the collector; a thread that attached itself unregisters when it exits
// (the collector would otherwise try to stop a dead thread).
#include <gc/gc.h>

#include <atomic>
#include <thread>

#include "Zorbel/Internal.h"

namespace zorbel {

struct Thread {
    Domain* domain = nullptr;
    bool unregisterAtExit = false;
};

// The target of the thread's context handle, which keeps it alive.
constinit thread_local Object* t_synchronizationContext = nullptr;

namespace {

struct ThreadGuard {
    Thread record;
    bool attached = false;
    uint32_t synchronizationContext = 0;   // strong handle: thread-local storage is not scanned
    int32_t managedId = 0;
    ~ThreadGuard() {
        t_synchronizationContext = nullptr;
        if (synchronizationContext) FreeHandle(synchronizationContext);
        if (attached && record.unregisterAtExit) GC_unregister_my_thread();
    }
};

thread_local ThreadGuard t_thread;

std::atomic<int32_t> g_nextManagedId{1};
std::atomic<std::thread::id> g_mainThread{};

}  // namespace

Object* CurrentSynchronizationContext() { return t_synchronizationContext; }

void SetCurrentSynchronizationContext(Object* context) {
    if (t_thread.synchronizationContext) FreeHandle(t_thread.synchronizationContext);
    t_thread.synchronizationContext = context ? NewStrongHandle(context) : 0;
    t_synchronizationContext = t_thread.synchronizationContext ? context : nullptr;
}

int32_t CurrentManagedThreadId() {
    if (t_thread.managedId == 0) t_thread.managedId = g_nextManagedId.fetch_add(1, std::memory_order_relaxed);
    return t_thread.managedId;
}

void RecordMainThread() { g_mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }

bool IsMainThread() { return g_mainThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

Thread* CurrentThread() { return t_thread.attached ? &t_thread.record : nullptr; }

Thread* AttachThread(Domain* d) {
    if (t_thread.attached) return &t_thread.record;
    EnsureGcStarted();
    if (!GC_thread_is_registered()) {
        GC_stack_base sb;
        if (GC_get_stack_base(&sb) != GC_SUCCESS) {
            Log(LogLevel::Error, "Cannot attach a thread whose stack is unknown");
            return nullptr;
        }
        GC_register_my_thread(&sb);
        t_thread.record.unregisterAtExit = true;
    }
    t_thread.record.domain = d;
    t_thread.attached = true;
    return &t_thread.record;
}

}  // namespace zorbel
