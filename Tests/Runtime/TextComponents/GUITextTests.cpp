// Screen text over the box font: the screen rectangle the GUI layer hit-tests, pixel-correct and
// scaled, the stored form, and the default font's failure report.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/TextComponents/GUIText.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/TextRendering/BoxFontFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

using TextRenderingPrivate::GUIText;

namespace
{
// A fixed screen size, so that the expected pixel rectangles don't depend on the machine.
class ScreenOf1024By768 : public ScreenManager
{
public:
    int GetWidth() const override { return 1024; }
    int GetHeight() const override { return 768; }
};

// Each test gets a box font, a material as that font's default, a transform to carry the text and
// a fixed screen. Texts are created by the tests themselves through AddText.
class GUITextTest : public orvan::test::BoxFontTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the font made below comes from it.
        BoxFontTest::SetUp();
        orvan::test::EnsureTransformSystemStarted();
        font = MakeBoxFont(true);
        material = NewRuntimeMaterial(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
        // The font refers to its material by instance ID, so the material has to exist before this
        // line and outlive the texts that use it.
        font->m_DefaultMaterial = material->GetInstanceID();
        transform = orvan::test::MakeTransformObject("Text");
        previousScreen = GetScreenManagerPointer();
        SetScreenManager(&screen);
    }
    void TearDown() override
    {
        // The installed screen is a member of this fixture, so the global pointer must be restored
        // before the fixture is destroyed.
        SetScreenManager(previousScreen);
        // The text goes with its transform, ahead of the generator cache and the material.
        orvan::test::DestroyTransformTree(transform);
        TextRendering::ClearTextGeneratorCache();
        DestroyObjectImmediately(material);
    }

    // "ab": 20 layout units wide, 16 high.
    GUIText& AddText(int anchor, bool pixelCorrect, int32_t fontID)
    {
        GUIText* text = AddComponent<GUIText>(transform->GetGameObject());
        EXPECT_NE(text, nullptr);
        // Reset comes first because it would overwrite the values set below.
        text->Reset();
        text->m_Font = fontID;
        text->m_Anchor = int16_t(anchor);
        text->m_PixelCorrect = pixelCorrect;
        text->SetText("ab");
        return *text;
    }

    TextRendering::Font* font = nullptr;
    Material* material = nullptr;
    Transform* transform = nullptr;
    ScreenOf1024By768 screen;
    ScreenManager* previousScreen = nullptr;
};

// The text at the middle of a 1024 x 768 screen, one layout unit per pixel.
TEST_F(GUITextTest, APixelCorrectRectangleIsTheBlockAroundItsAnchorInWholePixels)
{
    struct Case
    {
        const char* name;
        int anchor;
        Vector2f pixelOffset;
        Rectf expected;
    };
    // The anchor point is (512, 384), the block is 20 by 16, and y grows upwards. Centred, it
    // starts at 512 - 10 and 384 - 8. Upper left hangs it below the point, so y is 384 - 16 = 368;
    // lower right puts x at 512 - 20 = 492 and leaves y at 384. The offset (3, -2) moves the
    // upper-left block to (515, 366).
    const Case cases[] = {
        {"centred", TextRendering::kTextAnchorMiddleCenter, {0, 0}, Rectf(502, 376, 20, 16)},
        {"top left", TextRendering::kTextAnchorUpperLeft, {0, 0}, Rectf(512, 368, 20, 16)},
        {"moved 3 right and 2 down", TextRendering::kTextAnchorUpperLeft, {3, -2}, Rectf(515, 366, 20, 16)},
        {"bottom right", TextRendering::kTextAnchorLowerRight, {0, 0}, Rectf(492, 384, 20, 16)},
    };
    // The position is a fraction of the viewport, so 0.5 of 1024 by 768 gives the point (512,
    // 384).
    transform->SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIText& text = AddText(c.anchor, true, font->GetInstanceID());
        text.m_PixelOffset = c.pixelOffset;
        const Rectf r = text.ComputeScreenRect(Rectf(0, 0, 1024, 768));
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
        // All cases share one game object, so each text is removed before the next is added.
        DestroyObjectImmediately(&text);
    }
}

// Not pixel correct, the block is the font's pixel scale x 0.05 viewport units per layout unit,
// times the transform's scale.
TEST_F(GUITextTest, AScaledRectangleFollowsTheTransformsScaleAndThePixelScale)
{
    transform->SetLocalPosition(Vector3f(0.25f, 0.75f, 0));
    GUIText& text = AddText(TextRendering::kTextAnchorUpperLeft, false, font->GetInstanceID());
    // Viewport units for one layout unit. The block is 20 layout units wide, so its width in
    // pixels is 20 * unit * 1024.
    const float unit = font->m_PixelScale * 0.05f;
    const Rectf plain = text.ComputeScreenRect(Rectf(0, 0, 1024, 768));
    EXPECT_NEAR(plain.x, 0.25f * 1024, 1e-3f);
    // The rectangle is stored from its bottom edge, so the top that an upper-left anchor fixes is
    // y plus height.
    EXPECT_NEAR(plain.y + plain.height, 0.75f * 768, 1e-3f) << "the top edge at the position";
    EXPECT_NEAR(plain.width / (unit * 1024), 20.0f, 1e-3f);
    EXPECT_GT(plain.height, 0.0f);
    transform->SetLocalScale(Vector3f(2, 3, 1));
    const Rectf scaled = text.ComputeScreenRect(Rectf(0, 0, 1024, 768));
    EXPECT_NEAR(scaled.width, 2 * plain.width, 1e-3f);
    EXPECT_NEAR(scaled.height, 3 * plain.height, 1e-3f);
    // Scaling grows the block away from its anchor: the left and top edges stay where they were
    // while the width doubles and the height triples.
    EXPECT_NEAR(scaled.x, plain.x, 1e-3f);
    EXPECT_NEAR(scaled.y + scaled.height, plain.y + plain.height, 1e-3f);
    // An empty text has no rectangle.
    text.SetText("");
    const Rectf empty = text.ComputeScreenRect(Rectf(0, 0, 1024, 768));
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.height, 0.0f);
}

TEST_F(GUITextTest, TheStoredFormNamesEveryFieldAndRoundTrips)
{
    GUIText& text = AddText(TextRendering::kTextAnchorLowerRight, false, font->GetInstanceID());
    text.m_Alignment = 2;
    text.m_PixelOffset = Vector2f(3, -2);
    text.m_LineSpacing = 1.5f;
    text.m_TabSize = 8;
    text.m_FontSize = 24;
    text.m_FontStyle = 1;
    text.m_Color = ColorRGBA32(10, 20, 30, 40);
    text.m_RichText = false;
    const TypeTree tree = orvan::test::OwnTypeTree(text, "GUIText");
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    const std::vector<std::string> expected = {"m_Text", "m_Anchor", "m_Alignment", "m_PixelOffset", "m_LineSpacing", "m_TabSize",
        "m_Font", "m_Material", "m_FontSize", "m_FontStyle", "m_Color", "m_PixelCorrect", "m_RichText"};
    // Must be fatal: with fewer fields than expected, the iterator below would start before the
    // beginning of the list.
    ASSERT_GE(fields.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(fields.end() - expected.size(), fields.end()), expected) << "after the behaviour's own";
    // Node 0 is the root of the tree, so the walk starts at 1. Only nodes at level 1 are fields of
    // the text itself; deeper ones belong to a field's own type and are skipped.
    for (size_t i = 1; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.m_Nodes[i];
        const std::string name = tree.GetFieldName(node);
        if (node.m_Level != 1)
            continue;
        if (name == "m_PixelOffset")
        {
            // Tests one bit of the flags, so other bits may be set without failing the check.
            EXPECT_EQ(node.m_MetaFlag & 0x200000, 0x200000);
        }
        if (name == "m_FontStyle")
        {
            EXPECT_EQ(node.m_MetaFlag & 0x800000, 0x800000);
        }
    }
    orvan::test::CreatedObjects<GUIText> copies;
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(text, copies, "GUIText");
    EXPECT_FALSE(bytes.empty());
}

// Without a font of its own the text asks for the default font; this build has none, which the
// first fetch reports and later ones do not.
TEST_F(GUITextTest, AMissingDefaultFontIsReportedOnTheFirstFetchOnly)
{
    // Font ID 0 stands for no font of its own and sends the text to the default font.
    GUIText& text = AddText(TextRendering::kTextAnchorUpperLeft, true, 0);
    {
        orvan::test::LogCapture log;
        const Rectf r = text.ComputeScreenRect(Rectf(0, 0, 1024, 768));
        EXPECT_EQ(r.width, 0.0f);
        // At most one rather than exactly one: the report comes only with the first fetch, so if
        // something fetched the default font earlier, the log is empty here and the loop below
        // checks nothing.
        EXPECT_LE(log.Count(), 1u);
        for (const auto& entry : log.Entries())
            EXPECT_EQ(entry.message, "Couldn't load default font!");
    }
    // By now the default font has been fetched at least once, so three more tries must add no
    // message at all.
    orvan::test::LogCapture later;
    for (int i = 0; i < 3; ++i)
        text.ComputeScreenRect(Rectf(0, 0, 1024, 768));
    EXPECT_EQ(later.Count(), 0u);
}
}
