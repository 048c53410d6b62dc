#include "Host/Darwin/Clock.h"

#include <ctime>

namespace host::darwin
{
namespace
{
double ReadClock(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Boot moment = wall time minus the monotonic uptime, read back to back, so wall - boot = uptime.
double RealBootTime()
{
    return ReadClock(CLOCK_REALTIME) - ReadClock(CLOCK_MONOTONIC);
}
}

Clock::Clock(ClockMode mode)
    : m_Mode(mode), m_VirtualUptime(kVirtualStartUptime), m_RealBootTime(RealBootTime())
{
}

void Clock::Reset(ClockMode mode)
{
    m_Mode = mode;
    m_VirtualUptime.store(kVirtualStartUptime);
    m_RealBootTime = RealBootTime();
}

double Clock::RealUptime()
{
    return ReadClock(CLOCK_MONOTONIC);
}

double Clock::BootTime() const
{
    return m_Mode == ClockMode::Virtual ? kVirtualBootTime : m_RealBootTime;
}

double Clock::WallTime() const
{
    if (m_Mode == ClockMode::Virtual)
        return kVirtualBootTime + m_VirtualUptime.load();
    return ReadClock(CLOCK_REALTIME);
}

bool Clock::AdvanceTo(double uptime)
{
    if (m_Mode != ClockMode::Virtual)
        return false;
    double current = m_VirtualUptime.load();
    while (uptime > current && !m_VirtualUptime.compare_exchange_weak(current, uptime))
    {
    }
    return true;
}

Clock& HostClock()
{
    static Clock clock(ClockMode::Virtual);
    return clock;
}
}
