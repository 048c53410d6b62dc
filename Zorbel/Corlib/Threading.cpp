#include "Zorbel/Corlib/Threading.h"

#include "Zorbel/Corlib/Monitor.h"
#include "Zorbel/Internal.h"

namespace Managed::System::Threading {

Ref<Thread> Thread::get_CurrentThread() {
    Ref<Thread> thread = zorbel::Allocate<Thread>();
    thread->m_ManagedThreadId = zorbel::CurrentManagedThreadId();
    return thread;
}

void ManualResetEvent::Set() {
    Lock lock(Ref<Object>(this));
    m_State = true;
    Monitor::PulseAll(Ref<Object>(this));
}

void ManualResetEvent::Reset() {
    Lock lock(Ref<Object>(this));
    m_State = false;
}

bool ManualResetEvent::WaitOne() {
    Lock lock(Ref<Object>(this));
    while (!m_State) Monitor::Wait(Ref<Object>(this));
    return true;
}

void SynchronizationContext::Post(Ref<SendOrPostCallback>, Ref<Object>) {
    zorbel::RaiseNew("System", "NotSupportedException", "Specified method is not supported.");
}

Ref<SynchronizationContext> SynchronizationContext::CreateCopy() { return zorbel::New<SynchronizationContext>(); }

void SynchronizationContext::SetSynchronizationContext(Ref<SynchronizationContext> context) {
    zorbel::SetCurrentSynchronizationContext(context.Object());
}

ZORBEL_CLASS_BEGIN(Thread, "System.Threading", "Thread", zorbel::CorlibImageDef)
    ZORBEL_FIELD(m_ManagedThreadId, zorbel::kPrivate)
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

}  // namespace Managed::System::Threading
