// Touches, the mouse and navigation through the desktop and touch-only modules over the real runtime and player
// loop: scripted input in, the events each object received out, frame by frame.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiEventTrigger.h"
#include "Managed/UI/UiPointerModules.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/UiEventTestScripts.h"

namespace GameTests {
namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::TouchPhase;
using Managed::OrvanEngine::TouchType;

template<class Module>
class PointerRig : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Scripted() = ScriptedInput{};
        Ref<GameObject> events = Make("Events");
        system = events->AddComponent<UiEv::UiEventSystem>();
        module = events->AddComponent<Module>();
        module->set_inputSourceOverride(events->AddComponent<ScriptedInputSource>());
        raycaster = Make("Raycaster")->template AddComponent<ColumnRaycaster>();
        // Columns of 100 pixels: 0 "A", 1 "B" (with its child "BChild" in column 2), 3 nothing.
        a = Make("A");
        b = Make("B");
        bChild = Make("BChild", nullptr, b);
        for (Ref<GameObject> o : {a, b, bChild, Ref<GameObject>()}) raycaster->columns->Add(o);
        // The module becomes active in this frame and processes from the next.
        Step();
        Journal().clear();
    }
    // One frame with these touches.
    void Step(std::vector<Managed::OrvanEngine::Touch> touches = {}, double seconds = 0.02)
    {
        Scripted().touches = std::move(touches);
        Frame(seconds);
    }
    void Tap(float x, float y, int32_t finger = 1)
    {
        Step({ScriptedTouch(finger, TouchPhase::Began, x, y)});
        Step({ScriptedTouch(finger, TouchPhase::Ended, x, y)});
    }
    Ref<UiEv::UiEventSystem> system;
    Ref<Module> module;
    Ref<ColumnRaycaster> raycaster;
    Ref<GameObject> a, b, bChild;
};

using DesktopTouchTest = PointerRig<UiEv::DesktopInputModule>;
using TouchOnlyTest = PointerRig<UiEv::TouchOnlyInputModule>;

TEST_F(DesktopTouchTest, ATapHoversPressesAndClicksWithinItsTwoFrames)
{
    a->AddComponent<AllKindsProbe>();
    Step({ScriptedTouch(1, TouchPhase::Began, 50, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Enter", "A:Down", "A:Candidate"}));
    Journal().clear();
    Step({ScriptedTouch(1, TouchPhase::Ended, 50, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Up", "A:Click", "A:Exit"}));
    // The finger's record went with the touch.
    EXPECT_FALSE(system->IsPointerOverObject(1));
}

TEST_F(DesktopTouchTest, APressTheObjectDoesNotTakeGoesToTheClickReceiverAbove)
{
    b->AddComponent<ClickProbe>();
    Tap(250, 10);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"B:Click"}));
}

TEST_F(DesktopTouchTest, TwoClicksCloserThanThreeTenthsOfASecondMakeADoubleClick)
{
    // A finger's record ends with its touch, so runs of clicks are counted on the mouse's records.
    Ref<ClickProbe> probe = a->AddComponent<ClickProbe>();
    Scripted().mousePresent = true;
    Scripted().mouse = Managed::OrvanEngine::Vector2{50, 10};
    auto click = [this](double before) {
        Scripted().mouseDown[0] = true;
        Step({}, before);
        Scripted().mouseDown[0] = false;
        Scripted().mouseUp[0] = true;
        Step({}, 0.01);
        Scripted().mouseUp[0] = false;
    };
    struct Case { double gap; int32_t count; };
    for (const Case c : {Case{0.299, 2}, Case{0.301, 1}})
    {
        click(1.0);
        click(c.gap - 0.01);
        EXPECT_EQ(probe->lastClickCount, c.count) << c.gap;
    }
    // A third quick click goes on counting.
    click(1.0);
    click(0.1);
    click(0.1);
    EXPECT_EQ(probe->lastClickCount, 3);
}

TEST_F(DesktopTouchTest, ADragStartsAtTenPixelsAndEndsWithADropOnTheObjectUnderTheFinger)
{
    a->AddComponent<AllKindsProbe>();
    b->AddComponent<DropProbe>();
    Step({ScriptedTouch(1, TouchPhase::Began, 10, 10)});
    Step({ScriptedTouch(1, TouchPhase::Moved, 19, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Enter", "A:Down", "A:Candidate"}));
    Journal().clear();
    Step({ScriptedTouch(1, TouchPhase::Moved, 20, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:DragBegin", "A:Drag"}));
    Journal().clear();
    // Over the child of B, which has the drop receiver above it; no click for a drag.
    Step({ScriptedTouch(1, TouchPhase::Moved, 250, 10)});
    Step({ScriptedTouch(1, TouchPhase::Ended, 250, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Exit", "A:Drag", "A:Up", "B:Drop", "A:DragEnd"}));
}

TEST_F(DesktopTouchTest, ADragOfAnotherObjectReleasesThePressedOneWithoutAClick)
{
    // A takes presses and clicks; its parent drags.
    Ref<GameObject> parent = Make("Parent");
    a->get_transform()->SetParent(parent->get_transform());
    a->AddComponent<PressProbe>();
    Ref<AllKindsProbe> dragger = parent->AddComponent<AllKindsProbe>();
    Step({ScriptedTouch(1, TouchPhase::Began, 10, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Parent:Enter", "A:Down", "Parent:Candidate"}));
    Journal().clear();
    Step({ScriptedTouch(1, TouchPhase::Moved, 40, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Parent:DragBegin", "A:Up", "Parent:Drag"}));
    Journal().clear();
    Step({ScriptedTouch(1, TouchPhase::Ended, 40, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Parent:Drop", "Parent:DragEnd", "Parent:Exit"}));
    (void)dragger;
}

TEST_F(DesktopTouchTest, IndirectTouchesAreIgnoredAndTheMouseIsNotReadWhileFingersAreDown)
{
    a->AddComponent<AllKindsProbe>();
    b->AddComponent<AllKindsProbe>();
    Scripted().mousePresent = true;
    Scripted().mouse = Managed::OrvanEngine::Vector2{150, 10};
    Step({ScriptedTouch(1, TouchPhase::Began, 50, 10, TouchType::Indirect)});
    EXPECT_TRUE(Journal().empty());
    // Without touches the mouse hovers B.
    Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"B:Enter"}));
    Journal().clear();
    Scripted().mouseDown[0] = true;
    Step({ScriptedTouch(2, TouchPhase::Began, 50, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Enter", "A:Down", "A:Candidate"}));
}

TEST_F(DesktopTouchTest, ACancelledTouchIsNotRaycastAndReleasesOverNothing)
{
    a->AddComponent<AllKindsProbe>();
    Step({ScriptedTouch(1, TouchPhase::Began, 50, 10)});
    Journal().clear();
    Step({ScriptedTouch(1, TouchPhase::Canceled, 50, 10)});
    // The press target is told of the release, but nothing is under a cancelled finger: no click.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Up", "A:Exit"}));
}

TEST_F(DesktopTouchTest, HoldingAnAxisMovesAtOnceThenAfterTheDelayThenTenTimesASecond)
{
    Ref<AllKindsProbe> probe = a->AddComponent<AllKindsProbe>();
    system->SetSelectedObject(a);
    Journal().clear();
    auto moves = [] {
        int n = 0;
        for (const std::string& line : Journal()) n += line == "A:MoveRight" ? 1 : 0;
        return n;
    };
    Scripted().horizontal = 1.0f;
    Scripted().horizontalDown = true;
    Step({}, 0.04);
    EXPECT_EQ(moves(), 1);
    Scripted().horizontalDown = false;
    // 0.48 s after the first: not yet; 0.52 s: the first repeat.
    for (int i = 0; i < 12; ++i) Step({}, 0.04);
    EXPECT_EQ(moves(), 1);
    Step({}, 0.04);
    EXPECT_EQ(moves(), 2);
    // Then one every 0.1 s: at 0.64, 0.76, 0.88 and 1.00 s.
    for (int i = 0; i < 12; ++i) Step({}, 0.04);
    EXPECT_EQ(moves(), 6);
    // Below the dead zone nothing moves; reversing starts a new run at once.
    Scripted().horizontal = 0.5f;
    Step({}, 0.5);
    EXPECT_EQ(moves(), 6);
    Scripted().horizontal = -1.0f;
    Step({}, 0.2);
    EXPECT_EQ(Journal().back(), "A:MoveLeft");
    (void)probe;
}

TEST_F(DesktopTouchTest, SubmitAndCancelGoToTheSelectedObjectTogether)
{
    a->AddComponent<AllKindsProbe>();
    system->SetSelectedObject(a);
    Journal().clear();
    Scripted().submitDown = true;
    Scripted().cancelDown = true;
    Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Update", "A:Submit", "A:Cancel"}));
}

TEST_F(TouchOnlyTest, WithoutTouchSupportTheLeftMouseButtonIsAFinger)
{
    Scripted().touchSupported = false;
    module->set_forceModuleActive(true);
    a->AddComponent<AllKindsProbe>();
    Step();
    Journal().clear();
    Scripted().mouse = Managed::OrvanEngine::Vector2{50, 10};
    Scripted().mouseDown[0] = true;
    Scripted().mouseHeld[0] = true;
    Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Enter", "A:Down", "A:Candidate"}));
    Journal().clear();
    Scripted().mouseDown[0] = false;
    Scripted().mouseHeld[0] = false;
    Scripted().mouseUp[0] = true;
    Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A:Up", "A:Click", "A:Exit"}));
}

TEST_F(TouchOnlyTest, HeldTouchesOfTwoFingersKeepTheirOwnTargets)
{
    a->AddComponent<AllKindsProbe>();
    b->AddComponent<AllKindsProbe>();
    Step({ScriptedTouch(1, TouchPhase::Began, 50, 10), ScriptedTouch(2, TouchPhase::Began, 150, 10)});
    Journal().clear();
    for (int i = 0; i < 5; ++i)
        Step({ScriptedTouch(1, TouchPhase::Stationary, 50, 10), ScriptedTouch(2, TouchPhase::Stationary, 150, 10)});
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(system->IsPointerOverObject(1));
    EXPECT_TRUE(system->IsPointerOverObject(2));
    Step({ScriptedTouch(1, TouchPhase::Stationary, 50, 10), ScriptedTouch(2, TouchPhase::Ended, 150, 10)});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"B:Up", "B:Click", "B:Exit"}));
    EXPECT_FALSE(system->IsPointerOverObject(2));
}

TEST_F(TouchOnlyTest, AHeldTouchAllocatesNothingOnceWarm)
{
    // A receiver of every kind that allocates nothing itself: a trigger without entries.
    a->AddComponent<UiEv::UiEventTrigger>();
    Step({ScriptedTouch(1, TouchPhase::Began, 50, 10)});
    Scripted().touches = {ScriptedTouch(1, TouchPhase::Moved, 60, 10)};
    // Warm: the record, the raycast lists and the drag are all made.
    for (int i = 0; i < 3; ++i) module->Process();
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < 100; ++i)
    {
        Scripted().touches[0].m_Position.x = 60.0f + static_cast<float>(i % 2);
        module->Process();
    }
    EXPECT_EQ(GC_get_total_bytes(), before);
}

}  // namespace
}  // namespace GameTests
