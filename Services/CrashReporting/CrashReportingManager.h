#pragma once
// Sends each distinct managed exception the engine logs once, then counts its repeats and sends
// the counts when the session pauses or stops and when the player quits; sends the previous run's
// native crash once; keeps the ring of recent log messages that goes into the reports.
//
// Threads: the log callback runs on any thread that logs, so `started` and `enabled` are atomic and
// the report table, the ring and the metadata are guarded by one recursive lock (a flush may run
// from inside the log callback). Start and the flushes of session changes run on the main thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Runtime/Logging/LogAssert.h"
#include "Services/CrashReporting/CrashLogBuffer.h"
#include "Services/CrashReporting/CrashReport.h"

struct CrashReportingSettings;

namespace OrvanEngine::CrashReporting
{
using ReportKey = std::array<uint64_t, 2>;

// What the manager reads of the engine and the platform; tests install their own.
struct CrashReportingSources
{
    // The device, build and session facts of a report at upload time.
    void (*fillFacts)(CrashReportFacts& facts) = nullptr;
    // The previous run's native crash, converted; false when there is none.
    bool (*pendingNativeReport)(CrashReport& report) = nullptr;
    // The time manager's frame count while the game plays, else 0.
    uint32_t (*frameCount)() = nullptr;
    uint64_t (*nowMs)() = nullptr;
    // The player settings' cloud project id.
    std::string (*projectId)() = nullptr;
};

class CrashReportingManager
{
public:
    static constexpr size_t kMaxDistinctReports = 100;
    static constexpr uint32_t kMaxRepeats = 10000;

    explicit CrashReportingManager(const CrashReportingSources& engineSources);
    ~CrashReportingManager();
    CrashReportingManager(const CrashReportingManager&) = delete;
    CrashReportingManager& operator=(const CrashReportingManager&) = delete;

    void Start(const CrashReportingSettings& settings);
    // The error text when refused (above 50), else nothing.
    std::optional<std::string> SetLogBufferSize(uint32_t n);
    void SendPendingNativeReport();
    void OnLogMessage(const LogEntry& entry, LogType type);
    // The number of reports uploaded.
    int32_t Flush();
    // Removes every callback still registered.
    void Stop();

    bool IsStarted() const { return started.load(std::memory_order_acquire); }
    bool IsEnabled() const { return enabled.load(std::memory_order_acquire); }
    const std::string& GetUrl() const { return url; }
    size_t ReportCount();
    size_t LogBufferCapacity();

    static CrashReportingManager* GetInstance();
    static void SetInstance(CrashReportingManager* manager);

private:
    void Upload(CrashReport& report, bool withLogs);
    void RegisterCallbacks();

    CrashReportingSources sources;
    std::atomic<bool> started{false};
    std::atomic<bool> enabled{false};
    std::string url;
    std::recursive_mutex lock;
    std::map<ReportKey, CrashReport> reports;
    CrashLogBuffer logBuffer;
    std::map<std::string, std::string> userMetadata;
    bool hooksRegistered = false;
    bool logCallbackRegistered = false;
};
}
