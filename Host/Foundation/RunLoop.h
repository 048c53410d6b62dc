#pragma once
// The main thread's run loop. One turn, in this order:
//   1. advance the clock (virtual: jump to the earliest due item when nothing is due now;
//      real: wait for it);
//   2. due timers and delayed performs, in due order (those added during this turn wait);
//   3. main-queue blocks queued before this turn;
//   4. due input sources;
//   5. due frame sources (the display link), unless frames are suspended;
//   6. end-of-turn observers (the layout pass).
// Items belong to a mode; a run in a mode serves that mode's items and those of the common modes.
// Turns (RunOnce, Run, AcceptInput) run on one thread, the loop's own; adding and removing items is
// safe from any thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Host/Darwin/Clock.h"

namespace host::foundation
{
inline const std::string kDefaultRunLoopMode = "default";
inline const std::string kTrackingRunLoopMode = "tracking";
// Not a mode to run in: items added with it serve every common mode (default and tracking).
inline const std::string kCommonRunLoopModes = "common";

inline constexpr double kNeverDue = std::numeric_limits<double>::infinity();

// Something the run loop asks when it is due and fires then (input events, the frame pump).
class RunLoopSource
{
public:
    virtual ~RunLoopSource() = default;
    // Host uptime at which the source next wants to fire; kNeverDue when it has nothing.
    virtual double NextDueTime() const = 0;
    // The loop holds a reference to the source while it fires, so a source may drop its other owners here.
    virtual void Fire(double now) = 0;
};

// How a virtual clock's jumps pass: back to back (fixed), or waited out in real time (realtime),
// so a person watching sees frames at the screen's pace while game time stays exact. A real clock
// always waits.
enum class Pacing
{
    Fixed,
    Realtime,
};

class RunLoop
{
public:
    using Callback = std::function<void()>;
    using TimerId = uint64_t;

    explicit RunLoop(darwin::Clock& clock);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main thread's run loop on the host clock.
    static RunLoop& Main();

    darwin::Clock& GetClock() const { return m_Clock; }
    void SetPacing(Pacing pacing);
    Pacing GetPacing() const;

    // A timer due `interval` seconds from now; repeating timers stay until invalidated.
    TimerId AddTimer(double interval, bool repeats, Callback callback, const std::string& mode = kDefaultRunLoopMode);
    // Returns false when the timer is unknown or already gone.
    bool InvalidateTimer(TimerId timer);
    // A one-shot call after `delay` seconds (0: a later turn), cancellable by `target`.
    void PerformAfterDelay(const void* target, double delay, Callback callback,
                           const std::string& mode = kDefaultRunLoopMode);
    // Cancels every delayed perform of `target`; returns how many were cancelled.
    int CancelPerformRequests(const void* target);

    // The main queue: runs `block` on a later turn. Safe from any thread.
    void DispatchAsync(Callback block);

    void AddInputSource(const std::shared_ptr<RunLoopSource>& source, const std::string& mode = kCommonRunLoopModes);
    void AddFrameSource(const std::shared_ptr<RunLoopSource>& source, const std::string& mode = kCommonRunLoopModes);
    void RemoveSource(const RunLoopSource* source);
    // While suspended (the app is in the background), frame sources neither fire nor wake the loop.
    void SetFramesSuspended(bool suspended);
    bool FramesSuspended() const;

    // Observers run at the end of every turn, in the order added. One per owner.
    void SetEndOfTurnObserver(const void* owner, Callback callback);
    void RemoveEndOfTurnObserver(const void* owner);

    // One turn in `mode`. When the earliest due item lies beyond `limitUptime`, the clock moves
    // (or waits) only up to the limit and the turn serves what is due then. With nothing due and
    // no limit, waits for a main-queue block or Stop. Returns false when stopped while waiting.
    bool RunOnce(const std::string& mode = kDefaultRunLoopMode, double limitUptime = kNeverDue);
    // Delivers due input once, without advancing the clock.
    void AcceptInput(const std::string& mode = kDefaultRunLoopMode);
    // Turns until Stop.
    void Run(const std::string& mode = kDefaultRunLoopMode);
    // Ends Run after the current turn; safe from any thread.
    void Stop();

    uint64_t TurnCount() const { return m_TurnCount; }
    // Frame pumps count their ticks here, so the host can end a run after N frames.
    void CountFrameTick() { ++m_FrameTicks; }
    uint64_t FrameTicks() const { return m_FrameTicks; }
    // Forgets every timer, perform, block, source and observer (a fresh run on the same loop).
    void Reset();

private:
    struct TimedItem
    {
        TimerId id = 0;
        const void* target = nullptr;    // set for delayed performs
        Callback callback;
        double interval = 0.0;
        bool repeats = false;
        std::string mode;
    };
    struct SourceEntry
    {
        std::shared_ptr<RunLoopSource> source;    // the loop keeps its sources until removed
        std::string mode;
        bool common = false;    // mode is kCommonRunLoopModes, known without comparing it each turn
        // The due time the turn's search for the earliest item found (under the mutex), so a turn that
        // runs nothing before the frame sources asks each of them once.
        mutable double due = kNeverDue;
    };
    // What a run mode serves: its own items, and the common ones when it is the default or tracking mode.
    struct ServedModes
    {
        const std::string* own;
        bool common;
    };
    // Timed items ordered by due time, then by the order they were added.
    using TimedKey = std::pair<double, uint64_t>;

    // The lists one turn works through, kept from turn to turn so a turn allocates nothing. One per
    // nesting level: a block or a frame may run the loop again inside its own turn.
    struct TurnLists
    {
        std::vector<Callback> queued;
        // Raw pointers: a source removed while a turn runs stays alive (retired) until the turn ends.
        std::vector<RunLoopSource*> due;
    };
    using Garbage = std::vector<std::shared_ptr<const void>>;

    static bool ModeServes(const std::string& itemMode, const std::string& runMode);
    static ServedModes ModesServedBy(const std::string& runMode)
    {
        // The usual run, known by address without comparing the names.
        if (&runMode == &kDefaultRunLoopMode)
            return {&kDefaultRunLoopMode, true};
        return ModesServedByName(runMode);
    }
    static ServedModes ModesServedByName(const std::string& runMode);
    static bool Serves(const ServedModes& served, const SourceEntry& entry)
    {
        return entry.common ? served.common : entry.mode == *served.own;
    }
    double EarliestDueLocked(const std::string& mode, const ServedModes& served) const;
    double EarliestTimedLocked(const std::string& mode) const;
    double EarliestSourceLocked(const ServedModes& served, double earliest) const;
    void RefreshEndOfTurnCallbacksLocked(Garbage& later);
    // Objects a turn may still be using (sources, the observers' list) wait for the outermost turn's
    // end; otherwise they go to `later`, which the caller lets go of after unlocking.
    void DiscardLocked(std::shared_ptr<const void> object, Garbage& later);
    // Enters a turn (under the mutex) and answers its lists.
    TurnLists& BeginTurnLocked();
    void AddTurnLists();
    // Leaves it; the outermost turn frees what was retired during it (or, when a removal on another
    // thread raced with its end, the next one does).
    void EndTurn();
    void ReleaseRetired();
    void RunDueTimedItems(const std::string& mode, uint64_t turnStartSequence);
    // Fires the sources of `list` due now, collected into `due` (left empty, its storage kept).
    void FireDueSources(const std::vector<SourceEntry>& list, const ServedModes& served, std::vector<RunLoopSource*>& due);
    void CollectDueSourcesLocked(const std::vector<SourceEntry>& list, const ServedModes& served,
                                 std::vector<RunLoopSource*>& due) const;
    // The same by the due times the search for the earliest item found, at `now`.
    void CollectFoundDueSourcesLocked(const std::vector<SourceEntry>& list, const ServedModes& served, double now,
                                      std::vector<RunLoopSource*>& due) const;
    // Fires the collected sources in order and empties the list, keeping its storage.
    void FireCollected(std::vector<RunLoopSource*>& due);
    bool WaitUntil(double uptime);
    // Waits up to `seconds` of real time, less when a main-queue block arrives; the seconds waited,
    // or a negative value when stopped.
    double WaitRealSeconds(double seconds);
    // How long, in real seconds, a realtime-paced virtual clock waits before jumping from `now` to `target`.
    double RealtimeWait(double now, double target);

    darwin::Clock& m_Clock;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    // The thread moving a virtual clock while it holds the mutex: the clock's observers it runs may
    // queue blocks (they join the turn being taken) without taking the mutex again.
    std::atomic<std::thread::id> m_AdvancingThread{};
    std::map<TimedKey, TimedItem> m_Timed;
    uint64_t m_NextSequence = 1;
    TimerId m_NextTimerId = 1;
    std::vector<Callback> m_MainQueue;
    std::vector<SourceEntry> m_InputSources;
    // Whether m_InputSources has any, readable without the mutex: a turn without input sources skips their pass.
    std::atomic<bool> m_HasInputSources{false};
    std::vector<SourceEntry> m_FrameSources;
    std::vector<std::pair<const void*, Callback>> m_EndOfTurn;
    // The observers' callbacks, made again when they change, so a turn runs them without copying.
    // The turn reads the current list through m_EndOfTurnList without the mutex: a list replaced
    // while a turn runs is retired, not freed.
    std::shared_ptr<const std::vector<Callback>> m_EndOfTurnCallbacks;
    std::atomic<const std::vector<Callback>*> m_EndOfTurnList{nullptr};
    // Turns run on the loop's own thread, which alone writes the depth (entering under the mutex);
    // other threads read it under the mutex to know whether a turn may be using what they remove.
    std::atomic<uint32_t> m_TurnDepth{0};
    std::vector<std::unique_ptr<TurnLists>> m_TurnLists;    // the loop's thread only
    Garbage m_Retired;
    std::atomic<bool> m_HasRetired{false};
    bool m_FramesSuspended = false;
    Pacing m_Pacing = Pacing::Fixed;
    // Where realtime pacing tied the virtual clock to the real one (the loop's thread only).
    std::atomic<bool> m_PaceAnchored{false};
    double m_PaceRealOrigin = 0.0;
    double m_PaceVirtualOrigin = 0.0;
    bool m_StopRequested = false;
    uint64_t m_TurnCount = 0;
    uint64_t m_FrameTicks = 0;
};
}
