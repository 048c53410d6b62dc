/*
 * Builds text meshes from a font of exact box glyphs and checks bounds, sub-meshes, vertex counts,
 * the renderer link and the error log against numbers worked out by hand. The fixture makes one
 * font and one transform for each test. AddTextMesh puts a configured component on that
 * transform's game object and sets its text; the tests then read the result through GetMesh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/TextComponents/TextMesh.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/TextRendering/BoxFontFixture.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"

using TextRenderingPrivate::TextMesh;

namespace
{
class TextMeshTest : public orvan::test::BoxFontTest
{
protected:
    void SetUp() override
    {
        // The base fixture starts the object system, which has to run before the font and the
        // transform are created.
        BoxFontTest::SetUp();
        orvan::test::EnsureTransformSystemStarted();
        font = MakeBoxFont(true);
        transform = orvan::test::MakeTransformObject("Text");
    }
    void TearDown() override
    {
        orvan::test::DestroyTransformTree(transform);
        // The base fixture holds the font until after TearDown, so the cache is emptied while the
        // font still exists.
        TextRendering::ClearTextGeneratorCache();
    }

    TextMesh& AddTextMesh(const char* text, int anchor = 0, int alignment = 0)
    {
        TextMesh* mesh = AddComponent<TextMesh>(transform->GetGameObject());
        EXPECT_NE(mesh, nullptr);
        // Reset comes first because it could overwrite the settings below. SetText comes last so
        // that font, anchor and alignment are in place whenever the mesh is built.
        mesh->Reset();
        mesh->m_Font = font->GetInstanceID();
        mesh->m_Anchor = int16_t(anchor);
        mesh->m_Alignment = int16_t(alignment);
        mesh->SetText(text);
        return *mesh;
    }

    TextRendering::Font* font = nullptr;
    Transform* transform = nullptr;
};

// The box font's letters are 10 units wide and its line 16 high; the font's pixel scale is 0.1.
TEST_F(TextMeshTest, TheAnchorPointOfTheBlockLandsOnTheOrigin)
{
    struct Case
    {
        int anchor, alignment;
        Vector3f center, extent;
    };
    // "ab" measures 20 by 16 layout units, so 2 by 1.6 after scaling and 1 by 0.8 as half extents.
    // With y pointing up, an upper-left anchor on the origin puts the centre at (1, -0.8).
    const Case cases[] = {
        {TextRendering::kTextAnchorMiddleCenter, TextRendering::kLineAlignmentCenter, {0, 0, 0}, {1, 0.8f, 0}},
        {TextRendering::kTextAnchorUpperLeft, TextRendering::kLineAlignmentLeft, {1, -0.8f, 0}, {1, 0.8f, 0}},
        {TextRendering::kTextAnchorLowerRight, TextRendering::kLineAlignmentRight, {-1, 0.8f, 0}, {1, 0.8f, 0}},
    };
    for (const Case& c : cases)
    {
        TextMesh& text = AddTextMesh("ab", c.anchor, c.alignment);
        const AABB& bounds = text.GetMesh()->GetLocalAABB();
        EXPECT_NEAR(bounds.m_Center.x, c.center.x, 1e-5f) << c.anchor;
        EXPECT_NEAR(bounds.m_Center.y, c.center.y, 1e-5f) << c.anchor;
        EXPECT_NEAR(bounds.m_Extent.x, c.extent.x, 1e-5f) << c.anchor;
        EXPECT_NEAR(bounds.m_Extent.y, c.extent.y, 1e-5f) << c.anchor;
        DestroyObjectImmediately(&text);
    }
}

TEST_F(TextMeshTest, CharacterSizeScalesTheMesh)
{
    // The size is written straight to the field, so a second SetText with different text follows
    // it. The bounds hold half the width, hence the factor 2 in the check.
    TextMesh& text = AddTextMesh("");
    text.m_CharacterSize = 2;
    text.SetText("a");
    // A glyph 10 layout units wide at pixel scale 0.1 x character size 2.
    EXPECT_NEAR(text.GetMesh()->GetLocalAABB().m_Extent.x * 2, 2.0f, 1e-5f);
}

TEST_F(TextMeshTest, EachMaterialIsASubMeshAndSpacesDrawNothing)
{
    TextMesh& text = AddTextMesh("a <material=1>b</material>");
    Mesh& mesh = *text.GetMesh();
    EXPECT_EQ(mesh.GetSubMeshCount(), 2);
    // Two letters of four vertices each; the space adds none.
    EXPECT_EQ(mesh.GetSharedMeshData().vertexData.GetVertexCount(), 8u);
    dynamic_array<uint32_t> second(kMemTempAlloc);
    ASSERT_TRUE(mesh.GetIndices(second, 1, true));
    // Indices count from the start of the shared vertex data: "a" owns 0 to 3 and "b" 4 to 7,
    // giving the triangles 5, 6, 4 and 6, 7, 4.
    EXPECT_EQ(std::vector<uint32_t>(second.begin(), second.end()), (std::vector<uint32_t>{5, 6, 4, 6, 7, 4}));
}

TEST_F(TextMeshTest, ARendererAddedLaterTakesTheMesh)
{
    TextMesh& text = AddTextMesh("ab");
    ASSERT_EQ(transform->GetGameObject().QueryComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(text.GetMesh()->GetSharedMeshData().vertexData.GetVertexCount(), 8u);
    MeshRenderer* renderer = AddComponent<MeshRenderer>(transform->GetGameObject());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSharedMeshID(), text.GetMesh()->GetInstanceID());
}

// The text converts to UTF-16 as the core's text buffer does (the box font draws every unit it is given): a code
// point from U+10000 on is one unit, U+FFFD, not a surrogate pair; an illegal sequence anywhere (an overlong form, a
// lone continuation byte) leaves nothing to draw.
TEST_F(TextMeshTest, TheTextConvertsAsTheCoreTextBufferDoes)
{
    // Four vertices per unit: the two-byte é plus "ab" is three units, so 12. The literals are
    // split because a hex escape would otherwise swallow the "a" or "b" after it as another digit.
    const struct
    {
        const char* text;
        uint32_t vertices;
    } cases[] = {{"ab", 8u}, {"\xC3\xA9" "ab", 12u}, {"a\xF0\x9F\x98\x80", 8u}, {"ab\xC0\x80", 0u}, {"a\x80" "b", 0u}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextMesh& text = AddTextMesh(c.text);
        EXPECT_EQ(text.GetMesh()->GetSharedMeshData().vertexData.GetVertexCount(), c.vertices);
        DestroyObjectImmediately(&text);
    }
}

TEST_F(TextMeshTest, OverlongTextIsCutWithAnError)
{
    orvan::test::LogCapture log;
    // Of the 16400 letters 16383 are kept, which gives 65532 vertices.
    TextMesh& text = AddTextMesh(std::string(16400, 'a').c_str());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"String too long for TextMesh (length 16400). Cutting off characters."});
    EXPECT_EQ(text.GetMesh()->GetSharedMeshData().vertexData.GetVertexCount(), 4u * 16383u);
}
}
