/*
 * Moves each event from a worker job into one of two containers and passes a full, outdated or
 * overdue one to the listener. AddEvent picks or replaces the current container, stores the event
 * and arms the flush timer; CloseCurrentContainer saves, reports and frees it. The start, stop,
 * header and timer calls leave the containers alone: they change atomics or the locked header, and
 * FlushCheckJob does any closing on the worker. Initialize has to come before Start.
 */
#include "Services/Analytics/EventContainerQueue.h"

#include <cstdio>
#include <string>

#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/AnalyticsSerializedEvent.h"
#include "Services/Analytics/CloudJobQueue.h"
#include "Services/Analytics/DataDispatcherListeners.h"

namespace OrvanEngine::Analytics
{
bool EventContainerQueue::Initialize(const core::string& archiveFolder, CloudJobQueue* queue)
{
    if (GetState() != kUninitialised)
        return false;
    for (EventContainer& container : containers)
    {
        container.Reset();
        container.folder = archiveFolder;
        container.owner = this;
    }
    jobQueue = queue;
    current = kNoContainer;
    queuedEvents = 0;
    archivedRecentContainers = 0;
    queuedEventNames.clear();
    if (clock == nullptr)
        clock = &AnalyticsClock::System();
    // Stored last with release order, so a thread that reads kReady through GetState also sees the
    // fields set above.
    state.store(kReady, std::memory_order_release);
    return true;
}

bool EventContainerQueue::Start(const core::string& header, int32_t maxEvents, uint32_t flushSeconds)
{
    const int32_t now = GetState();
    if (now == kUninitialised)
        return false;
    // A repeated Start succeeds but ignores its header, limit and timeout.
    if (now == kRunning)
        return true;
    maxEventsPerContainer = maxEvents;
    flushTimeoutSeconds = flushSeconds;
    {
        std::lock_guard<std::recursive_mutex> lock(headerMutex);
        sessionHeader = header;
    }
    timerSeconds.store(0);
    flushPending.store(0);
    // Also reached from kPaused: the next event finds the flag set and closes the container that
    // was filling, so old and new header never mix.
    headerChanged.store(1);
    state.store(kRunning, std::memory_order_release);
    return true;
}

void EventContainerQueue::Pause()
{
    // Only kRunning can become kPaused; in any other state the exchange fails and changes nothing.
    int32_t running = kRunning;
    state.compare_exchange_strong(running, kPaused);
}

bool EventContainerQueue::Stop()
{
    const int32_t now = GetState();
    if (now != kRunning && now != kPaused)
        return false;
    // The state changes before the job is scheduled, because FlushCheckJob closes unconditionally
    // once it sees neither kRunning nor kPaused.
    state.store(kReady, std::memory_order_release);
    ScheduleFlushCheck();
    return true;
}

void EventContainerQueue::Shutdown()
{
    if (GetState() == kUninitialised)
        return;
    state.store(kUninitialised, std::memory_order_release);
    ScheduleFlushCheck();
}

void EventContainerQueue::SetSessionHeader(const core::string& header)
{
    std::lock_guard<std::recursive_mutex> lock(headerMutex);
    sessionHeader = header;
    // Raised under the same lock in which AcquireContainer copies the header and clears the flag,
    // so a header set meanwhile is not lost.
    headerChanged.store(1);
}

bool EventContainerQueue::ScheduleFlushCheck()
{
    // The job carries a bare pointer to this queue, which must outlive it.
    return jobQueue != nullptr && jobQueue->Schedule(&EventContainerQueue::FlushCheckJob, this);
}

void EventContainerQueue::UpdateFlushTimer()
{
    uint32_t seconds = timerSeconds.load();
    if (seconds == 0 || GetState() != kRunning)
        return;
    // With a start of 100 and a timeout of 30, second 129 returns here and second 130 goes on. The
    // signed difference keeps a start later than the clock reading from counting as expired.
    if (static_cast<int32_t>(clock->StartupWholeSeconds() - timerStart.load()) < static_cast<int32_t>(seconds))
        return;
    // Fails when the worker has just closed the container and zeroed the timer, so no needless
    // check is scheduled.
    if (timerSeconds.compare_exchange_strong(seconds, 0))
    {
        flushPending.store(1);
        ScheduleFlushCheck();
    }
}

void EventContainerQueue::FlushCheckJob(void* queue)
{
    EventContainerQueue* self = static_cast<EventContainerQueue*>(queue);
    const int32_t now = self->GetState();
    if ((now != kRunning && now != kPaused) || self->flushPending.load() != 0)
        self->CloseCurrentContainer();
}

// AddEvent does not ask this itself; a caller has to do so before queueing.
bool EventContainerQueue::Accepts(const AnalyticsSerializedEvent& event) const
{
    const int32_t now = GetState();
    return now == kRunning || now == kPaused || (event.flags & kEventQueuedWhenStopped) != 0;
}

void EventContainerQueue::AddEventJob(void* data)
{
    AnalyticsSerializedEvent* event = static_cast<AnalyticsSerializedEvent*>(data);
    static_cast<EventContainerQueue*>(event->owner)->AddEvent(*event);
    event->Release();
}

bool EventContainerQueue::AcquireContainer()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        EventContainer& container = containers[i];
        if (container.inUse)
            continue;
        std::lock_guard<std::recursive_mutex> lock(headerMutex);
        container.inUse = 1;
        container.sessionHeader = sessionHeader;
        container.headerDirty = 1;
        headerChanged.store(0);
        current = i;
        return true;
    }
    return false;
}

void EventContainerQueue::AddEvent(const AnalyticsSerializedEvent& event)
{
    char formatText[16] = "";
    if (event.format == 2)
        std::snprintf(formatText, sizeof(formatText), "%i", event.format);
    // Format 2 gives the group "2", format 3 gives "3|" plus the event's url, and other formats
    // give an empty group.
    core::string group(kMemString);
    if (event.format == 3)
    {
        std::snprintf(formatText, sizeof(formatText), "%u|", 3u);
        group = core::string(formatText);
        group.append(event.url.c_str(), event.url.size());
    }
    else
        group = core::string(formatText);
    for (;;)
    {
        // The dispatcher still holds one and the other is full: the event is dropped.
        if (current == kNoContainer && !AcquireContainer())
            return;
        EventContainer& container = containers[current];
        if (!group.empty() || !container.groupText.empty())
        {
            if (!container.eventTexts.empty())
            {
                // A format 3 event never joins a container that already holds events, even one
                // with an equal group.
                if (event.format == 3 || group != container.groupText)
                {
                    CloseCurrentContainer();
                    continue;
                }
            }
            else
            {
                container.groupText = group;
                container.headerDirty = 1;
            }
        }
        // At most one extra round: closing frees the current slot, and acquiring the next copies
        // the new header and clears the flag.
        if (headerChanged.load() != 0)
        {
            CloseCurrentContainer();
            continue;
        }
        break;
    }
    EventContainer& container = containers[current];
    ++queuedEvents;
    ++queuedEventNames[std::string(event.name.c_str(), event.name.size())];
    container.AddEvent(event.json, event.flags);
    // The new event is already counted, so a limit of 1, or of 0, closes after each event.
    if (static_cast<int64_t>(container.eventTexts.size()) >= maxEventsPerContainer.load() || (event.flags & kEventClosesContainer) != 0)
    {
        CloseCurrentContainer();
        return;
    }
    if ((event.flags & kEventSavedAtOnce) != 0)
    {
        container.Save();
        // Saved while still filling: the dispatcher's listing must stop before it.
        if (container.eventTexts.size() == 1 && listener != nullptr)
            listener->OnContainerOpened(container);
    }
    if (timerSeconds.load() == 0)
    {
        // Armed by the first event and not pushed back by later ones. The start is stored before
        // the seconds, since a nonzero timerSeconds is what makes UpdateFlushTimer read it.
        timerStart.store(clock->StartupWholeSeconds());
        flushPending.store(0);
        timerSeconds.store(flushTimeoutSeconds.load());
    }
}

void EventContainerQueue::CloseCurrentContainer()
{
    timerSeconds.store(0);
    flushPending.store(0);
    if (current == kNoContainer)
        return;
    EventContainer& container = containers[current];
    current = kNoContainer;
    if (container.eventTexts.empty())
    {
        // Nothing to hand over (a header change before the first event): it is only freed.
        container.Reset();
        return;
    }
    ++archivedRecentContainers;
    if (container.dirty)
        container.Save();
    if (listener != nullptr)
        listener->OnContainerClosed(container);
    // A container the listener leaves partially dispatched keeps its contents and its slot, and
    // AcquireContainer passes over it while inUse is set.
    if (!container.partiallyDispatched)
        container.Reset();
}
}
