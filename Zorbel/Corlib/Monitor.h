// System.Threading.Monitor: the managed lock. Entries live in a side table keyed by object address; each holds a
// weak handle so that entries of collected objects can be dropped.
#pragma once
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

// lock (obj) { ... } is `Lock l(obj); ...`.
class Lock {
public:
    explicit Lock(Ref<Object> obj) : obj_(obj) { Monitor::Enter(obj); }
    ~Lock() noexcept(false) { Monitor::Exit(obj_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    Ref<Object> obj_;   // on the stack: visible to the collector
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
