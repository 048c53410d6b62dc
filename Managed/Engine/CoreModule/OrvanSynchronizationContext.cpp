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

// Ring positions wrap by comparison: the capacity is not a power of two, and a division would cost more than the
// rest of a post.
static int32_t WorkRequestRingIndex(int32_t position, int32_t capacity) {
    return position >= capacity ? position - capacity : position;
}

WorkRequest& WorkRequestQueue::EnqueueEmpty() {
    const int32_t capacity = m_Items->get_Length();
    if (m_Count == capacity) {
        Ref<System::Array<WorkRequest>> grown = System::Array<WorkRequest>::New(capacity * 2);
        for (int32_t i = 0; i < m_Count; ++i) (*grown)[i] = (*m_Items)[WorkRequestRingIndex(m_Head + i, capacity)];
        m_Items = grown;
        m_Head = 0;
    }
    WorkRequest& slot = (*m_Items)[WorkRequestRingIndex(m_Head + m_Count, m_Items->get_Length())];
    ++m_Count;
    return slot;
}

void WorkRequestQueue::Enqueue(const WorkRequest& request) { EnqueueEmpty() = request; }

Ref<System::Array<WorkRequest>> WorkRequestQueue::TakeAll(Ref<System::Array<WorkRequest>> emptyRing, int32_t& head) {
    Ref<System::Array<WorkRequest>> taken = m_Items;
    // The spare ring is used when it is as large as the one taken, so a queue that grew keeps its size.
    m_Items = emptyRing && emptyRing->get_Length() >= taken->get_Length()
                  ? emptyRing
                  : System::Array<WorkRequest>::New(taken->get_Length());
    head = m_Head;
    m_Head = 0;
    m_Count = 0;
    return taken;
}

void WorkRequestQueue::EnqueueFirst(const WorkRequest& request) {
    Enqueue(request);
    // Rotate the new last entry round to the head.
    const int32_t capacity = m_Items->get_Length();
    m_Head = WorkRequestRingIndex(m_Head + capacity - 1, capacity);
    (*m_Items)[m_Head] = request;
    (*m_Items)[WorkRequestRingIndex(m_Head + m_Count, capacity)] = WorkRequest{};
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
    Lock lock(m_AsyncWorkQueue);
    // Filled in place: the request is two references, not worth a copy through the stack.
    WorkRequest& request = m_AsyncWorkQueue->EnqueueEmpty();
    request.callback = callback;
    request.state = state;
}

Ref<SynchronizationContext> OrvanSynchronizationContext::CreateCopy() {
    return zorbel::New<OrvanSynchronizationContext>(m_AsyncWorkQueue, m_MainThreadID);
}

void OrvanSynchronizationContext::Exec() {
    Ref<Queue> queue = m_AsyncWorkQueue;
    Ref<System::Array<WorkRequest>> batch;
    int32_t head = 0;
    int32_t count = 0;
    {
        // The frame's requests leave the queue together, by trading its ring for an empty one; they run outside the
        // lock, so a callback that waits for a thread which is itself posting cannot deadlock the main thread.
        Lock lock(queue);
        count = queue->get_Count();
        if (count == 0) return;
        batch = queue->TakeAll(m_Batch, head);
    }
    // A callback that runs ExecuteTasks itself must not get this ring as its spare.
    m_Batch = nullptr;
    const int32_t capacity = batch->get_Length();
    int32_t next = 0;
    auto keepRing = zorbel::Finally([&] {
        // Only after a posted callback raised: the requests not yet run go back to the head, in order.
        if (next < count) {
            Lock lock(queue);
            for (int32_t i = count - 1; i >= next; --i) {
                WorkRequest& slot = (*batch)[WorkRequestRingIndex(head + i, capacity)];
                queue->EnqueueFirst(slot);
                slot = WorkRequest{};
            }
        }
        // Every slot is empty again: the ring is the queue's next one.
        m_Batch = batch;
    });
    while (next < count) {
        WorkRequest& slot = (*batch)[WorkRequestRingIndex(head + next, capacity)];
        WorkRequest request = slot;
        slot = WorkRequest{};   // lets go of the callback and its state, so they can be collected
        ++next;
        if (request.m_WaitHandle.Object())
            request.Invoke();
        else
            request.callback->Invoke(request.state);   // posted: nobody waits for it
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
