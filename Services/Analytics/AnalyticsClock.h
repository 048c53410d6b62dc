#pragma once
// The two clocks of event dispatch: seconds since startup (waits and response times) and the
// analytics wall clock (request stamps and container age), read from the system clock once and
// then advanced with the startup clock so that a changed system time does not move it backwards.
// Tests give the dispatcher a clock of their own.
#include <cstdint>

namespace OrvanEngine::Analytics
{
class AnalyticsClock
{
public:
    virtual ~AnalyticsClock() = default;
    virtual double StartupSeconds() const;
    // Milliseconds since the Unix epoch.
    virtual uint64_t WallMilliseconds() const;

    uint32_t StartupWholeSeconds() const { return static_cast<uint32_t>(StartupSeconds()); }
    uint64_t StartupMilliseconds() const { return static_cast<uint64_t>(StartupSeconds() * 1000.0); }
    uint32_t WallSeconds() const { return static_cast<uint32_t>(WallMilliseconds() / 1000); }

    // The clock analytics reads when it is given none: the engine's own until the platform installs
    // its clock (null restores the engine's). The installed clock must outlive every reader.
    static const AnalyticsClock& System();
    static void SetSystem(const AnalyticsClock* platformClock);
};
}
