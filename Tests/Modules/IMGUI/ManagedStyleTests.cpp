// The managed GUIStyle, GUIStyleState and GUISettings over their native records: defaults, cached wrappers, the
// line height's rounding, refused records and indices, the draw paths, and the blinking cursor.
#include <gtest/gtest.h>

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Support/IMGUI/FixedAdvanceTextLayouts.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using namespace Managed::OrvanEngine;
using GuiTestScripts::GuiProbe;
using zorbel::Ref;
using ManagedStyleTest = IMGUITest;

::GUIStyle& RecordOf(Ref<Managed::OrvanEngine::GUIStyle> style)
{
    // The managed style holds its record's address as an integer. This returns the record itself,
    // so writes through it show up in the style's getters. The reference is valid until the style
    // is finalized.
    return *reinterpret_cast<::GUIStyle*>(style->m_Ptr.value);
}
}  // namespace

TEST_F(ManagedStyleTest, SettingsStartWithTheirDefaultsAndANegativePeriodAsksThePlatform)
{
    Ref<GUISettings> settings = zorbel::New<GUISettings>();
    EXPECT_TRUE(settings->get_doubleClickSelectsWord());
    EXPECT_TRUE(settings->get_tripleClickSelectsLine());
    const Color cursor = settings->get_cursorColor();
    // Four channels of 1 add up to 4, so one comparison covers opaque white.
    EXPECT_EQ(cursor.r + cursor.g + cursor.b + cursor.a, 4.0f);
    const Color selection = settings->get_selectionColor();
    EXPECT_EQ(selection.r, 0.5f);
    EXPECT_EQ(selection.g, 0.5f);
    EXPECT_EQ(selection.b, 1.0f);
    // A stored -1 means that the value is not set here: the getter asks the platform, which
    // answers 2 in this process. Zero is a real setting and comes back unchanged.
    EXPECT_EQ(settings->m_CursorFlashSpeed, -1.0f);
    EXPECT_EQ(settings->get_cursorFlashSpeed(), 2.0f);
    settings->m_CursorFlashSpeed = 0.0f;
    EXPECT_EQ(settings->get_cursorFlashSpeed(), 0.0f);
}

TEST_F(ManagedStyleTest, AStyleOwnsARecordWithItsDefaultsAndCachesItsWrappers)
{
    Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    // Asserted because RecordOf dereferences this pointer in the checks that follow.
    ASSERT_NE(style->m_Ptr.value, 0);
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    style->set_name(Managed::System::String::FromUtf8("box"));
    EXPECT_EQ(RecordOf(style).name, "box");
    // The getters create a wrapper once and return the same object afterwards, so callers can hold
    // on to it and compare it by identity.
    EXPECT_EQ(style->get_normal().Get(), style->get_normal().Get());
    EXPECT_EQ(style->get_padding().Get(), style->get_padding().Get());
    EXPECT_EQ(style->get_margin().Get(), style->get_margin().Get());
    // The wrappers point into the record and keep the style alive.
    EXPECT_EQ(style->get_normal()->m_Ptr.value, reinterpret_cast<intptr_t>(&RecordOf(style).states[kGUIStateNormal]));
    EXPECT_EQ(style->get_normal()->m_SourceStyle.Get(), style.Get());
    // There is no copy to write back: setting a value on the wrapper changes the native record at
    // once.
    style->get_padding()->set_left(7);
    EXPECT_EQ(RecordOf(style).offsets[kGUIOffsetPadding].left, 7);
    style->get_normal()->set_textColor(Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(RecordOf(style).states[kGUIStateNormal].textColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));

    // Height depends on width when the text wraps, some text is shown and no height is fixed. The
    // steps below break one condition at a time.
    RecordOf(style).wordWrap = true;
    EXPECT_TRUE(style->get_heightDependsOnWidth());
    RecordOf(style).imagePosition = kGUIImageOnly;
    EXPECT_FALSE(style->get_heightDependsOnWidth());
    // Brings the text back, so that the fixed height of 10 is the one remaining reason for the
    // false result.
    RecordOf(style).imagePosition = kGUIImageLeft;
    RecordOf(style).fixedHeight = 10.0f;
    EXPECT_FALSE(style->get_heightDependsOnWidth());
}

TEST_F(ManagedStyleTest, TheLineHeightRoundsHalvesToEven)
{
    TextRendering::Font* font = CreateObject<TextRendering::Font>();
    Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    // The style names its font by instance id, so the native font object has to exist while the
    // line height is read.
    RecordOf(style).font = font->GetInstanceID();
    // Rounding halves away from zero would turn 12.5 into 13 and -2.5 into -3; going to the even
    // neighbour gives 12 and -2. 13.5 becomes 14 either way, and 12.6 shows that other values go
    // to the nearest whole number.
    for (const auto& [spacing, rounded] : {std::pair{12.5f, 12.0f}, std::pair{13.5f, 14.0f}, std::pair{-2.5f, -2.0f}, std::pair{12.6f, 13.0f}})
    {
        // Changes the font after the style was set up: the getter reads the spacing afresh and
        // keeps no earlier result.
        font->m_LineSpacing = spacing;
        EXPECT_EQ(style->get_lineHeight(), rounded) << spacing;
    }
    DeleteObject(font);
}

TEST_F(ManagedStyleTest, AGoneRecordAndIndicesOutsideTheRecordAreRefused)
{
    Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    using native::Obj;
    // Calls the native functions directly, because the managed getters pass fixed indices. One
    // call goes past the end of the states, the other below zero.
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentOutOfRangeException>([&] {
        ZORBEL_ICALL(intptr_t(Obj, int32_t), "OrvanEngine.GUIStyle::GetStyleStatePtr(System.Int32)")(style.Get(), 8);
    }));
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentOutOfRangeException>([&] {
        ZORBEL_ICALL(intptr_t(Obj, int32_t), "OrvanEngine.GUIStyle::GetRectOffsetPtr(System.Int32)")(style.Get(), -1);
    }));
    // Finalizing frees the record while the managed object remains, so the getter below runs
    // against a null pointer.
    style->Finalize();
    // Stays null if nothing is thrown or if the exception has another type, and the assertion
    // after the catch reports both cases.
    Ref<Managed::System::String> parameter;
    try
    {
        style->get_name();
    }
    catch (const zorbel::ManagedException& e)
    {
        if (auto null = zorbel::As<Managed::System::ArgumentNullException>(Ref<Managed::System::Object>(e.Get())); !zorbel::IsNull(null))
            parameter = null->get_ParamName();
    }
    ASSERT_FALSE(zorbel::IsNull(parameter));
    EXPECT_EQ(parameter->ToUtf8(), "_orvan_self");
}

TEST_F(ManagedStyleTest, TheCursorDrawsOnlyOnRepaintAndBlinksFromTheLastInput)
{
    orvan::test::FixedAdvanceTextLayouts layouts(8.0f, 20.0f);
    // With this second argument the hook runs once for each dispatched event. Two events with two
    // cursor colours each give the four alphas checked at the end.
    AddProbe("probe", false);
    std::vector<float> alphas;
    GuiProbe::Hook() = [&](::MonoBehaviour&) {
        Ref<GUISettings> settings = Managed::OrvanEngine::GUIStyle::CurrentSettings();
        // A period of zero turns blinking off, so the cursor is fully opaque.
        settings->m_CursorFlashSpeed = 0.0f;
        alphas.push_back(Managed::OrvanEngine::GUIStyle::CursorColor().a);
        // Half of this period is 500,000, so the test is still in the visible half when it reads
        // the colour.
        settings->m_CursorFlashSpeed = 1.0e6f;
        // Within the first half of a long period after the last input.
        alphas.push_back(Managed::OrvanEngine::GUIStyle::CursorColor().a);
        // Puts the default back on the shared settings before the cursor is drawn.
        settings->m_CursorFlashSpeed = -1.0f;
        Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
        style->DrawCursor(Rect{0.0f, 0.0f, 100.0f, 20.0f}, zorbel::New<GUIContent>(Managed::System::String::FromUtf8("abc")), 0, 1);
    };
    // Without built-in resources the cursor's white texture is missing, which the texture drawer says: only the
    // repaint gets that far.
    {
        orvan::test::LogCapture log;
        GUIInputEvent down = MakeGUIEvent(kGUIEventMouseDown);
        DispatchGUIEvent(Dispatcher(), down, true);
        // DrawCursor returns before it measures any text when the event is not a repaint, hence no
        // layout requests.
        EXPECT_EQ(layouts.requests, 0);
        EXPECT_FALSE(log.HasMessage("DrawGUITexture: texture is null"));
    }
    {
        orvan::test::LogCapture log;
        // Type 7 is the repaint, the same number the hover test dispatches.
        GUIInputEvent repaint = MakeGUIEvent(7);
        DispatchGUIEvent(Dispatcher(), repaint, false);
        EXPECT_TRUE(log.HasMessage("DrawGUITexture: texture is null"));
        EXPECT_GT(layouts.requests, 0);
    }
    // The hook refers to local variables of this test, so it is cleared before they go out of
    // scope.
    GuiProbe::Hook() = nullptr;
    EXPECT_EQ(alphas, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(ManagedStyleTest, AHoveredControlTakesTheMouseAndGivesItsTooltip)
{
    orvan::test::FixedAdvanceTextLayouts layouts(8.0f, 20.0f);
    AddProbe("probe", false);
    int32_t mouseUsed = 0;
    std::u16string tooltip;
    GuiProbe::Hook() = [&](::MonoBehaviour&) {
        Ref<Managed::OrvanEngine::GUIStyle> style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
        Ref<GUIContent> content = zorbel::New<GUIContent>(Managed::System::String::FromUtf8("ok"));
        content->m_Tooltip = Managed::System::String::FromUtf8("tip");
        style->Draw(Rect{0.0f, 0.0f, 50.0f, 20.0f}, content, 5);
        style->Draw(Rect{100.0f, 0.0f, 50.0f, 20.0f}, zorbel::New<GUIContent>(Managed::System::String::FromUtf8("no tip")), 6);
        // Read inside the hook, while the pass is still running. The tooltip's text is copied out
        // for the same reason.
        mouseUsed = Display().mouseUsed;
        if (Display().vars.mouseTooltip != nullptr)
            tooltip = *Display().vars.mouseTooltip;
    };
    GUIInputEvent repaint = MakeGUIEvent(7);
    // (10, 10) lies inside the first rectangle, which covers x from 0 to 50, and outside the
    // second, which starts at x = 100. The second draw must leave the first one's tooltip in
    // place.
    repaint.mousePosition = Vector2f(10.0f, 10.0f);
    DispatchGUIEvent(Dispatcher(), repaint, false);
    GuiProbe::Hook() = nullptr;
    EXPECT_EQ(mouseUsed, 1);
    EXPECT_EQ(tooltip, u"tip");
}
