// The main thread's synchronization context: work posted from any thread runs on the main thread when the frame
// loop calls ExecuteTasks.
#pragma once
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Monitor.h"
#include "Zorbel/Corlib/Threading.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

// One queued callback; a sender waiting for it holds the wait handle and, beside it, the slot its failure goes to.
struct WorkRequest {
    ZORBEL_STRUCT(WorkRequest)
    Ref<System::Threading::SendOrPostCallback> callback;
    Ref<System::Object> state;
    Ref<System::Threading::ManualResetEvent> m_WaitHandle;
    Ref<System::Array<Ref<System::Object>>> m_SendFailure;
    // The sender is released in every case; its callback's exception is handed to it instead of the frame loop.
    void Invoke();
};

// A first-in first-out ring of requests that grows by doubling; also the lock that guards it.
class WorkRequestQueue final : public System::Object {
    ZORBEL_CLASS(WorkRequestQueue, System::Object)
    void ctor(int32_t capacity);
    int32_t get_Count() { return m_Count; }
    void Enqueue(const WorkRequest& request);
    // Appends an empty request and returns its slot, valid until the queue changes again.
    WorkRequest& EnqueueEmpty() {
        if (WorkRequest* slot = EnqueueEmptyInRoom()) return *slot;
        return EnqueueGrown();
    }
    // The same without growing: null when the ring is full.
    WorkRequest* EnqueueEmptyInRoom() {
        System::Array<WorkRequest>* items = m_Items.Get();
        const int32_t capacity = items->Length();
        if (m_Count == capacity) return nullptr;
        // Wraps by comparison: the capacity is not a power of two, and a division would cost more than the rest of
        // a post.
        int32_t at = m_Head + m_Count;
        if (at >= capacity) at -= capacity;
        ++m_Count;
        return &items->Data()[at];
    }
    // When the queue holds just one request and nobody waits for it, hands over its callback and state and empties
    // the queue in place, clearing the slot so they can be collected; else false.
    bool TakeLonePosted(Ref<System::Threading::SendOrPostCallback>& callback, Ref<System::Object>& state) {
        WorkRequest& first = m_Items.Get()->Data()[m_Head];
        if (m_Count != 1 || first.m_WaitHandle.Object()) return false;
        callback = first.callback;
        state = first.state;
        first.callback = nullptr;
        first.state = nullptr;
        m_Head = 0;
        m_Count = 0;
        return true;
    }
    // Puts a request back at the head, ahead of everything queued.
    void EnqueueFirst(const WorkRequest& request);
    // Hands over the ring with every queued request, which sit from `head` on, and goes on with the given empty ring,
    // or a new one where that is missing or smaller.
    Ref<System::Array<WorkRequest>> TakeAll(Ref<System::Array<WorkRequest>> emptyRing, int32_t& head) {
        Ref<System::Array<WorkRequest>> taken = m_Items;
        // The spare ring is used when it is as large as the one taken, so a queue that grew keeps its size.
        m_Items = emptyRing && emptyRing->Length() >= taken->Length() ? emptyRing : NewRingLike(taken);
        head = m_Head;
        m_Head = 0;
        m_Count = 0;
        return taken;
    }

    Ref<System::Array<WorkRequest>> m_Items;
    int32_t m_Head;
    int32_t m_Count;

private:
    WorkRequest& EnqueueGrown();   // EnqueueEmpty on a full ring: doubles it first
    static Ref<System::Array<WorkRequest>> NewRingLike(Ref<System::Array<WorkRequest>> ring);
};

class OrvanSynchronizationContext final : public System::Threading::SynchronizationContext {
    ZORBEL_CLASS(OrvanSynchronizationContext, System::Threading::SynchronizationContext)
    using Queue = WorkRequestQueue;
    static constexpr int32_t kInitialQueueCapacity = 20;

    void ctor(int32_t mainThreadID);
    // Copies share the queue and the main thread's identifier.
    void ctor(Ref<Queue> queue, int32_t mainThreadID);
    // On the main thread the callback runs at once; elsewhere the caller waits for the main thread's next Exec and
    // gets the callback's exception raised again.
    void Send(Ref<System::Threading::SendOrPostCallback> callback, Ref<System::Object> state) override;
    void Post(Ref<System::Threading::SendOrPostCallback> callback, Ref<System::Object> state) override;
    Ref<System::Threading::SynchronizationContext> CreateCopy() override;
    // Runs the requests queued when it starts, never under the lock; later ones wait for the next call. A posted
    // callback's exception ends the run and the requests after it stay queued.
    void Exec();
    static void InitializeSynchronizationContext();
    static void ExecuteTasks();

    Ref<Queue> m_AsyncWorkQueue;
    int32_t m_MainThreadID;
    // The ring the last Exec ran, emptied, which the next Exec gives the queue in exchange for the full one; so a
    // frame allocates nothing once the queue stopped growing. Main thread only.
    Ref<System::Array<WorkRequest>> m_Batch;
    // Every post and every frame lock the queue: its monitor record is kept here.
    System::Threading::MonitorRecordHint m_QueueMonitor;
};

}  // namespace Managed::OrvanEngine
