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

bool DisplayLink::AddToRunLoop(foundation::RunLoop& runLoop, const std::string& mode)
{
    if (m_RunLoop || !m_Valid)
        return false;
    m_RunLoop = &runLoop;
    double now = Now();
    m_Origin = now;
    m_Index = 1;
    m_Timestamp = now;
    UpdateNextDue();
    runLoop.AddFrameSource(shared_from_this(), mode);
    return true;
}

void DisplayLink::Invalidate()
{
    if (!m_Valid)
        return;
    m_Valid = false;
    m_NextDue = foundation::kNeverDue;
    if (m_RunLoop)
        m_RunLoop->RemoveSource(this);
    m_RunLoop = nullptr;
    if (m_ActionDepth == 0)
        m_Action = nullptr;
}

void DisplayLink::UpdateNextDue()
{
    // Only a valid link is on a run loop.
    m_NextDue = m_RunLoop && !m_Paused ? Slot(m_Index) : foundation::kNeverDue;
}

void DisplayLink::Regrid(double origin, double now)
{
    m_Origin = origin;
    m_Index = 1;
    SkipPast(now);
}

void DisplayLink::SkipPastSlow(double now)
{
    double interval = Interval();
    if (m_Origin + interval <= now)
        m_Index = std::max(m_Index, uint64_t(std::floor((now - m_Origin) / interval)) + 1);
    while (Slot(m_Index) <= now)
        ++m_Index;
    UpdateNextDue();
}

void DisplayLink::SetPaused(bool paused)
{
    if (m_Paused == paused)
        return;
    m_Paused = paused;
    if (paused || !m_RunLoop)
    {
        m_NextDue = foundation::kNeverDue;
        return;
    }
    // Refreshes that passed while paused are skipped, not delivered late.
    const double now = Now();
    m_NextDue = Slot(m_Index);
    if (m_NextDue <= now)
        SkipPastSlow(now);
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
    UpdateNextDue();
}

void DisplayLink::Fire(double now)
{
    // Never due while paused, invalid or off the loop; otherwise the due time is the slot m_Index.
    if (m_NextDue > now)
        return;
    // The tick is the latest refresh at or before now (after a stall, older ones are dropped).
    // On time (the slot after the due one is still ahead) it is the due slot itself, without a division.
    double next = Slot(m_Index + 1);
    if (next <= now) [[unlikely]]
    {
        uint64_t latest = uint64_t(std::floor((now - m_Origin) / m_Interval));
        m_Index = std::max(m_Index, latest);
        while (Slot(m_Index) > now)
            --m_Index;
        m_Timestamp = Slot(m_Index);
        next = Slot(m_Index + 1);
    }
    else
        m_Timestamp = m_NextDue;
    ++m_Index;
    m_NextDue = next;
    ++m_Ticks;
    m_RunLoop->CountFrameTick();
    // The action may pause, re-rate or invalidate the link, or drop every owner but the run loop's,
    // which keeps the link alive until the turn ends; an invalidation leaves the action to finish.
    if (m_Action)
    {
        ++m_ActionDepth;
        m_Action(*this);
        if (--m_ActionDepth == 0 && !m_Valid)
            m_Action = nullptr;
    }
    // A frame that took longer than a refresh skips the ones it missed (one comparison when on time,
    // none due while paused or invalid).
    const double after = Now();
    if (m_NextDue <= after)
        SkipPastSlow(after);
}
}
