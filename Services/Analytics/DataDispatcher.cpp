/*
 * Drives the upload as a state machine: jobs on the worker call Process, which picks the next step
 * from the run state, the job state and the batch status. SendNextBatch assembles and posts a
 * batch; its answer returns through OnRestDownloaderDone and ResponseJob, where RecordResponse
 * marks the batch accepted or failed. Acceptance deletes the sent containers and moves on to the
 * next batch, while failure starts a retry wait that UpdateRetryTimer ends. Shutdown changes the
 * run state and blocks until the job state is terminated. Batch fields belong to the worker; the
 * retry fields are atomics because other threads use them too.
 */
#include "Services/Analytics/DataDispatcher.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <thread>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/CloudJobQueue.h"

namespace OrvanEngine::Analytics
{
namespace
{
constexpr uint32_t kDefaultRetrySeconds = 60;

core::string HeaderNumber(uint64_t value)
{
    // The largest 64-bit value has 20 digits, so it fits with its terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRIu64, value);
    return core::string(text);
}
}

DataDispatcher::DataDispatcher() : clock(&AnalyticsClock::System())
{
    downloader.SetListener(this);
}

DataDispatcher::~DataDispatcher()
{
    // The downloader is declared after the client and is therefore destroyed before it, so the
    // request has to let go of it first.
    restClient.ReleaseRequest();
}

void DataDispatcher::SetClock(const AnalyticsClock* dispatcherClock)
{
    clock = dispatcherClock != nullptr ? dispatcherClock : &AnalyticsClock::System();
}

void DataDispatcher::ResetBatch()
{
    batchStatus = kBatchNone;
    batchFormat = 0;
    batchUrl = core::string();
    batchBody = core::string();
    batchLastContainer = core::string();
    attempt = batchEvents = batchInvalidEvents = batchSessionKey = 0;
}

void DataDispatcher::Reset()
{
    // Clears progress and counters but leaves the listener and the clock alone, so both may be set
    // before Initialize.
    scanState = kScanNotListed;
    jobState.store(kIdle, std::memory_order_release);
    ResetBatch();
    expiredThisBatch = badContainersThisBatch = lastSessionKey = sessions = 0;
    foundPastContainers = receivedRecentContainers = containers = events = 0;
    badContainers = badEvents = expiredContainers = maxRetries = lastResponse = 0;
    requestStartMs = 0;
    idleNotified = 0;
    lastDispatchedSessionKey = dispatchedSessions = dispatchedContainers = dispatchedEvents = 0;
    minDispatchedEvents = maxDispatchedEvents = 0;
    dispatchedBytes = minDispatchedBytes = maxDispatchedBytes = 0;
    droppedBadEvents = expiredForNextRequest = droppedContainers = 0;
    retryIndex.store(0);
    retryWaitStart.store(0);
    retryWait.store(0);
    continuousCount = maxContinuousRequest = continuousLimitReached = 0;
    shutdownAbortSeconds = 2;
    archiveListing.clear_dealloc();
    listingCursor = 0;
    memoryQueue.clear_dealloc();
    sentContainers.clear_dealloc();
    openContainerName = core::string();
    workContainer.Reset();
    currentContainer = nullptr;
    responseCount.clear();
    minResponseMs.clear();
    maxResponseMs.clear();
}

bool DataDispatcher::Initialize(const core::string& folder, char* buffer, size_t bufferSize, CloudJobQueue* queue)
{
    if (GetRunState() != kUninitialised)
        return false;
    if (folder.empty() || buffer == nullptr || bufferSize == 0 || queue == nullptr)
    {
        ErrorString("The analytics dispatcher needs an archive folder, a transfer buffer and a worker.");
        return false;
    }
    // The buffer is borrowed: the dispatcher keeps the pointer and does not free it, so it has to
    // outlive the dispatcher's use.
    transferBuffer = buffer;
    transferBufferSize = bufferSize;
    jobQueue = queue;
    Reset();
    archiveFolder = folder;
    workContainer.folder = folder;
    restClient.SetDownloader(&downloader);
    // Published last with release order: a thread that reads ready through GetRunState also sees
    // the folder, buffer and queue set above.
    runState.store(kReady, std::memory_order_release);
    return true;
}

bool DataDispatcher::Shutdown()
{
    if (GetRunState() == kUninitialised)
        return false;
    // Set before the job is scheduled, so that Process already sees the shutdown and winds down.
    // The calling thread must not be the worker, which would then wait for itself in the loop
    // below.
    runState.store(kUninitialised, std::memory_order_release);
    if (!jobQueue->Schedule(&DataDispatcher::ProcessJob, this))
    {
        // No worker left to finish on: nothing can be in flight any more.
        restClient.Abort();
        jobState.store(kTerminated, std::memory_order_release);
        return true;
    }
    using Clock = std::chrono::steady_clock;
    // The time runs from here or from the last abort, not from the start of the request. With a
    // limit of 2 seconds, a request still out after that is aborted, and one posted later during
    // the shutdown can be aborted in turn.
    Clock::time_point lastAbort = Clock::now();
    while (GetJobState() != kTerminated)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (GetJobState() == kRequestOut && Clock::now() - lastAbort > std::chrono::seconds(shutdownAbortSeconds))
        {
            // The abort itself runs on the worker, which owns the request.
            jobQueue->Schedule(&DataDispatcher::AbortJob, this);
            lastAbort = Clock::now();
        }
    }
    return true;
}

bool DataDispatcher::Start(DispatchConfig* dispatchConfig, const dynamic_array<std::pair<core::string, core::string>>& headers)
{
    const int32_t state = GetRunState();
    if (state == kUninitialised)
        return false;
    // A second start while running succeeds but ignores its configuration and headers.
    if (state == kRunning)
        return true;
    {
        std::lock_guard<std::mutex> lock(pendingHeadersMutex);
        for (const auto& header : headers)
            pendingHeaders.push_back(header);
    }
    // The pointer is kept, not a copy, so the configuration must stay alive while the dispatcher
    // uses it. It is stored before the run state so that whoever sees running also finds it.
    config.store(dispatchConfig, std::memory_order_release);
    runState.store(kRunning, std::memory_order_release);
    ScheduleProcess();
    return true;
}

bool DataDispatcher::Stop()
{
    if (GetRunState() != kRunning)
        return false;
    // A request that is out is not aborted; ResponseJob handles its answer whatever the run state
    // is.
    runState.store(kReady, std::memory_order_release);
    ScheduleProcess();
    return true;
}

void DataDispatcher::ResetRetry()
{
    retryIndex.store(0);
    const DispatchConfig* dispatchConfig = config.load(std::memory_order_acquire);
    // A wait in progress starts over with the first interval; without one only the index goes
    // back, so the next failure begins at the first interval.
    if (retryWait.load() != 0 && dispatchConfig != nullptr && !dispatchConfig->retryIntervals.empty())
    {
        retryWaitStart.store(clock->StartupWholeSeconds());
        retryWait.store(dispatchConfig->retryIntervals[0] != 0 ? dispatchConfig->retryIntervals[0] : kDefaultRetrySeconds);
    }
}

void DataDispatcher::UpdateRetryTimer()
{
    uint32_t wait = retryWait.load();
    if (wait == 0 || GetRunState() != kRunning)
        return;
    // The signed difference copes with a start that is later than the time read: start 101 and now
    // 100 give -1, which keeps waiting, where an unsigned value would look like a wait long over.
    const int32_t elapsed = static_cast<int32_t>(clock->StartupWholeSeconds() - retryWaitStart.load());
    if (elapsed < static_cast<int32_t>(wait))
        return;
    // Cleared only if the wait is still the value read above. If another thread has replaced it
    // with a different one, nothing is scheduled and the next call judges the new wait.
    if (retryWait.compare_exchange_strong(wait, 0))
        ScheduleProcess();
}

void DataDispatcher::OnContainerOpened(EventContainer& container)
{
    openContainerName = container.name;
}

void DataDispatcher::OnContainerClosed(EventContainer& container)
{
    if (listener != nullptr)
        listener->OnContainerClosed(container.sessionHeader, container.eventTexts, container.eventFlags);
    openContainerName = core::string();
    ++receivedRecentContainers;
    memoryQueue.push_back(container.name);
    // Without a configuration nothing would consume it now, and the queue reuses its container.
    if (scanState == kScanMemoryQueue && GetJobState() == kIdle && memoryQueue.size() == 1 && CurrentConfig() != nullptr)
    {
        // This path does not go through ProcessJob, so headers queued by Start have to be applied
        // here before the request is prepared.
        ApplyPendingHeaders();
        // The batch is read straight from the caller's container. That is limited to an idle job
        // and a queue holding just this container, so no batch in progress is overwritten and no
        // older container is overtaken.
        currentContainer = &container;
        jobState.store(SendNextBatch(0), std::memory_order_release);
    }
}

void DataDispatcher::OnRestDownloaderDone(RestDownloader*)
{
    jobQueue->Schedule(&DataDispatcher::ResponseJob, this);
}

void DataDispatcher::ScheduleProcess()
{
    if (jobQueue != nullptr)
        jobQueue->Schedule(&DataDispatcher::ProcessJob, this);
}

void DataDispatcher::ProcessJob(void* dispatcher)
{
    DataDispatcher* self = static_cast<DataDispatcher*>(dispatcher);
    self->ApplyPendingHeaders();
    self->Process();
}

bool DataDispatcher::AwaitsResponse() const
{
    // The status is cleared when a request is posted and set once by its answer, its abort or a
    // failed start. Whichever job comes second therefore finds it set and does nothing.
    return GetJobState() == kRequestOut && batchStatus == kBatchNone;
}

void DataDispatcher::ResponseJob(void* dispatcher)
{
    DataDispatcher* self = static_cast<DataDispatcher*>(dispatcher);
    // A request that was aborted (or never started) has already been counted as failed.
    if (!self->AwaitsResponse())
        return;
    self->RecordResponse();
    self->Process();
}

void DataDispatcher::AbortJob(void* dispatcher)
{
    DataDispatcher* self = static_cast<DataDispatcher*>(dispatcher);
    if (!self->AwaitsResponse())
        return;
    // Releasing the request detaches the downloader: no answer of it arrives any more.
    self->restClient.Abort();
    self->batchStatus = kBatchFailed;
    self->Process();
}

void DataDispatcher::ApplyPendingHeaders()
{
    // The lock covers the list that Start fills on another thread; the client itself is touched by
    // the worker.
    std::lock_guard<std::mutex> lock(pendingHeadersMutex);
    for (const auto& [name, value] : pendingHeaders)
        restClient.SetHeader(name, value);
    pendingHeaders.clear_dealloc();
}

void DataDispatcher::Process()
{
    const int32_t run = GetRunState();
    switch (GetJobState())
    {
        case kIdle:
            // The result is stored directly as the job state, because the SendResult values equal
            // those of idle, request out and waiting to retry.
            jobState.store(SendNextBatch(0), std::memory_order_release);
            break;
        case kRequestOut:
            if (batchStatus == kBatchFailed)
            {
                // At shutdown a failed batch is not retried. Its containers are not deleted here,
                // so those saved in the archive remain there.
                if (run == kUninitialised)
                    jobState.store(kFinished, std::memory_order_release);
                else if (run == kRunning)
                {
                    StartRetryWait();
                    jobState.store(kWaitingToRetry, std::memory_order_release);
                }
                // Ready: the failed batch waits for the next start.
            }
            else if (batchStatus == kBatchAccepted)
            {
                AcceptBatch();
                // At shutdown the rest of the archive is left on disk, but once the scan has
                // reached the memory queue, sending goes on until nothing is left or a request
                // fails.
                if (run == kUninitialised && scanState != kScanMemoryQueue)
                    jobState.store(kFinished, std::memory_order_release);
                else
                    jobState.store(SendNextBatch(0), std::memory_order_release);
            }
            break;
        case kWaitingToRetry:
            if (run == kUninitialised && scanState != kScanMemoryQueue)
                jobState.store(kFinished, std::memory_order_release);
            else if (!(retryWait.load() != 0 && run == kRunning))
                jobState.store(RetryOrExpire(), std::memory_order_release);
            break;
        default:
            break;
    }
    const int32_t state = GetJobState();
    // What follows belongs to shutdown, and to a job with no request out and no wait pending.
    if (run != kUninitialised || (state != kIdle && state != kFinished))
        return;
    if (scanState == kScanNotListed || listener == nullptr || idleNotified)
    {
        idleNotified = 1;
        Terminate();
        return;
    }
    // Set before the call, so a later pass through Process terminates instead of asking the
    // listener again.
    idleNotified = 1;
    // The listener's last data arrives through OnContainerClosed.
    if (!listener->OnDispatcherFlushed() || GetJobState() == kFinished)
        Terminate();
}

void DataDispatcher::Terminate()
{
    // The abort comes before the state change: Shutdown returns as soon as it sees terminated, and
    // the dispatcher may be destroyed right after.
    restClient.Abort();
    jobState.store(kTerminated, std::memory_order_release);
}

int32_t DataDispatcher::SendNextBatch(uint32_t expiredCount)
{
    const DispatchConfig* dispatchConfig = CurrentConfig();
    if (dispatchConfig == nullptr)
        return kNothingSent;
    // A budget of 0 events would let no batch through, so it counts as 1.
    const uint32_t eventBudget = dispatchConfig->maxBatchEvents != 0 ? dispatchConfig->maxBatchEvents : 1;
    // Widened before multiplying, since 4194304 * 1024 is already 2^32 and would not fit in 32
    // bits.
    const uint64_t byteBudget = static_cast<uint64_t>(dispatchConfig->maxBatchKBytes) * 1024;
    expiredThisBatch = expiredCount;
    badContainersThisBatch = 0;
    core::string eventsText(kMemString);
    core::string header(kMemString);
    AssembleBatch(eventBudget, byteBudget, eventsText, header);
    // Carried over while there is nothing to send: 2 expired containers without a batch and 1 more
    // with the next batch are reported as 3 in that request, after which the count returns to 0.
    expiredForNextRequest += expiredThisBatch;
    expiredContainers += expiredThisBatch;
    badContainers += badContainersThisBatch;
    if (batchEvents == 0)
    {
        // Running out of events ends the series of back-to-back requests.
        continuousCount = 0;
        badEvents += batchInvalidEvents;
        return kNothingSent;
    }
    BuildBody(header, eventsText);
    events += batchEvents;
    badEvents += batchInvalidEvents;
    ++continuousCount;
    PrepareRequest();
    expiredForNextRequest = 0;
    // With a maximum of 3, requests 1 to 3 go out at once and the fourth, count 4, waits for the
    // pause and becomes number 1 of the next series. Shutdown skips the pause because it blocks
    // its caller.
    if (GetRunState() != kUninitialised && dispatchConfig->continuousPauseSeconds != 0 &&
        dispatchConfig->maxContinuousRequests != 0 && continuousCount > dispatchConfig->maxContinuousRequests)
    {
        // The prepared batch goes out when the pause ends.
        ++continuousLimitReached;
        continuousCount = 1;
        // The start is stored before the wait, because UpdateRetryTimer takes a nonzero wait as
        // the sign that the start is valid. The retry index stays as it is, so a pause does not
        // lengthen later retries.
        retryWaitStart.store(clock->StartupWholeSeconds());
        retryWait.store(dispatchConfig->continuousPauseSeconds);
        return kPaused;
    }
    Post();
    return kPosted;
}

void DataDispatcher::PrepareRequest()
{
    restClient.SetUrl(batchUrl);
    restClient.SetHeader(core::string("Accept"), core::string("*/*"));
    restClient.SetHeader(core::string("Content-Type"), core::string("application/json"));
    restClient.SetHeader(core::string("event_count"), HeaderNumber(batchEvents));
    restClient.SetBody(batchBody.c_str(), batchBody.size());
    uint64_t hash[2] = {0, 0};
    ComputeHash128(batchBody.c_str(), batchBody.size(), &hash[0], &hash[1]);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(hash);
    // Two digits for each of the 16 hash bytes and one terminator; each snprintf overwrites the
    // terminator of the one before. Retries send the same body and so keep this id.
    char hex[33];
    for (size_t i = 0; i < sizeof(hash); ++i)
        std::snprintf(hex + i * 2, 3, "%02x", bytes[i]);
    restClient.SetHeader(core::string("data_block_id"), core::string(hex));
    restClient.SetHeader(core::string("expired_session_dropped"), HeaderNumber(expiredForNextRequest));
}

void DataDispatcher::Post()
{
    // A retry comes straight here, so the headers that differ between attempts are set below and
    // the others stay from PrepareRequest.
    ++attempt;
    restClient.SetHeader(core::string("data_retry_count"), HeaderNumber(attempt));
    restClient.SetHeader(core::string("continuous_request"), HeaderNumber(continuousCount));
    restClient.SetHeader(core::string("request_ts"), HeaderNumber(clock->WallMilliseconds()));
    requestStartMs = clock->StartupMilliseconds();
    if (continuousCount > maxContinuousRequest)
        maxContinuousRequest = continuousCount;
    if (listener != nullptr)
        listener->OnBatchSending(batchBody, batchUrl, attempt);
    downloader.Reset();
    // Cleared before posting: AwaitsResponse accepts an answer only while no status is set.
    batchStatus = kBatchNone;
    // A true result means that the request did not start.
    if (restClient.Post())
    {
        // Not started: no answer will come, so it fails now and is retried like one without answer.
        restClient.ReleaseRequest();
        batchStatus = kBatchFailed;
        lastResponse = 0;
        // Scheduled rather than handled here, because the caller has yet to store request out as
        // the job state; Process then finds a failed batch in that state and starts the retry
        // wait.
        ScheduleProcess();
    }
}

void DataDispatcher::RecordResponse()
{
    const uint32_t status = restClient.GetResponseCode();
    const uint32_t elapsed = static_cast<uint32_t>(clock->StartupMilliseconds() - requestStartMs);
    lastResponse = status;
    ++responseCount[status];
    uint32_t& longest = maxResponseMs[status];
    if (elapsed > longest)
        longest = elapsed;
    uint32_t& shortest = minResponseMs[status];
    // Zero stands for no time recorded yet, so an elapsed time of 0 ms does not become the
    // minimum.
    if (shortest == 0 || (elapsed != 0 && elapsed < shortest))
        shortest = elapsed;
    // Client errors end the batch as a success would: sending it again cannot help.
    const bool accepted = (status >= 1 && status <= 499 && !downloader.HasFailed()) || (status >= 400 && status <= 499);
    // A 200 with a failed download is retried and so are 0 and 503, while a 404 counts as accepted
    // even if the downloader failed.
    batchStatus = accepted ? kBatchAccepted : kBatchFailed;
    if (listener != nullptr)
        listener->OnBatchResponse(batchBody, batchUrl, attempt, status);
}

void DataDispatcher::StartRetryWait()
{
    const DispatchConfig* dispatchConfig = CurrentConfig();
    uint32_t wait = kDefaultRetrySeconds;
    uint32_t index = retryIndex.load();
    if (dispatchConfig != nullptr && !dispatchConfig->retryIntervals.empty())
    {
        const size_t size = dispatchConfig->retryIntervals.size();
        // The index may come from an earlier, longer list, as Start can bring a new configuration.
        if (index >= size)
            index = static_cast<uint32_t>(size - 1);
        if (dispatchConfig->retryIntervals[index] != 0)
            wait = dispatchConfig->retryIntervals[index];
        // The last interval repeats.
        if (index + 1 < size)
            ++index;
        // Intervals of 10, 30 and 60 give waits of 10, 30, 60, 60 and so on until a batch is
        // accepted. An interval of 0 stands for the default.
        retryIndex.store(index);
    }
    retryWaitStart.store(clock->StartupWholeSeconds());
    retryWait.store(wait);
}

bool DataDispatcher::IsExpired(const core::string& containerName) const
{
    const DispatchConfig* dispatchConfig = CurrentConfig();
    if (dispatchConfig == nullptr || dispatchConfig->expirySeconds == 0)
        return false;
    uint32_t created = 0;
    uint16_t sequence = 0;
    EventContainer::ParseId(containerName, created, sequence);
    const uint32_t now = clock->WallSeconds();
    // With an expiry of 3600, a container created at 1000 expires at 4600, not at 4599. A creation
    // time of 0 or in the future does not expire, and the check against now also keeps the
    // unsigned subtraction from wrapping.
    return created >= 1 && created <= now && now - created >= dispatchConfig->expirySeconds;
}

int32_t DataDispatcher::RetryOrExpire()
{
    // One container decides for the batch: containers are taken in order of creation, so when the
    // last has expired, those before it have too.
    if (!IsExpired(batchLastContainer))
    {
        Post();
        return kPosted;
    }
    // The unsent rest of a partly sent container is as old as the batch and is given up with it.
    if (currentContainer != nullptr && currentContainer->partiallyDispatched)
    {
        currentContainer->Reset();
        currentContainer = nullptr;
    }
    // Counted before the deletion empties the list, then handed on so that the next request
    // reports it.
    const uint32_t expired = static_cast<uint32_t>(sentContainers.size());
    DeleteSentContainers();
    batchStatus = kBatchNone;
    return SendNextBatch(expired);
}

void DataDispatcher::AcceptBatch()
{
    dispatchedEvents += batchEvents;
    droppedBadEvents += batchInvalidEvents;
    if (batchEvents > maxDispatchedEvents)
        maxDispatchedEvents = batchEvents;
    if (minDispatchedEvents == 0 || (batchEvents != 0 && batchEvents < minDispatchedEvents))
        minDispatchedEvents = batchEvents;
    const uint64_t bytes = batchBody.size();
    dispatchedBytes += bytes;
    if (bytes > maxDispatchedBytes)
        maxDispatchedBytes = bytes;
    if (minDispatchedBytes == 0 || (bytes != 0 && bytes < minDispatchedBytes))
        minDispatchedBytes = bytes;
    dispatchedContainers += static_cast<uint32_t>(sentContainers.size());
    // A session is counted when the key changes from the previous accepted batch, so batches of
    // sessions 5, 5 and 7 add two.
    if (batchSessionKey != lastDispatchedSessionKey)
    {
        lastDispatchedSessionKey = batchSessionKey;
        ++dispatchedSessions;
    }
    if (attempt > maxRetries)
        maxRetries = attempt;
    // A restart then skips what was sent.
    if (currentContainer != nullptr && currentContainer->consumed != 0)
        currentContainer->WriteProgress();
    // Deletion waits until the batch is settled, so a crash before this point leaves the saved
    // containers to be sent again rather than lost.
    DeleteSentContainers();
    retryWait.store(0);
    // The next failure starts again at the first interval.
    retryIndex.store(0);
    batchStatus = kBatchNone;
}

void DataDispatcher::DeleteContainer(const core::string& containerName)
{
    // A container that was never saved has no folder; the archive itself must stay.
    if (containerName.empty() || containerName.find('/') != core::string::npos)
        return;
    // Marked first: a folder whose deletion was interrupted is dropped by the next listing.
    EventContainer::MarkDispatched(archiveFolder, containerName);
    DeleteFileOrDirectory(AppendPathName(archiveFolder, containerName), true);
}

void DataDispatcher::DeleteSentContainers()
{
    // Used for accepted and expired batches alike; the list is emptied so that no name is counted
    // or deleted with a later batch.
    for (const core::string& sent : sentContainers)
        DeleteContainer(sent);
    sentContainers.clear_dealloc();
}
}
