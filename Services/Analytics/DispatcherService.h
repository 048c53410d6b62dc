#pragma once
// The storage and transport half of analytics: a one-thread worker ("CloudJob"), the container
// queue that groups queued events into containers under the archive folder, and the dispatcher
// that uploads them. The analytics core owns one and drives it from the main thread.
#include <cstdint>
#include <utility>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/CloudJobQueue.h"
#include "Services/Analytics/DataDispatcher.h"
#include "Services/Analytics/DataDispatcherListeners.h"
#include "Services/Analytics/DispatchConfig.h"
#include "Services/Analytics/EventContainerQueue.h"
#include "Services/Analytics/WebFileDownloader.h"

namespace OrvanEngine::Analytics
{
struct AnalyticsSerializedEvent;

class IDispatcherServiceListener
{
public:
    virtual void OnConfigDownloaded(const core::string& fileName, const core::string& etag, bool changed, uint32_t status) = 0;
    virtual void OnFileRead(const core::string& fileName, const core::string& contents, bool ok) = 0;
    virtual bool OnDispatcherFlushed() = 0;
    virtual void OnBatchSending(const core::string& body, const core::string& url, uint32_t attempt) = 0;
    virtual void OnBatchResponse(const core::string& body, const core::string& url, uint32_t attempt, uint32_t status) = 0;
    virtual void OnContainerClosed(const core::string& sessionHeader, const dynamic_array<core::string>& eventTexts,
        const dynamic_array<uint32_t>& eventFlags) = 0;

protected:
    ~IDispatcherServiceListener() = default;
};

class DispatcherService : public IRestDownloaderListener, public IDataDispatcherListener
{
public:
    using Headers = dynamic_array<std::pair<core::string, core::string>>;
    enum InitializeFlags : uint32_t { kClearArchive = 1 << 0, kClearServiceFolder = 1 << 1 };
    static constexpr size_t kTransferBufferSize = 2048;

    DispatcherService();
    ~DispatcherService() override;
    DispatcherService(const DispatcherService&) = delete;
    DispatcherService& operator=(const DispatcherService&) = delete;

    // 0 "UnknownType", 1 "Analytics", 2 "Editor".
    void SetServiceType(uint32_t index);
    void SetListener(IDispatcherServiceListener* serviceListener) { listener = serviceListener; }
    void SetClock(const AnalyticsClock* serviceClock);

    bool Initialize(const core::string& applicationId, uint32_t flags);
    bool Shutdown();

    bool StartEventQueue(const core::string& header, int32_t maxEventsPerContainer, uint32_t flushTimeoutSeconds);
    void PauseEventQueue() { queue.Pause(); }
    bool StopEventQueue() { return queue.Stop(); }
    bool StartDispatcher(const DispatchConfig& dispatchConfig, const Headers& headers);
    bool StopDispatcher() { return dispatcher.Stop(); }
    void ResetRetry() { dispatcher.ResetRetry(); }
    // Any thread.
    bool QueueEvent(AnalyticsSerializedEvent* event);
    void SetSessionHeader(const core::string& header) { queue.SetSessionHeader(header); }
    bool FlushEvents();
    void Update();
    // Fetches the file into the service folder: the response goes to a temporary file that
    // replaces the old one only once a complete 2xx body arrived. The listener hears of it on
    // the worker.
    bool DownloadConfig(const core::string& fileName, const core::string& url, const Headers& headers, const core::string& body);
    bool SaveFile(const core::string& fileName, const void* data, size_t size);
    bool ReadFile(const core::string& fileName, core::string& out);
    // Reads on the worker and answers through the listener's OnFileRead.
    bool ReadFileAsync(const core::string& fileName);
    // After the worker has finished what was queued before: the counters are the worker's.
    void WriteStatistics(JsonWriteTransfer& writer);

    // Runs the job on the worker after what is already queued there; false when it is not running.
    bool ScheduleOnWorker(JobFunction function, void* userData) { return started != 0 && worker.Schedule(function, userData); }
    bool IsStarted() const { return started != 0; }
    const core::string& GetServiceFolder() const { return serviceFolder; }
    const core::string& GetArchiveFolder() const { return archiveFolder; }
    const EventContainerQueue& GetQueue() const { return queue; }
    DataDispatcher& GetDispatcher() { return dispatcher; }

    // On the thread the download completes on: only schedules the bookkeeping on the worker.
    void OnRestDownloaderDone(RestDownloader* finished) override;
    bool OnDispatcherFlushed() override;
    void OnBatchSending(const core::string& body, const core::string& url, uint32_t attempt) override;
    void OnBatchResponse(const core::string& body, const core::string& url, uint32_t attempt, uint32_t status) override;
    void OnContainerClosed(const core::string& sessionHeader, const dynamic_array<core::string>& eventTexts,
        const dynamic_array<uint32_t>& eventFlags) override;

private:
    bool PrepareFolders(uint32_t flags);
    static void ReadFileJob(void* request);
    static void ConfigDownloadedJob(void* request);
    void FinishConfigDownload(WebRequestFileDownloader& finished);
    void ReleaseConfigDownloads();

    uint32_t serviceType = 0;
    core::string appId;
    core::string serviceTypeName;
    core::string serviceFolder;
    core::string archiveFolder;
    DispatchConfig config;
    CloudJobQueue worker;
    EventContainerQueue queue;
    DataDispatcher dispatcher;
    alignas(16) char transferBuffer[kTransferBufferSize];
    int32_t started = 0;
    uint32_t configResponse = 0;
    uint64_t configRequestStartMs = 0;
    uint64_t configTimeMs = 0;
    WebRequestFileDownloader* configDownloader = nullptr;
    core::string configFileName;
    core::string configTargetPath;
    // Replaced downloads are kept until shutdown: a late report of theirs must find them alive.
    dynamic_array<WebRequestFileDownloader*> retiredDownloads{kMemDynamicArray};
    IDispatcherServiceListener* listener = nullptr;
    const AnalyticsClock* clock = nullptr;

    const AnalyticsClock& ServiceClock() const { return clock != nullptr ? *clock : AnalyticsClock::System(); }
};
}
