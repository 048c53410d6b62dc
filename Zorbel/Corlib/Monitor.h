// System.Threading.Monitor: the managed lock. Entries live in a side table keyed by object address; each holds a
// weak handle so that entries of collected objects can be dropped.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Zorbel/Runtime.h"

namespace Managed::System::Threading {

class Monitor final : public Object {
    ZORBEL_CLASS(Monitor, Object)
    static void Enter(Ref<Object> obj);
    static bool TryEnter(Ref<Object> obj);
    static void Exit(Ref<Object> obj);          // SynchronizationLockException when the caller does not hold it
    static bool IsEntered(Ref<Object> obj);
    static bool Wait(Ref<Object> obj, int32_t millisecondsTimeout);   // -1 waits forever
    static bool Wait(Ref<Object> obj) { return Wait(obj, -1); }
    static void Pulse(Ref<Object> obj);
    static void PulseAll(Ref<Object> obj);
};

ZORBEL_EXCEPTION_CLASS(SynchronizationLockException, SystemException)

// The words of an object's monitor record that a lock block touches when the lock is free or already its own; Monitor
// has the rest of the record and every other case (runtime-internal).
struct MonitorLockWords {
    std::atomic<uintptr_t> hiddenObject{0};   // the object's hidden address; the collector zeroes it when it dies
    std::atomic<int32_t> owner{0};            // managed thread id of the holder, 0 when free
    int32_t recursion = 0;                    // read and written by the holder only
    std::atomic<int32_t> contenders{0};       // threads asleep, or about to be, until the holder leaves
    // A thread the lock is biased to may hold it for a short stretch that cannot throw by raising `biasHeld`, without
    // swapping the owner word; any other thread that takes the owner word first takes the bias away and waits for
    // such a hold to end. 0 when the lock is biased to nobody.
    std::atomic<int32_t> biasedTo{0};
    std::atomic<int32_t> biasHeld{0};         // written by the thread the lock is biased to only
};

// Takes the bias away from another thread and waits until that thread holds the lock no more through it.
void RevokeMonitorBias(MonitorLockWords* words);

// After a thread took the owner word from free: a bias to another thread is taken away first.
[[gnu::always_inline]] inline void ClaimMonitorFromBias(MonitorLockWords* words, int32_t me) {
    const int32_t biasedTo = words->biasedTo.load(std::memory_order_relaxed);
    if (biasedTo && biasedTo != me) [[unlikely]]
        RevokeMonitorBias(words);
}

namespace MonitorCache {
// The records this thread used last, by address; a hit counts only while the record's hidden address is the object's.
struct Slot {
    uintptr_t hiddenObject;
    MonitorLockWords* words;
};
inline constexpr size_t kSlots = 8;
extern constinit thread_local Slot t_slots[kSlots];
extern constinit thread_local int32_t t_threadId;   // set by the thread's first Monitor call
// The same id for lock blocks, set with it where a holder may leave with a plain store; 0 sends every block of the
// thread through Monitor. Whether the store is allowed never changes once known, so a block need not ask again.
extern constinit thread_local int32_t t_blockId;
// Monitor.Exit calls on this thread so far. Only they can give up a lock this thread holds, so a lock block that sees
// the count unchanged still holds its lock without reading the owner word it just swapped.
extern constinit thread_local uint64_t t_exits;
extern std::atomic<int32_t> g_leaveWithStore;        // 1 once a holder may leave with a plain store

inline uintptr_t Hide(const Object* o) { return ~reinterpret_cast<uintptr_t>(o); }

inline Slot& SlotFor(const Object* o) {
    const auto address = reinterpret_cast<uintptr_t>(o);
    return t_slots[((address >> 4) ^ (address >> 10)) % kSlots];
}

// The record of `o` when this thread's cache holds it, else null (also for a null reference, never cached).
inline MonitorLockWords* Cached(const Object* o) {
    const uintptr_t hidden = Hide(o);
    const Slot& slot = SlotFor(o);
    if (slot.hiddenObject != hidden) return nullptr;
    MonitorLockWords* words = slot.words;
    return words->hiddenObject.load(std::memory_order_acquire) == hidden ? words : nullptr;
}
}  // namespace MonitorCache

// Beside an object that is locked again and again, the record its last lock block found, which spares the next one
// the thread's lookup. What it holds is checked like a cached record (runtime-internal).
struct MonitorRecordHint {
    std::atomic<MonitorLockWords*> words{nullptr};
};

// Wakes one thread asleep in Enter after a lock block left the lock.
void WakeMonitorContender(MonitorLockWords* words);

// lock (obj) { ... } is `Lock l(obj); ...`. A free lock or one the thread holds is taken and left here; Monitor does
// the rest.
class Lock {
public:
    explicit Lock(Ref<Object> obj) : obj_(obj) {
        const int32_t me = MonitorCache::t_blockId;
        MonitorLockWords* words = me ? MonitorCache::Cached(obj.Object()) : nullptr;
        if (words && TakeHeldOrFree(words, me)) return;
        Monitor::Enter(obj);
    }
    // The same over an object with a record hint beside it.
    Lock(Ref<Object> obj, MonitorRecordHint& hint) : obj_(obj) {
        if (TakeHinted(obj.Object(), hint, words_, exits_)) [[likely]]
            return;
        EnterAndHint(obj, hint);
    }

    // A stretch that cannot throw may hold the lock without a block: TakeInline takes a free lock, or one the thread
    // holds, and LeaveInline leaves it as a block would. A hold without a record was not taken; the caller then runs
    // a block, which may also adopt a hold that was taken.
    struct Hold {
        MonitorLockWords* words;
        uint64_t exits;
    };
    [[gnu::always_inline]] static Hold TakeInline(Object* obj, MonitorRecordHint& hint) {
        Hold hold{nullptr, 0};
        TakeHinted(obj, hint, hold.words, hold.exits);
        return hold;
    }
    [[gnu::always_inline]] static void LeaveInline(Ref<Object> obj, Hold hold) noexcept(false) {
        if (MonitorCache::t_exits == hold.exits) [[likely]] {
            Leave(hold.words);
            return;
        }
        LeaveChecked(obj, hold.words);
    }
    // The same without the swap, for the thread the lock is biased to (see BiasToHolder): raises the bias hold and
    // checks the bias is still its own. The record, or null when the caller must take the lock otherwise. Leaving
    // is LeaveBiased; the hold cannot be handed to a block.
    [[gnu::always_inline]] static MonitorLockWords* TakeBiased(Object* obj, MonitorRecordHint& hint) {
        const int32_t me = MonitorCache::t_blockId;
        MonitorLockWords* found = hint.words.load(std::memory_order_acquire);
        if (!me || !found || found->hiddenObject.load(std::memory_order_acquire) != MonitorCache::Hide(obj) ||
            found->biasedTo.load(std::memory_order_relaxed) != me)
            return nullptr;
        found->biasHeld.store(1, std::memory_order_relaxed);
        // A thread taking the bias away stores 0 and then forces a barrier on every thread of the process before it
        // reads `biasHeld`: so either it sees the hold, or this read sees its store. The compiler must keep the order.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (found->biasedTo.load(std::memory_order_relaxed) == me) [[likely]]
            return found;
        found->biasHeld.store(0, std::memory_order_release);
        return nullptr;
    }
    [[gnu::always_inline]] static void LeaveBiased(MonitorLockWords* words) {
        words->biasHeld.store(0, std::memory_order_release);
    }
    // While the thread holds the lock through the owner word: biases the lock to it, so its next holds may be taken
    // with TakeBiased until another thread takes the lock. Never where the process-wide barrier is missing.
    static void BiasToHolder(MonitorLockWords* words) {
        const int32_t me = MonitorCache::t_blockId;
        if (me && words->biasedTo.load(std::memory_order_relaxed) != me)
            words->biasedTo.store(me, std::memory_order_relaxed);
    }

    // A block over a hold that TakeInline took, or, when it took none, one that takes the lock as above.
    Lock(Ref<Object> obj, MonitorRecordHint& hint, Hold hold) : obj_(obj), words_(hold.words), exits_(hold.exits) {
        if (!words_) EnterAndHint(obj, hint);
    }
    ~Lock() noexcept(false) {
        // Taken here and no Monitor.Exit since: the lock is still this thread's, as no other thread takes a held
        // lock, and the record taken is still the object's, as a live object's record is never dropped.
        if (words_ && MonitorCache::t_exits == exits_) [[likely]] {
            Leave(words_);
            return;
        }
        LeaveChecked(obj_, words_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    // The last level leaves the recursion count at 1: whoever takes the lock next sets it afresh.
    [[gnu::always_inline]] static void Leave(MonitorLockWords* words) {
        if (words->recursion != 1) [[unlikely]] {
            --words->recursion;
            return;
        }
        words->owner.store(0, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        if (words->contenders.load(std::memory_order_seq_cst) > 0) WakeMonitorContender(words);
    }

    // A lock taken through Monitor, or one a Monitor.Exit inside the block may have given up: the owner word decides,
    // and Monitor raises when the thread no longer holds it.
    [[gnu::noinline]] static void LeaveChecked(Ref<Object> obj, MonitorLockWords* taken) noexcept(false) {
        const int32_t me = MonitorCache::t_blockId;
        MonitorLockWords* words = taken ? taken : me ? MonitorCache::Cached(obj.Object()) : nullptr;
        if (!words || words->owner.load(std::memory_order_relaxed) != me) {
            Monitor::Exit(obj);
            return;
        }
        Leave(words);
    }

    // Takes the lock through the record the hint names, when that is the object's and the lock is free or the
    // thread's; `words` and `exits` are then what leaving it needs.
    [[gnu::always_inline]] static bool TakeHinted(Object* obj, MonitorRecordHint& hint, MonitorLockWords*& words,
                                                  uint64_t& exits) {
        const int32_t me = MonitorCache::t_blockId;
        MonitorLockWords* found = hint.words.load(std::memory_order_acquire);
        if (!me || !found || found->hiddenObject.load(std::memory_order_acquire) != MonitorCache::Hide(obj) ||
            !TakeWords(found, me))
            return false;
        words = found;
        exits = MonitorCache::t_exits;
        return true;
    }

    [[gnu::always_inline]] bool TakeHeldOrFree(MonitorLockWords* words, int32_t me) {
        if (!TakeWords(words, me)) return false;
        words_ = words;
        exits_ = MonitorCache::t_exits;
        return true;
    }
    // Takes the lock again when the thread holds it, or takes it when it is free; else leaves it to Monitor.
    // The swap's failure hands back the holder, which tells a lock the thread holds already.
    [[gnu::always_inline]] static bool TakeWords(MonitorLockWords* words, int32_t me) {
        int32_t holder = 0;
        if (words->owner.compare_exchange_strong(holder, me, std::memory_order_acquire, std::memory_order_relaxed)) {
            ClaimMonitorFromBias(words, me);
            words->recursion = 1;
            return true;
        }
        if (holder != me) return false;
        ++words->recursion;
        return true;
    }

    // Monitor.Enter, then the record it left in this thread's cache goes to the hint.
    [[gnu::noinline]] static void EnterAndHint(Ref<Object> obj, MonitorRecordHint& hint) {
        Monitor::Enter(obj);
        if (MonitorLockWords* found = MonitorCache::Cached(obj.Object()))
            hint.words.store(found, std::memory_order_release);
    }

    Ref<Object> obj_;                    // on the stack: visible to the collector
    MonitorLockWords* words_ = nullptr;  // the record when the lock was taken here
    uint64_t exits_ = 0;                 // the thread's Monitor.Exit count then
};

// Number of entries in the monitor table (for tests of the purge).
size_t MonitorTableSize();

}  // namespace Managed::System::Threading

namespace Managed::System {

// System.GC.
class GC final : public Object {
    ZORBEL_CLASS(GC, Object)
    static void Collect() { zorbel::Collect(); }
    static void SuppressFinalize(Ref<Object> obj);
    static void ReRegisterForFinalize(Ref<Object> obj);
};

}  // namespace Managed::System
