#include "Managed/Engine/CoreModule/OrvanSynchronizationContext.h"

#include <atomic>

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

// The class, known from the first context made: before that no thread's context can be one. Kept here rather than
// asked for, which spares every frame a guard check.
constinit static std::atomic<const zorbel::Class*> g_orvanContextClass{nullptr};

void OrvanSynchronizationContext::ctor(Ref<Queue> queue, int32_t mainThreadID) {
    g_orvanContextClass.store(&StaticClass(), std::memory_order_relaxed);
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

// A post that found the lock taken elsewhere or the ring full: in a block, which adopts a hold taken already.
[[gnu::noinline]] static void PostInBlock(OrvanSynchronizationContext* context, Lock::Hold hold,
                                          Ref<SendOrPostCallback> callback, Ref<System::Object> state) {
    Lock lock(context->m_AsyncWorkQueue, context->m_QueueMonitor, hold);
    // Filled in place: the request is two references, not worth a copy through the stack.
    WorkRequest& request = context->m_AsyncWorkQueue->EnqueueEmpty();
    request.callback = callback;
    request.state = state;
}

// A post with room in the ring, under a hold that cannot throw: the request written in place, then the hold left.
// False, the hold still taken, when the ring must grow (which allocates).
template<class Leave>
[[gnu::always_inline]] static inline bool PostInRoom(WorkRequestQueue* queue, const Ref<SendOrPostCallback>& callback,
                                                     const Ref<System::Object>& state, Leave leave) {
    WorkRequest* request = queue->EnqueueEmptyInRoom();
    if (request == nullptr) [[unlikely]]
        return false;
    request->callback = callback;
    request->state = state;
    leave();
    return true;
}

void OrvanSynchronizationContext::Post(Ref<SendOrPostCallback> callback, Ref<System::Object> state) {
    WorkRequestQueue* const queue = m_AsyncWorkQueue.Get();
    // On the thread that runs the frames, while no other thread took the queue's lock since the last frame.
    if (System::Threading::MonitorLockWords* biased = Lock::TakeBiased(queue, m_QueueMonitor)) [[likely]] {
        if (PostInRoom(queue, callback, state, [biased] { Lock::LeaveBiased(biased); })) [[likely]]
            return;
        // Growing allocates: not in a bias hold.
        Lock::LeaveBiased(biased);
        PostInBlock(this, Lock::Hold{nullptr, 0}, callback, state);
        return;
    }
    // The usual post cannot throw between taking and leaving the lock, so it holds it without a block.
    const Lock::Hold hold = Lock::TakeInline(queue, m_QueueMonitor);
    if (hold.words && PostInRoom(queue, callback, state, [&] { Lock::LeaveInline(m_AsyncWorkQueue, hold); })) [[likely]]
        return;
    PostInBlock(this, hold, callback, state);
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

// Any frame but an empty one or one posted request, or one that found the lock taken elsewhere: in a block, which
// adopts a hold taken already.
[[gnu::noinline]] static void ExecInBlock(OrvanSynchronizationContext* context, Lock::Hold hold) {
    WorkRequestQueue* const queue = context->m_AsyncWorkQueue.Get();
    Ref<SendOrPostCallback> callback;
    Ref<System::Object> state;
    Ref<System::Array<WorkRequest>> batch;
    int32_t index = 0;   // ring position of the first request
    int32_t count = 0;
    {
        // The frame's requests leave the queue before they run outside the lock, so a callback that waits for a
        // thread which is itself posting cannot deadlock the main thread.
        Lock lock(context->m_AsyncWorkQueue, context->m_QueueMonitor, hold);
        count = queue->m_Count;
        if (count == 0) return;
        // Any other batch goes together, by trading the queue's ring for the spare one.
        if (!queue->TakeLonePosted(callback, state)) batch = queue->TakeAll(context->m_Batch, index);
    }
    if (!batch.Object()) {
        callback->Invoke(state);
        return;
    }
    // A callback that runs ExecuteTasks itself must not get this ring as its spare while requests wait in it.
    context->m_Batch = nullptr;
    RunWorkRequests(context, queue, batch, index, count);
    // Every slot is empty again: the ring is the queue's next one.
    context->m_Batch = batch;
}

// The usual frame, empty or one posted request, under a hold that cannot throw: the hold is left before the request
// runs. False, the hold still taken, when the frame needs the block's path.
template<class Leave>
[[gnu::always_inline]] static inline bool RunCommonFrame(WorkRequestQueue* queue, Leave leave) {
    if (queue->m_Count == 0) {
        leave();
        return true;
    }
    Ref<SendOrPostCallback> callback;
    Ref<System::Object> state;
    if (!queue->TakeLonePosted(callback, state)) [[unlikely]]
        return false;
    leave();
    callback->Invoke(state);
    return true;
}

void OrvanSynchronizationContext::Exec() {
    WorkRequestQueue* const queue = m_AsyncWorkQueue.Get();
    // The usual frame leaves the queue its ring.
    if (System::Threading::MonitorLockWords* biased = Lock::TakeBiased(queue, m_QueueMonitor)) [[likely]] {
        if (RunCommonFrame(queue, [biased] { Lock::LeaveBiased(biased); })) [[likely]]
            return;
        Lock::LeaveBiased(biased);
        ExecInBlock(this, Lock::Hold{nullptr, 0});
        return;
    }
    const Lock::Hold hold = Lock::TakeInline(queue, m_QueueMonitor);
    if (hold.words) [[likely]] {
        // The frames' thread posts and runs most requests: until another thread takes the lock, it may hold the
        // queue's lock through the bias.
        Lock::BiasToHolder(hold.words);
        if (RunCommonFrame(queue, [&] { Lock::LeaveInline(m_AsyncWorkQueue, hold); })) [[likely]]
            return;
    }
    ExecInBlock(this, hold);
}

void OrvanSynchronizationContext::InitializeSynchronizationContext() {
    if (SynchronizationContext::get_Current().Object()) return;
    int32_t mainThreadID = System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId();
    SynchronizationContext::SetSynchronizationContext(zorbel::New<OrvanSynchronizationContext>(mainThreadID));
}

void OrvanSynchronizationContext::ExecuteTasks() {
    System::Object* context = SynchronizationContext::get_Current().Object();
    if (context && context->klass_ == g_orvanContextClass.load(std::memory_order_relaxed))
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
