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

// Ring positions wrap by comparison, as in EnqueueEmpty.
static int32_t WorkRequestRingIndex(int32_t position, int32_t capacity) {
    return position >= capacity ? position - capacity : position;
}

WorkRequest& WorkRequestQueue::EnqueueGrown() {
    const int32_t capacity = m_Items->get_Length();
    Ref<System::Array<WorkRequest>> grown = System::Array<WorkRequest>::New(capacity * 2);
    for (int32_t i = 0; i < m_Count; ++i) (*grown)[i] = (*m_Items)[WorkRequestRingIndex(m_Head + i, capacity)];
    m_Items = grown;
    m_Head = 0;
    return EnqueueEmpty();
}

Ref<System::Array<WorkRequest>> WorkRequestQueue::NewRingLike(Ref<System::Array<WorkRequest>> ring) {
    return System::Array<WorkRequest>::New(ring->get_Length());
}

void WorkRequestQueue::Enqueue(const WorkRequest& request) { EnqueueEmpty() = request; }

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
    WorkRequestQueue* const queue = m_AsyncWorkQueue.Get();
    Lock lock(m_AsyncWorkQueue, m_QueueMonitor);
    // Filled in place: the request is two references, not worth a copy through the stack.
    WorkRequest& request = queue->EnqueueEmpty();
    request.callback = callback;
    request.state = state;
}

Ref<SynchronizationContext> OrvanSynchronizationContext::CreateCopy() {
    return zorbel::New<OrvanSynchronizationContext>(m_AsyncWorkQueue, m_MainThreadID);
}

// After a posted callback raised: the `left` requests of the batch not yet run, from ring position `index` on, go back
// to the queue's head in order, and the emptied ring is the next spare.
[[gnu::noinline]] static void ReturnUnrunWorkRequests(OrvanSynchronizationContext* context, WorkRequestQueue* queue,
                                                      Ref<System::Array<WorkRequest>> batch, int32_t index,
                                                      int32_t left) {
    const int32_t capacity = batch->get_Length();
    {
        Lock lock{Ref<WorkRequestQueue>(queue)};
        for (int32_t i = left - 1; i >= 0; --i) {
            WorkRequest& slot = (*batch)[WorkRequestRingIndex(index + i, capacity)];
            queue->EnqueueFirst(slot);
            slot = WorkRequest{};
        }
    }
    context->m_Batch = batch;
}

// A request a sender waits for: rare next to posts, so kept out of the frame's loop.
[[gnu::noinline]] static void RunSentWorkRequest(WorkRequest& slot) {
    WorkRequest request = slot;
    slot = WorkRequest{};
    request.Invoke();
}

// Runs the `left` requests of a batch from ring position `index` on.
[[gnu::noinline]] static void RunWorkRequests(OrvanSynchronizationContext* context, WorkRequestQueue* queue,
                                              Ref<System::Array<WorkRequest>> batch, int32_t index, int32_t left) {
    WorkRequest* const slots = batch.Get()->Data();
    const int32_t capacity = batch.Get()->Length();
    try {
        do {
            WorkRequest& slot = slots[index];
            if (++index == capacity) index = 0;
            --left;
            // Each slot is cleared before its call, letting go of the callback and its state so they can be collected.
            if (slot.m_WaitHandle.Object()) {
                RunSentWorkRequest(slot);
            } else {
                // Posted: nobody waits for it, and its other two fields are empty already.
                Ref<SendOrPostCallback> callback = slot.callback;
                Ref<System::Object> state = slot.state;
                slot.callback = nullptr;
                slot.state = nullptr;
                callback->Invoke(state);
            }
        } while (left > 0);
    } catch (...) {
        ReturnUnrunWorkRequests(context, queue, batch, index, left);
        throw;
    }
}

// A frame's batch other than one posted request, taken under the queue's lock to run after it.
struct WorkRequestBatch {
    Ref<System::Array<WorkRequest>> ring;
    int32_t index;   // ring position of the first request
    int32_t count;
};

// Under the queue's lock: trades the queue's ring, with its `count` requests, for the spare one.
[[gnu::noinline]] static void TakeWorkRequestBatch(OrvanSynchronizationContext* context, WorkRequestQueue* queue,
                                                   int32_t count, WorkRequestBatch& batch) {
    batch.ring = queue->TakeAll(context->m_Batch, batch.index);
    batch.count = count;
}

[[gnu::noinline]] static void RunWorkRequestBatch(OrvanSynchronizationContext* context, WorkRequestQueue* queue,
                                                  WorkRequestBatch& batch) {
    // A callback that runs ExecuteTasks itself must not get this ring as its spare while requests wait in it.
    context->m_Batch = nullptr;
    RunWorkRequests(context, queue, batch.ring, batch.index, batch.count);
    // Every slot is empty again: the ring is the queue's next one.
    context->m_Batch = batch.ring;
}

void OrvanSynchronizationContext::Exec() {
    WorkRequestQueue* const queue = m_AsyncWorkQueue.Get();
    Ref<SendOrPostCallback> callback;
    Ref<System::Object> state;
    // Stays empty for the usual frame, so only the frame that has one keeps its batch's state past the lock.
    WorkRequestBatch batch;
    {
        // The frame's requests leave the queue before they run outside the lock, so a callback that waits for a
        // thread which is itself posting cannot deadlock the main thread.
        Lock lock(m_AsyncWorkQueue, m_QueueMonitor);
        const int32_t count = queue->m_Count;
        if (count == 0) return;
        WorkRequest& first = queue->m_Items.Get()->Data()[queue->m_Head];
        if (count == 1 && !first.m_WaitHandle.Object()) [[likely]] {
            // The usual frame, one posted request, takes just that request and leaves the queue its ring. Its slot
            // is cleared, letting go of the callback and its state so they can be collected.
            callback = first.callback;
            state = first.state;
            first.callback = nullptr;
            first.state = nullptr;
            queue->m_Head = 0;
            queue->m_Count = 0;
        } else {
            TakeWorkRequestBatch(this, queue, count, batch);
        }
    }
    if (!batch.ring.Object()) [[likely]] {
        callback->Invoke(state);
        return;
    }
    RunWorkRequestBatch(this, queue, batch);
}

void OrvanSynchronizationContext::InitializeSynchronizationContext() {
    if (SynchronizationContext::get_Current().Object()) return;
    int32_t mainThreadID = System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId();
    SynchronizationContext::SetSynchronizationContext(zorbel::New<OrvanSynchronizationContext>(mainThreadID));
}

void OrvanSynchronizationContext::ExecuteTasks() {
    static const zorbel::Class* const ownClass = &OrvanSynchronizationContext::StaticClass();
    System::Object* context = SynchronizationContext::get_Current().Object();
    if (context && context->klass_ == ownClass)
        static_cast<OrvanSynchronizationContext*>(context)->Exec();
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
