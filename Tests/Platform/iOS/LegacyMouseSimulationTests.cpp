// The mouse that touches stand in for: buttons by active-touch count, the mean position with its
// cancelled and indirect quirks, and the GUI's mouse events with y measured from the screen's bottom.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Platform/iOS/LegacyMouseSimulation.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
constexpr float kScreenHeight = 480.0f;
constexpr float kFar = std::numeric_limits<float>::max();

TouchPublicRecord Finger(float x, float y, int32_t phase, int32_t type = kTouchDirect, int32_t taps = 1)
{
    TouchPublicRecord touch{};
    touch.position[0] = x;
    touch.position[1] = y;
    touch.phase = phase;
    touch.type = type;
    touch.tapCount = taps;
    return touch;
}

int ActiveCount(const std::vector<TouchPublicRecord>& touches)
{
    int active = 0;
    for (const TouchPublicRecord& t : touches)
        active += t.phase != kTouchEnded && t.phase != kTouchCanceled && t.type != kTouchIndirect;
    return active;
}

class LegacyMouseSimulationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        InputManager::InitializeClass();
        input = objects.Create();
        input->Reset();
    }

    // One input frame: the simulation, then the events it queued as "type button x,y click", and the
    // end of the frame's one-frame state, as the player loop does it.
    std::vector<std::string> Step(const std::vector<TouchPublicRecord>& touches)
    {
        input->InputEndFrame();
        SimulateMouseWithTouches(state, touches, ActiveCount(touches), *input, kScreenHeight, events, 0);
        std::vector<std::string> queued;
        GUIInputEvent event;
        while (events.PopEvent(event))
        {
            static const char* const kNames[] = {"Down", "Up", "Move", "Drag"};
            char text[96];
            std::snprintf(text, sizeof(text), "%s %d %g,%g click %d", kNames[event.type], event.button, event.mousePosition.x,
                          event.mousePosition.y, event.clickCount);
            queued.emplace_back(text);
        }
        return queued;
    }
    bool Held(int button) const { return input->GetKey(323 + button); }

    orvan::test::CreatedObjects<InputManager> objects;
    InputManager* input = nullptr;
    SimulatedMouseState state;
    GUIEventManager events;
};

using Events = std::vector<std::string>;

TEST_F(LegacyMouseSimulationTest, OneFingerPressesDragsAndReleasesButtonZero)
{
    EXPECT_EQ(Step({Finger(100, 80, kTouchBegan)}), (Events{"Move 0 100,400 click 1", "Down 0 100,400 click 1"}));
    EXPECT_TRUE(Held(0));
    EXPECT_TRUE(input->GetKeyDown(323));
    EXPECT_FALSE(Held(1));
    EXPECT_EQ(input->GetMousePosition(), Vector2f(100, 80));

    EXPECT_EQ(Step({Finger(110, 70, kTouchMoved)}), (Events{"Drag 0 110,410 click 1"}));
    EXPECT_EQ(input->GetMouseDelta(), Vector2f(10, -10));
    EXPECT_FALSE(input->GetKeyDown(323));

    // Resting: no movement, no event.
    EXPECT_EQ(Step({Finger(110, 70, kTouchStationary)}), Events{});

    // Lifted: listed once as ended; the button goes up and the pointer leaves the screen.
    EXPECT_EQ(Step({Finger(110, 70, kTouchEnded)}), (Events{"Up 0 110,410 click 1", "Up 0 3.40282e+38,3.40282e+38 click 0"}));
    EXPECT_FALSE(Held(0));
    EXPECT_TRUE(input->GetKeyUp(323));

    // No touches: the mouse stays where it was and nothing is queued.
    EXPECT_EQ(Step({}), Events{});
    EXPECT_EQ(input->GetMousePosition(), Vector2f(110, 70));
    EXPECT_FALSE(input->GetKeyUp(323));
}

TEST_F(LegacyMouseSimulationTest, FingersCountAsButtonsAndTheMousePositionIsTheirMean)
{
    struct Case
    {
        const char* what;
        std::vector<TouchPublicRecord> touches;
        bool held[3];
        Vector2f position;
    } cases[] = {
        {"two fingers", {Finger(100, 100, kTouchBegan), Finger(200, 300, kTouchBegan)}, {true, true, false}, Vector2f(150, 200)},
        {"three fingers", {Finger(0, 0, kTouchMoved), Finger(30, 60, kTouchMoved), Finger(60, 0, kTouchBegan, kTouchDirect, 3)},
         {true, true, true}, Vector2f(30, 20)},
        // The indirect touch is left out of the sums but not of the divisor.
        {"indirect", {Finger(100, 50, kTouchBegan), Finger(400, 400, kTouchBegan, kTouchIndirect)}, {true, false, false}, Vector2f(50, 25)},
        // A cancelled touch sends the mouse to about the largest float divided by the listed count.
        {"cancelled", {Finger(10, 10, kTouchMoved), Finger(20, 20, kTouchCanceled)}, {true, false, false}, Vector2f(kFar * 0.5f, kFar * 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        state = SimulatedMouseState();
        input->ResetInputAxes();
        Step(c.touches);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(Held(b), c.held[b]) << b;
        EXPECT_EQ(input->GetMousePosition(), c.position);
        Step({});
        for (int b = 0; b < 3; ++b)
            EXPECT_FALSE(Held(b)) << b;
    }
}

TEST_F(LegacyMouseSimulationTest, TwoFingersDragWithButtonOneAndClickCountIsTheLargestTapCount)
{
    Step({Finger(100, 100, kTouchBegan, kTouchDirect, 2), Finger(200, 100, kTouchBegan)});
    EXPECT_EQ(Step({Finger(110, 100, kTouchMoved, kTouchDirect, 2), Finger(210, 100, kTouchMoved)}),
              (Events{"Drag 1 160,380 click 2"}));
    // Button 1 goes first when the second finger lifts; the first finger keeps button 0.
    EXPECT_EQ(Step({Finger(110, 100, kTouchStationary), Finger(210, 100, kTouchEnded)}),
              (Events{"Up 1 160,380 click 1", "Up 0 3.40282e+38,3.40282e+38 click 0"}));
    EXPECT_TRUE(Held(0));
    EXPECT_FALSE(Held(1));
}

TEST_F(LegacyMouseSimulationTest, WithoutTheSimulateFlagButtonsStayUpButThePointerFollows)
{
    input->SetSimulateMouseWithTouches(false);
    EXPECT_EQ(Step({Finger(100, 80, kTouchBegan)}), (Events{"Move 0 100,400 click 1", "Down 0 100,400 click 1"}));
    EXPECT_FALSE(Held(0));
    EXPECT_FALSE(input->GetKeyDown(323));
    EXPECT_EQ(input->GetMousePosition(), Vector2f(100, 80));
    Step({Finger(100, 80, kTouchEnded)});
    EXPECT_FALSE(input->GetKeyUp(323));
}
}
