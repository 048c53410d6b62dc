// The controls of GUI: the clickable control under buttons (press and release on it, space with keyboard focus, a
// press elsewhere left alone), the texture scale modes and material choice, and the shared temporary content.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using namespace Managed::OrvanEngine;
using GuiTestScripts::GuiProbe;
using zorbel::Ref;
using GUIControlsTest = IMGUITest;

// Tests GUI controls in two ways. The texture calculations are plain functions called directly
// with numbers, while the button and the toggle run inside a probe's OnGUI hook and receive events
// through the dispatcher. The hook stores its results in locals, which are checked after each
// dispatch. Which control holds the mouse carries over from one event to the next, so the steps of
// a sequence depend on their order.
bool Same(Rect a, Rect b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

GUIInputEvent Pointer(int32_t type, float x, float y)
{
    GUIInputEvent event = MakeGUIEvent(type);
    event.mousePosition = Vector2f(x, y);
    return event;
}
}  // namespace

TEST_F(GUIControlsTest, TextureRectanglesStretchCropAndFitAndAnUnknownModeWritesNothing)
{
    struct Case
    {
        int32_t mode;
        float aspect;
        Rect screen, source;
    };
    const Rect position{0, 0, 200, 100};
    // The target is 200 by 100, an aspect of 2. Mode 2 shrinks the screen rect: aspect 1 fits as
    // 100 by 100, centred at x 50. Mode 1 keeps the screen rect and trims the source: aspect 4
    // shows 2 / 4 = 0.5 of the width, starting at 0.25.
    const Case cases[] = {
        {0, 1, {0, 0, 200, 100}, {0, 0, 1, 1}},
        {2, 1, {50, 0, 100, 100}, {0, 0, 1, 1}},
        {1, 1, {0, 0, 200, 100}, {0, 0.25f, 1, 0.5f}},
        {2, 4, {0, 25, 200, 50}, {0, 0, 1, 1}},
        {1, 4, {0, 0, 200, 100}, {0.25f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " aspect " << c.aspect);
        Rect screen{}, source{};
        EXPECT_TRUE(GUI::ComputeScaledTextureRects(position, c.mode, c.aspect, screen, source));
        EXPECT_TRUE(Same(screen, c.screen));
        EXPECT_TRUE(Same(source, c.source));
    }
    // Both rects start at zero, so finding them still zero shows that the refused mode left its
    // outputs alone.
    Rect screen{}, source{};
    EXPECT_FALSE(GUI::ComputeScaledTextureRects(position, 3, 1, screen, source));
    EXPECT_TRUE(Same(screen, Rect{}));
    EXPECT_TRUE(Same(source, Rect{}));
}

TEST_F(GUIControlsTest, BordersOrCornersBelowTheVectorThresholdStillBlendOrBlit)
{
    using M = GUI::TextureMaterial;
    const Vector4 zero{0, 0, 0, 0};
    const Vector4 tiny{0.000001f, 0.000001f, 0.000001f, 0.000001f};
    const Vector4 small{0.01f, 0.01f, 0.01f, 0.01f};
    EXPECT_EQ(GUI::ChooseTextureMaterial(true, zero, zero), M::Blend);
    EXPECT_EQ(GUI::ChooseTextureMaterial(false, zero, zero), M::Blit);
    EXPECT_EQ(GUI::ChooseTextureMaterial(true, tiny, tiny), M::Blend);
    // Either the border widths or the corner radii are enough to need the rounded material, and it
    // then takes precedence over the blend flag. The tiny values above count as zero.
    EXPECT_EQ(GUI::ChooseTextureMaterial(false, small, zero), M::RoundedRect);
    EXPECT_EQ(GUI::ChooseTextureMaterial(true, zero, small), M::RoundedRect);
}

TEST_F(GUIControlsTest, AButtonIsPressedWhenAPressThatBeganOnItEndsOnIt)
{
    // Without layout the probe is called once per event, with no layout visit before it. The check
    // for exactly one result relies on this.
    AddProbe("Buttons", false);
    Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    Ref<GUIContent> content = zorbel::New<GUIContent>(Managed::System::String::FromUtf8("Add"));
    std::vector<bool> results;
    std::vector<int32_t> changed;
    // The changed flag is copied right after the button call, while the pass that may have set it
    // is still running.
    GuiProbe::Hook() = [&](::MonoBehaviour&) {
        results.push_back(GUI::Button(Rect{10, 10, 50, 20}, content, style));
        changed.push_back(Display().vars.changed);
    };

    struct Step
    {
        int32_t type;
        float x, y;
        bool pressed;
        bool used;
    };
    // The button covers x 10 to 60 and y 10 to 30. A press inside makes it the owner of the mouse,
    // so after dragging out to x 200 it still uses the drag and the release but does not report a
    // click. A release over the button without a press on it is left unused.
    const Step inside[] = {{kGUIEventMouseDown, 20, 15, false, true}, {kGUIEventMouseUp, 30, 20, true, true}};
    const Step draggedOut[] = {{kGUIEventMouseDown, 20, 15, false, true}, {kGUIEventMouseDrag, 200, 15, false, true},
                               {kGUIEventMouseUp, 200, 15, false, true}};
    const Step elsewhere[] = {{kGUIEventMouseDown, 200, 200, false, false}, {kGUIEventMouseUp, 20, 15, false, false}};
    for (const std::vector<Step>& steps : {std::vector<Step>(std::begin(inside), std::end(inside)),
                                           std::vector<Step>(std::begin(draggedOut), std::end(draggedOut)),
                                           std::vector<Step>(std::begin(elsewhere), std::end(elsewhere))})
    {
        // Cleared for each sequence, so that a click in one cannot show up as a change in the
        // next.
        Display().vars.changed = 0;
        for (const Step& step : steps)
        {
            SCOPED_TRACE(testing::Message() << "event " << step.type << " at " << step.x << ", " << step.y);
            results.clear();
            changed.clear();
            GUIInputEvent event = Pointer(step.type, step.x, step.y);
            DispatchGUIEvent(Dispatcher(), event, true);
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0], step.pressed);
            // A press marks the GUI changed; nothing else does.
            EXPECT_EQ(changed[0] != 0, step.pressed);
            EXPECT_EQ(event.type == kGUIEventUsed, step.used);
        }
        // However a sequence ends, no control may still own the mouse, or the next sequence would
        // start out captured.
        EXPECT_EQ(GetGUISharedState().hotControl, 0);
    }
    GuiProbe::Hook() = nullptr;
}

TEST_F(GUIControlsTest, SpaceFlipsAControlWithKeyboardFocusAndTheTemporaryContentIsShared)
{
    AddProbe("Toggle", false);
    Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    bool on = false;
    // The control's result is fed back in as its next value, so a flip lasts across events. Focus
    // is given on each call, before the control looks at the key.
    GuiProbe::Hook() = [&](::MonoBehaviour&) {
        const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard);
        GUIUtility::set_keyboardControl(id);
        on = GUI::ClickableControl(Rect{0, 0, 10, 10}, id, on, GUIContent::get_none(), style);
    };
    // The key code is 0, so it is the character that triggers the flip. The letter afterwards
    // leaves the value as it was.
    GUIInputEvent space = MakeKeyDown(0);
    space.character = u' ';
    DispatchGUIEvent(Dispatcher(), space, true);
    EXPECT_TRUE(on);
    EXPECT_EQ(space.type, kGUIEventUsed);
    GUIInputEvent letter = MakeKeyDown(97);
    letter.character = u'a';
    DispatchGUIEvent(Dispatcher(), letter, true);
    EXPECT_TRUE(on);
    GuiProbe::Hook() = nullptr;

    // Both calls return one shared object, so the second overwrites the text that first shows. Use
    // temporary content at once and do not keep it.
    Ref<GUIContent> first = GUIContent::TempWithText(Managed::System::String::FromUtf8("one"));
    Ref<GUIContent> second = GUIContent::TempWithText(Managed::System::String::FromUtf8("two"));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->get_text()->ToUtf8(), "two");
    GUIContent::ClearTemporaries();
    EXPECT_TRUE(zorbel::IsNull(first->get_text()));
    // No GUI event is being dispatched at this point, and asking for the skin then raises an
    // exception instead of returning null.
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentException>([] { GUI::get_skin(); }));
}
