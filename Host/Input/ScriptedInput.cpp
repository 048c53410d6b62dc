#include "Host/Input/ScriptedInput.h"

#include <algorithm>
#include <vector>

#include "Host/Foundation/Log.h"

namespace host::input
{
void ScriptedInput::Attach(foundation::RunLoop& runLoop)
{
    Detach();
    m_RunLoop = &runLoop;
    m_BaseFrames = runLoop.FrameTicks();
    m_BaseTime = runLoop.GetClock().Uptime();
    runLoop.AddInputSource(shared_from_this());
}

void ScriptedInput::Detach()
{
    if (m_RunLoop)
        m_RunLoop->RemoveSource(this);
    m_RunLoop = nullptr;
}

void ScriptedInput::SetHandler(EventType type, Handler handler)
{
    m_Handlers[type] = std::move(handler);
}

void ScriptedInput::SetObserver(Handler observer)
{
    m_Observer = std::move(observer);
}

void ScriptedInput::Add(InputEvent event)
{
    Pending pending{m_NextOrder++, std::move(event)};
    if (pending.event.time)
        m_ByTime.emplace(*pending.event.time, std::move(pending));
    else
        m_ByFrame.emplace(pending.event.frame.value_or(0), std::move(pending));
}

void ScriptedInput::Add(std::vector<InputEvent> events)
{
    for (InputEvent& event : events)
        Add(std::move(event));
}

uint64_t ScriptedInput::FramesSinceAttach() const
{
    return m_RunLoop ? m_RunLoop->FrameTicks() - m_BaseFrames : 0;
}

bool ScriptedInput::FrameEventDue() const
{
    // Frame N is due before tick N, that is once N - 1 ticks have passed.
    return !m_ByFrame.empty() && m_ByFrame.begin()->first <= FramesSinceAttach() + 1;
}

double ScriptedInput::NextDueTime() const
{
    if (!m_RunLoop)
        return foundation::kNeverDue;
    // Due already, whatever the clock reads when the loop compares: a real clock has moved on since
    // the loop took its "now", and a later reading would never be due.
    if (FrameEventDue())
        return 0.0;
    // Frame events not yet due wait for the frame pump, which keeps the loop turning.
    return m_ByTime.empty() ? foundation::kNeverDue : m_BaseTime + m_ByTime.begin()->first;
}

void ScriptedInput::Fire(double now)
{
    std::vector<Pending> due;
    const uint64_t frames = FramesSinceAttach();
    while (!m_ByFrame.empty() && m_ByFrame.begin()->first <= frames + 1)
    {
        due.push_back(std::move(m_ByFrame.begin()->second));
        m_ByFrame.erase(m_ByFrame.begin());
    }
    while (!m_ByTime.empty() && m_BaseTime + m_ByTime.begin()->first <= now)
    {
        due.push_back(std::move(m_ByTime.begin()->second));
        m_ByTime.erase(m_ByTime.begin());
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
    for (Pending& pending : due)
    {
        if (m_Observer)
        {
            // Time-due events arrive at their time; the rest before the coming tick.
            InputEvent arrived = pending.event;
            if (!arrived.time)
                arrived.frame = frames + 1;
            m_Observer(arrived);
        }
        auto handler = m_Handlers.find(pending.event.type);
        if (handler != m_Handlers.end() && handler->second)
        {
            handler->second(pending.event);
        }
        else if (m_ReportedUnhandled.insert(pending.event.type).second)
        {
            foundation::Log("Scripted %s events have no receiver; dropped (first from line %d)",
                            EventTypeName(pending.event.type), pending.event.line);
        }
    }
}

ScriptedInput& HostInput()
{
    static std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
    return *input;
}

void Inject(InputEvent event)
{
    HostInput().Add(std::move(event));
}
}
