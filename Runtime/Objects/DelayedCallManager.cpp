#include "Runtime/Objects/DelayedCallManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/ScriptingHost.h"

ORVAN_IMPLEMENT_CLASS(DelayedCallManager, nullptr, nullptr, nullptr)

namespace
{
// Each reads the clock passed in, fetched once by the caller; without a clock every reading is 0.
double FixedTime(const GameClock* clock)
{
    return clock ? clock->GetFixedTime() : 0.0;
}
double FrameTime(const GameClock* clock)
{
    return clock ? clock->GetFrameTime() : 0.0;
}
double CurrentTime(const GameClock* clock)
{
    return clock ? clock->GetCurrentTime() : 0.0;
}
int32_t FrameCount(const GameClock* clock)
{
    return clock ? clock->GetFrameCount() : 0;
}
// A NaN (a NaN delay or repeat rate) compares false with every time, which would break the queue's
// order and stop each pass at its record: such a call waits forever instead.
double DueTime(double time)
{
    return std::isnan(time) ? std::numeric_limits<double>::infinity() : time;
}
}

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Queue(std::less<Callback>(), stl_allocator<Callback>(kMemManager))
    , m_NextIterator(m_Queue.end())
    , m_Running(m_Queue.end())
    , m_RunningNext(m_Queue.end())
    , m_LookingUp(m_Queue.end())
{
}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::CleanupBeforeDestroy()
{
    ClearAll();
    ReleaseSpareNodes();
    GlobalGameManager::CleanupBeforeDestroy();
}

void DelayedCallManager::CallDelayed(DelayedCall call, int32_t instanceID, void* userData, CleanupUserData cleanup, uint32_t mode,
    float delay, float repeatRate)
{
    const GameClock* clock = GetGameClock();
    double base;
    if ((mode & kRunFixedFrameRate) && (mode & kRunDynamicFrameRate))
        base = std::min(FixedTime(clock), FrameTime(clock));
    else if (mode & kRunFixedFrameRate)
        base = FixedTime(clock);
    else if (mode & kRunDynamicFrameRate)
        base = FrameTime(clock);
    else
        base = CurrentTime(clock);

    const double time = DueTime(static_cast<double>(delay) + base);
    // Written straight into the record's final storage: a copy through the stack would reload the
    // freshly written fields in wider pieces than they were stored.
    const auto fill = [&](Callback& record) {
        record.time = time;
        record.frame = (mode & kWaitForNextFrame) ? FrameCount(clock) + 1 : -1;
        record.repeatRate = repeatRate;
        record.repeat = repeatRate != 0.0f;
        record.userData = userData;
        record.call = call;
        record.cleanup = cleanup;
        record.instanceID = instanceID;
        record.mode = mode;
        record.timeStamp = m_TimeStamp;
    };
    // A time from the running record's own up to its successor's always fits its place, so a record
    // queued while it runs never lands straight after it and its successor stays as it was.
    if (m_Running != m_Queue.end())
    {
        const Queue::iterator next = m_RunningNext != m_Running ? m_RunningNext : std::next(m_Running);
        if (FitsInPlaceOf(m_Running, next, time))
        {
            fill(Writable(m_Running));
            m_Running = m_Queue.end();
            return;
        }
    }
    ++m_ChangeCount;
    // A record due no earlier than the last one goes straight to the end, without a search; ties
    // still land after the equal times already queued. A node kept from an earlier removal spares
    // the heap.
    if (m_SpareNodeCount > 0)
    {
        Queue::node_type& node = m_SpareNodes[--m_SpareNodeCount];
        fill(node.value());
        m_Queue.insert(m_Queue.end(), std::move(node));
        return;
    }
    Callback record;
    fill(record);
    m_Queue.insert(m_Queue.end(), record);
}

inline bool DelayedCallManager::FitsInPlaceOf(Queue::iterator position, Queue::iterator next, double time) const
{
    if (next != m_Queue.end() && !(time < next->time))
        return false;
    // Every record before the position is due no later than it.
    return time >= position->time || position == m_Queue.begin() || std::prev(position)->time <= time;
}

void DelayedCallManager::Remove(Queue::iterator it)
{
    if (it == m_NextIterator)
        ++m_NextIterator;
    if (it == m_RunningNext)
        ++m_RunningNext;
    if (it == m_LookingUp)
        m_LookingUp = m_Queue.end();
    ++m_ChangeCount;
    if (m_SpareNodeCount == kSpareNodeCount)
    {
        m_Queue.erase(it);
        return;
    }
    m_SpareNodes[m_SpareNodeCount++] = m_Queue.extract(it);
}

void DelayedCallManager::ReleaseSpareNodes()
{
    while (m_SpareNodeCount > 0)
        m_SpareNodes[--m_SpareNodeCount] = Queue::node_type();
}

void DelayedCallManager::Update(uint32_t mask)
{
    ScriptingTempMemScope managedTempMemory;
    const GameClock* clock = GetGameClock();
    const double now = CurrentTime(clock);
    const int32_t frame = FrameCount(clock);
    ++m_TimeStamp;

    Queue::iterator it = m_Queue.begin();
    while (it != m_Queue.end() && it->time <= now)
    {
        m_NextIterator = std::next(it);
        const uint32_t changesBefore = m_ChangeCount;
        const Callback& record = *it;
        if ((record.mode & mask) == 0 || record.timeStamp == m_TimeStamp || frame < record.frame || it == m_Running)
        {
            it = m_NextIterator;
            continue;
        }

        m_LookingUp = it;
        Object* object = InstanceIdToObject(record.instanceID);
        if (m_ChangeCount != changesBefore && m_LookingUp != it)
        {
            // Loading the object cancelled the record, and its clean-up has run.
            it = m_NextIterator;
            continue;
        }
        const DelayedCall call = record.call;
        void* const userData = record.userData;
        const CleanupUserData cleanup = record.cleanup;
        if (object == nullptr)
        {
            Remove(it);
            if (cleanup)
                cleanup(userData);
        }
        else if (record.repeat)
        {
            const double time = DueTime(record.time + static_cast<double>(record.repeatRate));
            const int32_t notBefore = (record.mode & kWaitForNextFrame) ? FrameCount(GetGameClock()) + 1 : record.frame;
            if (FitsInPlaceOf(it, std::next(it), time))
            {
                Callback& again = Writable(it);
                again.time = time;
                again.frame = notBefore;
            }
            else
            {
                // The next position is already past the record.
                m_RunningNext = m_Running;
                ++m_ChangeCount;
                Queue::node_type again = m_Queue.extract(it);
                again.value().time = time;
                again.value().frame = notBefore;
                m_Queue.insert(m_Queue.end(), std::move(again));
            }
            call(object, userData);
        }
        else if (m_Running == m_Queue.end())
        {
            m_Running = it;
            // The lookup may have loaded objects that queued or cancelled calls of their own.
            m_RunningNext = m_ChangeCount == changesBefore ? m_NextIterator : it;
            const int result = call(object, userData);
            if (m_Running != m_Queue.end())
            {
                const Queue::iterator finished = m_Running;
                m_Running = m_Queue.end();
                Remove(finished);
            }
            if (cleanup && result == 1)
                cleanup(userData);
        }
        else
        {
            // A pass started from inside another record's callback: that record keeps the place.
            Remove(it);
            const int result = call(object, userData);
            if (cleanup && result == 1)
                cleanup(userData);
        }
        it = m_NextIterator;
    }
    m_NextIterator = m_Queue.end();
}

void DelayedCallManager::CancelMatching(int32_t instanceID, DelayedCall callA, DelayedCall callB, ShouldCancelCall match, void* matchData)
{
    // Every matching record leaves the queue before any clean-up runs, so clean-ups may change the
    // queue freely.
    dynamic_array<Callback> cancelled(kMemTempAlloc);
    for (Queue::iterator it = m_Queue.begin(); it != m_Queue.end();)
    {
        Queue::iterator current = it++;
        if (current == m_Running || current->instanceID != instanceID || (current->call != callA && current->call != callB))
            continue;
        if (match != nullptr && !match(current->userData, matchData))
            continue;
        cancelled.push_back(*current);
        Remove(current);
    }
    for (const Callback& callback : cancelled)
        if (callback.cleanup)
            callback.cleanup(callback.userData);
}

void DelayedCallManager::CancelCallDelayed(int32_t instanceID, DelayedCall call, ShouldCancelCall match, void* matchData)
{
    CancelMatching(instanceID, call, call, match, matchData);
}

void DelayedCallManager::CancelCallDelayed2(int32_t instanceID, DelayedCall callA, DelayedCall callB)
{
    CancelMatching(instanceID, callA, callB, nullptr, nullptr);
}

bool DelayedCallManager::HasDelayedCall(int32_t instanceID, DelayedCall call, ShouldCancelCall match, void* matchData) const
{
    for (Queue::const_iterator it = m_Queue.begin(); it != m_Queue.end(); ++it)
    {
        const Callback& callback = *it;
        if (it != m_Running && callback.instanceID == instanceID && callback.call == call && (match == nullptr || match(callback.userData, matchData)))
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Each record leaves the queue before its call and clean-up run, so a callback that cancels or
    // queues calls never touches the record being cleared.
    while (!m_Queue.empty())
    {
        if (m_Queue.begin() == m_Running)
        {
            // The running callback cleared the queue: its pass still holds the record's clean-up.
            m_Running = m_Queue.end();
            Remove(m_Queue.begin());
            continue;
        }
        const Callback callback = *m_Queue.begin();
        Remove(m_Queue.begin());
        if (callback.mode & kRunOnClearAll)
        {
            if (Object* object = InstanceIdToObject(callback.instanceID))
                callback.call(object, callback.userData);
        }
        if (callback.cleanup)
            callback.cleanup(callback.userData);
    }
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetGlobalManager(kDelayedCallManagerIndex));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}
