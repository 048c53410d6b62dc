// Monitors: recursive, with wait and pulse.
#include "Zorbel/Corlib/Monitor.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Managed::System::Threading {
namespace {

struct MonitorEntry {
    std::mutex m;
    std::condition_variable lockFree;
    std::condition_variable pulsed;
    std::thread::id owner;
    int32_t recursion = 0;
    int32_t waiters = 0;
    int32_t wakeups = 0;   // pulses not yet taken by a waiter
    uint32_t weak = 0;
};

struct MonitorTable {
    std::mutex lock;
    std::unordered_map<const Object*, MonitorEntry*> entries;   // native memory: keys keep nothing alive
    size_t purgeAt = 64;
};

MonitorTable& Table() {
    static MonitorTable* t = new MonitorTable;
    return *t;
}

// Drops entries whose object is gone. An address can be reused by a new object only after the old one died,
// and then its weak handle reads null, so a stale entry is never shared.
void PurgeDead(MonitorTable& t) {
    for (auto it = t.entries.begin(); it != t.entries.end();) {
        MonitorEntry* e = it->second;
        if (!zorbel::HandleTarget(e->weak)) {
            zorbel::FreeHandle(e->weak);
            delete e;
            it = t.entries.erase(it);
        } else {
            ++it;
        }
    }
    t.purgeAt = t.entries.size() * 2 + 64;
}

MonitorEntry* EntryFor(Ref<Object> obj) {
    if (!obj.Object()) zorbel::RaiseArgumentNull("obj");
    MonitorTable& t = Table();
    std::lock_guard g(t.lock);
    auto it = t.entries.find(obj.Object());
    if (it != t.entries.end()) {
        if (zorbel::HandleTarget(it->second->weak) == obj.Object()) return it->second;
        zorbel::FreeHandle(it->second->weak);   // a dead object's entry at a reused address
        delete it->second;
        t.entries.erase(it);
    }
    if (t.entries.size() >= t.purgeAt) PurgeDead(t);
    auto* e = new MonitorEntry;
    e->weak = zorbel::NewWeakHandle(obj.Object());
    t.entries.emplace(obj.Object(), e);
    return e;
}

[[noreturn]] void RaiseNotOwner() {
    zorbel::RaiseNew("System.Threading", "SynchronizationLockException",
                     "Object synchronization method was called from an unsynchronized block of code.");
}

}  // namespace

void Monitor::Enter(Ref<Object> obj) {
    MonitorEntry* e = EntryFor(obj);
    std::unique_lock l(e->m);
    auto me = std::this_thread::get_id();
    if (e->owner == me) {
        ++e->recursion;
        return;
    }
    e->lockFree.wait(l, [&] { return e->recursion == 0; });
    e->owner = me;
    e->recursion = 1;
}

bool Monitor::TryEnter(Ref<Object> obj) {
    MonitorEntry* e = EntryFor(obj);
    std::lock_guard l(e->m);
    auto me = std::this_thread::get_id();
    if (e->owner == me) {
        ++e->recursion;
        return true;
    }
    if (e->recursion != 0) return false;
    e->owner = me;
    e->recursion = 1;
    return true;
}

void Monitor::Exit(Ref<Object> obj) {
    MonitorEntry* e = EntryFor(obj);
    std::unique_lock l(e->m);
    if (e->owner != std::this_thread::get_id() || e->recursion == 0) {
        l.unlock();
        RaiseNotOwner();
    }
    if (--e->recursion == 0) {
        e->owner = std::thread::id();
        e->lockFree.notify_one();
    }
}

bool Monitor::IsEntered(Ref<Object> obj) {
    MonitorEntry* e = EntryFor(obj);
    std::lock_guard l(e->m);
    return e->owner == std::this_thread::get_id() && e->recursion > 0;
}

bool Monitor::Wait(Ref<Object> obj, int32_t millisecondsTimeout) {
    MonitorEntry* e = EntryFor(obj);
    std::unique_lock l(e->m);
    auto me = std::this_thread::get_id();
    if (e->owner != me || e->recursion == 0) {
        l.unlock();
        RaiseNotOwner();
    }
    int32_t saved = e->recursion;
    e->recursion = 0;
    e->owner = std::thread::id();
    e->lockFree.notify_one();
    ++e->waiters;
    bool signalled = true;
    auto ready = [&] { return e->wakeups > 0; };
    if (millisecondsTimeout < 0)
        e->pulsed.wait(l, ready);
    else
        signalled = e->pulsed.wait_for(l, std::chrono::milliseconds(millisecondsTimeout), ready);
    if (signalled) --e->wakeups;
    --e->waiters;
    e->lockFree.wait(l, [&] { return e->recursion == 0; });
    e->owner = me;
    e->recursion = saved;
    return signalled;
}

void Monitor::Pulse(Ref<Object> obj) {
    MonitorEntry* e = EntryFor(obj);
    std::unique_lock l(e->m);
    if (e->owner != std::this_thread::get_id() || e->recursion == 0) {
        l.unlock();
        RaiseNotOwner();
    }
    if (e->wakeups < e->waiters) {
        ++e->wakeups;
        e->pulsed.notify_one();
    }
}

void Monitor::PulseAll(Ref<Object> obj) {
    MonitorEntry* e = EntryFor(obj);
    std::unique_lock l(e->m);
    if (e->owner != std::this_thread::get_id() || e->recursion == 0) {
        l.unlock();
        RaiseNotOwner();
    }
    e->wakeups = e->waiters;
    e->pulsed.notify_all();
}

size_t MonitorTableSize() {
    MonitorTable& t = Table();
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
