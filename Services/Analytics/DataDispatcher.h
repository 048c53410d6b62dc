/*
 * Declares the dispatcher with its states, counters and the network objects it posts through.
 * Control is split between a run state, which the start and stop calls set, and a job state,
 * through which the worker follows a batch from assembly to its answer. Callers influence the
 * worker by changing the run state and scheduling a job, not by touching the batch. The atomic
 * members and the mutex-guarded header list are what crosses threads; the plain members rely on
 * staying with the worker once it runs.
 */
#pragma once
// Uploads the archived analytics events: takes containers in order of creation (those already on
// disk first, then those the container queue hands over), packs their events into batches within
// the dispatch limits, posts one batch at a time and deletes containers once their events were
// accepted. Failed batches are posted again unchanged after the retry waits until they expire.
// Everything but UpdateRetryTimer and the start/stop calls runs on the analytics worker.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Services/Analytics/DataDispatcherListeners.h"
#include "Services/Analytics/DispatchConfig.h"
#include "Services/Analytics/EventContainer.h"
#include "Services/Analytics/RestClient.h"
#include "Services/Analytics/RestDownloader.h"

class JsonWriteTransfer;

namespace OrvanEngine::Analytics
{
class AnalyticsClock;
class CloudJobQueue;

class DataDispatcher : public IDataProducerListener, public IRestDownloaderListener
{
public:
    // Initialize leads to ready, Start to running, Stop back to ready and Shutdown to
    // uninitialised. While Shutdown blocks, the worker reads uninitialised as the order to finish.
    enum RunState : int32_t { kUninitialised = 0, kRunning = 1, kReady = 3 };
    enum ScanState : int32_t { kScanNotListed = 0, kScanListing = 1, kScanMemoryQueue = 2 };
    // Waiting to retry also covers the pause between long series of requests. Finished means that
    // no more will be sent but Terminate has yet to run; terminated is what Shutdown waits for.
    enum JobState : int32_t { kIdle = 0, kRequestOut = 1, kWaitingToRetry = 2, kFinished = 3, kTerminated = 4 };
    // One field serves two stages: the reason why assembly stopped, and after posting the outcome
    // of the request. Post sets it back to none in between.
    enum BatchStatus : int32_t
    {
        kBatchNone = 0,
        kBatchAccepted = 1,
        kBatchFailed = 2,
        // Why assembly stopped.
        kBatchEventBudget = 3,
        kBatchSingleEvent = 4,
        kBatchByteBudget = 5,
        kBatchNoContainer = 6,
        kBatchOtherSession = 7,
        kBatchOtherGroup = 8,
        kBatchNothingTaken = 9,
    };
    // The values must stay equal to idle, request out and waiting to retry in JobState, since the
    // result of SendNextBatch is stored as the job state without conversion.
    enum SendResult : int32_t { kNothingSent = 0, kPosted = 1, kPaused = 2 };

    DataDispatcher();
    ~DataDispatcher() override;
    DataDispatcher(const DataDispatcher&) = delete;
    DataDispatcher& operator=(const DataDispatcher&) = delete;

    bool Initialize(const core::string& folder, char* buffer, size_t bufferSize, CloudJobQueue* queue);
    // Blocks until the worker has sent what it could and terminated the dispatcher.
    bool Shutdown();
    // Keeps the configuration pointer without owning it. Fails before Initialize and after
    // Shutdown.
    bool Start(DispatchConfig* dispatchConfig, const dynamic_array<std::pair<core::string, core::string>>& headers);
    bool Stop();
    void ResetRetry();
    // Main thread, every frame.
    void UpdateRetryTimer();

    void OnContainerOpened(EventContainer& container) override;
    void OnContainerClosed(EventContainer& container) override;
    // On the thread the request completes on: only schedules the bookkeeping on the worker.
    void OnRestDownloaderDone(RestDownloader* finished) override;

    void WriteStatistics(JsonWriteTransfer& writer) const;

    void SetListener(IDataDispatcherListener* dispatcherListener) { listener = dispatcherListener; }
    void SetClock(const AnalyticsClock* dispatcherClock);

    int32_t GetRunState() const { return runState.load(std::memory_order_acquire); }
    int32_t GetJobState() const { return jobState.load(std::memory_order_acquire); }
    int32_t GetScanState() const { return scanState; }
    uint32_t GetRetryWait() const { return retryWait.load(std::memory_order_acquire); }
    const core::string& GetBatchBody() const { return batchBody; }
    WebRequestRestClient& GetRestClient() { return restClient; }

private:
    struct TakenEvents
    {
        uint32_t taken = 0;
        uint32_t skipped = 0;
        size_t bytes = 0;
    };

    static void ProcessJob(void* dispatcher);
    static void ResponseJob(void* dispatcher);
    static void AbortJob(void* dispatcher);
    bool AwaitsResponse() const;
    void ApplyPendingHeaders();
    const DispatchConfig* CurrentConfig() const { return config.load(std::memory_order_acquire); }
    void ScheduleProcess();
    void Process();
    void RecordResponse();
    void Reset();
    void ResetBatch();
    void Terminate();

    // The argument is the number of containers just dropped as expired, which is added to the
    // counters and to the next request.
    int32_t SendNextBatch(uint32_t expiredCount);
    void AssembleBatch(uint32_t eventBudget, uint64_t byteBudget, core::string& events, core::string& header);
    TakenEvents SelectEvents(const EventContainer& container, uint32_t count, uint64_t allowance, core::string& events);
    void BuildBody(const core::string& header, const core::string& events);
    void PrepareRequest();
    void Post();
    void StartRetryWait();
    int32_t RetryOrExpire();
    void AcceptBatch();
    bool IsExpired(const core::string& containerName) const;
    void DeleteContainer(const core::string& containerName);
    void DeleteSentContainers();

    EventContainer* NextContainer();
    bool PeekNextName(core::string& next);
    void PopName();

    // Null until the first start; SendNextBatch then sends nothing, and IsExpired treats no
    // container as expired.
    std::atomic<DispatchConfig*> config{nullptr};
    IDataDispatcherListener* listener = nullptr;
    core::string archiveFolder;
    core::string openContainerName;
    CloudJobQueue* jobQueue = nullptr;
    std::atomic<int32_t> runState{kUninitialised};
    int32_t scanState = kScanNotListed;
    // Atomic because Shutdown polls it from its own thread while the worker advances it.
    std::atomic<int32_t> jobState{kIdle};

    int32_t batchStatus = kBatchNone;
    int32_t batchFormat = 0;
    core::string batchUrl;
    core::string batchBody;
    // The container whose age decides whether a failed batch is posted again or dropped.
    core::string batchLastContainer;
    // Posts of the current batch, counting the one being sent, so the first post reports 1.
    uint32_t attempt = 0;
    uint32_t batchEvents = 0;
    uint32_t batchInvalidEvents = 0;
    uint32_t batchSessionKey = 0;

    char* transferBuffer = nullptr;
    size_t transferBufferSize = 0;

    uint32_t expiredThisBatch = 0;
    uint32_t badContainersThisBatch = 0;
    uint32_t lastSessionKey = 0;
    uint32_t sessions = 0;
    uint32_t foundPastContainers = 0;
    uint32_t receivedRecentContainers = 0;
    uint32_t containers = 0;
    uint32_t events = 0;
    uint32_t badContainers = 0;
    uint32_t badEvents = 0;
    uint32_t expiredContainers = 0;
    uint32_t maxRetries = 0;
    uint32_t lastResponse = 0;
    uint64_t requestStartMs = 0;
    // Set once the listener has been asked for its last data, so that it is asked once per
    // shutdown.
    uint8_t idleNotified = 0;
    uint32_t lastDispatchedSessionKey = 0;
    uint32_t dispatchedSessions = 0;
    uint32_t dispatchedContainers = 0;
    uint32_t dispatchedEvents = 0;
    // In the minimum fields 0 means nothing recorded yet, not a smallest value of 0.
    uint32_t minDispatchedEvents = 0;
    uint32_t maxDispatchedEvents = 0;
    uint64_t dispatchedBytes = 0;
    uint64_t minDispatchedBytes = 0;
    uint64_t maxDispatchedBytes = 0;
    uint32_t droppedBadEvents = 0;
    // Grows until a request carries it in its header, then returns to 0; expiredContainers keeps
    // the total.
    uint32_t expiredForNextRequest = 0;
    uint32_t droppedContainers = 0;
    std::atomic<uint32_t> retryIndex{0};
    std::atomic<uint32_t> retryWaitStart{0};
    // Seconds to wait from retryWaitStart, or 0 for no wait. Store the start first, because the
    // timer reads this field before it.
    std::atomic<uint32_t> retryWait{0};
    // Requests sent back to back; returns to 0 when there is nothing to send and to 1 when a pause
    // begins.
    uint32_t continuousCount = 0;
    uint32_t maxContinuousRequest = 0;
    uint32_t continuousLimitReached = 0;
    uint32_t shutdownAbortSeconds = 2;

    WebRequestRestClient restClient;
    RestDownloader downloader;
    // Not owned. It can point at the container passed to OnContainerClosed, which its owner
    // reuses, so it must not be deleted through this pointer.
    EventContainer* currentContainer = nullptr;
    EventContainer workContainer;
    dynamic_array<core::string> archiveListing{kMemDynamicArray};
    size_t listingCursor = 0;
    dynamic_array<core::string> memoryQueue{kMemDynamicArray};
    // Names of the containers covered by the current batch, deleted once it is accepted or has
    // expired.
    dynamic_array<core::string> sentContainers{kMemDynamicArray};
    // These three maps are keyed by response code; code 0 stands for a request that ended without
    // one.
    std::unordered_map<uint32_t, uint32_t> responseCount;
    std::unordered_map<uint32_t, uint32_t> minResponseMs;
    std::unordered_map<uint32_t, uint32_t> maxResponseMs;

    // Not null: the constructor and SetClock both fall back to the system clock.
    const AnalyticsClock* clock;
    // Headers given to Start, set on the client by the worker, which owns it.
    std::mutex pendingHeadersMutex;
    dynamic_array<std::pair<core::string, core::string>> pendingHeaders{kMemDynamicArray};
};
}
