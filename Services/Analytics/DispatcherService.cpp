#include "Services/Analytics/DispatcherService.h"

#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "Runtime/Files/DataFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Services/Analytics/AnalyticsSerializedEvent.h"

namespace OrvanEngine::Analytics
{
namespace
{
const char* const kServiceTypeNames[] = {"UnknownType", "Analytics", "Editor"};

// One plain path component: the id names a folder under the shared base and must stay inside it.
bool IsPlainPathComponent(const core::string& text)
{
    return !text.empty() && text.view() != "." && text.view() != ".." && std::strchr(text.c_str(), '/') == nullptr &&
           std::strchr(text.c_str(), '\\') == nullptr;
}
}

DispatcherService::DispatcherService() : serviceTypeName(kServiceTypeNames[0]) {}

DispatcherService::~DispatcherService()
{
    Shutdown();
}

void DispatcherService::SetServiceType(uint32_t index)
{
    if (index >= sizeof(kServiceTypeNames) / sizeof(kServiceTypeNames[0]))
        index = 0;
    serviceType = index;
    serviceTypeName = kServiceTypeNames[index];
}

void DispatcherService::SetClock(const AnalyticsClock* serviceClock)
{
    queue.clock = serviceClock;
    dispatcher.SetClock(serviceClock);
}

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
    if (length <= 0 || static_cast<size_t>(length) >= sizeof(folder))
        return false;
    serviceFolder = core::string(folder);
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
    if (!PrepareFolders(flags) || !worker.Start())
        return false;
    queue.Initialize(archiveFolder, &worker);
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
    started = 0;
    // The worker runs in order: the current container is closed and saved before the dispatcher
    // sends what it can and ends.
    queue.Shutdown();
    dispatcher.Shutdown();
    worker.Shutdown();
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
    return dispatcher.Start(&config, headers);
}

bool DispatcherService::QueueEvent(AnalyticsSerializedEvent* event)
{
    if (event == nullptr || !queue.Accepts(*event))
        return false;
    event->owner = &queue;
    event->AddRef();
    if (!worker.Schedule(&EventContainerQueue::AddEventJob, event))
    {
        event->Release();
        return false;
    }
    return true;
}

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

void DispatcherService::Update()
{
    if (!started)
        return;
    queue.UpdateFlushTimer();
    dispatcher.UpdateRetryTimer();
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
    const bool written = size == 0 || out.Write(data, size) == size;
    out.Close();
    return written;
}

bool DispatcherService::ReadFile(const core::string& fileName, core::string& out)
{
    out = core::string();
    if (!started || !IsPlainPathComponent(fileName))
        return false;
    return ReadWholeAnalyticsFile(AppendPathName(serviceFolder, fileName), out);
}

namespace
{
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
            std::lock_guard<std::mutex> lock(pending->mutex);
            pending->done = true;
            pending->ran.notify_all();
        },
        &call);
    if (!scheduled)
        return false;
    std::unique_lock<std::mutex> lock(call.mutex);
    call.ran.wait(lock, [&] { return call.done; });
    return true;
}
}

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
    if (!started || !RunOnWorker(worker, write))
        write();
}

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
    const dynamic_array<uint32_t> flags(eventFlags);
    listener->OnContainerClosed(sessionHeader, eventTexts, flags);
}
}
