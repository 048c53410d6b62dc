#include "Managed/Engine/CoreModule/OrvanSynchronizationContext.h"

#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Monitor.h"

namespace Managed::OrvanEngine {

using System::Threading::Lock;
using System::Threading::ManualResetEvent;
using System::Threading::SendOrPostCallback;
using System::Threading::SynchronizationContext;

void WorkRequest::Invoke() {
    if (!m_WaitHandle) {
        callback->Invoke(state);
        return;
    }
    auto release = zorbel::Finally([&] { m_WaitHandle->Set(); });
    try {
        callback->Invoke(state);
    } catch (const zorbel::ManagedException& failure) {
        (*m_SendFailure)[0] = Ref<System::Object>::FromObject(failure.Get());
    }
}

void WorkRequestQueue::ctor(int32_t capacity) {
    System::Object::ctor();
    m_Items = System::Array<WorkRequest>::New(capacity > 0 ? capacity : 1);
    m_Head = 0;
    m_Count = 0;
}

void WorkRequestQueue::Enqueue(const WorkRequest& request) {
    const int32_t capacity = m_Items->get_Length();
    if (m_Count == capacity) {
        Ref<System::Array<WorkRequest>> grown = System::Array<WorkRequest>::New(capacity * 2);
        for (int32_t i = 0; i < m_Count; ++i) (*grown)[i] = (*m_Items)[(m_Head + i) % capacity];
        m_Items = grown;
        m_Head = 0;
    }
    (*m_Items)[(m_Head + m_Count) % m_Items->get_Length()] = request;
    ++m_Count;
}

WorkRequest WorkRequestQueue::Dequeue() {
    if (m_Count == 0) zorbel::RaiseNew("System", "InvalidOperationException", "Queue empty.");
    WorkRequest& slot = (*m_Items)[m_Head];
    WorkRequest request = slot;
    // The slot lets go of the callback and its state, so they can be collected.
    slot = WorkRequest{};
    m_Head = (m_Head + 1) % m_Items->get_Length();
    --m_Count;
    return request;
}

void WorkRequestQueue::EnqueueFirst(const WorkRequest& request) {
    Enqueue(request);
    // Rotate the new last entry round to the head.
    const int32_t capacity = m_Items->get_Length();
    m_Head = (m_Head + capacity - 1) % capacity;
    (*m_Items)[m_Head] = request;
    (*m_Items)[(m_Head + m_Count) % capacity] = WorkRequest{};
}

void OrvanSynchronizationContext::ctor(int32_t mainThreadID) {
    ctor(zorbel::New<Queue>(kInitialQueueCapacity), mainThreadID);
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
    WorkRequest request{};
    request.callback = callback;
    request.state = state;
    request.m_WaitHandle = zorbel::New<ManualResetEvent>(false);
    request.m_SendFailure = System::Array<Ref<System::Object>>::New(1);
    Ref<ManualResetEvent> waitHandle = request.m_WaitHandle;
    Ref<System::Array<Ref<System::Object>>> failure = request.m_SendFailure;
    auto closeEvent = zorbel::Finally([&] { waitHandle->Close(); });
    {
        Lock lock(m_AsyncWorkQueue);
        m_AsyncWorkQueue->Enqueue(request);
    }
    waitHandle->WaitOne();
    if (Ref<System::Object> raised = (*failure)[0]) zorbel::Raise(raised.Get());
}

void OrvanSynchronizationContext::Post(Ref<SendOrPostCallback> callback, Ref<System::Object> state) {
    WorkRequest request{};
    request.callback = callback;
    request.state = state;
    Lock lock(m_AsyncWorkQueue);
    m_AsyncWorkQueue->Enqueue(request);
}

Ref<SynchronizationContext> OrvanSynchronizationContext::CreateCopy() {
    return zorbel::New<OrvanSynchronizationContext>(m_AsyncWorkQueue, m_MainThreadID);
}

void OrvanSynchronizationContext::Exec() {
    int32_t count = 0;
    {
        // The frame's requests leave the queue together; they run outside the lock, so a callback that waits for a
        // thread which is itself posting cannot deadlock the main thread.
        Lock lock(m_AsyncWorkQueue);
        count = m_AsyncWorkQueue->get_Count();
        if (count == 0) return;
        if (!m_Batch || m_Batch->get_Length() < count) m_Batch = System::Array<WorkRequest>::New(count);
        for (int32_t i = 0; i < count; ++i) (*m_Batch)[i] = m_AsyncWorkQueue->Dequeue();
    }
    int32_t next = 0;
    auto requeueRest = zorbel::Finally([&] {
        // Only after a posted callback raised: the requests not yet run go back to the head, in order.
        if (next >= count) return;
        Lock lock(m_AsyncWorkQueue);
        for (int32_t i = count - 1; i >= next; --i) {
            m_AsyncWorkQueue->EnqueueFirst((*m_Batch)[i]);
            (*m_Batch)[i] = WorkRequest{};
        }
    });
    while (next < count) {
        WorkRequest request = (*m_Batch)[next];
        (*m_Batch)[next] = WorkRequest{};
        ++next;
        request.Invoke();
    }
}

void OrvanSynchronizationContext::InitializeSynchronizationContext() {
    if (SynchronizationContext::get_Current().Object()) return;
    int32_t mainThreadID = System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId();
    SynchronizationContext::SetSynchronizationContext(zorbel::New<OrvanSynchronizationContext>(mainThreadID));
}

void OrvanSynchronizationContext::ExecuteTasks() {
    Ref<SynchronizationContext> context = SynchronizationContext::get_Current();
    if (context.Object() && zorbel::ObjectClass(context.Object()) == &OrvanSynchronizationContext::StaticClass())
        static_cast<OrvanSynchronizationContext*>(context.Object())->Exec();
}

ZORBEL_STRUCT_BEGIN(WorkRequest, "OrvanEngine", "WorkRequest", CoreModuleImage)
    ZORBEL_FIELD(callback, zorbel::kPublic)
    ZORBEL_FIELD(state, zorbel::kPublic)
    ZORBEL_FIELD(m_WaitHandle, zorbel::kPublic)
    ZORBEL_FIELD(m_SendFailure, zorbel::kPrivate)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(WorkRequestQueue, "OrvanEngine", "WorkRequestQueue", CoreModuleImage)
    ZORBEL_FIELD(m_Items, zorbel::kPrivate)
    ZORBEL_FIELD(m_Head, zorbel::kPrivate)
    ZORBEL_FIELD(m_Count, zorbel::kPrivate)
    ZORBEL_METHOD(get_Count, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(OrvanSynchronizationContext, "OrvanEngine", "OrvanSynchronizationContext", CoreModuleImage)
    ZORBEL_FIELD(m_AsyncWorkQueue, zorbel::kPrivate)
    ZORBEL_FIELD(m_MainThreadID, zorbel::kPrivate)
    ZORBEL_FIELD(m_Batch, zorbel::kPrivate)
    ZORBEL_METHOD(Send, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Post, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(CreateCopy, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Exec, zorbel::kPrivate)
    ZORBEL_METHOD(InitializeSynchronizationContext, zorbel::kPrivate)
    ZORBEL_METHOD(ExecuteTasks, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
