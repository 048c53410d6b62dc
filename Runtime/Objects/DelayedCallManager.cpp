#include "Runtime/Objects/DelayedCallManager.h"

#include <algorithm>
#include <iterator>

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
}

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Queue(std::less<Callback>(), stl_allocator<Callback>(kMemManager))
    , m_NextIterator(m_Queue.end())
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

    Callback callback;
    callback.time = static_cast<double>(delay) + base;
    callback.frame = (mode & kWaitForNextFrame) ? FrameCount(clock) + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0f;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.instanceID = instanceID;
    callback.mode = mode;
    callback.timeStamp = m_TimeStamp;
    Insert(callback);
}

void DelayedCallManager::Insert(const Callback& callback)
{
    if (m_SpareNodeCount == 0)
    {
        m_Queue.insert(callback);
        return;
    }
    Queue::node_type node = std::move(m_SpareNodes[--m_SpareNodeCount]);
    node.value() = callback;
    m_Queue.insert(std::move(node));
}

void DelayedCallManager::Remove(Queue::iterator it)
{
    if (it == m_NextIterator)
        ++m_NextIterator;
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
        const Callback callback = *it;
        if ((callback.mode & mask) == 0 || callback.timeStamp == m_TimeStamp || frame < callback.frame)
        {
            it = m_NextIterator;
            continue;
        }

        Object* object = InstanceIdToObject(callback.instanceID);
        if (object == nullptr)
        {
            Remove(it);
            if (callback.cleanup)
                callback.cleanup(callback.userData);
        }
        else if (callback.repeat)
        {
            Callback again = callback;
            again.time += static_cast<double>(callback.repeatRate);
            if (callback.mode & kWaitForNextFrame)
                again.frame = FrameCount(GetGameClock()) + 1;
            Remove(it);
            Insert(again);
            callback.call(object, callback.userData);
        }
        else
        {
            Remove(it);
            int result = callback.call(object, callback.userData);
            if (callback.cleanup && result == 1)
                callback.cleanup(callback.userData);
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
        if (current->instanceID != instanceID || (current->call != callA && current->call != callB))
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
    for (const Callback& callback : m_Queue)
        if (callback.instanceID == instanceID && callback.call == call && (match == nullptr || match(callback.userData, matchData)))
            return true;
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Each record leaves the queue before its call and clean-up run, so a callback that cancels or
    // queues calls never touches the record being cleared.
    while (!m_Queue.empty())
    {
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
