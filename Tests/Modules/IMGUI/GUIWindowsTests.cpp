// The native window set: declaring windows and the three refusals, a click bringing a window to the front with the
// focus, a layout pass forgetting undeclared windows, and moved rects kept once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Modules/IMGUI/GUIDispatcher.h"
#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIWindowSteps.h"
#include "Modules/IMGUI/GUIWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using GUIWindowsTest = IMGUITest;

Rectf Declare(GUIDisplayState& state, int32_t id, const Rectf& rect, int32_t options = 0)
{
    return DeclareWindow(state, id, 0, rect, nullptr, NativeGUIContent(), nullptr, nullptr, options);
}

bool Same(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The event the window steps read, with the pointer there.
void Pointer(GUIDisplayState& state, int32_t type, float x, float y)
{
    state.currentEvent->type = type;
    state.currentEvent->mousePosition = Vector2f(x, y);
}

// The window an event at that pointer goes to, inside a clip pass as the dispatch runs it.
GUIWindowRecord* Target(GUIDisplayState& state, int32_t type, float x, float y)
{
    Pointer(state, type, x, y);
    state.clipStack.BeginClipPass(*state.currentEvent);
    GUIWindowRecord* target = WindowForEvent(*state.windowSet, state, true);
    state.clipStack.EndClipPass(*state.currentEvent);
    return target;
}
}  // namespace

TEST_F(GUIWindowsTest, DeclaringRefusesInsideAWindowAndASecondModalWindow)
{
    GUIDisplayState& state = Display();
    EXPECT_TRUE(Same(Declare(state, 1, Rectf(10, 20, 30, 40)), Rectf(10, 20, 30, 40)));
    ASSERT_NE(state.windowSet, nullptr);
    EXPECT_FALSE(HasModalWindow(state));
    Declare(state, 9, Rectf(0, 0, 50, 50), kGUIWindowModal);
    EXPECT_TRUE(HasModalWindow(state));
    EXPECT_EQ(state.windowSet->windows.size(), 1u);

    orvan::test::LogCapture log;
    EXPECT_TRUE(Same(Declare(state, 8, Rectf(1, 2, 3, 4), kGUIWindowModal), Rectf(1, 2, 3, 4)));
    Declare(state, 1, Rectf(10, 20, 30, 40), kGUIWindowModal);
    state.windowSet->running = state.windowSet->windows[0];
    EXPECT_TRUE(Same(Declare(state, 5, Rectf(1, 2, 3, 4)), Rectf(0, 0, 0, 0)));
    state.windowSet->running = nullptr;
    const std::vector<std::string> lines = log.FirstLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "You cannot show two modal windows at once");
    EXPECT_EQ(lines[1], "Attempting to show modal windows at once; the newer windows will not be modal");
    EXPECT_EQ(lines[2], "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
    // Window 1 stayed an ordinary window; 8 and 5 were never made.
    EXPECT_EQ(state.windowSet->windows.size(), 1u);
    EXPECT_EQ(state.windowSet->modal->id, 9);
}

TEST_F(GUIWindowsTest, AClickBringsAWindowToTheFrontWithTheFocusAndALayoutForgetsUndeclaredWindows)
{
    GUIDisplayState& state = Display();
    Declare(state, 1, Rectf(0, 0, 100, 100));
    Declare(state, 2, Rectf(50, 50, 100, 100));
    GUIWindowSet& set = *state.windowSet;
    SortWindows(set);
    EXPECT_EQ(set.windows[0]->order, 0);
    EXPECT_EQ(set.windows[1]->order, 1);

    struct Click
    {
        float x, y;
        int32_t front;
    };
    for (const Click click : {Click{120, 120, 2}, Click{10, 10, 1}, Click{60, 60, 1}})
    {
        GUIWindowRecord* target = Target(state, kGUIEventMouseDown, click.x, click.y);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->id, click.front);
        EXPECT_EQ(set.windows[0]->id, click.front);
        EXPECT_EQ(set.focusedID, click.front);
        EXPECT_EQ(FocusedWindowControlIDList(state), &target->controlIDs);
    }
    EXPECT_EQ(Target(state, kGUIEventMouseDown, 500, 500), nullptr);
    EXPECT_EQ(set.focusedID, -1);

    // Focus window 2, then a layout pass that declares only window 1.
    ASSERT_NE(Target(state, kGUIEventMouseDown, 120, 120), nullptr);
    EXPECT_EQ(set.focusedID, 2);
    Target(state, kGUILayoutEventType, 0, 0);
    Declare(state, 1, Rectf(0, 0, 100, 100));
    {
        // The kept window's function runs; without one its window callback raises, which is logged.
        orvan::test::LogCapture log;
        ProcessWindowsPass(state, true);
        EXPECT_EQ(log.CountOfType(LogType_Exception), 1u);
    }
    ASSERT_EQ(set.windows.size(), 1u);
    EXPECT_EQ(set.windows[0]->id, 1);
    EXPECT_EQ(set.focusedID, -1);
}

TEST_F(GUIWindowsTest, AMovedRectIsKeptByTheNextDeclarationOnlyAndAnUnknownWindowHasNoRect)
{
    GUIDisplayState& state = Display();
    EXPECT_TRUE(Same(GetWindowRect(state, 3), Rectf(0, 0, 0, 0)));
    MoveWindow(state, 3, Rectf(1, 1, 1, 1));
    Declare(state, 3, Rectf(0, 0, 10, 10));
    MoveWindow(state, 3, Rectf(5, 5, 20, 20));
    EXPECT_TRUE(Same(GetWindowRect(state, 3), Rectf(5, 5, 20, 20)));
    EXPECT_TRUE(Same(Declare(state, 3, Rectf(0, 0, 10, 10)), Rectf(5, 5, 20, 20)));
    EXPECT_TRUE(Same(Declare(state, 3, Rectf(0, 0, 10, 10)), Rectf(0, 0, 10, 10)));
    EXPECT_TRUE(Same(GetWindowRect(state, 4), Rectf(0, 0, 0, 0)));
}

TEST_F(GUIWindowsTest, AModalWindowDeclaredInOnGUIRunsItsFunctionWithTheSkinInLayoutAndRepaint)
{
    using namespace Managed::OrvanEngine;
    Ref<GUISkin> skin;
    {
        orvan::test::LogCapture quiet;
        skin = zorbel::New<GUISkin>();
    }
    SetGUIDefaultSkinID(skin->GetInstanceID());
    AddProbe("Dialog");
    std::vector<int32_t> runs;
    Ref<GUISkin> skinInside;
    Ref<GUI::WindowFunction> function = GUI::WindowFunction::FromLambda([&](int32_t id) {
        runs.push_back(static_cast<int32_t>(Event::GetCurrent()->get_type()));
        skinInside = GUI::get_skin();
        EXPECT_EQ(id, 7);
    });
    Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    std::vector<Rect> rects;
    Ref<GUISkin> passSkin;
    GuiTestScripts::GuiProbe::Hook() = [&](::MonoBehaviour&) {
        passSkin = GUI::get_skin();
        rects.push_back(GUI::ModalWindow(7, Rect{10, 10, 100, 50}, function, Managed::System::String::FromUtf8("Settings"), style));
    };
    // The first frame's layout declares the window and runs it; it paints from the next frame on, whose repaint
    // already knows it is there.
    RepaintDisplayGUI(0);
    RepaintDisplayGUI(0);
    GuiTestScripts::GuiProbe::Hook() = nullptr;
    const int32_t layout = static_cast<int32_t>(EventType::Layout), repaint = static_cast<int32_t>(EventType::Repaint);
    EXPECT_EQ(runs, (std::vector<int32_t>{layout, layout, repaint}));
    // Every pass starts with the default skin current.
    EXPECT_EQ(passSkin.Get(), skin.Get());
    EXPECT_EQ(GUISkin::s_Current.Get(), skin.Get());
    EXPECT_EQ(skinInside.Get(), skin.Get());
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[3].m_Width, 100.0f);
    // Between events the window set waits in the display's saved state.
    GUIWindowSet* windows = Dispatcher().saved[0].windowSet;
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(windows->modal, nullptr);
    EXPECT_EQ(windows->modal->titleText, u"Settings");
    // After the repaint the window's managed handles are given back.
    EXPECT_EQ(windows->modal->function.mode, kGCHandleNone);

    // A press outside the showing modal window still goes to it, and no behaviour sees it afterwards.
    runs.clear();
    std::vector<int32_t> behaviourSaw;
    GuiTestScripts::GuiProbe::Hook() = [&](::MonoBehaviour&) {
        behaviourSaw.push_back(static_cast<int32_t>(Event::GetCurrent()->get_type()));
        GUI::ModalWindow(7, Rect{10, 10, 100, 50}, function, Managed::System::String::FromUtf8("Settings"), style);
    };
    GUIInputEvent press = MakeGUIEvent(kGUIEventMouseDown);
    press.mousePosition = Vector2f(500, 500);
    DispatchGUIEvent(Dispatcher(), press, true);
    GuiTestScripts::GuiProbe::Hook() = nullptr;
    // Inside the window the press lies outside its clip, so its function reads it as ignored too.
    EXPECT_EQ(runs, (std::vector<int32_t>{layout, static_cast<int32_t>(EventType::Ignore)}));
    EXPECT_EQ(behaviourSaw, (std::vector<int32_t>{layout, static_cast<int32_t>(EventType::Ignore)}));
    EXPECT_EQ(press.type, kGUIEventNone);
    GUISkin::ResetStatics();
}

TEST_F(GUIWindowsTest, ARepaintRunsTheWindowsFromBackToFrontAndThenGivesTheirHandlesBack)
{
    using namespace Managed::OrvanEngine;
    Ref<GUISkin> skin;
    {
        orvan::test::LogCapture quiet;
        skin = zorbel::New<GUISkin>();
    }
    SetGUIDefaultSkinID(skin->GetInstanceID());
    std::vector<int32_t> order;
    Ref<GUI::WindowFunction> function = GUI::WindowFunction::FromLambda([&](int32_t id) { order.push_back(id); });
    Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    GUIDisplayState& state = Display();
    Event::Internal_MakeMasterEventCurrent(0);
    for (int32_t id : {1, 2})
        DeclareWindow(state, id, 0, Rectf(float(id) * 10, 0, 50, 50), function.Object(), NativeGUIContent(), style.Object(), skin.Object(), 0);
    GUIWindowSet& set = *state.windowSet;
    set.windows[0]->order = set.windows[0]->id == 1 ? 0 : 1;
    set.windows[1]->order = set.windows[1]->id == 1 ? 0 : 1;
    SortWindows(set);
    ASSERT_EQ(set.windows[0]->id, 1);

    Pointer(state, 7, 500, 500);
    state.clipStack.BeginClipPass(*state.currentEvent);
    BeginBehaviourGUI(state, nullptr);
    ProcessWindowsPass(state, true);
    EndBehaviourGUI(state);
    state.clipStack.EndClipPass(*state.currentEvent);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(state.shared->hoverAllowed, 1);
    for (GUIWindowRecord* window : set.windows)
        EXPECT_EQ(window->function.mode, kGCHandleNone);
    GUISkin::ResetStatics();
}
