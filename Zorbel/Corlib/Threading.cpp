/*
 * Runs managed start methods on system threads and provides manual-reset events and the base
 * synchronization context. Start marks the thread running and passes a strong handle to
 * RunManaged, which attaches to the runtime, invokes the delegate, marks the thread stopped and
 * frees the handle. Join waits for the system thread and frees its std::thread object, and
 * finalization goes through Join as well. An event keeps its flag under its own object's monitor,
 * so setters and waiters share one lock.
 */
#include "Zorbel/Corlib/Threading.h"

#include <atomic>
#include <thread>

#include "Zorbel/Corlib/Monitor.h"
#include "Zorbel/Internal.h"

namespace Managed::System::Threading {

namespace {

// The acquire load pairs with the release in StoreState: a thread that reads Stopped also sees
// what the start method wrote before it ended.
int32_t LoadState(Thread* t) { return std::atomic_ref<int32_t>(t->m_State).load(std::memory_order_acquire); }
void StoreState(Thread* t, ThreadState state) {
    std::atomic_ref<int32_t>(t->m_State).store(static_cast<int32_t>(state), std::memory_order_release);
}

// The system thread's body. Until it is registered with the collector it holds the managed thread only through
// the strong handle, which the heap scan sees; the handle goes once the start method has returned.
void RunManaged(uint32_t handle) {
    zorbel::AttachThread(zorbel::CurrentDomain());
    Ref<Thread> self = Ref<Thread>::FromObject(zorbel::HandleTarget(handle));
    Ref<ThreadStart> start = self->m_Start;
    try {
        start->Invoke();
    } catch (const zorbel::ManagedException& e) {
        // Does not return: it ends the process, so Stopped is stored only after the start method
        // returned normally.
        zorbel::ReportUnhandled(e.Get());
    }
    // Stored before the handle is freed, while that handle still keeps the Thread object alive.
    StoreState(static_cast<Thread*>(self.Object()), ThreadState::Stopped);
    zorbel::FreeHandle(handle);
}

}  // namespace

void Thread::ctor(Ref<ThreadStart> start) {
    if (!start) zorbel::RaiseArgumentNull("start");
    m_Start = start;
    m_State = static_cast<int32_t>(ThreadState::Unstarted);
    m_ManagedThreadId = 0;
    Object::ctor();
}

// Makes a new object on each call, so two results for one thread are different references with the
// same id. The constructor is not run and m_Start is left unset, which is what makes Start refuse
// such an object.
Ref<Thread> Thread::get_CurrentThread() {
    Ref<Thread> thread = zorbel::Allocate<Thread>();
    thread->m_ManagedThreadId = zorbel::CurrentManagedThreadId();
    return thread;
}

void Thread::Start() {
    if (!m_Start || LoadState(this) != static_cast<int32_t>(ThreadState::Unstarted))
        zorbel::RaiseNew("System.Threading", "ThreadStateException", "Thread is running or terminated; it cannot restart.");
    // Must precede creation of the system thread: a short start method could otherwise store
    // Stopped first and have it overwritten with Running.
    StoreState(this, ThreadState::Running);
    // Taken before the system thread exists, so the object cannot be collected between this call
    // and the moment RunManaged reads the handle.
    const uint32_t handle = zorbel::NewStrongHandle(this);
    m_Native = reinterpret_cast<intptr_t>(new std::thread(RunManaged, handle));
}

void Thread::Join() {
    auto* native = reinterpret_cast<std::thread*>(m_Native);
    // Null when the thread was never started or an earlier Join has already freed it.
    if (!native) return;
    // The start method may itself join a thread; only the joining side frees the system thread.
    if (native->get_id() == std::this_thread::get_id()) return;
    native->join();
    delete native;
    // Makes a later Join, including the one from Finalize, return at once instead of using the
    // deleted object.
    m_Native = 0;
}

ThreadState Thread::get_ThreadState() { return static_cast<ThreadState>(LoadState(this)); }

// Collected only once the run ended (the run holds a strong handle): the system thread is done or leaving.
void Thread::Finalize() { Join(); }

void ManualResetEvent::Set() {
    // Changing the flag under the lock means a waiter cannot test it, miss the pulse and then
    // sleep. All waiters are woken because the flag stays set until Reset.
    Lock lock(Ref<Object>(this));
    m_State = true;
    Monitor::PulseAll(Ref<Object>(this));
}

// Sends no pulse, since no thread waits for the flag to become false.
void ManualResetEvent::Reset() {
    Lock lock(Ref<Object>(this));
    m_State = false;
}

// Tests the flag again after each wake-up and leaves it set for other waiters. There is no
// timeout, so the result can only be true.
bool ManualResetEvent::WaitOne() {
    Lock lock(Ref<Object>(this));
    while (!m_State) Monitor::Wait(Ref<Object>(this));
    return true;
}

void SynchronizationContext::Post(Ref<SendOrPostCallback>, Ref<Object>) {
    zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported.");
}

// The base class has no state to copy. A derived context that does not override this gets a plain
// base instance back.
Ref<SynchronizationContext> SynchronizationContext::CreateCopy() { return zorbel::New<SynchronizationContext>(); }

void SynchronizationContext::SetSynchronizationContext(Ref<SynchronizationContext> context) {
    zorbel::SetCurrentSynchronizationContext(context.Object());
}

// The constructor is registered as ".ctor" with its signature spelled out, because the C++ method
// is called ctor.
ZORBEL_CLASS_BEGIN(Thread, "System.Threading", "Thread", zorbel::CorlibImageDef)
    ZORBEL_FIELD(m_ManagedThreadId, zorbel::kPrivate)
    ZORBEL_FIELD(m_State, zorbel::kPrivate)
    ZORBEL_FIELD(m_Start, zorbel::kPrivate)
    ZORBEL_FIELD(m_Native, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Thread::*)(Ref<ThreadStart>), zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPublic)
    ZORBEL_METHOD(Join, zorbel::kPublic)
    ZORBEL_METHOD(get_ThreadState, zorbel::kPublic)
    ZORBEL_METHOD(get_CurrentThread, zorbel::kPublic)
    ZORBEL_METHOD(get_ManagedThreadId, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ManualResetEvent, "System.Threading", "ManualResetEvent", zorbel::CorlibImageDef)
    ZORBEL_FIELD(m_State, zorbel::kPrivate)
    ZORBEL_METHOD(Set, zorbel::kPublic)
    ZORBEL_METHOD(Reset, zorbel::kPublic)
    ZORBEL_METHOD(WaitOne, zorbel::kPublic)
    ZORBEL_METHOD(Close, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SynchronizationContext, "System.Threading", "SynchronizationContext", zorbel::CorlibImageDef)
    ZORBEL_METHOD(Send, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Post, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CreateCopy, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic)
    ZORBEL_METHOD(SetSynchronizationContext, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ThreadStateException, "System.Threading", "ThreadStateException", zorbel::CorlibImageDef)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Exception::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Exception::*)(Ref<String>), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System::Threading

ZORBEL_ENUM_BEGIN(Managed::System::Threading::ThreadState, "System.Threading", "ThreadState", zorbel::CorlibImageDef)
    ZORBEL_ENUM_VALUE(Running)
    ZORBEL_ENUM_VALUE(Unstarted)
    ZORBEL_ENUM_VALUE(Stopped)
ZORBEL_ENUM_END()
