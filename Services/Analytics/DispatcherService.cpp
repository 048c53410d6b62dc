/*
 * Stores analytics events for one application and gets them uploaded: events go as jobs to a
 * single worker, the queue groups them into containers under the archive folder, and the
 * dispatcher sends those. Initialize prepares the folders, starts the worker and then connects
 * queue and dispatcher; `started` is set last and cleared first in Shutdown, and many calls check
 * it. Small files beside the archive can be saved, read or downloaded, with a download's result
 * handled on the worker. What happens is passed on to one optional listener.
 */
#include "Services/Analytics/DispatcherService.h"

#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "Runtime/Files/DataFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/Logging/LogAssert.h"
#include "Services/Analytics/AnalyticsSerializedEvent.h"

namespace OrvanEngine::Analytics
{
namespace
{
// The position is the service type and the text becomes the last folder of the storage path, so
// changing a text moves that service to a different folder.
const char* const kServiceTypeNames[] = {"UnknownType", "Analytics", "Editor"};

// One plain path component: the id names a folder under the shared base and must stay inside it.
bool IsPlainPathComponent(const core::string& text)
{
    // Both separators are refused on every platform, so "app1" passes while "a/b", "a\b", ".." and
    // the empty text fail.
    return !text.empty() && text.view() != "." && text.view() != ".." && std::strchr(text.c_str(), '/') == nullptr &&
           std::strchr(text.c_str(), '\\') == nullptr;
}
}

// PrepareFolders puts this name into the path, so it needs a value even when SetServiceType is not
// called.
DispatcherService::DispatcherService() : serviceTypeName(kServiceTypeNames[0]) {}

DispatcherService::~DispatcherService()
{
    Shutdown();
}

// An index beyond the table falls back to 0: 7 gives "UnknownType". Initialize builds the folders
// from the name, so a later call changes the name but not the folders in use.
void DispatcherService::SetServiceType(uint32_t index)
{
    if (index >= sizeof(kServiceTypeNames) / sizeof(kServiceTypeNames[0]))
        index = 0;
    serviceType = index;
    serviceTypeName = kServiceTypeNames[index];
}

// Queue, dispatcher and service get the same clock. Only the pointer is kept, so the clock must
// live as long as they use it; with null, the service's own timing falls back to the system clock.
void DispatcherService::SetClock(const AnalyticsClock* serviceClock)
{
    clock = serviceClock;
    queue.clock = serviceClock;
    dispatcher.SetClock(serviceClock);
}

// Falls back to the temporary cache when there is no persistent folder. With base "/data", id
// "app1" and type "Analytics", the archive becomes "/data/Orvan/app1/Analytics/ArchivedEvents".
bool DispatcherService::PrepareFolders(uint32_t flags)
{
    core::string base = GetPersistentDataPath();
    if (base.empty())
        base = GetTemporaryCachePath();
    if (base.empty())
    {
        ErrorString("Analytics has no folder to keep its events in.");
        return false;
    }
    char folder[4096];
    const int length = std::snprintf(folder, sizeof(folder), "%s%c%s%c%s%c%s", base.c_str(), '/', "Orvan", '/', appId.c_str(), '/',
        serviceTypeName.c_str());
    // snprintf returns the length it needed, so 4096 or more means the path was cut. Going on
    // would clear or fill a different folder.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(folder))
        return false;
    serviceFolder = core::string(folder);
    // The archive lies inside the service folder, so kClearServiceFolder removes the archived
    // events too, while kClearArchive alone keeps the files beside them. Both run before the
    // archive is created again below.
    if ((flags & kClearServiceFolder) != 0 && IsDirectoryCreated(serviceFolder))
        DeleteFileOrDirectory(serviceFolder, true);
    archiveFolder = AppendPathName(serviceFolder, "ArchivedEvents");
    if ((flags & kClearArchive) != 0 && IsDirectoryCreated(archiveFolder))
        DeleteFileOrDirectory(archiveFolder, true);
    if (!IsDirectoryCreated(archiveFolder) && !CreateDirectoryRecursive(archiveFolder))
    {
        ErrorString("Analytics could not create its event folder.");
        return false;
    }
    return true;
}

bool DispatcherService::Initialize(const core::string& applicationId, uint32_t flags)
{
    if (started)
        return false;
    if (!IsPlainPathComponent(applicationId))
    {
        ErrorString("The analytics application id must be one plain folder name.");
        return false;
    }
    appId = applicationId;
    // The folders come first: the worker is not started when there is nowhere to keep events.
    if (!PrepareFolders(flags) || !worker.Start())
        return false;
    queue.Initialize(archiveFolder, &worker);
    // The worker already runs here, so a failure has to stop it at once; `started` is still 0 and
    // Shutdown would return without doing it.
    if (!dispatcher.Initialize(archiveFolder, transferBuffer, kTransferBufferSize, &worker))
    {
        worker.Shutdown();
        return false;
    }
    dispatcher.SetListener(this);
    queue.listener = &dispatcher;
    started = 1;
    return true;
}

bool DispatcherService::Shutdown()
{
    if (!started)
        return false;
    // Cleared before anything is torn down: new downloads and file calls are refused, and a
    // waiting ConfigDownloadedJob drops its report instead of scheduling itself again.
    started = 0;
    // The worker runs in order: the current container is closed and saved before the dispatcher
    // sends what it can and ends.
    queue.Shutdown();
    dispatcher.Shutdown();
    if (configDownloader != nullptr)
        configDownloader->restClient.Abort();
    worker.Shutdown();
    // Must follow the worker's end, because until then a queued report can still point at one of
    // these downloads.
    ReleaseConfigDownloads();
    return true;
}

bool DispatcherService::StartEventQueue(const core::string& header, int32_t maxEventsPerContainer, uint32_t flushTimeoutSeconds)
{
    return queue.Start(header, maxEventsPerContainer, flushTimeoutSeconds);
}

bool DispatcherService::StartDispatcher(const DispatchConfig& dispatchConfig, const Headers& headers)
{
    // The worker reads the configuration while the dispatcher runs: it changes only while stopped.
    if (dispatcher.GetRunState() != DataDispatcher::kRunning)
        config = dispatchConfig;
    // The dispatcher is given the address of the member, so the caller's configuration may be a
    // temporary. If it is already running, the values passed in are not taken over.
    return dispatcher.Start(&config, headers);
}

bool DispatcherService::QueueEvent(AnalyticsSerializedEvent* event)
{
    if (event == nullptr || !queue.Accepts(*event))
        return false;
    event->owner = &queue;
    // The reference is taken before scheduling because the worker may run the job before Schedule
    // returns. If the job is refused, nobody else will give it back, so it is released here.
    event->AddRef();
    if (!worker.Schedule(&EventContainerQueue::AddEventJob, event))
    {
        event->Release();
        return false;
    }
    return true;
}

// Closing is a job like adding, so events queued before this call reach the container before it
// closes. True means only that the job was accepted, not that the container has been saved.
bool DispatcherService::FlushEvents()
{
    if (!started || queue.GetState() == EventContainerQueue::kUninitialised)
        return false;
    struct Close
    {
        static void Job(void* owner) { static_cast<EventContainerQueue*>(owner)->CloseCurrentContainer(); }
    };
    return worker.Schedule(&Close::Job, &queue);
}

// The flush timeout and the upload retry are checked here, so they advance only as often as this
// is called.
void DispatcherService::Update()
{
    if (!started)
        return;
    queue.UpdateFlushTimer();
    dispatcher.UpdateRetryTimer();
}

// The current download joins the replaced ones so that a single loop aborts and deletes them all.
void DispatcherService::ReleaseConfigDownloads()
{
    if (configDownloader != nullptr)
        retiredDownloads.push_back(configDownloader);
    configDownloader = nullptr;
    for (WebRequestFileDownloader* retired : retiredDownloads)
    {
        retired->restClient.Abort();
        ORVAN_DELETE(retired, kMemCloudService);
    }
    retiredDownloads.clear_dealloc();
}

bool DispatcherService::DownloadConfig(const core::string& fileName, const core::string& url, const Headers& headers, const core::string& body)
{
    if (!started || !IsPlainPathComponent(fileName))
        return false;
    // Only one download counts at a time. The earlier one is aborted but not deleted, since its
    // completion may already be on its way to the worker.
    if (configDownloader != nullptr)
    {
        configDownloader->restClient.Abort();
        retiredDownloads.push_back(configDownloader);
        configDownloader = nullptr;
    }
    WebRequestFileDownloader* download = ORVAN_NEW(WebRequestFileDownloader, kMemCloudService);
    download->SetListener(this);
    const core::string target = AppendPathName(serviceFolder, fileName);
    // The response is written beside the target, for example "config.download" for "config". A
    // leftover from an interrupted run is removed first so that its bytes cannot mix with the new
    // ones.
    core::string partial = target;
    partial.append(".download", 9);
    if (IsFileCreated(partial))
        DeleteFileOrDirectory(partial, false);
    if (!download->Open(partial))
    {
        ORVAN_DELETE(download, kMemCloudService);
        return false;
    }
    configFileName = fileName;
    configTargetPath = target;
    download->restClient.SetUrl(url);
    for (const auto& [name, value] : headers)
        download->restClient.SetHeader(name, value);
    download->requestBody = body;
    // The body is taken from the download's own copy, so the pointer stays valid for as long as
    // the download does, whatever the caller does with its text.
    download->restClient.SetBody(download->requestBody.c_str(), download->requestBody.size());
    configRequestStartMs = ServiceClock().StartupMilliseconds();
    // Set before the request starts, because ConfigDownloadedJob ignores a report whose download
    // is not the current one.
    configDownloader = download;
    if (body.empty() ? download->restClient.Get() : download->restClient.Post())
        ErrorString("The analytics configuration download could not be started.");
    return true;
}

namespace
{
// A worker job takes a single pointer, so service and download travel together in one allocation.
// The job deletes it when finished; OnRestDownloaderDone does so when the worker refuses the job.
struct ConfigDownloadReport
{
    DispatcherService* service;
    WebRequestFileDownloader* download;
};
}

void DispatcherService::OnRestDownloaderDone(RestDownloader* finished)
{
    ConfigDownloadReport* report =
        ORVAN_NEW(ConfigDownloadReport, kMemCloudService, ConfigDownloadReport{this, static_cast<WebRequestFileDownloader*>(finished)});
    if (!worker.Schedule(&DispatcherService::ConfigDownloadedJob, report))
        ORVAN_DELETE(report, kMemCloudService);
}

void DispatcherService::ConfigDownloadedJob(void* data)
{
    ConfigDownloadReport* report = static_cast<ConfigDownloadReport*>(data);
    DispatcherService& service = *report->service;
    // A replaced download's report is stale.
    if (service.started && report->download == service.configDownloader)
    {
        WebRequestRestClient& client = report->download->restClient;
        // The body's end is reported just before the request counts as done, and its response
        // headers are read only then.
        if (client.GetRequest() != nullptr && !client.IsDone())
        {
            // The pause keeps the wait from spinning, and scheduling the same report again lets
            // other queued jobs run in between. Returning here leaves the report alive for that
            // next run, which then owns it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (service.worker.Schedule(&DispatcherService::ConfigDownloadedJob, report))
                return;
        }
        service.FinishConfigDownload(*report->download);
    }
    ORVAN_DELETE(report, kMemCloudService);
}

void DispatcherService::FinishConfigDownload(WebRequestFileDownloader& finished)
{
    // Measured from DownloadConfig to this job, so it includes any time the job waited on the
    // worker.
    configTimeMs = ServiceClock().StartupMilliseconds() - configRequestStartMs;
    configResponse = finished.restClient.GetResponseCode();
    // Counts as changed unless the server's ETag equals the If-None-Match that was sent. Sent "a"
    // and received "a" gives false; a missing header on either side gives true.
    bool changed = true;
    if (const core::string* etag = finished.restClient.GetResponseHeader(core::string("ETag")))
    {
        finished.etag = *etag;
        if (const core::string* sent = finished.restClient.GetRequestHeader(core::string("If-None-Match")))
            changed = *sent != finished.etag;
    }
    finished.changed = changed ? 1 : 0;
    const core::string& partial = finished.GetPath();
    // A 304 or an empty body is not complete, so the file from an earlier download stays in place.
    const bool complete = configResponse >= 200 && configResponse <= 299 && !finished.HasFailed() && !finished.OpenFailed() &&
                          finished.GetBytesWritten() != 0;
    bool replaced = false;
    if (complete)
    {
        FileSystemEntry from(partial.c_str());
        FileSystemEntry to(configTargetPath.c_str());
        // The move is tried only when one file system handler serves both paths.
        replaced = from.handler != nullptr && from.handler == to.handler && from.handler->Move(from, to);
    }
    // Anything else leaves the file as it was.
    if (!replaced && IsFileCreated(partial))
        DeleteFileOrDirectory(partial, false);
    // Called after the file is in place, and for failed downloads too, so the listener has to look
    // at the status.
    if (listener != nullptr)
        listener->OnConfigDownloaded(configFileName, finished.etag, changed, configResponse);
}

bool DispatcherService::SaveFile(const core::string& fileName, const void* data, size_t size)
{
    if (!started || !IsPlainPathComponent(fileName))
        return false;
    const core::string path = AppendPathName(serviceFolder, fileName);
    if (!IsFileCreated(path) && !CreateEmptyFile(path))
        return false;
    File out;
    if (!out.Open(path, kFileOpenWrite))
        return false;
    // Zero bytes count as written without calling Write; otherwise a short write is a failure.
    const bool written = size == 0 || out.Write(data, size) == size;
    out.Close();
    return written;
}

// The output is emptied first, so a failure never leaves old text in it. An empty file also reads
// as a failure, because ReadWholeAnalyticsFile returns false for it.
bool DispatcherService::ReadFile(const core::string& fileName, core::string& out)
{
    out = core::string();
    if (!started || !IsPlainPathComponent(fileName))
        return false;
    return ReadWholeAnalyticsFile(AppendPathName(serviceFolder, fileName), out);
}

namespace
{
// Holds its own copy of the name, since the caller's string may be gone when the worker gets to
// it.
struct FileReadRequest
{
    DispatcherService* service;
    core::string fileName;
};

// Runs a callback on the worker and returns once it ran.
template<class TWork>
bool RunOnWorker(CloudJobQueue& worker, TWork work)
{
    struct Call
    {
        TWork work;
        std::mutex mutex;
        std::condition_variable ran;
        bool done = false;
    } call{work, {}, {}, false};
    const bool scheduled = worker.Schedule(
        [](void* data) {
            Call* pending = static_cast<Call*>(data);
            pending->work();
            // The call lives on the waiting thread's stack. Notifying while the lock is held keeps
            // that thread from returning and destroying the condition variable in the middle of
            // the notification.
            std::lock_guard<std::mutex> lock(pending->mutex);
            pending->done = true;
            pending->ran.notify_all();
        },
        &call);
    if (!scheduled)
        return false;
    std::unique_lock<std::mutex> lock(call.mutex);
    // The flag is tested under the lock, so a job that finished before the wait began is noticed
    // and a spurious wake-up is ignored.
    call.ran.wait(lock, [&] { return call.done; });
    return true;
}
}

// The name is checked in the job, not here: a bad one still returns true and is answered through
// OnFileRead with ok false.
bool DispatcherService::ReadFileAsync(const core::string& fileName)
{
    if (!started)
        return false;
    FileReadRequest* request = ORVAN_NEW(FileReadRequest, kMemCloudService, FileReadRequest{this, fileName});
    if (!worker.Schedule(&DispatcherService::ReadFileJob, request))
    {
        ORVAN_DELETE(request, kMemCloudService);
        return false;
    }
    return true;
}

void DispatcherService::ReadFileJob(void* data)
{
    FileReadRequest* request = static_cast<FileReadRequest*>(data);
    DispatcherService& service = *request->service;
    core::string contents;
    const bool ok = IsPlainPathComponent(request->fileName) &&
                    ReadWholeAnalyticsFile(AppendPathName(service.serviceFolder, request->fileName), contents);
    if (service.listener != nullptr)
        service.listener->OnFileRead(request->fileName, contents, ok);
    ORVAN_DELETE(request, kMemCloudService);
}

void DispatcherService::WriteStatistics(JsonWriteTransfer& writer)
{
    // One body serves both ways of running it. Capturing by reference works because RunOnWorker
    // does not return before the job has run, or was refused.
    auto write = [&] {
        JsonWriteUInt32Field(writer, &configResponse, "config_response", 0);
        JsonWriteUInt64Field(writer, &configTimeMs, "config_time_in_ms", 0);
        JsonWriteUInt64Field(writer, &queue.archivedRecentContainers, "archived_recent_containers", 0);
        JsonWriteUInt64Field(writer, &queue.queuedEvents, "queued_events", 0);
        writer.BeginObject("queued_event_names");
        for (const auto& [name, count] : queue.queuedEventNames)
            JsonWriteUInt64Field(writer, &count, name.c_str(), 0);
        writer.EndObject();
        dispatcher.WriteStatistics(writer);
    };
    // On the worker itself (a flush report during shutdown) there is nothing to wait for.
    if (!started || worker.IsWorkerThread() || !RunOnWorker(worker, write))
        write();
}

// Without a listener the answer is false.
bool DispatcherService::OnDispatcherFlushed()
{
    return listener != nullptr && listener->OnDispatcherFlushed();
}

void DispatcherService::OnBatchSending(const core::string& body, const core::string& url, uint32_t attempt)
{
    if (listener != nullptr)
        listener->OnBatchSending(body, url, attempt);
}

void DispatcherService::OnBatchResponse(const core::string& body, const core::string& url, uint32_t attempt, uint32_t status)
{
    if (listener != nullptr)
        listener->OnBatchResponse(body, url, attempt, status);
}

void DispatcherService::OnContainerClosed(const core::string& sessionHeader, const dynamic_array<core::string>& eventTexts,
    const dynamic_array<uint32_t>& eventFlags)
{
    if (listener == nullptr)
        return;
    // The listener gets a copy of the flags that lives until its call returns; the texts are
    // passed by reference.
    const dynamic_array<uint32_t> flags(eventFlags);
    listener->OnContainerClosed(sessionHeader, eventTexts, flags);
}
}
