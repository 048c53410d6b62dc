#include "Managed/Engine/CoreModule/OrvanSynchronizationContext.h"

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Monitor.h"

namespace Managed::OrvanEngine {

using System::Threading::Lock;
using System::Threading::ManualResetEvent;
using System::Threading::SendOrPostCallback;
using System::Threading::SynchronizationContext;

void WorkRequest::Invoke() {
    callback->Invoke(state);
    if (m_WaitHandle.Object()) m_WaitHandle->Set();
}

void OrvanSynchronizationContext::ctor(Ref<Queue> queue, int32_t mainThreadID) {
    SynchronizationContext::ctor();
    m_AsyncWorkQueue = queue;
    m_MainThreadID = mainThreadID;
}

void OrvanSynchronizationContext::Send(Ref<SendOrPostCallback> callback, Ref<System::Object> state) {
    if (System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId() == m_MainThreadID) {
        callback->Invoke(state);
        return;
    }
    Ref<ManualResetEvent> waitHandle = zorbel::New<ManualResetEvent>(false);
    auto closeEvent = zorbel::Finally([&] { waitHandle->Close(); });
    {
        Lock lock(m_AsyncWorkQueue);
        Ref<WorkRequest> request = zorbel::Allocate<WorkRequest>();
        request->callback = callback;
        request->state = state;
        request->m_WaitHandle = waitHandle;
        m_AsyncWorkQueue->Add(request);
    }
    waitHandle->WaitOne();
}

void OrvanSynchronizationContext::Post(Ref<SendOrPostCallback> callback, Ref<System::Object> state) {
    Lock lock(m_AsyncWorkQueue);
    Ref<WorkRequest> request = zorbel::Allocate<WorkRequest>();
    request->callback = callback;
    request->state = state;
    m_AsyncWorkQueue->Add(request);
}

Ref<SynchronizationContext> OrvanSynchronizationContext::CreateCopy() {
    return zorbel::New<OrvanSynchronizationContext>(m_AsyncWorkQueue, m_MainThreadID);
}

void OrvanSynchronizationContext::Exec() {
    Lock lock(m_AsyncWorkQueue);
    const int32_t count = m_AsyncWorkQueue->get_Count();
    for (int32_t i = 0; i < count; ++i) {
        Ref<WorkRequest> request = m_AsyncWorkQueue->get_Item(0);
        m_AsyncWorkQueue->RemoveAt(0);
        request->Invoke();
    }
}

void OrvanSynchronizationContext::InitializeSynchronizationContext() {
    if (SynchronizationContext::get_Current().Object()) return;
    Ref<Queue> queue = zorbel::New<Queue>(kInitialQueueCapacity);
    int32_t mainThreadID = System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId();
    SynchronizationContext::SetSynchronizationContext(zorbel::New<OrvanSynchronizationContext>(queue, mainThreadID));
}

void OrvanSynchronizationContext::ExecuteTasks() {
    Ref<SynchronizationContext> context = SynchronizationContext::get_Current();
    if (context.Object() && zorbel::ObjectClass(context.Object()) == &OrvanSynchronizationContext::StaticClass())
        static_cast<OrvanSynchronizationContext*>(context.Object())->Exec();
}

ZORBEL_CLASS_BEGIN(WorkRequest, "OrvanEngine", "WorkRequest", CoreModuleImage)
    ZORBEL_FIELD(callback, zorbel::kPublic)
    ZORBEL_FIELD(state, zorbel::kPublic)
    ZORBEL_FIELD(m_WaitHandle, zorbel::kPublic)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanSynchronizationContext, "OrvanEngine", "OrvanSynchronizationContext", CoreModuleImage)
    ZORBEL_FIELD(m_AsyncWorkQueue, zorbel::kPrivate)
    ZORBEL_FIELD(m_MainThreadID, zorbel::kPrivate)
    ZORBEL_METHOD(Send, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Post, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CreateCopy, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Exec, zorbel::kPrivate)
    ZORBEL_METHOD(InitializeSynchronizationContext, zorbel::kPrivate)
    ZORBEL_METHOD(ExecuteTasks, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
