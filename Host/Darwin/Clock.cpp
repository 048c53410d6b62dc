/*
 * Tells host time either from the system clocks or from an uptime that moves only through
 * AdvanceTo. In virtual mode wall time is a fixed boot moment plus that uptime, so both move
 * together. A successful advance stores the new uptime first and then calls the observers, which
 * therefore already read the new time.
 */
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
    bool moved = false;
    // A failed exchange reloads `current`, so the loop ends once this call or another thread has
    // reached `uptime`. If another thread gets to 1001 while this one asks for 1000.5, nothing
    // moves and no observer is called here.
    while (uptime > current && !(moved = m_VirtualUptime.compare_exchange_weak(current, uptime)))
    {
    }
    if (moved)
    {
        std::vector<std::pair<AdvanceObserver, void*>> observers;
        {
            std::lock_guard held(m_ObserverLock);
            // Observers run from a copy with the lock released, so one may add or remove observers
            // without deadlock.
            observers = m_Observers;
        }
        for (const auto& [observer, context] : observers)
            observer(context, uptime);
    }
    return true;
}

void Clock::AddAdvanceObserver(AdvanceObserver observer, void* context)
{
    std::lock_guard held(m_ObserverLock);
    m_Observers.emplace_back(observer, context);
}

void Clock::RemoveAdvanceObserver(AdvanceObserver observer, void* context)
{
    std::lock_guard held(m_ObserverLock);
    std::erase(m_Observers, std::pair{observer, context});
}

Clock& HostClock()
{
    static Clock clock(ClockMode::Virtual);
    return clock;
}
}
