#pragma once
// Functions run on behalf of objects at a later time: once after a delay or repeatedly at a rate,
// in chosen passes of the frame loop. Each call belongs to an object's instance ID; when the object
// is gone by the time the call is due, only the call's clean-up runs. Main thread only; callbacks
// may queue, cancel and destroy freely during a pass.
#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Objects/GameManager.h"

// Returns 1 when the clean-up may release the user data now.
using DelayedCall = int (*)(Object* object, void* userData);
using CleanupUserData = void (*)(void* userData);
using ShouldCancelCall = bool (*)(void* userData, void* matchData);

// Passes a call may run in.
enum DelayedCallMode : uint32_t
{
    kRunFixedFrameRate = 1,
    kRunDynamicFrameRate = 2,
    kRunStartupFrame = 4,
    kWaitForNextFrame = 8,
    kAfterLoadingCompleted = 16,
    kEndOfFrame = 32,
    kRunOnClearAll = 64,
};

class DelayedCallManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(DelayedCallManager)
public:
    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);
    ~DelayedCallManager() override;

    void CleanupBeforeDestroy() override;

    // A NaN delay, or a NaN repeat rate after the first call, leaves the call waiting forever.
    void CallDelayed(DelayedCall call, int32_t instanceID, void* userData, CleanupUserData cleanup, uint32_t mode, float delay,
        float repeatRate);
    // One pass: runs the due calls whose mode shares a bit with the mask.
    void Update(uint32_t mask);
    void CancelCallDelayed(int32_t instanceID, DelayedCall call, ShouldCancelCall match, void* matchData);
    void CancelCallDelayed2(int32_t instanceID, DelayedCall callA, DelayedCall callB);
    bool HasDelayedCall(int32_t instanceID, DelayedCall call, ShouldCancelCall match, void* matchData) const;
    // Runs the calls marked to run at teardown (when their object lives), then every clean-up.
    void ClearAll();
    size_t GetQueuedCallCount() const { return m_Queue.size() - (m_Running != m_Queue.end() ? 1 : 0); }

private:
    struct Callback
    {
        double time;
        int32_t frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall call;
        CleanupUserData cleanup;
        int32_t instanceID;
        uint32_t mode;
        int32_t timeStamp;

        bool operator<(const Callback& other) const { return time < other.time; }
    };
    using Queue = std::multiset<Callback, std::less<Callback>, stl_allocator<Callback>>;

    void CancelMatching(int32_t instanceID, DelayedCall callA, DelayedCall callB, ShouldCancelCall match, void* matchData);
    // Erases the record, first moving the pass's next position past it. Up to a few nodes are kept
    // for the next records queued: a coroutine that yields every frame re-queues without the heap.
    void Remove(Queue::iterator it);
    void ReleaseSpareNodes();
    // Whether a record due at the time, queued now, would sit exactly where the one at the position
    // is (next is its successor): after every earlier or equal time before it and before the later
    // time after it.
    bool FitsInPlaceOf(Queue::iterator position, Queue::iterator next, double time) const;
    // Only for changes that keep the record's place in the order.
    static Callback& Writable(Queue::iterator it) { return const_cast<Callback&>(*it); }

    static constexpr int kSpareNodeCount = 16;

    Queue m_Queue;
    Queue::node_type m_SpareNodes[kSpareNodeCount];
    int m_SpareNodeCount = 0;
    Queue::iterator m_NextIterator;
    // The one-shot record whose callback the pass is running. It counts as removed (every query and
    // pass skips it) but keeps its node in the tree until the callback returns, so that the call the
    // callback queues (a coroutine's next resumption) can take its place without a tree update when
    // the order allows. The queue's end when there is none.
    Queue::iterator m_Running;
    // The running record's successor, kept through removals; the running record itself (unknown)
    // once a record may have been inserted after it: by a repeating call re-queued in a pass run
    // from inside the callback, or by a load in the lookup of the running record's object.
    Queue::iterator m_RunningNext;
    // The record whose object the pass is looking up (a lookup may load objects, which may queue and
    // cancel calls); the queue's end once it is removed.
    Queue::iterator m_LookingUp;
    // Counts inserts and removals, so the pass knows whether a lookup changed the queue.
    uint32_t m_ChangeCount = 0;
    int32_t m_TimeStamp = 0;
};

// Global manager 8; null before the global managers exist.
DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();
