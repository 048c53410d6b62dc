// The UI text over the real runtime with the text module's layout stood in: its settings record and clamps, the
// font texture tracker, which changes mark what dirty, the pixels-per-unit scale between layout and canvas units,
// the quads it builds from the generator's vertices, and the generator work it skips.
#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiText.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/RenderingFakes.h"

namespace GameTests {
namespace {

namespace TextUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using UiTextFontClass = Managed::OrvanEngine::Font;
using UiTextGameObject = Managed::OrvanEngine::GameObject;
using UiTextVertex = Managed::OrvanEngine::UIVertex;

Ref<Managed::System::String> UiTextString(const char* text) { return Managed::System::String::FromUtf8(text); }

TEST(UiFontSettingsRecord, DefaultsAndTheClampsAfterLoading)
{
    Ref<TextUi::UiFontSettings> s = TextUi::UiFontSettings::DefaultFontSettings();
    EXPECT_EQ(s->GetFontSize(), 14);
    EXPECT_EQ(s->GetBestFitMinSize(), 10);
    EXPECT_EQ(s->GetBestFitMaxSize(), 40);
    EXPECT_TRUE(s->GetRichText());
    EXPECT_EQ(s->GetLineSpacing(), 1.0f);
    EXPECT_FALSE(s->GetBestFit() || s->GetAlignToGlyphs() || s->GetFont());
    EXPECT_EQ(s->GetAnchor(), 0);
    struct Case
    {
        int32_t size, minimum, maximum;
        int32_t clampedSize, clampedMin, clampedMax;
    };
    // The three limits depend on each other. In the first row size 400 is cut to 300, which also
    // caps the minimum of 500, and the maximum of 5 is lifted to 300. In the second, size -3
    // becomes 0 and pulls the minimum from 2 down to 0, while the maximum of 9 stays. The third
    // row is in range and passes unchanged.
    const Case cases[] = {{400, 500, 5, 300, 300, 300}, {-3, 2, 9, 0, 0, 9}, {20, 12, 30, 20, 12, 30}};
    for (const Case& c : cases)
    {
        // One record serves every row, so each row sets all three values before the clamps run and
        // nothing carries over from the row before.
        s->SetFontSize(c.size);
        s->SetBestFitMinSize(c.minimum);
        s->SetBestFitMaxSize(c.maximum);
        s->OnAfterDeserialize();
        EXPECT_EQ(s->GetFontSize(), c.clampedSize) << c.size;
        EXPECT_EQ(s->GetBestFitMinSize(), c.clampedMin) << c.size;
        EXPECT_EQ(s->GetBestFitMaxSize(), c.clampedMax) << c.size;
    }
}

// Fixture with a canvas at the root and faked rendering. Tests set what the fake generator
// returns, let a canvas update run, then read the fake's recorded calls or the mesh left in the
// shared builder.
class UiTextTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        RenderingFakes::Reset();
        root = Make("Canvas");
        root->AddComponent<Managed::OrvanEngine::RectTransform>();
        canvas = root->AddComponent<Managed::OrvanEngine::Canvas>();
    }
    void TearDown() override
    {
        // The fonts are created on their own and belong to no game object, so the fixture keeps
        // them in a list and destroys them itself, before the fakes and the base fixture are taken
        // down.
        for (Ref<UiTextFontClass>& font : fonts)
            Managed::OrvanEngine::Object::DestroyImmediate(font);
        RenderingFakes::Reset();
        GameTest::TearDown();
    }
    // A real native font: dynamic or static with its own size.
    Ref<UiTextFontClass> MakeFont(const char* name, bool dynamic, int32_t ownSize = 16)
    {
        Ref<UiTextFontClass> font = zorbel::New<UiTextFontClass>();
        font->set_name(UiTextString(name));
        // The managed font holds the address of its native object, and the test writes the native
        // fields directly. A fatal assertion cannot be used in a function that returns a value,
        // hence the soft check followed by the null test.
        auto* native = reinterpret_cast<TextRendering::Font*>(font->m_CachedPtr.value);
        EXPECT_NE(native, nullptr);
        if (native != nullptr)
        {
            native->m_ConvertCase = dynamic ? TextRendering::kDynamicFontConvertCase : 0;
            native->m_FontSize = ownSize;
        }
        fonts.push_back(font);
        return font;
    }
    // Builds a label of 200 by 50 units under the canvas root unless another parent is given. A
    // null font leaves the text without one, which the fontless cases rely on.
    Ref<TextUi::UiText> Text(Ref<UiTextFontClass> font, Ref<UiTextGameObject> parent = nullptr)
    {
        Ref<UiTextGameObject> o = Make("Label", nullptr, parent ? parent : root);
        o->AddComponent<Managed::OrvanEngine::RectTransform>()->set_sizeDelta(Managed::OrvanEngine::Vector2{200, 50});
        o->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        Ref<TextUi::UiText> text = o->AddComponent<TextUi::UiText>();
        if (font) text->SetFont(font);
        return text;
    }
    // One glyph quad at x 10.3 .. 20.3 and the end-of-text quad the generator always adds.
    static void GeneratorGivesOneGlyph()
    {
        std::vector<UiTextVertex>& v = RenderingFakes::Get().vertices;
        v.clear();
        // Corner order within a quad is (10.3, 0), (10.3, 8), (20.3, 8), (20.3, 0). Tests that
        // read a built position by index depend on it.
        const float xs[4] = {10.3f, 10.3f, 20.3f, 20.3f}, ys[4] = {0, 8, 8, 0};
        // The second quad is shifted by 30, to x 40.3 .. 50.3, so it could not be mistaken for the
        // glyph if it reached the mesh. The fake then holds eight vertices.
        for (int quad = 0; quad < 2; ++quad)
            for (int i = 0; i < 4; ++i)
            {
                UiTextVertex vertex = UiTextVertex::simpleVert();
                vertex.position = {xs[i] + quad * 30.0f, ys[i], 0.0f};
                v.push_back(vertex);
            }
    }
    // The builder is shared between graphics, so this shows whichever mesh was built last. Read it
    // straight after the update that built the text in question.
    static Ref<TextUi::UiList<Managed::OrvanEngine::Vector3>> Built() { return TextUi::UiGraphic::SharedBuilder()->positions; }
    Ref<UiTextGameObject> root;
    Ref<Managed::OrvanEngine::Canvas> canvas;
    std::vector<Ref<UiTextFontClass>> fonts;
};

TEST_F(UiTextTest, TheTrackerSubscribesWhileTextsAreTrackedAndFollowsFontChanges)
{
    Ref<UiTextFontClass> first = MakeFont("First", true);
    Ref<UiTextFontClass> second = MakeFont("Second", true);
    Ref<TextUi::UiText> a = Text(first);
    Ref<TextUi::UiText> b = Text(first);
    Ref<TextUi::UiText> fontless = Text(nullptr);
    // Entries are counted per font, not per text: two texts share one font here, and the fontless
    // text adds none.
    EXPECT_EQ(TextUi::FontTextureTracker::TrackedFontCount(), 1);
    EXPECT_FALSE(zorbel::IsNull(UiTextFontClass::textureRebuilt));
    TextUi::FontTextureTracker::Track(a);  // twice: one entry
    TextUi::FontTextureTracker::Track(fontless);
    EXPECT_EQ(TextUi::FontTextureTracker::TrackedFontCount(), 1);
    b->SetFont(second);
    EXPECT_TRUE(TextUi::FontTextureTracker::IsTracked(b, second));
    EXPECT_FALSE(TextUi::FontTextureTracker::IsTracked(b, first));
    // This was the last text on the first font, so that entry goes. The count of 1 below is the
    // second font, still used by the other text.
    a->set_enabled(false);
    EXPECT_EQ(TextUi::FontTextureTracker::TrackedFontCount(), 1);
    b->set_enabled(false);
    EXPECT_EQ(TextUi::FontTextureTracker::TrackedFontCount(), 0);
    EXPECT_TRUE(zorbel::IsNull(UiTextFontClass::textureRebuilt)) << "the handler leaves with the last tracked text";
}

TEST_F(UiTextTest, ARebuiltFontTextureMarksItsTextsOrRegeneratesThemWhileTheQueueRuns)
{
    Ref<UiTextFontClass> font = MakeFont("Dynamic", true);
    GeneratorGivesOneGlyph();
    Ref<TextUi::UiText> text = Text(font);
    text->SetText(UiTextString("A"));
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    // The count is taken after the first layout, so the checks below measure only what the texture
    // change causes. The dirty flag must be clear here, or the check after the event would pass
    // without the handler doing anything.
    const int32_t calls = RenderingFakes::Get().populateCalls;
    ASSERT_FALSE(text->verticesDirty);
    UiTextFontClass::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(text->verticesDirty);
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(RenderingFakes::Get().populateCalls, calls + 1) << "equal input, but the glyph texture changed";

    // While the graphic stage runs the text regenerates at once; a rebuild its own generation caused is ignored.
    Ref<TextUi::CanvasUpdateQueue> queue = TextUi::CanvasUpdateQueue::get_Instance();
    // The flag is set by hand to imitate a running graphic pass and must be put back afterwards,
    // because the queue is reached through a shared instance.
    queue->inGraphicPass = true;
    UiTextFontClass::InvokeTextureRebuilt_Internal(font);
    text->ignoreTextureChanges = true;
    UiTextFontClass::InvokeTextureRebuilt_Internal(font);
    text->ignoreTextureChanges = false;
    queue->inGraphicPass = false;
    // Two events were sent but only the first generated again: one call from the earlier update
    // plus one here gives calls + 2. The text is not left dirty, since its geometry was renewed on
    // the spot.
    EXPECT_EQ(RenderingFakes::Get().populateCalls, calls + 2);
    EXPECT_FALSE(text->verticesDirty);
}

TEST_F(UiTextTest, ATextThatMovesFontWhileItsFontIsToldEndsTheWalkWithTheCollectionError)
{
    Ref<UiTextFontClass> font = MakeFont("Dynamic", true);
    Ref<UiTextFontClass> other = MakeFont("Other", true);
    Ref<TextUi::UiText> mover = Text(font);
    // A second text keeps the font tracked after the first one has moved away.
    Text(font);
    // Statics let the listener reach both objects without capturing them. They are cleared at the
    // end so that they keep no references beyond the test.
    static Ref<TextUi::UiText> moving;
    static Ref<UiTextFontClass> target;
    moving = mover;
    target = other;
    // Telling the text about its font marks its layout dirty, which calls this listener. Changing
    // the font there takes the text out of the very collection the tracker is walking.
    mover->AddLayoutDirtyListener(Managed::OrvanEngine::Events::EventAction<>::FromLambda([] { moving->SetFont(target); }));
    EXPECT_EQ(Raised([&] { TextUi::FontTextureTracker::RebuildForFont(font); }),
              "InvalidOperationException: Collection was modified; enumeration operation may not execute.");
    // The move itself was completed before the walk failed, so the text is registered under its
    // new font.
    EXPECT_TRUE(TextUi::FontTextureTracker::IsTracked(mover, other));
    moving = nullptr;
    target = nullptr;
}

TEST_F(UiTextTest, EachSettingMarksVerticesAndLayoutOrVerticesOnly)
{
    Ref<TextUi::UiText> text = Text(MakeFont("Dynamic", true));
    static int layoutMarks = 0;
    text->AddLayoutDirtyListener(Managed::OrvanEngine::Events::EventAction<>::FromLambda([] { ++layoutMarks; }));
    text->SetText(UiTextString("abc"));
    struct Case
    {
        const char* name;
        void (*change)(Ref<TextUi::UiText>);
        bool vertices, layout;
    };
    // The rows run in order on one text and build on each other. "empty again" needs the null text
    // set just before it, which counts as equal to an empty string, and "same size" needs the 20
    // from the row above. Reordering the rows changes the expected marks.
    const Case cases[] = {
        {"same text", [](Ref<TextUi::UiText> t) { t->SetText(UiTextString("abc")); }, false, false},
        {"other text", [](Ref<TextUi::UiText> t) { t->SetText(UiTextString("abd")); }, true, true},
        {"emptied", [](Ref<TextUi::UiText> t) { t->SetText(nullptr); }, true, false},
        {"empty again", [](Ref<TextUi::UiText> t) { t->SetText(UiTextString("")); }, false, false},
        {"align to glyphs", [](Ref<TextUi::UiText> t) { t->SetAlignToGlyphs(true); }, true, false},
        {"font size", [](Ref<TextUi::UiText> t) { t->SetFontSize(20); }, true, true},
        {"same size", [](Ref<TextUi::UiText> t) { t->SetFontSize(20); }, false, false},
        {"line spacing", [](Ref<TextUi::UiText> t) { t->SetLineSpacing(1.5f); }, true, true},
        {"anchor", [](Ref<TextUi::UiText> t) { t->SetAnchor(4); }, true, true},
        {"width mode", [](Ref<TextUi::UiText> t) { t->SetWidthMode(TextUi::WidthMode::Overflow); }, true, true},
    };
    for (const Case& c : cases)
    {
        // No canvas update runs between rows, so both marks are cleared by hand. Otherwise a row
        // that should mark nothing would still see the marks of an earlier one.
        text->verticesDirty = false;
        layoutMarks = 0;
        c.change(text);
        EXPECT_EQ(text->verticesDirty, c.vertices) << c.name;
        // Only whether layout was marked is checked, not how many times.
        EXPECT_EQ(layoutMarks != 0, c.layout) << c.name;
    }
}

TEST_F(UiTextTest, LayoutUnitsArePixelsPerUnitAndGeometryComesBackInCanvasUnits)
{
    GeneratorGivesOneGlyph();
    // A static font of size 32 asked for 16: 2 pixels per unit, and no size is passed on.
    Ref<TextUi::UiText> fixed = Text(MakeFont("Static", false, 32));
    fixed->SetFontSize(16);
    EXPECT_EQ(fixed->PixelsPerUnit(), 2.0f);
    // The scale is font size over requested size, 32 / 16 = 2, so a requested size of 0 needs its
    // own answer, which is 1.
    fixed->SetFontSize(0);
    EXPECT_EQ(fixed->PixelsPerUnit(), 1.0f);
    fixed->SetFontSize(16);
    fixed->SetText(UiTextString("A"));
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(RenderingFakes::Get().lastFontSize, 0);
    // This check is fatal because the next line reads by index. Item 2 is the glyph's upper right
    // corner: x 20.3 / 2 = 10.15.
    ASSERT_EQ(Built()->get_Count(), 4) << "the end-of-text quad is dropped";
    EXPECT_FLOAT_EQ(Built()->get_Item(2).x, 10.15f);
    // Disabled so that a later update cannot leave this text's mesh in the shared builder in place
    // of the next one's.
    fixed->set_enabled(false);

    // A dynamic font follows the canvas scale.
    canvas->set_scaleFactor(2.0f);
    Ref<TextUi::UiText> scaled = Text(MakeFont("Dynamic", true));
    scaled->SetText(UiTextString("A"));
    EXPECT_EQ(scaled->PixelsPerUnit(), 2.0f);
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    // The generator gets the default size of 14, not 28: the canvas scale is not multiplied into
    // the size.
    EXPECT_EQ(RenderingFakes::Get().lastFontSize, 14);
    ASSERT_EQ(Built()->get_Count(), 4);
    // Positions are divided by the scale of 2: x 10.3 becomes 5.15, and the height of 8 becomes 4.
    EXPECT_FLOAT_EQ(Built()->get_Item(0).x, 5.15f);
    EXPECT_FLOAT_EQ(Built()->get_Item(1).y, 4.0f);

    // Only the end quad: an empty mesh.
    RenderingFakes::Get().vertices.resize(4);
    // The text has to change as well, since equal input would skip the generator and keep the old
    // vertices. The four that remain count as the end quad and are dropped.
    scaled->SetText(UiTextString("B"));
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(Built()->get_Count(), 0);
}

TEST_F(UiTextTest, EqualInputSkipsTheNativeLayoutAndAFontlessTextBuildsNothing)
{
    GeneratorGivesOneGlyph();
    Ref<TextUi::UiText> text = Text(MakeFont("Dynamic", true));
    text->SetText(UiTextString("Score 0"));
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    const int32_t calls = RenderingFakes::Get().populateCalls;
    // Marking the vertices forces a rebuild of the mesh but leaves the generator's input as it
    // was, so the call count must stand still. One changed character below is enough for a new
    // call.
    text->MarkVerticesDirty();
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(RenderingFakes::Get().populateCalls, calls);
    text->SetText(UiTextString("Score 1"));
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(RenderingFakes::Get().populateCalls, calls + 1);

    Ref<TextUi::UiText> fontless = Text(nullptr);
    fontless->SetText(UiTextString("nothing"));
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    // The fontless text never reaches the generator, and the first text has nothing new to lay
    // out, so the count does not move.
    EXPECT_EQ(RenderingFakes::Get().populateCalls, calls + 1);
}

TEST_F(UiTextTest, PreferredSizesComeFromTheLayoutGeneratorInCanvasUnits)
{
    canvas->set_scaleFactor(2.0f);
    Ref<TextUi::UiText> text = Text(MakeFont("Dynamic", true));
    text->SetText(UiTextString("Score 0"));
    RenderingFakes::Get().extentsWidth = 360.0f;
    RenderingFakes::Get().extentsHeight = 64.0f;
    // The generator's extents are in pixels and are divided by the scale of 2: 360 gives a width
    // of 180, and 64 gives a height of 32.
    EXPECT_EQ(text->PreferredWidth(), 180.0f);
    // Width is measured with overflow on in both directions, so the label's own 200 by 50
    // rectangle does not wrap or cut the line.
    EXPECT_EQ(RenderingFakes::Get().lastHorizontalOverflow, 1);
    EXPECT_EQ(RenderingFakes::Get().lastVerticalOverflow, 1);
    EXPECT_TRUE(RenderingFakes::Get().lastUpdateBounds);
    EXPECT_EQ(text->PreferredHeight(), 32.0f);
    EXPECT_EQ(RenderingFakes::Get().lastHorizontalOverflow, 0) << "the height keeps the wrap mode";
    EXPECT_EQ(text->MinWidth(), 0.0f);
    EXPECT_EQ(text->FlexibleHeight(), -1.0f);
    // The same width must come out when a layout asks through the rectangle instead of the text.
    EXPECT_EQ(Managed::OrvanEngine::UI::LayoutQuery::PreferredWidth(text->GetRectTransform()), 180.0f);
    EXPECT_FALSE(zorbel::IsNull(text->layoutGenerator));
    EXPECT_NE(text->layoutGenerator.Get(), text->DrawGenerator().Get()) << "queries never overwrite the drawn layout";
}

TEST(UiTextAnchors, EachAnchorHasItsPivot)
{
    // Anchors run in rows of three from the top left. Anchor 5 is column 2 of row 1, so its pivot
    // is (1, 0.5). The tenth entry, anchor 9, lies outside the grid and gives (0, 0).
    const float expected[10][2] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {0, 0}};
    for (int32_t anchor = 0; anchor < 10; ++anchor)
    {
        const Managed::OrvanEngine::Vector2 p = TextUi::UiText::AnchorPivot(anchor);
        EXPECT_EQ(p.x, expected[anchor][0]) << anchor;
        EXPECT_EQ(p.y, expected[anchor][1]) << anchor;
    }
}

}  // namespace
}  // namespace GameTests
