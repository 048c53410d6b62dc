#pragma once
// The frame pump: a run-loop source that calls its action once per display refresh at
// min(preferred rate, screen maximum). Ticks fall on a fixed grid of host time, so under the
// virtual clock N ticks advance time by exactly N / rate. A paused link neither fires nor holds
// the run loop's attention; missed refreshes are skipped, never queued.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Host/Foundation/RunLoop.h"

namespace host::quartzcore
{
class DisplayLink : public foundation::RunLoopSource, public std::enable_shared_from_this<DisplayLink>
{
public:
    using Action = std::function<void(DisplayLink&)>;

    // `screenMaximumFramesPerSecond` is the screen's refresh rate (at least 1).
    static std::shared_ptr<DisplayLink> Create(Action action, int screenMaximumFramesPerSecond);

    // Starts ticking on `runLoop`; the first tick is one interval from now. Once only.
    bool AddToRunLoop(foundation::RunLoop& runLoop, const std::string& mode = foundation::kCommonRunLoopModes);
    void Invalidate();
    bool IsValid() const { return m_Valid; }

    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    // 0 (or anything above the screen's maximum) means the screen's maximum.
    void SetPreferredFramesPerSecond(int fps);
    int PreferredFramesPerSecond() const { return m_Preferred; }
    int FramesPerSecond() const;

    // The refresh time of the current tick, the one after it, and the screen's refresh interval.
    double Timestamp() const { return m_Timestamp; }
    double TargetTimestamp() const { return m_Timestamp + 1.0 / FramesPerSecond(); }
    double Duration() const { return 1.0 / m_ScreenMaximum; }
    uint64_t TickCount() const { return m_Ticks; }

    // Kept up to date by every change, so asking is one read.
    double NextDueTime() const override { return m_NextDue; }
    void Fire(double now) override;

private:
    DisplayLink(Action action, int screenMaximumFramesPerSecond);
    // One over the rate, kept from the last rate change: every due-time question needs it.
    double Interval() const { return m_Interval; }
    // Signed: its conversion to double is one instruction (indexes stay far below 2^63).
    double Slot(uint64_t index) const { return m_Origin + double(int64_t(index)) * m_Interval; }
    // Recomputes m_NextDue after the grid, the pause or the validity changed.
    void UpdateNextDue();
    // Restarts the grid at `origin` and moves to the first slot after `now`.
    void Regrid(double origin, double now);
    // Moves to the first slot of the grid after `now`: one comparison when it is there already.
    void SkipPast(double now)
    {
        if (Slot(m_Index) <= now)
            SkipPastSlow(now);
    }
    void SkipPastSlow(double now);
    double Now() const { return m_RunLoop ? m_RunLoop->GetClock().Uptime() : 0.0; }

    Action m_Action;
    int m_ScreenMaximum;
    int m_Preferred = 0;
    double m_Interval = 0.0;
    foundation::RunLoop* m_RunLoop = nullptr;
    bool m_Valid = true;
    bool m_Paused = false;
    double m_Origin = 0.0;
    uint64_t m_Index = 0;
    double m_Timestamp = 0.0;
    uint64_t m_Ticks = 0;
    // The next slot, or never while paused, invalid or not on a run loop.
    double m_NextDue = foundation::kNeverDue;
    // How deep the action is running (it may run the loop again): an invalidation inside it keeps
    // the action until it returns.
    uint32_t m_ActionDepth = 0;
};
}
