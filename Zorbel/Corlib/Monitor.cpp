// Monitors: recursive, with wait and pulse.
//
// Taking and leaving a free monitor costs one compare-and-swap and one plain store on the object's entry: the entry is
// found through a small per-thread cache, and the lock's owner is a word beside it (a lock block does this inline, see
// Lock). Threads that find the monitor held sleep on the entry's mutex and condition variables, which the holder
// touches only when someone is waiting.
#include "Zorbel/Corlib/Monitor.h"

#include <gc/gc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Zorbel/Internal.h"

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Managed::System::Threading {

constinit thread_local MonitorCache::Slot MonitorCache::t_slots[MonitorCache::kSlots] = {};
constinit thread_local int32_t MonitorCache::t_threadId = 0;
constinit thread_local int32_t MonitorCache::t_blockId = 0;
constinit thread_local uint64_t MonitorCache::t_exits = 0;
std::atomic<int32_t> MonitorCache::g_leaveWithStore{0};

namespace {

// The lock words' hidden address is registered as a disappearing link, which the collector clears when the object
// dies: while a caller holds the object, that word equal to its hidden address proves the entry is its own.
struct MonitorEntry : MonitorLockWords {
    std::mutex m;                         // guards the sleepers' side: both condition variables, waiters, wakeups
    std::condition_variable lockFree;
    std::condition_variable pulsed;
    int32_t waiters = 0;
    int32_t wakeups = 0;                  // pulses not yet taken by a waiter
};

struct MonitorTable {
    std::mutex lock;
    std::unordered_map<const Object*, MonitorEntry*> entries;   // native memory: keys keep nothing alive
    // Entries of collected objects, to be handed out again. Entries are never freed, so a stale pointer that a
    // thread's cache still holds reads a live entry, which then fails the hidden-address check.
    std::vector<MonitorEntry*> spare;
    size_t purgeAt = 64;
};

MonitorTable& MonitorEntryTable() {
    static MonitorTable* t = new MonitorTable;
    return *t;
}

uintptr_t HiddenAddress(const Object* o) { return MonitorCache::Hide(o); }

bool EntryBelongsTo(const MonitorEntry* e, uintptr_t hidden) {
    return e->hiddenObject.load(std::memory_order_acquire) == hidden;
}

// Under the table lock: puts an entry of a collected object back for reuse. Its link is already cleared.
void RetireMonitorEntry(MonitorTable& t, MonitorEntry* e) {
    if (e->hiddenObject.load(std::memory_order_relaxed))
        GC_unregister_disappearing_link(reinterpret_cast<void**>(&e->hiddenObject));
    t.spare.push_back(e);
}

// Drops entries whose object is gone. An address can be reused by a new object only after the old one died, and
// then its entry's link reads zero, so a stale entry is never shared.
void PurgeDeadMonitorEntries(MonitorTable& t) {
    for (auto it = t.entries.begin(); it != t.entries.end();) {
        if (!it->second->hiddenObject.load(std::memory_order_relaxed)) {
            RetireMonitorEntry(t, it->second);
            it = t.entries.erase(it);
        } else {
            ++it;
        }
    }
    t.purgeAt = t.entries.size() * 2 + 64;
}

[[gnu::noinline]] MonitorEntry* EntryFromTable(Object* o, uintptr_t hidden) {
    MonitorTable& t = MonitorEntryTable();
    std::lock_guard g(t.lock);
    auto it = t.entries.find(o);
    if (it != t.entries.end()) {
        if (EntryBelongsTo(it->second, hidden)) return it->second;
        RetireMonitorEntry(t, it->second);   // a dead object's entry at a reused address
        t.entries.erase(it);
    }
    if (t.entries.size() >= t.purgeAt) PurgeDeadMonitorEntries(t);
    MonitorEntry* e;
    if (!t.spare.empty()) {
        e = t.spare.back();
        t.spare.pop_back();
        // Nobody sleeps on an entry whose object died: a sleeper keeps its object alive.
        e->owner.store(0, std::memory_order_relaxed);
        e->recursion = 0;
        e->contenders.store(0, std::memory_order_relaxed);
        e->biasedTo.store(0, std::memory_order_relaxed);
        e->biasHeld.store(0, std::memory_order_relaxed);
        e->waiters = 0;
        e->wakeups = 0;
    } else {
        e = new MonitorEntry;
    }
    e->hiddenObject.store(hidden, std::memory_order_release);
    GC_general_register_disappearing_link(reinterpret_cast<void**>(&e->hiddenObject), o);
    t.entries.emplace(o, e);
    return e;
}

[[gnu::noinline]] MonitorEntry* MonitorEntryMissed(Object* o, uintptr_t hidden, MonitorCache::Slot& slot) {
    if (!o) zorbel::RaiseArgumentNull("obj");
    MonitorEntry* e = EntryFromTable(o, hidden);
    slot.hiddenObject = hidden;
    slot.words = e;
    return e;
}

[[gnu::always_inline]] inline MonitorEntry* MonitorEntryFor(Ref<Object> obj) {
    Object* o = obj.Object();
    if (MonitorLockWords* words = MonitorCache::Cached(o)) [[likely]]
        return static_cast<MonitorEntry*>(words);
    return MonitorEntryMissed(o, HiddenAddress(o), MonitorCache::SlotFor(o));
}

// Keeps a pointer in a register or on the stack up to here, where the collector sees it, while a thread sleeps.
void KeepObjectAlive(const Object* o) { asm volatile("" : : "r"(o) : "memory"); }

// A holder leaves with a plain store and then reads the contender count. Read before the store is seen, the count
// could miss a new contender, which would then sleep on a free lock. A contender therefore forces a full barrier on
// every thread of the process after counting itself (the operating system's process-wide barrier): any holder that
// read the count before that barrier had already published its store, so the contender finds the lock free. Where
// that barrier is unavailable the holder leaves with an atomic exchange instead.
enum BarrierSupport : int32_t { kBarrierUnknown = 0, kBarrierAvailable = 1, kBarrierMissing = 2 };

[[gnu::noinline]] bool RegisterProcessWideBarrier() {
#if defined(__linux__)
    const bool available = syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
    const bool available = false;
#endif
    // Every thread that asks concurrently gets the same answer: registering twice succeeds twice.
    MonitorCache::g_leaveWithStore.store(available ? kBarrierAvailable : kBarrierMissing, std::memory_order_relaxed);
    return available;
}

[[gnu::always_inline]] inline bool ProcessWideBarrierAvailable() {
    const int32_t support = MonitorCache::g_leaveWithStore.load(std::memory_order_relaxed);
    if (support == kBarrierUnknown) [[unlikely]]
        return RegisterProcessWideBarrier();
    return support == kBarrierAvailable;
}

[[gnu::noinline]] void SetMonitorThreadId() {
    MonitorCache::t_threadId = zorbel::CurrentManagedThreadId();
    MonitorCache::t_blockId = ProcessWideBarrierAvailable() ? MonitorCache::t_threadId : 0;
}

[[gnu::always_inline]] inline int32_t MonitorThreadId() {
    if (!MonitorCache::t_threadId) [[unlikely]]
        SetMonitorThreadId();
    return MonitorCache::t_threadId;
}

void ProcessWideBarrier() {
#if defined(__linux__)
    if (ProcessWideBarrierAvailable()) syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
}

void ReleaseMonitor(MonitorEntry* e) {
    if (ProcessWideBarrierAvailable()) {
        e->owner.store(0, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
        e->owner.exchange(0, std::memory_order_seq_cst);
    }
    if (e->contenders.load(std::memory_order_seq_cst) > 0) {
        std::lock_guard l(e->m);
        e->lockFree.notify_one();
    }
}

bool TryTakeMonitor(MonitorEntry* e, int32_t me) {
    int32_t expected = 0;
    return e->owner.compare_exchange_strong(expected, me, std::memory_order_acquire, std::memory_order_relaxed);
}

bool TryTakeMonitorAfterCounting(MonitorEntry* e, int32_t me) {
    int32_t expected = 0;
    // Ordered after the count for the holder that leaves with an exchange.
    return e->owner.compare_exchange_strong(expected, me, std::memory_order_seq_cst);
}

void TakeContendedMonitor(MonitorEntry* e, int32_t me, const Object* o) {
    // Short holds end sooner than a sleep: spin a little before counting in (which costs the process-wide barrier).
    constexpr int kSpins = 40;
    for (int i = 0; i < kSpins; ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (e->owner.load(std::memory_order_relaxed) == 0 && TryTakeMonitor(e, me)) return;
    }
    e->contenders.fetch_add(1, std::memory_order_seq_cst);
    ProcessWideBarrier();
    {
        std::unique_lock l(e->m);
        // A holder that leaves takes the mutex to wake a sleeper, so the check and the sleep are not split.
        while (!TryTakeMonitorAfterCounting(e, me)) e->lockFree.wait(l);
    }
    e->contenders.fetch_sub(1, std::memory_order_relaxed);
    KeepObjectAlive(o);
}

[[noreturn]] void RaiseMonitorNotOwner() {
    zorbel::RaiseNew("System.Threading", "SynchronizationLockException",
                     "Object synchronization method was called from an unsynchronized block of code.");
}

[[gnu::always_inline]] inline MonitorEntry* OwnedMonitorEntryFor(Ref<Object> obj, int32_t me) {
    MonitorEntry* e = MonitorEntryFor(obj);
    if (e->owner.load(std::memory_order_relaxed) != me) RaiseMonitorNotOwner();
    return e;
}

}  // namespace

void RevokeMonitorBias(MonitorLockWords* words) {
    words->biasedTo.store(0, std::memory_order_relaxed);
    // The lock is biased only where this barrier exists. After it, the thread the lock was biased to either sees the
    // bias gone or has its hold visible here.
    ProcessWideBarrier();
    // Such holds are a few instructions long.
    for (int spins = 0; words->biasHeld.load(std::memory_order_acquire); ++spins) {
        if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

void WakeMonitorContender(MonitorLockWords* words) {
    auto* e = static_cast<MonitorEntry*>(words);
    std::lock_guard l(e->m);
    e->lockFree.notify_one();
}

void Monitor::Enter(Ref<Object> obj) {
    MonitorEntry* e = MonitorEntryFor(obj);
    const int32_t me = MonitorThreadId();
    if (e->owner.load(std::memory_order_relaxed) == me) {
        ++e->recursion;
        return;
    }
    if (!TryTakeMonitor(e, me)) TakeContendedMonitor(e, me, obj.Object());
    ClaimMonitorFromBias(e, me);
    e->recursion = 1;
}

bool Monitor::TryEnter(Ref<Object> obj) {
    MonitorEntry* e = MonitorEntryFor(obj);
    const int32_t me = MonitorThreadId();
    if (e->owner.load(std::memory_order_relaxed) == me) {
        ++e->recursion;
        return true;
    }
    if (!TryTakeMonitor(e, me)) return false;
    ClaimMonitorFromBias(e, me);
    e->recursion = 1;
    return true;
}

void Monitor::Exit(Ref<Object> obj) {
    ++MonitorCache::t_exits;
    MonitorEntry* e = OwnedMonitorEntryFor(obj, MonitorThreadId());
    if (--e->recursion == 0) ReleaseMonitor(e);
}

bool Monitor::IsEntered(Ref<Object> obj) {
    return MonitorEntryFor(obj)->owner.load(std::memory_order_relaxed) == MonitorThreadId();
}

bool Monitor::Wait(Ref<Object> obj, int32_t millisecondsTimeout) {
    const int32_t me = MonitorThreadId();
    MonitorEntry* e = OwnedMonitorEntryFor(obj, me);
    const int32_t saved = e->recursion;
    bool signalled = true;
    {
        std::unique_lock l(e->m);
        ++e->waiters;
        e->recursion = 0;
        // Contenders check the lock under this mutex, so one woken here or checking later finds it free.
        e->owner.store(0, std::memory_order_release);
        e->lockFree.notify_one();
        auto ready = [&] { return e->wakeups > 0; };
        if (millisecondsTimeout < 0)
            e->pulsed.wait(l, ready);
        else
            signalled = e->pulsed.wait_for(l, std::chrono::milliseconds(millisecondsTimeout), ready);
        if (signalled) --e->wakeups;
        --e->waiters;
    }
    if (!TryTakeMonitor(e, me)) TakeContendedMonitor(e, me, obj.Object());
    ClaimMonitorFromBias(e, me);
    e->recursion = saved;
    KeepObjectAlive(obj.Object());
    return signalled;
}

void Monitor::Pulse(Ref<Object> obj) {
    MonitorEntry* e = OwnedMonitorEntryFor(obj, MonitorThreadId());
    std::lock_guard l(e->m);
    if (e->wakeups < e->waiters) {
        ++e->wakeups;
        e->pulsed.notify_one();
    }
}

void Monitor::PulseAll(Ref<Object> obj) {
    MonitorEntry* e = OwnedMonitorEntryFor(obj, MonitorThreadId());
    std::lock_guard l(e->m);
    e->wakeups = e->waiters;
    e->pulsed.notify_all();
}

size_t MonitorTableSize() {
    MonitorTable& t = MonitorEntryTable();
    std::lock_guard g(t.lock);
    return t.entries.size();
}

ZORBEL_CLASS_BEGIN(Monitor, "System.Threading", "Monitor", zorbel::CorlibImageDef)
    ZORBEL_METHOD(Enter, zorbel::kPublic)
    ZORBEL_METHOD(TryEnter, zorbel::kPublic)
    ZORBEL_METHOD(Exit, zorbel::kPublic)
    ZORBEL_METHOD(IsEntered, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Wait, bool (*)(Ref<Object>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Wait, bool (*)(Ref<Object>), zorbel::kPublic)
    ZORBEL_METHOD(Pulse, zorbel::kPublic)
    ZORBEL_METHOD(PulseAll, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SynchronizationLockException, "System.Threading", "SynchronizationLockException", zorbel::CorlibImageDef)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Exception::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Exception::*)(Ref<String>), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System::Threading

namespace Managed::System {

void GC::SuppressFinalize(Ref<Object> obj) {
    if (!obj.Object()) zorbel::RaiseArgumentNull("obj");
    zorbel::SuppressFinalize(obj.Object());
}
void GC::ReRegisterForFinalize(Ref<Object> obj) {
    if (!obj.Object()) zorbel::RaiseArgumentNull("obj");
    zorbel::ReRegisterForFinalize(obj.Object());
}

ZORBEL_CLASS_BEGIN(GC, "System", "GC", zorbel::CorlibImageDef)
    ZORBEL_METHOD(Collect, zorbel::kPublic)
    ZORBEL_METHOD(SuppressFinalize, zorbel::kPublic)
    ZORBEL_METHOD(ReRegisterForFinalize, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System
