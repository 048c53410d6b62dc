// System.Threading: the current thread's identity, manual-reset events and the synchronization-context base.
#pragma once
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Runtime.h"

namespace zorbel {
// The calling thread's synchronization context, read inline by SynchronizationContext::get_Current (runtime-internal).
extern constinit thread_local Managed::System::Object* t_synchronizationContext;
}

namespace Managed::System::Threading {

class Thread final : public Object {
    ZORBEL_CLASS(Thread, Object)
    static Ref<Thread> get_CurrentThread();
    int32_t get_ManagedThreadId() { return m_ManagedThreadId; }
    int32_t m_ManagedThreadId;
};

// A flag that threads wait on until it is set; built on the managed monitor.
class ManualResetEvent final : public Object {
    ZORBEL_CLASS(ManualResetEvent, Object)
    void ctor(bool initialState) {
        m_State = initialState;
        Object::ctor();
    }
    void Set();
    void Reset();
    bool WaitOne();
    void Close() {}
    bool m_State;
};

using SendOrPostCallback = Action<Ref<Object>>;

class SynchronizationContext : public Object {
    ZORBEL_CLASS(SynchronizationContext, Object)
    void ctor() { Object::ctor(); }
    // Runs the callback at once on the calling thread.
    virtual void Send(Ref<SendOrPostCallback> callback, Ref<Object> state) { callback->Invoke(state); }
    // There is no thread pool to post to: only derived contexts post.
    virtual void Post(Ref<SendOrPostCallback> callback, Ref<Object> state);
    virtual Ref<SynchronizationContext> CreateCopy();
    static Ref<SynchronizationContext> get_Current() {
        return Ref<SynchronizationContext>::FromObject(zorbel::t_synchronizationContext);
    }
    static void SetSynchronizationContext(Ref<SynchronizationContext> context);
};

}  // namespace Managed::System::Threading
