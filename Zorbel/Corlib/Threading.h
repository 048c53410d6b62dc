// System.Threading: threads that run a managed method, the current thread's identity, manual-reset events and the
// synchronization-context base.
#pragma once
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Runtime.h"

namespace zorbel {
// The calling thread's synchronization context, read inline by SynchronizationContext::get_Current (runtime-internal).
extern constinit thread_local Managed::System::Object* t_synchronizationContext;
}

namespace Managed::System::Threading {

using ThreadStart = Action<>;

// The ThreadState flags a thread reports.
enum class ThreadState : int32_t { Running = 0, Unstarted = 8, Stopped = 16 };

// A thread made with a start method runs it once on a system thread of its own, registered with the collector for
// that run. An exception the method lets escape ends the process, as an unhandled one on any thread does.
class Thread final : public Object {
    ZORBEL_CLASS(Thread, Object)
    void ctor(Ref<ThreadStart> start);
    static Ref<Thread> get_CurrentThread();
    int32_t get_ManagedThreadId() { return m_ManagedThreadId; }
    // ThreadStateException when started twice; a thread of the current-thread kind cannot be started.
    void Start();
    // Waits until the start method has returned; at once when it never started or has ended.
    void Join();
    ThreadState get_ThreadState();
    void Finalize() override;

    int32_t m_ManagedThreadId;
    int32_t m_State;              // ThreadState, read and written atomically
    Ref<ThreadStart> m_Start;
    intptr_t m_Native;            // the system thread while it may still be joined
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

ZORBEL_EXCEPTION_CLASS(ThreadStateException, SystemException)

}  // namespace Managed::System::Threading

ZORBEL_ENUM_DECL(Managed::System::Threading::ThreadState)
