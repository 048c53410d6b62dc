/*
 * Measures time from a tick count taken at static initialisation and derives the analytics wall
 * time from it. System hands out the installed platform clock or a built-in one, through an atomic
 * pointer.
 */
#include "Services/Analytics/AnalyticsClock.h"

#include <atomic>

#include "Runtime/Core/TimeUtility.h"
#include "Services/Analytics/EventContainer.h"

namespace OrvanEngine::Analytics
{
namespace
{
const uint64_t s_StartupTicks = GetMonotonicTicks();
}

double AnalyticsClock::StartupSeconds() const
{
    return TicksToSeconds(GetMonotonicTicks() - s_StartupTicks);
}

uint64_t AnalyticsClock::WallMilliseconds() const
{
    static const uint64_t wallAtFirstRead = AnalyticsWallClockMilliseconds();
    static const uint64_t startupAtFirstRead = StartupMilliseconds();
    // If the first read saw wall time 1000000 at startup time 5000, a read at 7500 gives 1002500.
    return wallAtFirstRead + (StartupMilliseconds() - startupAtFirstRead);
}

namespace
{
std::atomic<const AnalyticsClock*> s_PlatformClock{nullptr};
}

const AnalyticsClock& AnalyticsClock::System()
{
    static const AnalyticsClock clock;
    const AnalyticsClock* platform = s_PlatformClock.load(std::memory_order_acquire);
    return platform != nullptr ? *platform : clock;
}

void AnalyticsClock::SetSystem(const AnalyticsClock* platformClock)
{
    s_PlatformClock.store(platformClock, std::memory_order_release);
}
}
