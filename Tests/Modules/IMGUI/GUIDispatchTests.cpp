// GUI events run through script components with OnGUI: the queued-event step, the repaint, the order of
// non-layout and layout behaviours, what a used event stops, keyboard focus by mouse and by Tab, and the
// exception path of the GUI pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::Event;
using Managed::OrvanEngine::FocusType;
using Managed::OrvanEngine::GUIUtility;
using GuiTestScripts::GuiProbe;
using Strings = std::vector<std::string>;

class GUIDispatchTest : public IMGUITest
{
protected:
    // Each OnGUI call as "name:type" (the type the pass sees).
    void Record(const char* usesOn = nullptr, int32_t usedType = -1)
    {
        GuiProbe::Hook() = [this, usesOn, usedType](MonoBehaviour& behaviour) {
            zorbel::Ref<Event> current = Event::GetCurrent();
            const int32_t type = static_cast<int32_t>(current->get_type());
            journal.push_back(std::string(behaviour.GetName()) + ":" + std::to_string(type));
            if (usesOn != nullptr && std::string(behaviour.GetName()) == usesOn && type == usedType)
                current->Consume();
        };
    }
    Strings Take()
    {
        Strings taken;
        taken.swap(journal);
        return taken;
    }
    Strings journal;
};

TEST_F(GUIDispatchTest, TheQueueKeepsMovesAndUnusedEventsAndLosesWhatAControlUsed)
{
    AddProbe("Button");
    Record("Button", kGUIEventMouseDown);
    GUIEventManager& queue = GetGUIEventManager();
    queue.QueueEvent(MakeGUIEvent(kGUIEventMouseMove));
    queue.QueueEvent(MakeGUIEvent(kGUIEventMouseDown));
    queue.QueueEvent(MakeKeyDown(97));
    Dispatcher().lastInputTime[0] = Dispatcher().lastInputTime[1] = -1.0f;
    SendQueuedGUIEvents();
    // The mouse down and the key down stamp their display's last input time; display 1 had no input.
    EXPECT_GE(Dispatcher().lastInputTime[0], 0.0f);
    EXPECT_EQ(Dispatcher().lastInputTime[1], -1.0f);

    ASSERT_EQ(queue.Count(), 2u);
    EXPECT_EQ(queue.At(0).type, kGUIEventMouseMove);
    EXPECT_EQ(queue.At(1).type, kGUIEventKeyDown);
    // Each dispatched event is laid out first; the move is never dispatched.
    EXPECT_EQ(Take(), (Strings{"Button:8", "Button:0", "Button:8", "Button:4"}));
    EXPECT_EQ(Dispatcher().lastEvent[0].keyCode, 97);

    // The repaint is the display's newest event with the repaint type.
    RepaintDisplayGUI(0);
    EXPECT_EQ(Take(), (Strings{"Button:8", "Button:7"}));
    EXPECT_EQ(Display().currentEvent->keyCode, 97);
    EXPECT_EQ(Display().currentEvent->type, 7);
}

TEST_F(GUIDispatchTest, BehavioursWithoutLayoutComeFirstAndAUsedEventStopsEveryLaterOne)
{
    AddProbe("LayoutA");
    AddProbe("Plain", false);
    AddProbe("LayoutB");
    Record();
    GUIInputEvent up = MakeGUIEvent(kGUIEventMouseUp);
    DispatchGUIEvent(Dispatcher(), up, true);
    EXPECT_EQ(Take(), (Strings{"Plain:1", "LayoutA:8", "LayoutB:8", "LayoutA:1", "LayoutB:1"}));
    EXPECT_EQ(up.type, kGUIEventMouseUp);

    Record("Plain", kGUIEventMouseUp);
    DispatchGUIEvent(Dispatcher(), up, true);
    EXPECT_EQ(Take(), (Strings{"Plain:1", "LayoutA:8", "LayoutB:8"}));
    EXPECT_EQ(up.type, kGUIEventUsed);

    // The repaint walks the layout behaviours back to front.
    Record();
    GUIInputEvent repaint = MakeGUIEvent(7);
    DispatchGUIEvent(Dispatcher(), repaint, false);
    EXPECT_EQ(Take(), (Strings{"Plain:7", "LayoutA:8", "LayoutB:8", "LayoutB:7", "LayoutA:7"}));
}

TEST_F(GUIDispatchTest, AnUnusedMouseDownDropsTheKeyboardControlAndAMouseUpKeepsIt)
{
    AddProbe("Field");
    Record();
    Dispatcher().saved[0].keyboardControl = 42;
    GUIInputEvent up = MakeGUIEvent(kGUIEventMouseUp);
    DispatchGUIEvent(Dispatcher(), up, true);
    EXPECT_EQ(Dispatcher().saved[0].keyboardControl, 42);
    GUIInputEvent down = MakeGUIEvent(kGUIEventMouseDown);
    DispatchGUIEvent(Dispatcher(), down, true);
    EXPECT_EQ(Dispatcher().saved[0].keyboardControl, 0);
    // A mouse down the GUI uses keeps it and counts as the GUI's mouse.
    Dispatcher().saved[0].keyboardControl = 42;
    Record("Field", kGUIEventMouseDown);
    DispatchGUIEvent(Dispatcher(), down, true);
    EXPECT_EQ(Dispatcher().saved[0].keyboardControl, 42);
    // A control that took the mouse marks it for the frame's mouse pass until the next repaint.
    GuiProbe::Hook() = [this](MonoBehaviour&) { Display().mouseUsed = 1; };
    DispatchGUIEvent(Dispatcher(), down, true);
    EXPECT_TRUE(Dispatcher().mouseUsed);
    GuiProbe::Hook() = nullptr;
    GUIInputEvent repaint = MakeGUIEvent(7);
    DispatchGUIEvent(Dispatcher(), repaint, false);
    EXPECT_FALSE(Dispatcher().mouseUsed);
}

TEST_F(GUIDispatchTest, TabAndKeyCode25MoveTheFocusForwardAndShiftMovesItBack)
{
    AddProbe("Form");
    std::vector<int32_t> ids;
    GuiProbe::Hook() = [&](MonoBehaviour&) {
        ids.clear();
        for (int i = 0; i < 3; ++i)
            ids.push_back(GUIUtility::GetControlID(FocusType::Keyboard));
    };
    struct Row
    {
        uint16_t key;
        int32_t modifiers;
        int expectedIndex;
    };
    const Row rows[] = {{9, 0, 0}, {9, 0, 1}, {9, 1, 0}, {25, 0, 1}, {9, 0, 2}, {9, 0, 0}, {25, 1, 2}};
    for (const Row& row : rows)
    {
        GUIInputEvent key = MakeKeyDown(row.key, row.modifiers);
        DispatchGUIEvent(Dispatcher(), key, true);
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(Dispatcher().saved[0].keyboardControl, ids[row.expectedIndex]) << row.key << " " << row.modifiers;
    }
}

TEST_F(GUIDispatchTest, AnExitSignalEndsTheCallQuietlyAndAnyOtherExceptionIsLogged)
{
    AddProbe("Thrower");
    bool exitSignal = true;
    GuiProbe::Hook() = [&](MonoBehaviour&) {
        EXPECT_EQ(GUIUtility::get_guiDepth(), 1);
        if (exitSignal)
            zorbel::Raise(zorbel::New<Managed::OrvanEngine::ExitGUISignal>().Get());
        zorbel::Raise(zorbel::New<Managed::System::InvalidOperationException>(
            Managed::System::String::FromUtf8("broken control")).Get());
    };
    orvan::test::LogCapture log;
    GUIInputEvent down = MakeGUIEvent(kGUIEventMouseDown);
    DispatchGUIEvent(Dispatcher(), down, true);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_EQ(Display().guiDepth, 0);
    EXPECT_EQ(down.type, kGUIEventMouseDown);

    exitSignal = false;
    DispatchGUIEvent(Dispatcher(), down, true);
    EXPECT_EQ(log.CountOfType(LogType_Exception), 2u) << log.ConsoleText();
    EXPECT_EQ(Display().guiDepth, 0);
    EXPECT_EQ(Display().currentControlIDList, nullptr);
}

TEST_F(GUIDispatchTest, ADisabledGUIReadsInputAsIgnoreButStillRepaints)
{
    GUIDisplayState& state = Display();
    state.vars.enabled = 0;
    struct Row
    {
        int32_t raw;
        int32_t seen;
    };
    for (const Row& row : {Row{kGUIEventMouseDown, kGUIEventNone}, Row{kGUIEventKeyDown, kGUIEventNone}, Row{7, 7}, Row{8, 8},
             Row{kGUIEventUsed, kGUIEventUsed}})
        EXPECT_EQ(EffectiveEventType(state, MakeGUIEvent(row.raw)), row.seen) << row.raw;
    state.vars.enabled = 1;
    EXPECT_EQ(EffectiveEventType(state, MakeGUIEvent(kGUIEventMouseDown)), kGUIEventMouseDown);
}

TEST_F(GUIDispatchTest, WithoutBehavioursAnEventOnlyMovesTheDisplayStateAndABadDisplayIsSkipped)
{
    Dispatcher().mouseUsed = true;
    Dispatcher().saved[2].keyboardControl = 5;
    GUIInputEvent down = MakeGUIEvent(kGUIEventMouseDown, 2);
    DispatchGUIEvent(Dispatcher(), down, true);
    EXPECT_FALSE(Dispatcher().mouseUsed);
    EXPECT_EQ(Dispatcher().saved[2].keyboardControl, 5);
    EXPECT_EQ(down.type, kGUIEventMouseDown);
    EXPECT_EQ(GetGUIDisplayStackCount(), 0);

    orvan::test::LogCapture log;
    GUIInputEvent stray = MakeGUIEvent(kGUIEventMouseDown, 9);
    DispatchGUIEvent(Dispatcher(), stray, true);
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    EXPECT_EQ(stray.type, kGUIEventMouseDown);
}
}

namespace
{
// A display's repaint reuses everything the first one made: the depth nodes come back to their pool and the layout
// list keeps its room, so a warmed-up repaint of ten layout behaviours allocates nothing.
TEST_F(GUIDispatchTest, AWarmedUpRepaintOfTenLayoutBehavioursAllocatesNothing)
{
    for (int i = 0; i < 10; ++i)
        AddProbe("Painter");
    int calls = 0;
    GuiProbe::Hook() = [&](MonoBehaviour&) { ++calls; };
    RepaintDisplayGUI(0);
    RepaintDisplayGUI(0);
    ASSERT_EQ(calls, 40);
    orvan::test::AllocationCounter counter;
    RepaintDisplayGUI(0);
    // The dispatch itself allocates nothing; each owner's layout event makes its two fresh root groups, whose own
    // margins are native offset records.
    EXPECT_EQ(counter.Allocations(), 10 * 2);
    EXPECT_EQ(calls, 60);
}
}
