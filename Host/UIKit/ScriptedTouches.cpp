/*
 * Turns each scripted touch event into updates of long-lived touch objects, kept by finger id.
 * Deliver first drops the fingers that are being ignored, then creates or updates a touch for each
 * remaining one. It hands the result either to the recognisers of a covering view or to the
 * receiver. Ended and cancelled touches leave the map last, so the receiver still finds them among
 * all touches of the event.
 */
#include "Host/UIKit/ScriptedTouches.h"

#include <cstring>

#include "Host/Darwin/Clock.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/ViewController.h"
#include "Host/UIKit/Window.h"

namespace host::uikit
{
namespace
{
constexpr double kStylusMaximumForce = 4.0;

TouchPhase PhaseNamed(const std::string& name)
{
    // The index is cast to TouchPhase, so the order must follow the enum: "ended" is at 3, which
    // is TouchPhase::Ended.
    static const char* const names[] = {"began", "moved", "stationary", "ended", "cancelled"};
    for (int i = 0; i < 5; ++i)
        if (name == names[i])
            return TouchPhase(i);
    // An unknown name ends the touch, so the finger does not stay down for good.
    return TouchPhase::Cancelled;
}

bool IsFinished(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

// The view of the controller presented last over the window's root, when it watches touches with
// recognisers: it covers the receiving view, so the touches are its own.
View* CoveringViewWithRecognizers(View& receiver)
{
    Window* window = receiver.GetWindow();
    if (!window || !window->RootViewController())
        return nullptr;
    ViewController* top = window->RootViewController().get();
    while (top->PresentedViewController())
        top = top->PresentedViewController().get();
    // A root with nothing presented over it covers nothing, and neither does a controller whose
    // view is not loaded.
    if (top == window->RootViewController().get() || !top->IsViewLoaded())
        return nullptr;
    View* view = top->GetView().get();
    return view && !view->GestureRecognizers().empty() ? view : nullptr;
}
}

void ScriptedTouches::SetReceiver(std::shared_ptr<View> view, Receiver receiver)
{
    m_View = std::move(view);
    m_Receiver = std::move(receiver);
    // Fingers still down hold touches bound to the old view, which must not go on to the new
    // receiver.
    Clear();
}

void ScriptedTouches::Deliver(const input::InputEvent& event, double timestamp)
{
    if (!m_View || !m_Receiver)
        return;
    View* space = m_View->GetWindow() ? static_cast<View*>(m_View->GetWindow()) : m_View.get();
    const Size size = space->Bounds().size;
    Application* application = Application::Shared();
    const bool ignoring = application && application->IsIgnoringInteractionEvents();
    m_Changed.clear();
    for (const input::TouchPoint& point : event.touches)
    {
        const TouchPhase phase = PhaseNamed(point.phase);
        if (ignoring && phase == TouchPhase::Began)
            m_Ignored.insert(point.id);
        // A finger that was down before the ignoring began loses only the events sent meanwhile.
        // Its touch stays in m_Down, so a later move continues it, with the last delivered
        // location as the previous one.
        if (ignoring || m_Ignored.contains(point.id))
        {
            // A finger lifted unseen is gone: later events no longer count it as down.
            if (phase == TouchPhase::Began || IsFinished(phase))
                m_Down.erase(point.id);
            if (IsFinished(phase))
                m_Ignored.erase(point.id);
            continue;
        }
        // In a space 400 points wide, a normalised x of 0.5 becomes 200; other positions are taken
        // as points already.
        const Point location = point.normalised ? Point{point.x * size.width, point.y * size.height}
                                                : Point{point.x, point.y};
        // An unknown id gets a null entry here, so a move without an earlier began still creates a
        // touch. A new touch has equal current and previous locations and so shows no movement.
        std::shared_ptr<Touch>& touch = m_Down[point.id];
        // A finger that goes down again is a new touch, as on the device.
        if (!touch || phase == TouchPhase::Began)
        {
            touch = std::make_shared<Touch>();
            touch->SetView(m_View);
            touch->previousWindowLocation = location;
        }
        else
            touch->previousWindowLocation = touch->windowLocation;
        touch->windowLocation = location;
        touch->phase = phase;
        touch->timestamp = timestamp;
        // An event without a force leaves the touch's last one in place.
        if (point.force)
            touch->force = *point.force;
        touch->type = point.kind == "stylus" ? TouchType::Stylus : point.kind == "indirect" ? TouchType::Indirect
                                                                                             : TouchType::Direct;
        if (touch->type == TouchType::Stylus)
        {
            // The pencil's force range.
            touch->maximumPossibleForce = kStylusMaximumForce;
            touch->altitudeAngle = point.altitude;
            touch->azimuthAngle = point.azimuth;
        }
        m_Changed.push_back(touch);
    }
    if (m_Changed.empty())
        return;
    // Built before finished touches are removed, in order of finger id.
    m_All.clear();
    for (const auto& entry : m_Down)
        m_All.push_back(entry.second);
    if (View* cover = CoveringViewWithRecognizers(*m_View))
    {
        // A copy: an action may take the view (and its recognisers) away.
        const std::vector<std::shared_ptr<GestureRecognizer>> recognizers = cover->GestureRecognizers();
        for (const std::shared_ptr<Touch>& touch : m_Changed)
        {
            if (touch->phase == TouchPhase::Began)
                m_Captured.insert(touch.get());
            for (const std::shared_ptr<GestureRecognizer>& recognizer : recognizers)
            {
                if (touch->phase == TouchPhase::Began)
                    recognizer->TouchesBegan();
                else if (touch->phase == TouchPhase::Ended)
                    recognizer->TouchesEnded();
            }
        }
    }
    else
    {
        // A finger that went down on a covering view stays its own, even once the view is gone.
        std::erase_if(m_Changed, [this](const std::shared_ptr<Touch>& touch) { return m_Captured.contains(touch.get()); });
        std::erase_if(m_All, [this](const std::shared_ptr<Touch>& touch) { return m_Captured.contains(touch.get()); });
        // The spans look into member vectors that the next Deliver refills, so they hold only
        // during this call.
        if (!m_Changed.empty())
            m_Receiver(m_Changed, m_All);
    }
    // Must run before m_Down lets go of finished touches: a captured pointer is followed only if
    // m_Down still owns its touch. A pointer left behind could match a later touch allocated at
    // the same address.
    std::erase_if(m_Captured, [this](const Touch* touch) {
        for (const auto& entry : m_Down)
            if (entry.second.get() == touch)
                return IsFinished(touch->phase);
        return true;
    });
    std::erase_if(m_Down, [](const auto& entry) { return IsFinished(entry.second->phase); });
}

ScriptedTouches& HostTouches()
{
    static ScriptedTouches touches;
    return touches;
}

void InstallScriptedTouches(input::ScriptedInput& feed, const darwin::Clock* clock)
{
    feed.SetHandler(input::EventType::Touch, [clock](const input::InputEvent& event) {
        // The clock is read as the event arrives, and its touches all share that one timestamp.
        HostTouches().Deliver(event, (clock ? *clock : darwin::HostClock()).Uptime());
    });
}
}
