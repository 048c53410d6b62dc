#pragma once
// Shared by the analytics tests: a clock the test moves by hand, and a wait that keeps the main
// thread's queued callbacks running (web requests hand redirects back to it).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <sched.h>

#include <cstring>
#include <string>

#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/WebRequest/OrvanWebRequestTransport.h"

namespace orvan::test
{
constexpr uint32_t kAnalyticsTestNow = 1700000000;

class ManualAnalyticsClock final : public OrvanEngine::Analytics::AnalyticsClock
{
public:
    double StartupSeconds() const override { return seconds.load(); }
    uint64_t WallMilliseconds() const override { return uint64_t(kAnalyticsTestNow) * 1000 + uint64_t(seconds.load() * 1000.0); }
    void Advance(double by) { seconds.store(seconds.load() + by); }

    std::atomic<double> seconds{100.0};
};

// Gives up (failing) after 20 seconds.
template<class Condition>
void WaitForAnalytics(Condition condition)
{
    // The answer that ended the wait is the one asserted: asking again could catch the worker between
    // two steps of a state it has already reached.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool met = condition();
    while (!met && std::chrono::steady_clock::now() < deadline)
    {
        if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
            queue->ExecuteMainThreadJobs();
        sched_yield();
        met = condition();
    }
    ASSERT_TRUE(met);
}

// The persistent data folder at `documents` (no caches folder) and web requests through `transports`, until
// EndAnalyticsServices, which waits for the requests still running.
inline std::string& AnalyticsDocumentsFolder()
{
    static std::string folder;
    return folder;
}

inline void BeginAnalyticsServices(const std::string& documents, WebRequestTransportFactory& transports)
{
    AnalyticsDocumentsFolder() = documents;
    SetPlatformFolderQueries([] { return core::string(AnalyticsDocumentsFolder().c_str()); }, [] { return core::string(); });
    SetWebRequestTransportFactory(&transports);
    GetWebRequestManager().Initialize();
}

inline void EndAnalyticsServices()
{
    WaitForAnalytics([] { return GetWebRequestManager().GetLiveRequestCount() == 0; });
    // Jobs the analytics code posted last still hold what they were posted for; running them frees it.
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->ExecuteMainThreadJobs();
    SetWebRequestTransportFactory(nullptr);
    SetPlatformFolderQueries(nullptr, nullptr);
}

// UUIDs that repeat run to run: zeros but the first byte, which counts up from 1.
inline uint8_t& CountingUuidSeed()
{
    static uint8_t seed = 0;
    return seed;
}

inline void UseCountingUuids()
{
    CountingUuidSeed() = 0;
    OrvanEngine::Analytics::AnalyticsPlatformHooks hooks;
    hooks.createUuid = [](uint8_t (&out)[16]) {
        std::memset(out, 0, sizeof(out));
        out[0] = ++CountingUuidSeed();
        return true;
    };
    OrvanEngine::Analytics::SetAnalyticsPlatformHooks(hooks);
}
}
