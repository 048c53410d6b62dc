#include "Services/Analytics/AnalyticsClock.h"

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
    return wallAtFirstRead + (StartupMilliseconds() - startupAtFirstRead);
}

const AnalyticsClock& AnalyticsClock::System()
{
    static const AnalyticsClock clock;
    return clock;
}
}
