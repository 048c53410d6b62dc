#pragma once
// Turns scripted touch events into touches that keep their identity while the finger is down,
// and hands each event to the view that receives touches, as the platform calls a view's touch
// methods. The host has no hit testing: one view receives every touch, unless a controller presented
// over the window's root watches touches with gesture recognisers: then the fingers that go down are
// that view's, to their end. While the application
// ignores interaction events, touch events are dropped, and so is every later event of a finger
// that went down meanwhile.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "Host/Input/InputEvent.h"
#include "Host/UIKit/Touch.h"

namespace host::darwin
{
class Clock;
}

namespace host::input
{
class ScriptedInput;
}

namespace host::uikit
{
class ScriptedTouches
{
public:
    // `changed`: the event's touches; `all`: every touch of the event, in any phase.
    using Receiver = std::function<void(std::span<const std::shared_ptr<Touch>> changed,
                                        std::span<const std::shared_ptr<Touch>> all)>;

    // Normalised positions scale by the view's window (or the view itself when it has none).
    void SetReceiver(std::shared_ptr<View> view, Receiver receiver);
    // Touches still down are forgotten.
    void Clear()
    {
        m_Down.clear();
        m_Ignored.clear();
        m_Captured.clear();
    }
    void Deliver(const input::InputEvent& event, double timestamp);

private:
    std::shared_ptr<View> m_View;
    Receiver m_Receiver;
    std::map<int64_t, std::shared_ptr<Touch>> m_Down;
    // Fingers that went down while interaction events were ignored.
    std::set<int64_t> m_Ignored;
    // Touches that went down on a presented view watching them with recognisers.
    std::set<const Touch*> m_Captured;
    std::vector<std::shared_ptr<Touch>> m_Changed;
    std::vector<std::shared_ptr<Touch>> m_All;
};

// The process's touches; `InstallScriptedTouches` makes them the feed's receiver of touch events,
// stamped with `clock` (the host clock when null), which must outlive the feed.
ScriptedTouches& HostTouches();
void InstallScriptedTouches(input::ScriptedInput& feed, const darwin::Clock* clock = nullptr);
}
