/*
 * Sends managed exceptions and a pending native crash to the crash service as HTTP posts. Engine
 * callbacks drive it: graphics start-up or a session start leads to Start, log entries to
 * OnLogMessage, and session changes or quitting to Flush. Ordinary messages go into a ring that is
 * attached to managed reports. The first occurrence of an exception is uploaded at once, while
 * repeats are only counted until the next flush. One recursive lock covers the reports and the
 * ring; the atomic started and enabled flags are checked before it is taken.
 */
#include "Services/CrashReporting/CrashReportingManager.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Services/Analytics/ServiceEndpoints.h"
#include "Services/Connect/OrvanConnectSettings.h"
#include "Services/WebRequest/OrvanWebRequest.h"
#include "Services/WebRequest/OrvanWebRequestTransport.h"
#include "Services/WebRequest/UploadHandler.h"

namespace OrvanEngine::CrashReporting
{
namespace
{
CrashReportingManager* s_Instance = nullptr;

// The callbacks receive a const pointer, but the object was registered from a non-const method, so
// casting the const away is valid.
CrashReportingManager& Self(const void* manager)
{
    return *static_cast<CrashReportingManager*>(const_cast<void*>(manager));
}

// Also reached from the session callback, so Start can run more than once. Without a settings
// object nothing starts.
void OnGraphicsInitialized(const void* manager)
{
    if (const OrvanConnectSettings* settings = GetOrvanConnectSettingsPtr())
        Self(manager).Start(settings->GetCrashReportingSettings());
}

void OnSessionState(const void* manager, int state, uint64_t, uint64_t)
{
    // Other states than these three are ignored.
    if (state == 1)
        OnGraphicsInitialized(manager);
    else if (state == 0 || state == 2)
        Self(manager).Flush();
}

void OnQuit(const void* manager)
{
    Self(manager).Flush();
}

void OnLog(const void* manager, const LogEntry& entry, LogType type, bool)
{
    Self(manager).OnLogMessage(entry, type);
}

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
}

// Callbacks are live from here on, but messages are dropped until Start sets the started flag. The
// shared instance is not set here; that takes SetInstance.
CrashReportingManager::CrashReportingManager(const CrashReportingSources& engineSources) : sources(engineSources)
{
    RegisterCallbacks();
}

CrashReportingManager::~CrashReportingManager()
{
    // The callbacks hold a raw pointer to this object, so they must be gone before it is.
    Stop();
    if (s_Instance == this)
        s_Instance = nullptr;
}

CrashReportingManager* CrashReportingManager::GetInstance()
{
    return s_Instance;
}

void CrashReportingManager::SetInstance(CrashReportingManager* manager)
{
    s_Instance = manager;
}

void CrashReportingManager::RegisterCallbacks()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.engineGraphicsInitialized.Register(nullptr, &OnGraphicsInitialized, this);
    callbacks.analyticsSessionStateChanged.Register(nullptr, &OnSessionState, this);
    callbacks.playerQuitting.Register(nullptr, &OnQuit, this);
    callbacks.logCallbacks.Register(nullptr, &OnLog, this);
    hooksRegistered = true;
    logCallbackRegistered = true;
}

// Each flag is cleared as its hooks are removed, which makes a second call do nothing. That
// happens when reporting stopped itself at a limit and the destructor runs later.
void CrashReportingManager::Stop()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (hooksRegistered)
    {
        hooksRegistered = false;
        callbacks.engineGraphicsInitialized.Unregister(&OnGraphicsInitialized, this);
        callbacks.analyticsSessionStateChanged.Unregister(&OnSessionState, this);
        callbacks.playerQuitting.Unregister(&OnQuit, this);
    }
    if (logCallbackRegistered)
    {
        logCallbackRegistered = false;
        callbacks.logCallbacks.Unregister(&OnLog, this);
    }
}

void CrashReportingManager::Start(const CrashReportingSettings& settings)
{
    // Stored before the early return, so a later call with the service disabled also silences a
    // manager that was already started.
    enabled.store(settings.m_Enabled, std::memory_order_release);
    if (!settings.m_Enabled)
        return;
    const std::string project = sources.projectId != nullptr ? sources.projectId() : std::string();
    char text[2048];
    // The endpoint setting moves the crash service's URL as it moves the others.
    const core::string eventUrl = Analytics::ApplyServiceEndpoint(Analytics::kServiceEndpointCrash, settings.m_EventUrl);
    std::snprintf(text, sizeof(text), "%s/api/v2/projects/%s/reports", eventUrl.c_str(), project.c_str());
    url = text;
    SetLogBufferSize(settings.m_LogBufferSize);
    // The pending report is sent on the first start only; later calls just refresh the switch, the
    // URL and the ring size. It has to come after the URL is set, because Upload posts to it.
    if (!started.load(std::memory_order_acquire))
    {
        SendPendingNativeReport();
        started.store(true, std::memory_order_release);
    }
}

// Returns the error text, or nothing on success. 50 is accepted; 51 is refused and leaves the ring
// as it was. Zero is valid and turns message recording off.
std::optional<std::string> CrashReportingManager::SetLogBufferSize(uint32_t n)
{
    if (n > CrashLogBuffer::kMaxCapacity)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "logBufferSize must be less than or equal to %d", static_cast<int>(CrashLogBuffer::kMaxCapacity));
        return std::string(text);
    }
    std::lock_guard<std::recursive_mutex> guard(lock);
    logBuffer.Resize(n);
    return std::nullopt;
}

void CrashReportingManager::SendPendingNativeReport()
{
    if (sources.pendingNativeReport == nullptr)
        return;
    CrashReport report;
    // Passing false keeps the log messages and metadata the source put in the report, instead of
    // replacing them with those of the current run.
    if (sources.pendingNativeReport(report))
        Upload(report, false);
}

void CrashReportingManager::OnLogMessage(const LogEntry& entry, LogType type)
{
    if (!started.load(std::memory_order_acquire) || !enabled.load(std::memory_order_acquire))
        return;
    if (type == LogType_Exception)
    {
        const char* typeName = OrEmpty(entry.exceptionClassName);
        const char* stack = entry.stackTrace != nullptr ? entry.stackTrace : OrEmpty(entry.processedStackTrace);
        // Other messages of the same exception count as the same report. A repeat costs the hash, so
        // the usual sizes are joined on the stack.
        const char* head = typeName[0] != '\0' ? typeName : OrEmpty(entry.message);
        const size_t headLength = std::strlen(head);
        const size_t stackLength = std::strlen(stack);
        ReportKey key = {0, 0};
        char joined[4096];
        // No terminator is stored, as the hash takes a length, so exactly 4096 bytes still fit.
        // Both branches hash the same bytes, so the key does not depend on which one ran.
        if (headLength + stackLength <= sizeof(joined))
        {
            std::memcpy(joined, head, headLength);
            std::memcpy(joined + headLength, stack, stackLength);
            ComputeHash128(joined, headLength + stackLength, &key[0], &key[1]);
        }
        else
        {
            const std::string hashed = std::string(head, headLength) + std::string(stack, stackLength);
            ComputeHash128(hashed.data(), hashed.size(), &key[0], &key[1]);
        }

        // The lock must be recursive: Upload and Flush take it again below while it is held here.
        std::lock_guard<std::recursive_mutex> guard(lock);
        auto found = reports.find(key);
        if (found == reports.end())
        {
            CrashReport report;
            report.SetManagedException(typeName, OrEmpty(entry.message), stack);
            Upload(report, true);
            // The first occurrence has been sent, so the kept entry counts only unsent repeats. If
            // an exception occurs five times, the first goes out with counter 1 and the next flush
            // sends the same report with counter 4.
            report.counter = 0;
            reports.emplace(key, std::move(report));
            if (reports.size() <= kMaxDistinctReports)
                return;
        }
        else if (++found->second.counter <= kMaxRepeats && reports.size() <= kMaxDistinctReports)
        {
            // Only counted; the next flush sends it.
            return;
        }
        // Bounded: past 100 distinct exceptions or 10000 repeats of one, reporting stops for the run.
        Flush();
        // Cleared before the hooks are removed, so a message that arrives meanwhile is turned away
        // at the top of this method.
        started.store(false, std::memory_order_release);
        Stop();
        return;
    }
    // Exceptions have returned by now; any other type ordered after LogType_Log stays out of the
    // ring.
    if (type > LogType_Log)
        return;
    // The record is built before taking the lock, which then covers just the append. A missing
    // time or frame source gives 0.
    LogRecord record;
    record.message = CutToBytes(OrEmpty(entry.message), kMaxMessageBytes);
    record.ts = sources.nowMs != nullptr ? sources.nowMs() : 0;
    record.frame = sources.frameCount != nullptr ? sources.frameCount() : 0;
    record.type = static_cast<int16_t>(type);
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (logBuffer.Capacity() != 0)
        logBuffer.Append(record);
}

int32_t CrashReportingManager::Flush()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    int32_t uploaded = 0;
    for (auto& [key, report] : reports)
    {
        // Uploaded once and not repeated since, so there is nothing new to send.
        if (report.counter == 0)
            continue;
        Upload(report, true);
        report.counter = 0;
        ++uploaded;
    }
    // Forgetting the entries means the next occurrence of a known exception is uploaded at once as
    // a new report with a new id. It also restarts the count of distinct exceptions. A second
    // flush right after finds nothing and returns 0.
    reports.clear();
    return uploaded;
}

// Facts and logs are taken afresh on each call, so a report sent again for its repeats shows the
// state at that time. They must be in place before ToJson runs. The outcome is not returned, so
// the count from Flush is of reports handed over, not delivered.
void CrashReportingManager::Upload(CrashReport& report, bool withLogs)
{
    if (sources.fillFacts != nullptr)
        sources.fillFacts(report.facts);
    if (withLogs)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        report.logMessages = logBuffer.InOrder();
        report.userMetadata.assign(userMetadata.begin(), userMetadata.end());
    }
    const std::string json = report.ToJson();
    PrintConsole("Uploading Crash Report\n");
    UploadHandlerRaw* upload = CreateUploadHandlerRaw(json.data(), json.size());
    if (upload == nullptr)
        return;
    upload->SetContentType("application/json");
    OrvanWebRequest* request = OrvanWebRequest::Create();
    if (request->IsModifiable())
    {
        request->SetUrl(url.c_str());
        request->SetMethod(kWebRequestMethodPost);
        request->SetRequestHeader("Content-Type", "application/json", true);
        request->SetUploadHandler(upload);
        request->Begin();
    }
    // Both references are given up here whether or not the request was begun.
    upload->Release();
    request->Release();
}

// Takes the lock because log callbacks and flushes change the map under it.
size_t CrashReportingManager::ReportCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return reports.size();
}

size_t CrashReportingManager::LogBufferCapacity()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return logBuffer.Capacity();
}
}
