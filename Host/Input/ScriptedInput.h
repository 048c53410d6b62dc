#pragma once
// Feeds input events to the app from the main run loop's input stage, each when it is due:
// frame-due events before the display-link tick of that number, time-due events once that many
// seconds of host time have passed. Both count from when the feed is attached to the run loop.
// Events due together arrive in the order they were added (file order for a script).
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "Host/Foundation/RunLoop.h"
#include "Host/Input/InputEvent.h"

namespace host::input
{
class ScriptedInput : public foundation::RunLoopSource, public std::enable_shared_from_this<ScriptedInput>
{
public:
    using Handler = std::function<void(const InputEvent&)>;

    // Starts counting frames and time on `runLoop` and asks it for input turns.
    void Attach(foundation::RunLoop& runLoop);
    void Detach();

    // Who receives events of a type; events without a receiver are dropped with a log line.
    void SetHandler(EventType type, Handler handler);
    // Sees every event as it arrives, received or not (the recorder). Frame-due and immediate
    // events come stamped with the tick they arrived before; time-due ones keep their time.
    void SetObserver(Handler observer);

    // Adds an event; one with neither frame nor time is due at once.
    void Add(InputEvent event);
    void Add(std::vector<InputEvent> events);
    size_t PendingCount() const { return m_ByFrame.size() + m_ByTime.size(); }

    double NextDueTime() const override;
    void Fire(double now) override;

private:
    struct Pending
    {
        uint64_t order;
        InputEvent event;
    };
    uint64_t FramesSinceAttach() const;
    bool FrameEventDue() const;

    foundation::RunLoop* m_RunLoop = nullptr;
    uint64_t m_BaseFrames = 0;
    double m_BaseTime = 0.0;
    uint64_t m_NextOrder = 0;
    std::multimap<uint64_t, Pending> m_ByFrame;
    std::multimap<double, Pending> m_ByTime;
    std::map<EventType, Handler> m_Handlers;
    Handler m_Observer;
    std::set<EventType> m_ReportedUnhandled;
};

// The process's input feed (the player attaches it to the main run loop).
ScriptedInput& HostInput();
// Adds an event to the process's feed (tests drive the app through this).
void Inject(InputEvent event);
}
