// Style records and their text layout, measured with a fixed-advance text double: defaults, state selection,
// image and text placement, sizes, cursor positions, the clip texture, the content ring and the registration of
// every IMGUI internal call.
#include <gtest/gtest.h>

#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Modules/IMGUI/GUIContentRing.h"
#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/IMGUI/FixedAdvanceTextLayouts.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/InternalCall.h"

namespace
{
class GUIStyleTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        font = CreateObject<TextRendering::Font>();
        // Line spacing 20 at font size 16 gives a ratio of 1.25, which the line height test scales
        // by the size of the style.
        font->m_LineSpacing = 20.0f;
        font->m_FontSize = 16;
        style.font = font->GetInstanceID();
        text = u"Orvan GUI";
        // The content points into the string's own buffer, so the text member must stay alive and
        // unchanged for as long as the content is used.
        content.text = reinterpret_cast<const uint16_t*>(text.data());
        content.textLength = int32_t(text.size());
    }
    void TearDown() override
    {
        DeleteObject(font);
        if (background != nullptr)
            DeleteObject(background);
        // The recording device is a member and ends with the fixture, so the global pointer has to
        // be put back before that.
        SetGfxDeviceInstance(previousDevice);
        IMGUITest::TearDown();
    }
    // A live texture named by a state or content.
    int32_t TextureID()
    {
        // Created on the first call and reused afterwards, so all states in a test share one
        // texture and TearDown has a single object to delete.
        if (background == nullptr)
            background = CreateObject<Texture2D>();
        return background->GetInstanceID();
    }

    orvan::test::RecordingGfxDevice device;
    GfxDevice* previousDevice = nullptr;
    orvan::test::FixedAdvanceTextLayouts layouts{8.0f, 20.0f};
    TextRendering::Font* font = nullptr;
    Texture2D* background = nullptr;
    GUIStyle style;
    std::u16string text;
    NativeGUIContent content;
};
}  // namespace

TEST_F(GUIStyleTest, ANewStyleHasTheRecordDefaults)
{
    const GUIStyle fresh;
    EXPECT_TRUE(fresh.name.empty());
    for (const GUIStyleState& state : fresh.states)
    {
        EXPECT_EQ(state.background, 0);
        EXPECT_EQ(state.textColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    }
    EXPECT_TRUE(fresh.richText);
    EXPECT_TRUE(fresh.stretchWidth);
    EXPECT_FALSE(fresh.stretchHeight);
    EXPECT_FALSE(fresh.wordWrap);
    EXPECT_EQ(fresh.imagePosition, kGUIImageLeft);
    EXPECT_EQ(fresh.font, 0);
}

TEST_F(GUIStyleTest, TheStateFollowsTheControlsSituationWhereTheStateHasABackground)
{
    const int32_t texture = TextureID();
    ASSERT_NE(texture, 0);
    GUIDisplayState& state = Display();
    GUIStyle s;
    // Only hover, active and on normal get a background, so the rows can show both a state being
    // chosen and a state being passed over for lack of one.
    s.states[kGUIStateHover].background = texture;
    s.states[kGUIStateActive].background = texture;
    s.states[kGUIStateOnNormal].background = texture;
    struct Row
    {
        bool hover, active, on, focus;
        int32_t enabled;
        int32_t expected;
    };
    // Active wins over hover, and a disabled GUI ignores both. An on control under the pointer
    // gets on normal although the plain hover state has a background: it falls back among the on
    // states and does not borrow from the off ones.
    const Row rows[] = {
        {false, false, false, false, 1, kGUIStateNormal},
        {true, false, false, false, 1, kGUIStateHover},
        {true, true, false, false, 1, kGUIStateActive},
        // No focused background: keyboard focus falls back to hover even without the pointer.
        {false, false, false, true, 1, kGUIStateHover},
        {true, true, false, false, 0, kGUIStateNormal},
        // On: the on states have no backgrounds of their own but on normal.
        {true, false, true, false, 1, kGUIStateOnNormal},
        {false, false, true, false, 0, kGUIStateOnNormal},
    };
    for (const Row& row : rows)
    {
        state.vars.enabled = row.enabled;
        const GUIStyleState& chosen = SelectStyleState(s, state, row.hover, row.active, row.on, row.focus);
        // The selection returns a reference into the style's own array, so the pointer difference
        // is the index of the state. It also means that the style must outlive the result.
        EXPECT_EQ(&chosen - s.states, row.expected) << row.hover << row.active << row.on << row.focus << row.enabled;
    }
    // The last row leaves the GUI disabled. It is enabled again so that the bare style ends at
    // normal because it has no backgrounds, not because the GUI is off.
    state.vars.enabled = 1;
    GUIStyle bare;
    EXPECT_EQ(&SelectStyleState(bare, state, true, true, false, true), &bare.states[kGUIStateNormal]);
}

TEST_F(GUIStyleTest, ImageAndTextArePlacedByPositionAndAlignment)
{
    struct Row
    {
        int32_t position, alignment;
        Rectf image, text;
    };
    const Rectf area(0.0f, 0.0f, 100.0f, 40.0f);
    // Alignments count row by row over a three by three grid: 0 is top left, 2 top right, 4 the
    // centre, 8 bottom right. In the second row image, gap and text are 20 + 1 + 30 = 51 wide;
    // (100 - 51) / 2 = 24.5 is rounded to 25, and the text starts at 25 + 21 = 46. The shorter
    // text is centred on the image, 5 lower. Above the text, the image is centred over it without
    // a gap.
    const Row rows[] = {
        // Left of the text, a one-pixel gap between them.
        {kGUIImageLeft, 0, Rectf(0.0f, 0.0f, 20.0f, 20.0f), Rectf(21.0f, 5.0f, 30.0f, 10.0f)},
        {kGUIImageLeft, 4, Rectf(25.0f, 10.0f, 20.0f, 20.0f), Rectf(46.0f, 15.0f, 30.0f, 10.0f)},
        {kGUIImageAbove, 0, Rectf(5.0f, 0.0f, 20.0f, 20.0f), Rectf(0.0f, 20.0f, 30.0f, 10.0f)},
        {kGUIImageOnly, 8, Rectf(80.0f, 20.0f, 20.0f, 20.0f), Rectf(0.0f, 0.0f, 0.0f, 0.0f)},
        {kGUITextOnly, 2, Rectf(0.0f, 0.0f, 0.0f, 0.0f), Rectf(70.0f, 0.0f, 30.0f, 10.0f)},
    };
    for (const Row& row : rows)
    {
        Vector2f image(20.0f, 20.0f);
        // The part that is not shown goes in with zero size, and its rect is expected to be all
        // zero, not an empty rect at the aligned position.
        const Vector2f textSize = row.position == kGUIImageOnly ? Vector2f(0.0f, 0.0f) : Vector2f(30.0f, 10.0f);
        if (row.position == kGUITextOnly)
            image = Vector2f(0.0f, 0.0f);
        const GUIImageAndTextPlacement placed = LayoutImageAndText(area, image, textSize, row.position, row.alignment, Vector2f(0.0f, 0.0f));
        EXPECT_EQ(placed.imageRect, row.image) << row.position << " " << row.alignment;
        EXPECT_EQ(placed.textRect, row.text) << row.position << " " << row.alignment;
    }
}

TEST_F(GUIStyleTest, SizesComeFromTheTextThePaddingAndTheFixedSizes)
{
    // The order is left, right, top, bottom, so the padding adds 2 + 3 = 5 to widths and 4 + 5 = 9
    // to heights. The text of 72 by 20 becomes 77 by 29.
    style.offsets[kGUIOffsetPadding] = RectOffsetRecord{2, 3, 4, 5};
    EXPECT_EQ(CalcStyleSize(style, content, Vector2f(0.0f, 0.0f)), Vector2f(9 * 8.0f + 5.0f, 20.0f + 9.0f));
    // An empty content is one line high.
    EXPECT_EQ(CalcStyleSize(style, NativeGUIContent(), Vector2f(0.0f, 0.0f)), Vector2f(5.0f, 20.0f + 9.0f));
    // Only 45 of the 50 are left for a text 72 wide, yet the height stays at one line, 20 + 9,
    // because word wrap is off.
    EXPECT_EQ(CalcStyleHeight(style, content, 50.0f), 29.0f);
    EXPECT_EQ(CalcStyleMinMaxWidth(style, content), Vector2f(77.0f, 77.0f));
    style.wordWrap = true;
    // With word wrap the minimum drops to 32, four characters of 8, plus the padding, while the
    // maximum stays the unwrapped width.
    EXPECT_EQ(CalcStyleMinMaxWidth(style, content), Vector2f(32.0f + 5.0f, 77.0f));
    style.fixedWidth = 100.0f;
    // A fixed width replaces the measured one, padding included: the result is 100 and not 105,
    // for minimum and maximum alike. The settings add up through the test, so the last size is
    // fixed in both directions.
    EXPECT_EQ(CalcStyleMinMaxWidth(style, content), Vector2f(100.0f, 100.0f));
    style.fixedHeight = 30.0f;
    EXPECT_EQ(CalcStyleSize(style, content, Vector2f(0.0f, 0.0f)), Vector2f(100.0f, 30.0f));
}

TEST_F(GUIStyleTest, TheLineHeightScalesWithTheFontSizeUpTo500)
{
    EXPECT_EQ(GetStyleLineHeight(style), 20.0f);
    style.fontSize = 32;
    // The font's spacing is scaled by the requested size over the font's own size: 20 * 32 / 16 =
    // 40. Before a size was set, the font's spacing came back unscaled.
    EXPECT_EQ(GetStyleLineHeight(style), 40.0f);
    style.fontSize = 800;
    // The size is capped before scaling, so 800 counts as 500 and gives 625 instead of 1000.
    EXPECT_EQ(GetStyleLineHeight(style), 500.0f * 20.0f / 16.0f);
}

TEST_F(GUIStyleTest, CursorPositionsAndIndicesGoThroughThePaddedRect)
{
    style.offsets[kGUIOffsetPadding] = RectOffsetRecord{4, 0, 2, 0};
    const Rectf rect(10.0f, 10.0f, 200.0f, 30.0f);
    // The left padding of 4 and the top padding of 2 move the text origin to (14, 12); two
    // characters of 8 then put the cursor at x = 30. An index past the end, such as 99, is taken
    // as 9, the length of the text.
    EXPECT_EQ(GetCursorPixelPosition(style, rect, content, 2), Vector2f(14.0f + 16.0f, 12.0f));
    // Past the end: after the last character.
    EXPECT_EQ(GetCursorPixelPosition(style, rect, content, 99), Vector2f(14.0f + 72.0f, 12.0f));
    // The reverse lookup removes the same origin: 24 pixels into the text, at 8 per character, is
    // index 3.
    EXPECT_EQ(GetCursorStringIndex(style, rect, content, Vector2f(14.0f + 24.0f, 12.0f)), 3);
}

TEST_F(GUIStyleTest, MeasuringAndDrawingUseTheirOwnLayoutEntries)
{
    style.states[kGUIStateNormal].textColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    MeasureStyleText(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content);
    EXPECT_EQ(layouts.layouts.size(), 1u);
    // Same style, rect and text as the measurement, but with blue given explicitly where the
    // style's normal colour is red. This request has to add a second entry and leave the measuring
    // one in place.
    GetStyleTextLayout(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content, ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(layouts.layouts.size(), 2u);
    EXPECT_EQ(layouts.lastRequest.anchor, style.alignment);
    MeasureStyleText(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content);
    // Measuring again finds its first entry, so the count stays at two. Had the drawing request
    // replaced that entry, a new one would be needed here.
    EXPECT_EQ(layouts.layouts.size(), 2u);
}

TEST_F(GUIStyleTest, ASelectionCoversItsCharactersAndTheCursorIsOnePixelWide)
{
    const Rectf rect(10.0f, 5.0f, 200.0f, 20.0f);
    const Rectf padded = RemoveOffsets(style.Padding(), rect);
    // Equal ends mean a cursor: five characters of 8 from x = 10 put it at 50, one pixel wide and
    // one line high.
    GUISelectionRects covered = ComputeSelectionRects(style, rect, content, 5, 5, padded);
    ASSERT_EQ(covered.count, 1);
    EXPECT_EQ(covered.rects[0], Rectf(10.0f + 40.0f, 5.0f, 1.0f, 20.0f));
    // The ends may come in either order: 4 to 0 covers the same characters as 0 to 4. The width is
    // 4 * 8 = 32 plus the one pixel of the cursor.
    covered = ComputeSelectionRects(style, rect, content, 4, 0, padded);
    ASSERT_EQ(covered.count, 1);
    EXPECT_EQ(covered.rects[0], Rectf(10.0f, 5.0f, 33.0f, 20.0f));
    // At the end of a text that fills the rect the cursor moves one pixel left, into the rect.
    const Rectf tight(10.0f, 5.0f, 72.0f, 20.0f);
    // After nine characters the cursor would stand at 10 + 72 = 82, exactly the right edge of the
    // tight rect and so outside it; it is drawn at 81. The wider rect ends at 210, so there it
    // stays at 82.
    covered = ComputeSelectionRects(style, tight, content, 9, 9, tight);
    EXPECT_EQ(covered.rects[0].x, 10.0f + 71.0f);
    covered = ComputeSelectionRects(style, rect, content, 9, 9, padded);
    EXPECT_EQ(covered.rects[0].x, 10.0f + 72.0f);
}

TEST_F(GUIStyleTest, ASelectionOverSeveralLinesReachesAcrossThePaddedRect)
{
    style.wordWrap = true;
    // Four characters to a line: "Orva", "n GU", "I".
    const Rectf rect(10.0f, 5.0f, 32.0f, 80.0f);
    // The first line is covered from its third character, at 10 + 16 = 26, to the right edge at
    // 42. The middle line is covered across the whole rect. The last line holds one selected
    // character, 8 wide, plus the cursor pixel. Each line starts 20 below the one before.
    GUISelectionRects covered = ComputeSelectionRects(style, rect, content, 2, 9, rect);
    ASSERT_EQ(covered.count, 3);
    EXPECT_EQ(covered.rects[0], Rectf(26.0f, 5.0f, 42.0f - 26.0f, 20.0f));
    EXPECT_EQ(covered.rects[1], Rectf(10.0f, 25.0f, 32.0f, 20.0f));
    EXPECT_EQ(covered.rects[2], Rectf(10.0f, 45.0f, 9.0f, 20.0f));
    // A selection up to the end of a full line stays one rect.
    covered = ComputeSelectionRects(style, rect, content, 0, 4, rect);
    // Index 4 is both the end of the first line and the start of the second; no extra rect may
    // appear on the second line, where nothing is selected.
    EXPECT_EQ(covered.count, 1);
}

TEST_F(GUIStyleTest, TheCompositionUnderlineIsAtLeastOnePixelThick)
{
    // The first component is the thickness: 3 at a line height of 100 would shrink to 0.6 at 20,
    // and the minimum lifts it to 1. The second is the offset down the line, and the underline
    // stays within the line both times: 18 + 1 and 92 + 3.
    EXPECT_EQ(CompositionUnderlineMetrics(20.0f), Vector2f(1.0f, 18.0f));
    EXPECT_EQ(CompositionUnderlineMetrics(100.0f), Vector2f(3.0f, 92.0f));
}

TEST_F(GUIStyleTest, HoverOverAnotherWindowIsIgnoredByTheTextSelectionDrawOnly)
{
    // The hover state shows in the text colour the layout is asked for.
    style.states[kGUIStateHover].background = TextureID();
    // The colour alone would not show: hover is chosen only when that state also has a background,
    // which is why one is set first.
    style.states[kGUIStateHover].textColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    GUIDisplayState& state = Display();
    state.currentEvent->type = 7;
    state.shared->hoverAllowed = 0;
    const Rectf rect(0.0f, 0.0f, 100.0f, 20.0f);
    // With hover not allowed the plain draw drops the hover flag it is given and asks for the
    // normal state's black text. The selection draw below gets the same flag and still asks for
    // red.
    DrawStyle(style, state, rect, content, true, false, false, false);
    EXPECT_EQ(layouts.lastRequest.color, ColorRGBA32(0, 0, 0, 255));
    DrawStyleWithTextSelection(style, state, rect, content, true, false, false, false, false, 0, 0, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(layouts.lastRequest.color, ColorRGBA32(255, 0, 0, 255));
    state.shared->hoverAllowed = 1;
    // Once hover is allowed again the same call gives red, so the black before came from the
    // shared flag and not from the style.
    DrawStyle(style, state, rect, content, true, false, false, false);
    EXPECT_EQ(layouts.lastRequest.color, ColorRGBA32(255, 0, 0, 255));
}

TEST_F(GUIStyleTest, ADisabledGUIDrawsAndMeasuresTextAtHalfAlpha)
{
    GUIDisplayState& state = Display();
    state.currentEvent->type = 7;
    // Half of 255 is 127.5, which rounds to 128. Measuring is given no display state, yet it has
    // to follow the same enabled flag as drawing.
    for (const auto& [enabled, alpha] : {std::pair{1, 255}, std::pair{0, 128}})
    {
        state.vars.enabled = enabled;
        DrawStyle(style, state, Rectf(0.0f, 0.0f, 100.0f, 20.0f), content, false, false, false, false);
        EXPECT_EQ(layouts.lastRequest.color.a(), alpha) << enabled;
        MeasureStyleText(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content);
        EXPECT_EQ(layouts.lastRequest.color.a(), alpha) << enabled;
    }
    state.vars.enabled = 1;
}

TEST_F(GUIStyleTest, TheClipTextureHasAnOpaqueInteriorAndATransparentBorder)
{
    ResetGUIResourceCaches();
    Texture2D* clip = EnsureGUIClipTexture();
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetName(), "OrvanGUIClip");
    EXPECT_EQ(clip->GetDataWidth(), 16);
    EXPECT_EQ(clip->GetHideFlags(), 125u);
    EXPECT_EQ(EnsureGUIClipTexture(), clip);
    ImageReference image;
    ASSERT_TRUE(clip->GetWritableImage(image, 0, 0));
    // The clip texture has one byte per pixel, and rows are stepped by rowBytes, not by the width,
    // since a row may be longer than its pixels. With 16 columns, 0 and 15 are the border; (1, 1)
    // and (14, 14) are opposite corners of the interior.
    auto pixel = [&image](int x, int y) { return static_cast<const uint8_t*>(image.data)[size_t(y) * size_t(image.rowBytes) + size_t(x)]; };
    EXPECT_EQ(pixel(0, 7), 0);
    EXPECT_EQ(pixel(15, 7), 0);
    EXPECT_EQ(pixel(1, 1), 255);
    EXPECT_EQ(pixel(14, 14), 255);
    // The reset only forgets the texture, so the test deletes it itself, and in this order the
    // cache never holds a deleted object.
    ResetGUIResourceCaches();
    DeleteObject(clip);
}

TEST_F(GUIStyleTest, WithoutTheBuiltinResourcesTheSkinLookupSaysSoOnceAndTheFontLookupEachTime)
{
    ResetGUIResourceCaches();
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // A new capture for each attempt keeps the messages apart. The skin lookup remembers that
        // it has reported its failure, while the font lookup reports on every call.
        orvan::test::LogCapture log;
        EXPECT_EQ(FindBuiltinDefaultSkin(), nullptr);
        EXPECT_EQ(GetGUIBuiltinFont(), nullptr);
        if (attempt == 0)
            EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed to find default skin in editor resources!", "Couldn't load default font or font material!"}));
        else
            EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Couldn't load default font or font material!"}));
    }
    // A reset of the caches tells the missing skin again.
    ResetGUIResourceCaches();
    orvan::test::LogCapture log;
    EXPECT_EQ(FindBuiltinDefaultSkin(), nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed to find default skin in editor resources!"}));
}

TEST_F(GUIStyleTest, TheContentRingHasFourRecordsAndANullContentWarns)
{
    const int start = GetGUIContentRingIndex();
    const NativeGUIContent* first = nullptr;
    {
        orvan::test::LogCapture log;
        first = &ConvertGUIContent(nullptr);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"GUIContent is null. Use GUIContent.none."});
    }
    // Checked before the loop below, because the fourth conversion there writes into this same
    // record.
    EXPECT_EQ(first->textLength, 0);
    EXPECT_EQ(first->image, 0);
    Managed::OrvanEngine::Ref<Managed::OrvanEngine::GUIContent> managed =
        zorbel::New<Managed::OrvanEngine::GUIContent>(Managed::System::String::FromUtf8("Orvan"));
    const NativeGUIContent* records[4];
    // The null content took one slot, so these four take the next three and then the first slot
    // again: the last record is the same address as first. A returned reference therefore holds
    // its content only until the fourth conversion after it.
    for (const NativeGUIContent*& record : records)
        record = &ConvertGUIContent(managed.Object());
    EXPECT_EQ(records[0]->textLength, 5);
    EXPECT_EQ(records[3], first);
    EXPECT_NE(records[0], first);
    // Five conversions in a ring of four leave the index one past where it started.
    EXPECT_EQ(GetGUIContentRingIndex(), (start + 1) % 4);
}

TEST(IMGUIInternalCalls, EveryCallOfTheManagedGUIIsRegistered)
{
    // The lookup goes by the whole signature, so parameter types, the & of by-reference parameters
    // and the _Injected suffix have to match the registration exactly. Where a line ends without a
    // comma, the next literal continues the same name.
    const char* const kCalls[] = {
        "OrvanEngine.Event::get_rawType()", "OrvanEngine.Event::get_mousePosition_Injected(OrvanEngine.Vector2&)", "OrvanEngine.Event::get_modifiers()",
        "OrvanEngine.Event::set_modifiers(OrvanEngine.EventModifiers)", "OrvanEngine.Event::get_clickCount()", "OrvanEngine.Event::get_character()",
        "OrvanEngine.Event::set_character(System.Char)", "OrvanEngine.Event::get_keyCode()", "OrvanEngine.Event::set_keyCode(OrvanEngine.KeyCode)",
        "OrvanEngine.Event::set_displayIndex(System.Int32)", "OrvanEngine.Event::get_type()", "OrvanEngine.Event::set_type(OrvanEngine.EventType)",
        "OrvanEngine.Event::get_commandName()", "OrvanEngine.Event::Internal_Use()", "OrvanEngine.Event::Internal_Create(System.Int32)",
        "OrvanEngine.Event::Internal_Destroy(System.IntPtr)", "OrvanEngine.Event::PopEvent(OrvanEngine.Event)",
        "OrvanEngine.Event::Internal_SetNativeEvent(System.IntPtr)", "OrvanEngine.GUISettings::Internal_GetCursorFlashSpeed()",
        "OrvanEngine.GUIStyleState::set_background(OrvanEngine.Texture2D)", "OrvanEngine.GUIStyleState::set_textColor_Injected(OrvanEngine.Color&)",
        "OrvanEngine.GUIStyleState::Init()", "OrvanEngine.GUIStyleState::Cleanup()", "OrvanEngine.GUIStyle::get_name()",
        "OrvanEngine.GUIStyle::set_name(System.String)", "OrvanEngine.GUIStyle::get_font()", "OrvanEngine.GUIStyle::get_imagePosition()",
        "OrvanEngine.GUIStyle::get_wordWrap()", "OrvanEngine.GUIStyle::get_contentOffset_Injected(OrvanEngine.Vector2&)",
        "OrvanEngine.GUIStyle::set_contentOffset_Injected(OrvanEngine.Vector2&)", "OrvanEngine.GUIStyle::get_fixedWidth()",
        "OrvanEngine.GUIStyle::get_fixedHeight()", "OrvanEngine.GUIStyle::get_stretchWidth()", "OrvanEngine.GUIStyle::set_stretchWidth(System.Boolean)",
        "OrvanEngine.GUIStyle::get_stretchHeight()", "OrvanEngine.GUIStyle::set_stretchHeight(System.Boolean)",
        "OrvanEngine.GUIStyle::set_Internal_clipOffset_Injected(OrvanEngine.Vector2&)", "OrvanEngine.GUIStyle::Internal_Create(OrvanEngine.GUIStyle)",
        "OrvanEngine.GUIStyle::Internal_Destroy(System.IntPtr)", "OrvanEngine.GUIStyle::GetStyleStatePtr(System.Int32)",
        "OrvanEngine.GUIStyle::GetRectOffsetPtr(System.Int32)", "OrvanEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)",
        "OrvanEngine.GUIStyle::Internal_Draw_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Boolean,System.Boolean,System.Boolean,System.Boolean)",
        "OrvanEngine.GUIStyle::Internal_Draw2_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Int32,System.Boolean)",
        "OrvanEngine.GUIStyle::Internal_DrawCursor_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Int32,OrvanEngine.Color&)",
        "OrvanEngine.GUIStyle::Internal_DrawWithTextSelection_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Boolean,System.Boolean,"
        "System.Boolean,System.Boolean,System.Boolean,System.Int32,System.Int32,OrvanEngine.Color&,OrvanEngine.Color&)",
        "OrvanEngine.GUIStyle::Internal_GetCursorPixelPosition_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,System.Int32,OrvanEngine.Vector2&)",
        "OrvanEngine.GUIStyle::Internal_GetCursorStringIndex_Injected(OrvanEngine.Rect&,OrvanEngine.GUIContent,OrvanEngine.Vector2&)",
        "OrvanEngine.GUIStyle::Internal_CalcSize_Injected(OrvanEngine.GUIContent,OrvanEngine.Vector2&)",
        "OrvanEngine.GUIStyle::Internal_CalcSizeWithConstraints_Injected(OrvanEngine.GUIContent,OrvanEngine.Vector2&,OrvanEngine.Vector2&)",
        "OrvanEngine.GUIStyle::Internal_CalcHeight(OrvanEngine.GUIContent,System.Single)",
        "OrvanEngine.GUIStyle::Internal_CalcMinMaxWidth_Injected(OrvanEngine.GUIContent,OrvanEngine.Vector2&)",
        "OrvanEngine.GUIStyle::SetMouseTooltip_Injected(System.String,OrvanEngine.Rect&)", "OrvanEngine.GUIStyle::Internal_GetCursorFlashOffset()",
        "OrvanEngine.GUIStyle::SetDefaultFont(OrvanEngine.Font)", "OrvanEngine.GUI::get_color_Injected(OrvanEngine.Color&)",
        "OrvanEngine.GUI::set_changed(System.Boolean)", "OrvanEngine.GUI::get_blendMaterial()", "OrvanEngine.GUI::get_blitMaterial()",
        "OrvanEngine.GUI::get_roundedRectMaterial()", "OrvanEngine.GUI::GrabMouseControl(System.Int32)", "OrvanEngine.GUI::HasMouseControl(System.Int32)",
        "OrvanEngine.GUI::ReleaseMouseControl()",
        "OrvanEngine.GUI::Internal_DoModalWindow_Injected(System.Int32,System.Int32,OrvanEngine.Rect&,OrvanEngine.GUI/WindowFunction,"
        "OrvanEngine.GUIContent,OrvanEngine.GUIStyle,OrvanEngine.GUISkin,OrvanEngine.Rect&)",
        "OrvanEngine.GUIClip::get_visibleRect_Injected(OrvanEngine.Rect&)", "OrvanEngine.GUILayoutUtility::Internal_GetWindowRect_Injected(System.Int32,OrvanEngine.Rect&)",
        "OrvanEngine.GUILayoutUtility::Internal_MoveWindow_Injected(System.Int32,OrvanEngine.Rect&)", "OrvanEngine.GUIUtility::get_pixelsPerPoint()",
        "OrvanEngine.GUIUtility::get_guiDepth()", "OrvanEngine.GUIUtility::set_textFieldInput(System.Boolean)",
        "OrvanEngine.GUIUtility::get_systemCopyBuffer()", "OrvanEngine.GUIUtility::set_systemCopyBuffer(System.String)",
        "OrvanEngine.GUIUtility::GetControlID_Injected(System.Int32,OrvanEngine.FocusType,OrvanEngine.Rect&)",
        "OrvanEngine.GUIUtility::Internal_GetHotControl()", "OrvanEngine.GUIUtility::Internal_GetKeyboardControl()",
        "OrvanEngine.GUIUtility::Internal_SetHotControl(System.Int32)", "OrvanEngine.GUIUtility::Internal_SetKeyboardControl(System.Int32)",
        "OrvanEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)", "OrvanEngine.GUIUtility::Internal_ExitGUI()",
    };
    // Guards the list itself: a comma lost between two entries would join them into one name and
    // lower the count.
    EXPECT_EQ(std::size(kCalls), 79u);
    // A missing call does not stop the loop, so one run names every call that is not registered.
    for (const char* call : kCalls)
        EXPECT_NE(zorbel::LookupInternalCall(call, nullptr), nullptr) << call;
}
