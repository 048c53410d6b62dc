#pragma once
// Groups queued analytics events into the two event containers it alternates between, saves them
// to the archive folder and hands each closed one to the dispatcher. A container closes when it
// reaches its event limit, on an event that asks for it, when the session header or the group
// text changes, and when the flush timer runs out. Events are added on the analytics worker; the
// start/stop calls, the session header and the flush timer belong to the main thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "Runtime/Core/CoreString.h"
#include "Services/Analytics/EventContainer.h"

namespace OrvanEngine::Analytics
{
class AnalyticsClock;
class CloudJobQueue;
class IDataProducerListener;
struct AnalyticsSerializedEvent;

struct EventContainerQueue
{
    enum State : int32_t { kUninitialised = 0, kRunning = 1, kPaused = 2, kReady = 3 };
    static constexpr int32_t kNoContainer = 2;

    bool Initialize(const core::string& archiveFolder, CloudJobQueue* queue);
    bool Start(const core::string& header, int32_t maxEvents, uint32_t flushSeconds);
    void Pause();
    bool Stop();
    void Shutdown();
    void SetSessionHeader(const core::string& header);
    // Main thread.
    void UpdateFlushTimer();
    bool ScheduleFlushCheck();

    // Worker.
    void AddEvent(const AnalyticsSerializedEvent& event);
    void CloseCurrentContainer();
    static void AddEventJob(void* event);
    static void FlushCheckJob(void* queue);

    bool Accepts(const AnalyticsSerializedEvent& event) const;
    int32_t GetState() const { return state.load(std::memory_order_acquire); }

    std::atomic<int32_t> state{kUninitialised};
    std::atomic<int32_t> maxEventsPerContainer{0};
    std::atomic<uint32_t> flushTimeoutSeconds{0};
    std::atomic<uint8_t> headerChanged{0};
    core::string sessionHeader;
    std::recursive_mutex headerMutex;
    CloudJobQueue* jobQueue = nullptr;
    IDataProducerListener* listener = nullptr;
    EventContainer containers[2];
    int32_t current = kNoContainer;
    std::atomic<uint32_t> timerSeconds{0};
    std::atomic<uint8_t> flushPending{0};
    std::atomic<uint32_t> timerStart{0};
    uint64_t queuedEvents = 0;
    uint64_t archivedRecentContainers = 0;
    std::unordered_map<std::string, uint64_t> queuedEventNames;
    const AnalyticsClock* clock = nullptr;

private:
    bool AcquireContainer();
};
}
