#include "Host/QuartzCore/DisplayLink.h"

#include <algorithm>
#include <cmath>

namespace host::quartzcore
{
std::shared_ptr<DisplayLink> DisplayLink::Create(Action action, int screenMaximumFramesPerSecond)
{
    return std::shared_ptr<DisplayLink>(new DisplayLink(std::move(action), screenMaximumFramesPerSecond));
}

DisplayLink::DisplayLink(Action action, int screenMaximumFramesPerSecond)
    : m_Action(std::move(action)), m_ScreenMaximum(std::max(screenMaximumFramesPerSecond, 1))
{
    m_Interval = 1.0 / FramesPerSecond();
}

int DisplayLink::FramesPerSecond() const
{
    return m_Preferred > 0 ? std::min(m_Preferred, m_ScreenMaximum) : m_ScreenMaximum;
}

double DisplayLink::Now() const
{
    return m_RunLoop ? m_RunLoop->GetClock().Uptime() : 0.0;
}

bool DisplayLink::AddToRunLoop(foundation::RunLoop& runLoop, const std::string& mode)
{
    if (m_RunLoop || !m_Valid)
        return false;
    m_RunLoop = &runLoop;
    double now = Now();
    m_Origin = now;
    m_Index = 1;
    m_Timestamp = now;
    runLoop.AddFrameSource(shared_from_this(), mode);
    return true;
}

void DisplayLink::Invalidate()
{
    if (!m_Valid)
        return;
    m_Valid = false;
    if (m_RunLoop)
        m_RunLoop->RemoveSource(this);
    m_RunLoop = nullptr;
    m_Action = nullptr;
}

void DisplayLink::Regrid(double origin, double now)
{
    m_Origin = origin;
    m_Index = 1;
    SkipPast(now);
}

void DisplayLink::SkipPast(double now)
{
    double interval = Interval();
    // Already past `now`: the usual case for a link that keeps up.
    if (m_Origin + double(m_Index) * interval > now)
        return;
    if (m_Origin + interval <= now)
        m_Index = std::max(m_Index, uint64_t(std::floor((now - m_Origin) / interval)) + 1);
    while (m_Origin + double(m_Index) * interval <= now)
        ++m_Index;
}

void DisplayLink::SetPaused(bool paused)
{
    if (m_Paused == paused)
        return;
    m_Paused = paused;
    // Refreshes that passed while paused are skipped, not delivered late.
    if (!paused && m_RunLoop)
        SkipPast(Now());
}

void DisplayLink::SetPreferredFramesPerSecond(int fps)
{
    int before = FramesPerSecond();
    m_Preferred = std::max(fps, 0);
    m_Interval = 1.0 / FramesPerSecond();
    if (m_RunLoop && FramesPerSecond() != before)
    {
        // The new rate counts from the last tick.
        double lastTick = m_Origin + double(m_Index - 1) * (1.0 / before);
        Regrid(lastTick, Now());
    }
}

double DisplayLink::NextDueTime() const
{
    if (!m_Valid || m_Paused || !m_RunLoop)
        return foundation::kNeverDue;
    return m_Origin + double(m_Index) * Interval();
}

void DisplayLink::Fire(double now)
{
    if (!m_Valid || m_Paused || !m_RunLoop || NextDueTime() > now)
        return;
    double interval = Interval();
    // The tick is the latest refresh at or before now (after a stall, older ones are dropped).
    // On time (the slot after the due one is still ahead) it is the due slot itself, without a division.
    if (m_Origin + double(m_Index + 1) * interval <= now)
    {
        uint64_t latest = uint64_t(std::floor((now - m_Origin) / interval));
        m_Index = std::max(m_Index, latest);
        while (m_Origin + double(m_Index) * interval > now)
            --m_Index;
    }
    m_Timestamp = m_Origin + double(m_Index) * interval;
    ++m_Index;
    ++m_Ticks;
    m_RunLoop->CountFrameTick();
    // The action may pause, re-rate or invalidate the link, or drop every owner but the run loop's.
    if (m_Action)
    {
        Action action = m_Action;
        action(*this);
    }
    if (m_Valid && m_RunLoop && !m_Paused)
        SkipPast(Now());
}
}
