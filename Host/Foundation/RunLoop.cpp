#include "Host/Foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace host::foundation
{
RunLoop::RunLoop(darwin::Clock& clock) : m_Clock(clock)
{
}

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::Main()
{
    static RunLoop loop(darwin::HostClock());
    return loop;
}

void RunLoop::SetPacing(Pacing pacing)
{
    std::lock_guard lock(m_Mutex);
    m_Pacing = pacing;
    m_PaceAnchored = false;
}

Pacing RunLoop::GetPacing() const
{
    std::lock_guard lock(m_Mutex);
    return m_Pacing;
}

bool RunLoop::ModeServes(const std::string& itemMode, const std::string& runMode)
{
    const std::string& mode = runMode == kCommonRunLoopModes ? kDefaultRunLoopMode : runMode;
    if (itemMode == mode)
        return true;
    return itemMode == kCommonRunLoopModes && (mode == kDefaultRunLoopMode || mode == kTrackingRunLoopMode);
}

RunLoop::ServedModes RunLoop::ModesServedByName(const std::string& runMode)
{
    const std::string& mode = runMode == kCommonRunLoopModes ? kDefaultRunLoopMode : runMode;
    return {&mode, mode == kDefaultRunLoopMode || mode == kTrackingRunLoopMode};
}

namespace
{
// Negative and NaN delays mean "as soon as possible"; a NaN due time would break the ordering.
double SanitizedDelay(double delay)
{
    return delay >= 0.0 ? delay : 0.0;
}
}

RunLoop::TimerId RunLoop::AddTimer(double interval, bool repeats, Callback callback, const std::string& mode)
{
    interval = SanitizedDelay(interval);
    std::lock_guard lock(m_Mutex);
    TimerId id = m_NextTimerId++;
    // A repeating timer needs a positive period, or it would be due forever.
    double period = repeats ? std::max(interval, 1e-4) : interval;
    m_Timed.emplace(TimedKey{m_Clock.Uptime() + interval, m_NextSequence++},
                    TimedItem{id, nullptr, std::move(callback), period, repeats, mode});
    return id;
}

bool RunLoop::InvalidateTimer(TimerId timer)
{
    std::lock_guard lock(m_Mutex);
    for (auto it = m_Timed.begin(); it != m_Timed.end(); ++it)
    {
        if (it->second.id == timer && !it->second.target)
        {
            m_Timed.erase(it);
            return true;
        }
    }
    return false;
}

void RunLoop::PerformAfterDelay(const void* target, double delay, Callback callback, const std::string& mode)
{
    std::lock_guard lock(m_Mutex);
    m_Timed.emplace(TimedKey{m_Clock.Uptime() + SanitizedDelay(delay), m_NextSequence++},
                    TimedItem{m_NextTimerId++, target, std::move(callback), 0.0, false, mode});
}

int RunLoop::CancelPerformRequests(const void* target)
{
    if (!target)
        return 0;
    std::lock_guard lock(m_Mutex);
    int cancelled = 0;
    for (auto it = m_Timed.begin(); it != m_Timed.end();)
    {
        if (it->second.target == target)
        {
            it = m_Timed.erase(it);
            ++cancelled;
        }
        else
            ++it;
    }
    return cancelled;
}

void RunLoop::DispatchAsync(Callback block)
{
    if (m_AdvancingThread.load() == std::this_thread::get_id())
    {
        // Called from a clock observer inside RunOnce, which holds the mutex.
        m_MainQueue.push_back(std::move(block));
        return;
    }
    {
        std::lock_guard lock(m_Mutex);
        m_MainQueue.push_back(std::move(block));
    }
    m_Wake.notify_all();
}

void RunLoop::AddInputSource(const std::shared_ptr<RunLoopSource>& source, const std::string& mode)
{
    std::lock_guard lock(m_Mutex);
    m_InputSources.push_back({source, mode, mode == kCommonRunLoopModes});
    m_HasInputSources.store(true, std::memory_order_release);
}

void RunLoop::AddFrameSource(const std::shared_ptr<RunLoopSource>& source, const std::string& mode)
{
    std::lock_guard lock(m_Mutex);
    m_FrameSources.push_back({source, mode, mode == kCommonRunLoopModes});
}

void RunLoop::RemoveSource(const RunLoopSource* source)
{
    Garbage later;
    std::lock_guard lock(m_Mutex);
    auto remove = [&](std::vector<SourceEntry>& list) {
        for (auto it = list.begin(); it != list.end();)
        {
            if (it->source.get() == source)
            {
                DiscardLocked(std::move(it->source), later);
                it = list.erase(it);
            }
            else
                ++it;
        }
    };
    remove(m_InputSources);
    remove(m_FrameSources);
    m_HasInputSources.store(!m_InputSources.empty(), std::memory_order_release);
}

void RunLoop::SetFramesSuspended(bool suspended)
{
    {
        std::lock_guard lock(m_Mutex);
        m_FramesSuspended = suspended;
    }
    m_Wake.notify_all();
}

bool RunLoop::FramesSuspended() const
{
    std::lock_guard lock(m_Mutex);
    return m_FramesSuspended;
}

void RunLoop::SetEndOfTurnObserver(const void* owner, Callback callback)
{
    Garbage later;
    std::lock_guard lock(m_Mutex);
    for (auto& entry : m_EndOfTurn)
    {
        if (entry.first == owner)
        {
            std::swap(entry.second, callback);
            RefreshEndOfTurnCallbacksLocked(later);
            return;
        }
    }
    m_EndOfTurn.emplace_back(owner, std::move(callback));
    RefreshEndOfTurnCallbacksLocked(later);
}

void RunLoop::RemoveEndOfTurnObserver(const void* owner)
{
    Garbage later;
    std::lock_guard lock(m_Mutex);
    std::erase_if(m_EndOfTurn, [owner](const auto& entry) { return entry.first == owner; });
    RefreshEndOfTurnCallbacksLocked(later);
}

void RunLoop::RefreshEndOfTurnCallbacksLocked(Garbage& later)
{
    std::shared_ptr<std::vector<Callback>> callbacks;
    if (!m_EndOfTurn.empty())
    {
        callbacks = std::make_shared<std::vector<Callback>>();
        callbacks->reserve(m_EndOfTurn.size());
        for (const auto& entry : m_EndOfTurn)
            callbacks->push_back(entry.second);
    }
    m_EndOfTurnList.store(callbacks.get(), std::memory_order_release);
    DiscardLocked(std::exchange(m_EndOfTurnCallbacks, std::move(callbacks)), later);
}

void RunLoop::DiscardLocked(std::shared_ptr<const void> object, Garbage& later)
{
    if (!object)
        return;
    if (m_TurnDepth.load(std::memory_order_acquire) > 0)
    {
        m_Retired.push_back(std::move(object));
        m_HasRetired.store(true, std::memory_order_release);
    }
    else
        later.push_back(std::move(object));
}

// The helpers of a turn are inlined into it: a turn with nothing but an idle frame is short enough
// for their calls to show.
[[gnu::always_inline]] inline RunLoop::TurnLists& RunLoop::BeginTurnLocked()
{
    const uint32_t depth = m_TurnDepth.load(std::memory_order_relaxed) + 1;
    m_TurnDepth.store(depth, std::memory_order_relaxed);
    if (m_TurnLists.size() < depth) [[unlikely]]
        AddTurnLists();
    return *m_TurnLists[depth - 1];
}

void RunLoop::AddTurnLists()
{
    m_TurnLists.push_back(std::make_unique<TurnLists>());
}

[[gnu::always_inline]] inline void RunLoop::EndTurn()
{
    const uint32_t depth = m_TurnDepth.load(std::memory_order_relaxed) - 1;
    // Release: a thread that then reads 0 under the mutex knows this turn is done with what it removes.
    m_TurnDepth.store(depth, std::memory_order_release);
    if (depth == 0 && m_HasRetired.load(std::memory_order_acquire)) [[unlikely]]
        ReleaseRetired();
}

void RunLoop::ReleaseRetired()
{
    Garbage retired;
    std::lock_guard lock(m_Mutex);
    if (m_TurnDepth.load(std::memory_order_relaxed) == 0)
    {
        retired.swap(m_Retired);
        m_HasRetired.store(false, std::memory_order_relaxed);
    }
}

[[gnu::always_inline]] inline double RunLoop::EarliestDueLocked(const std::string& mode, const ServedModes& served) const
{
    if (!m_MainQueue.empty())
        return m_Clock.Uptime();
    const double earliest = m_Timed.empty() ? kNeverDue : EarliestTimedLocked(mode);
    return EarliestSourceLocked(served, earliest);
}

double RunLoop::EarliestTimedLocked(const std::string& mode) const
{
    for (const auto& [key, item] : m_Timed)
    {
        if (ModeServes(item.mode, mode))
            return key.first;
    }
    return kNeverDue;
}

[[gnu::always_inline]] inline double RunLoop::EarliestSourceLocked(const ServedModes& served, double earliest) const
{
    auto consider = [&](const std::vector<SourceEntry>& list) {
        for (const auto& entry : list)
        {
            if (Serves(served, entry))
            {
                entry.due = entry.source->NextDueTime();
                earliest = std::min(earliest, entry.due);
            }
        }
    };
    consider(m_InputSources);
    if (!m_FramesSuspended)
        consider(m_FrameSources);
    return earliest;
}

bool RunLoop::WaitUntil(double uptime)
{
    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        if (m_StopRequested)
            return false;
        if (!m_MainQueue.empty())
            return true;
        double now = m_Clock.Uptime();
        if (now >= uptime)
            return true;
        if (uptime == kNeverDue)
            m_Wake.wait(lock);
        else
            m_Wake.wait_for(lock, std::chrono::duration<double>(uptime - now));
    }
}

double RunLoop::RealtimeWait(double now, double target)
{
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The deadline is where the jump's end falls on the real clock, so the turns' own work eats into
    // the wait instead of adding to it. A loop that fell far behind (a long load) starts again from
    // now rather than rushing to catch up.
    if (!m_PaceAnchored || real - (m_PaceRealOrigin + (now - m_PaceVirtualOrigin)) > 0.25)
    {
        m_PaceAnchored = true;
        m_PaceRealOrigin = real;
        m_PaceVirtualOrigin = now;
    }
    return std::max(0.0, m_PaceRealOrigin + (target - m_PaceVirtualOrigin) - real);
}

double RunLoop::WaitRealSeconds(double seconds)
{
    using Seconds = std::chrono::duration<double>;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(seconds));
    std::unique_lock lock(m_Mutex);
    while (!m_StopRequested && m_MainQueue.empty() && std::chrono::steady_clock::now() < deadline)
        m_Wake.wait_until(lock, deadline);
    if (m_StopRequested)
        return -1.0;
    if (m_MainQueue.empty())
        return seconds;
    return std::min(seconds, Seconds(std::chrono::steady_clock::now() - start).count());
}

void RunLoop::RunDueTimedItems(const std::string& mode, uint64_t turnStartSequence)
{
    for (;;)
    {
        TimedItem item;
        {
            std::lock_guard lock(m_Mutex);
            double now = m_Clock.Uptime();
            auto it = m_Timed.begin();
            for (; it != m_Timed.end() && it->first.first <= now; ++it)
            {
                if (it->first.second < turnStartSequence && ModeServes(it->second.mode, mode))
                    break;
            }
            if (it == m_Timed.end() || it->first.first > now)
                return;
            double due = it->first.first;
            item = std::move(it->second);
            m_Timed.erase(it);
            if (item.repeats)
            {
                // The next firing keeps the timer's phase; missed periods are skipped, not run twice.
                double next = due + item.interval;
                if (next <= now)
                    next = due + item.interval * (std::floor((now - due) / item.interval) + 1.0);
                TimedItem copy = item;
                m_Timed.emplace(TimedKey{next, m_NextSequence++}, std::move(copy));
            }
        }
        item.callback();
    }
}

[[gnu::always_inline]] inline void RunLoop::CollectDueSourcesLocked(const std::vector<SourceEntry>& list,
                                                                   const ServedModes& served,
                                                                   std::vector<RunLoopSource*>& due) const
{
    if (&list == &m_FrameSources && m_FramesSuspended)
        return;
    const double now = m_Clock.Uptime();
    for (const auto& entry : list)
    {
        if (Serves(served, entry) && entry.source->NextDueTime() <= now)
            due.push_back(entry.source.get());
    }
}

[[gnu::always_inline]] inline void RunLoop::CollectFoundDueSourcesLocked(const std::vector<SourceEntry>& list,
                                                                        const ServedModes& served, double now,
                                                                        std::vector<RunLoopSource*>& due) const
{
    if (&list == &m_FrameSources && m_FramesSuspended)
        return;
    for (const auto& entry : list)
    {
        if (Serves(served, entry) && entry.due <= now)
            due.push_back(entry.source.get());
    }
}

[[gnu::always_inline]] inline void RunLoop::FireCollected(std::vector<RunLoopSource*>& due)
{
    // A source that runs the loop again fills the next level's list, never this one.
    for (RunLoopSource* source : due)
        source->Fire(m_Clock.Uptime());
    due.clear();
}

void RunLoop::FireDueSources(const std::vector<SourceEntry>& list, const ServedModes& served,
                             std::vector<RunLoopSource*>& due)
{
    {
        std::lock_guard lock(m_Mutex);
        CollectDueSourcesLocked(list, served, due);
    }
    FireCollected(due);
}

bool RunLoop::RunOnce(const std::string& mode, double limitUptime)
{
    const ServedModes served = ModesServedBy(mode);
    // One hold of the mutex finds what is due, moves a virtual clock there and takes the turn's work;
    // only real waits let go of it. Locked by hand: nothing between locking and unlocking can leave early.
    m_Mutex.lock();
    double target = std::min(EarliestDueLocked(mode, served), limitUptime);
    // Whether the mutex stayed held since the search, so the due times it found still stand.
    bool held = true;
    if (target > m_Clock.Uptime())
    {
        if (m_Clock.Mode() == darwin::ClockMode::Virtual && target != kNeverDue)
        {
            if (m_Pacing == Pacing::Realtime)
            {
                held = false;
                m_Mutex.unlock();
                // A block arriving early ends the wait; the clock moves only as far as real time did.
                const double now = m_Clock.Uptime();
                const double wait = RealtimeWait(now, target);
                const double waited = WaitRealSeconds(wait);
                if (waited < 0.0)
                    return false;
                if (waited < wait)
                    target = std::min(target, now + waited);
                m_Mutex.lock();
            }
            m_AdvancingThread.store(std::this_thread::get_id());
            m_Clock.AdvanceTo(target);
            m_AdvancingThread.store(std::thread::id());
        }
        else
        {
            held = false;
            m_Mutex.unlock();
            if (!WaitUntil(target))
                return false;
            m_Mutex.lock();
        }
    }

    ++m_TurnCount;
    TurnLists& lists = BeginTurnLocked();
    // The list comes empty with the storage of an earlier turn, which the main queue keeps.
    if (!m_MainQueue.empty())
        lists.queued.swap(m_MainQueue);
    const uint64_t turnStartSequence = m_NextSequence;
    const double now = m_Clock.Uptime();
    // Nothing runs between here and the timed items, so a turn with none due yet skips their pass.
    const bool timedItemDue = !m_Timed.empty() && m_Timed.begin()->first.first <= now;
    // With no timer due, no block and no input source, nothing runs before the frame sources: the ones
    // due now are known already.
    const bool framesCollected =
        !timedItemDue && lists.queued.empty() && !m_HasInputSources.load(std::memory_order_relaxed);
    if (framesCollected)
    {
        if (held)
            CollectFoundDueSourcesLocked(m_FrameSources, served, now, lists.due);
        else
            CollectDueSourcesLocked(m_FrameSources, served, lists.due);
    }
    m_Mutex.unlock();

    if (timedItemDue)
        RunDueTimedItems(mode, turnStartSequence);
    if (!lists.queued.empty())
    {
        for (auto& block : lists.queued)
            block();
        lists.queued.clear();
    }
    // Read after the blocks, which may add an input source of their own. A turn that collected its
    // frame sources had none: one another thread adds meanwhile waits for the next turn, so that the
    // frames never go before the input.
    if (!framesCollected && m_HasInputSources.load(std::memory_order_acquire))
        FireDueSources(m_InputSources, served, lists.due);
    if (framesCollected)
        FireCollected(lists.due);
    else
        FireDueSources(m_FrameSources, served, lists.due);

    // The observers as they are now; one that changes them changes the next turn's, while this turn
    // finishes the list it began (retired, so still alive).
    if (const std::vector<Callback>* observers = m_EndOfTurnList.load(std::memory_order_acquire))
        for (const Callback& observer : *observers)
            observer();
    EndTurn();
    return true;
}

void RunLoop::AcceptInput(const std::string& mode)
{
    const ServedModes served = ModesServedBy(mode);
    TurnLists* lists = nullptr;
    {
        std::lock_guard lock(m_Mutex);
        lists = &BeginTurnLocked();
        CollectDueSourcesLocked(m_InputSources, served, lists->due);
    }
    FireCollected(lists->due);
    EndTurn();
}

void RunLoop::Run(const std::string& mode)
{
    for (;;)
    {
        {
            std::lock_guard lock(m_Mutex);
            if (m_StopRequested)
            {
                m_StopRequested = false;
                return;
            }
        }
        RunOnce(mode);
    }
}

void RunLoop::Stop()
{
    {
        std::lock_guard lock(m_Mutex);
        m_StopRequested = true;
    }
    m_Wake.notify_all();
}

void RunLoop::Reset()
{
    // Let go of after unlocking: callbacks and sources may own things that use the loop.
    Garbage later;
    std::map<TimedKey, TimedItem> timed;
    std::vector<Callback> queue;
    decltype(m_EndOfTurn) endOfTurn;
    std::lock_guard lock(m_Mutex);
    m_PaceAnchored = false;
    timed.swap(m_Timed);
    queue.swap(m_MainQueue);
    for (auto* list : {&m_InputSources, &m_FrameSources})
    {
        for (SourceEntry& entry : *list)
            DiscardLocked(std::move(entry.source), later);
        list->clear();
    }
    m_HasInputSources.store(false, std::memory_order_release);
    endOfTurn.swap(m_EndOfTurn);
    RefreshEndOfTurnCallbacksLocked(later);
    m_FramesSuspended = false;
    m_StopRequested = false;
    m_TurnCount = 0;
    m_FrameTicks = 0;
}
}
