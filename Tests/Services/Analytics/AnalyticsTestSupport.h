#pragma once
// Shared by the analytics tests: a clock the test moves by hand, and a wait that keeps the main
// thread's queued callbacks running (web requests hand redirects back to it).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <sched.h>

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Services/Analytics/AnalyticsClock.h"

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
    {
        if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
            queue->ExecuteMainThreadJobs();
        sched_yield();
    }
    ASSERT_TRUE(condition());
}
}
