#pragma once
// The one host clock. Every host timestamp (uptime, boot and wall time, run-loop timers, display-link
// ticks, event times) comes from it. In real mode it reads the system's monotonic and wall clocks;
// in virtual mode time stands still until the run loop moves it to the next due item, so a run
// gives the same timestamps every time.
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace host::darwin
{
enum class ClockMode
{
    Real,
    Virtual,
};

// Seconds between 1970-01-01 and 2001-01-01, the reference date of host dates.
inline constexpr double kSecondsFrom1970To2001 = 978307200.0;

class Clock
{
public:
    // Where a virtual clock starts: uptime since boot and the boot moment since 1970.
    static constexpr double kVirtualStartUptime = 1000.0;
    static constexpr double kVirtualBootTime = 1767225600.0;    // 2026-01-01 00:00:00 UTC

    explicit Clock(ClockMode mode = ClockMode::Virtual);

    ClockMode Mode() const { return m_Mode; }
    // Switches mode and starts the virtual timeline afresh.
    void Reset(ClockMode mode);

    // Seconds since boot (never goes back). Inline: the run loop and the frame pump read it several
    // times a turn.
    double Uptime() const { return m_Mode == ClockMode::Virtual ? m_VirtualUptime.load() : RealUptime(); }
    // The boot moment, in seconds since 1970.
    double BootTime() const;
    // Now, in seconds since 1970.
    double WallTime() const;
    // Now, in seconds since the 2001 reference date.
    double ReferenceDate() const { return WallTime() - kSecondsFrom1970To2001; }

    // Virtual mode: moves uptime forward to `uptime`; earlier times are ignored (time never goes
    // back). Returns false in real mode, where only the system moves time.
    bool AdvanceTo(double uptime);

    // Virtual mode: told on the advancing thread, after each move forward, the new uptime. What keeps
    // pace with game time (the audio kit's lock-step mix) catches up there, before the run loop runs
    // what is due at the new time.
    using AdvanceObserver = void (*)(void* context, double uptime);
    void AddAdvanceObserver(AdvanceObserver observer, void* context);
    void RemoveAdvanceObserver(AdvanceObserver observer, void* context);

private:
    static double RealUptime();

    std::mutex m_ObserverLock;
    std::vector<std::pair<AdvanceObserver, void*>> m_Observers;

    ClockMode m_Mode;
    std::atomic<double> m_VirtualUptime;
    double m_RealBootTime = 0.0;
};

// The process's host clock. Virtual until the host options choose otherwise.
Clock& HostClock();
}
