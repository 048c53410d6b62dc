// The module's start and stop, the display states and their events, the shared blocked flag and the display stack.
#include <gtest/gtest.h>

#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using GUIModuleTest = IMGUITest;

TEST_F(GUIModuleTest, StartPublishesTheModuleJoinsTheFrameAndStopUndoesIt)
{
    ASSERT_TRUE(IsIMGUIModuleStarted());
    EXPECT_NE(GetIMGUIInterface(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks.renderDisplayGUI, &RepaintDisplayGUI);
    EXPECT_EQ(GetPlayerLoopCallbacks().updates[kPlayerLoop_PreUpdate_IMGUISendQueuedEvents], &SendQueuedGUIEvents);
    ASSERT_NE(GetGUIDispatcher(), nullptr);
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        GUIDisplayState* state = GetGUIDisplayState(display);
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(state->ownsEvent);
        EXPECT_EQ(state->currentEvent->displayIndex, display);
        EXPECT_EQ(state->currentEvent->type, kGUIEventNone);
        EXPECT_EQ(state->shared, &GetGUISharedState());
        // Each display is compared with the lower-numbered ones, which covers every pair once: no
        // two displays may share an event record, though all of them point at the same shared
        // state.
        for (int other = 0; other < display; ++other)
            EXPECT_NE(GetGUIDisplayState(other)->currentEvent, state->currentEvent);
    }
    // Indices outside the range give null and are not clamped to a valid display, so callers have
    // to check the result.
    EXPECT_EQ(GetGUIDisplayState(8), nullptr);
    EXPECT_EQ(GetGUIDisplayState(-1), nullptr);

    StopIMGUIModule();
    EXPECT_EQ(GetIMGUIInterface(), nullptr);
    EXPECT_EQ(GetGUIDispatcher(), nullptr);
    EXPECT_EQ(GetGUIDisplayState(0), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks.renderDisplayGUI, nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updates[kPlayerLoop_PreUpdate_IMGUISendQueuedEvents], nullptr);
    // The module is left running, as the test found it.
    StartIMGUIModule();
    EXPECT_TRUE(IsIMGUIModuleStarted());
}

TEST_F(GUIModuleTest, TheDomainUnloadBlocksTheGUIUntilTheScriptsAreLoadedAgain)
{
    GetGlobalCallbacks().domainUnloading.Invoke();
    EXPECT_EQ(GetGUISharedState().blocked, 1);
    int calls = 0;
    GuiTestScripts::GuiProbe::Hook() = [&](MonoBehaviour&) { ++calls; };
    AddProbe("Blocked");
    GUIInputEvent down = MakeGUIEvent(kGUIEventMouseDown);
    // While the flag is set the dispatcher returns the event untouched: the script is not called,
    // and the type is still mouse down, so the same record can be dispatched again after the
    // scripts are loaded.
    DispatchGUIEvent(Dispatcher(), down, true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(down.type, kGUIEventMouseDown);
    GetGlobalCallbacks().scriptingManagerLoaded.Invoke();
    EXPECT_EQ(GetGUISharedState().blocked, 0);
    DispatchGUIEvent(Dispatcher(), down, true);
    EXPECT_EQ(calls, 2);  // the layout event, then the mouse down
}

TEST_F(GUIModuleTest, KeyboardControlStoresZeroForMinusOneAndReplacedEventsAreFreedOrGivenBack)
{
    GUIDisplayState& state = Display(3);
    SetKeyboardControl(state, 7);
    EXPECT_EQ(state.keyboardControl, 7);
    // The 7 stored before makes the zero a real change and not just the initial value.
    SetKeyboardControl(state, -1);
    EXPECT_EQ(state.keyboardControl, 0);

    GUIInputEvent* foreign = ORVAN_NEW(GUIInputEvent, kMemEditorGui, 3);
    // Installing a record from outside does not pass its ownership to the state: ownsEvent turns
    // false and the test stays responsible for freeing it.
    ReplaceCurrentEvent(state, foreign);
    EXPECT_EQ(state.currentEvent, foreign);
    EXPECT_FALSE(state.ownsEvent);
    // The record is about to be freed: the state gets an owned one back instead of a dangling pointer.
    ForgetGUIEventRecord(foreign);
    EXPECT_NE(state.currentEvent, foreign);
    EXPECT_TRUE(state.ownsEvent);
    EXPECT_EQ(state.currentEvent->displayIndex, 3);
    // Forgetting the record only detaches it from the display states. The test allocated it, so
    // the test deletes it, under the same memory label and after nothing refers to it any more.
    ORVAN_DELETE(foreign, kMemEditorGui);
}

TEST_F(GUIModuleTest, TheDisplayStackRefusesEventsNestedPastItsDepth)
{
    EXPECT_EQ(GetCurrentGUIDisplayIndex(), 0);
    const int start = GetGUIDisplayStackCount();
    int pushed = 0;
    orvan::test::LogCapture log;
    while (PushGUIDisplay(5))
        ++pushed;
    // The count stops one below kGUIDisplayStackSize: from an empty stack, kGUIDisplayStackSize -
    // 1 pushes succeed and the next one is refused. The loop ends at that first refusal, which is
    // why exactly one error is logged.
    EXPECT_EQ(start + pushed, kGUIDisplayStackSize - 1);
    EXPECT_EQ(GetCurrentGUIDisplayIndex(), 5);
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    // Only the successful pushes are popped. The refused one added nothing, so a pop for it would
    // take away an entry that belongs to somebody else.
    for (int i = 0; i < pushed; ++i)
        PopGUIDisplay();
    EXPECT_EQ(GetCurrentGUIDisplayIndex(), 0);
}

TEST_F(GUIModuleTest, TargetDisplaysComeFromTheOnGUIAttributeOrDefaultToDisplayZero)
{
    IIMGUI& module = *GetIMGUIInterface();
    // The result is a bit mask with one bit per display: the default 1 is bit 0, display zero,
    // while 6 = 2 + 4 names displays one and two. A null class gets the default as well.
    EXPECT_EQ(module.GetOnGUITargetDisplays(nullptr), 1);
    EXPECT_EQ(module.GetOnGUITargetDisplays(&GuiTestScripts::GuiProbe::StaticClass()), 1);
    EXPECT_EQ(module.GetOnGUITargetDisplays(&GuiTestScripts::SecondScreenPainter::StaticClass()), 6);
    // Static methods are not searched.
    EXPECT_EQ(module.GetOnGUITargetDisplays(&GuiTestScripts::StaticPainter::StaticClass()), 1);
    MonoBehaviour* second = AddScript("Second", GuiTestScripts::SecondScreenPainter::StaticClass());
    EXPECT_EQ(second->GetGUITarget(), 6);
}
}
