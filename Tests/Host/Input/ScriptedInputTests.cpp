// Delivering scripted events from the run loop, before the frame they are due at or at their time.
#include <gtest/gtest.h>

#include "Host/Foundation/Log.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/QuartzCore/DisplayLink.h"

using namespace host::input;

namespace
{
// Builds a text event. An empty frame means no tick is waited for, an empty time means no clock
// time is, and with both empty the event is due on the first pass of the loop.
InputEvent At(std::optional<uint64_t> frame, std::optional<double> time, std::string text, int line)
{
    InputEvent event;
    event.type = EventType::Text;
    event.frame = frame;
    event.time = time;
    event.text = std::move(text);
    event.line = line;
    return event;
}

// One received event with the tick count and clock reading at the moment its handler ran, so
// order, frame and time can be checked after the loop has stopped.
struct ScriptedDelivery
{
    std::string text;
    uint64_t ticksBefore;
    double secondsSinceStart;
};
}

TEST(HostScriptedInput, EventsArriveBeforeTheirFrameOrAtTheirTimeInFileOrder)
{
    host::darwin::Clock clock(host::darwin::ClockMode::Virtual);
    host::foundation::RunLoop loop(clock);
    auto link = host::quartzcore::DisplayLink::Create([](auto&) {}, 10);
    link->AddToRunLoop(loop);
    const double start = clock.Uptime();

    auto input = std::make_shared<ScriptedInput>();
    std::vector<ScriptedDelivery> deliveries;
    input->SetHandler(EventType::Text, [&](const InputEvent& e) {
        deliveries.push_back({e.text, link->TickCount(), clock.Uptime() - start});
    });
    input->Add({At(3, {}, "frame3", 1), At({}, 0.25, "t0.25", 2), At(0, {}, "frame0", 3), At(1, {}, "frame1", 4),
                At(3, {}, "frame3b", 5), At({}, {}, "now", 6)});
    input->Attach(loop);
    // No handler is set for this event's type, so it is dropped with a message that quotes its
    // line, 7.
    InputEvent touch;
    touch.line = 7;
    touch.frame = 2;
    input->Add(touch);

    // Capture begins after the events are added, so the message checked below can only come from
    // delivery inside the loop.
    host::foundation::LogCaptureScope capture;
    while (link->TickCount() < 5)
        loop.RunOnce();

    ASSERT_EQ(deliveries.size(), 6u);
    // Due together: file order. Frame N arrives after N - 1 ticks, before tick N.
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {"frame0", 0}, {"frame1", 0}, {"now", 0}, {"frame3", 2}, {"frame3b", 2}, {"t0.25", 2}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(deliveries[i].text, expected[i].first) << i;
        EXPECT_EQ(deliveries[i].ticksBefore, expected[i].second) << deliveries[i].text;
    }
    // The time 0.25 lies between ticks, so the clock must stop there as well as at the ticks.
    EXPECT_NEAR(deliveries[5].secondsSinceStart, 0.25, 1e-9) << "a time event comes at its time, not at a tick";
    // The dropped touch event must have left the queue too.
    EXPECT_EQ(input->PendingCount(), 0u);
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Scripted touch events have no receiver; dropped (first from line 7)"});
}

// No display link is attached here, so the event's due time is the one thing that can end the
// wait.
TEST(HostScriptedInput, AnIdleLoopStillWakesForATimedEvent)
{
    host::darwin::Clock clock(host::darwin::ClockMode::Virtual);
    host::foundation::RunLoop loop(clock);
    auto input = std::make_shared<ScriptedInput>();
    int delivered = 0;
    input->SetHandler(EventType::Text, [&](const InputEvent&) { ++delivered; });
    input->Attach(loop);
    const double start = clock.Uptime();
    input->Add(At({}, 2.0, "late", 1));
    // One pass is enough: the virtual clock jumps to the due time and the handler runs in that
    // same pass.
    loop.RunOnce();
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(clock.Uptime(), start + 2.0);
    input->Detach();
    EXPECT_EQ(input->NextDueTime(), host::foundation::kNeverDue);
}
