#include "Runtime/Geometry/RendererLocalBounds.h"

#include <gtest/gtest.h>

#include "Runtime/Geometry/BoxUtility.h"
#include "Tests/Support/Objects/FakeRenderer.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
class RendererLocalBoundsTest : public GameObjectTestFixture
{
protected:
    FakeRenderer& AddRenderer(GameObject& gameObject, const AABB& localBounds)
    {
        auto* renderer = static_cast<FakeRenderer*>(
            CreateObjectOfType(FakeRenderer::GetClassTypeStatic(), FakeRenderer::GetClassTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        renderer->localBounds = localBounds;
        gameObject.AppendComponent(*renderer);
        return *renderer;
    }
    // A garbage box, so that a test sees the query write its result.
    AABB out = AABB(Vector3f(7, 7, 7), Vector3f(7, 7, 7));
};

Matrix4x4f Matrix(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m = MathConstants::identity;
    int i = 0;
    for (float value : rowMajor)
    {
        m.Get(i / 4, i % 4) = value;
        ++i;
    }
    return m;
}

TEST_F(RendererLocalBoundsTest, WithoutARendererTheAnswerIsTheZeroBox)
{
    GameObject* go = Root("No renderer");
    AddTestComponent(*go, "A");
    EXPECT_FALSE(GetRendererLocalBounds(*go, out));
    EXPECT_EQ(out, kZeroAABB);
}

TEST_F(RendererLocalBoundsTest, ZeroSizeBoundsAreNoBoundsThoughTheRendererExists)
{
    GameObject* go = Root("Empty renderer");
    FakeRenderer& renderer = AddRenderer(*go, AABB(Vector3f(1, 2, 3), Vector3f(0, 0, 0)));
    EXPECT_FALSE(GetRendererLocalBounds(*go, out));
    EXPECT_EQ(out, kZeroAABB);
    EXPECT_EQ(renderer.updateCount, 1);
}

TEST_F(RendererLocalBoundsTest, BoundsMoveThroughWorldThenWorldToLocal)
{
    struct Case
    {
        const char* name;
        Matrix4x4f world;
        Matrix4x4f worldToLocal;
        AABB local;
        AABB expected;
    };
    const Case cases[] = {
        // The renderer's world matrix scales by 2 and moves by (5, 0, 0); its transform sits at
        // (5, 0, 0) unscaled: together a scale by 2.
        {"scale", Matrix({2, 0, 0, 5, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}), Matrix({1, 0, 0, -5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
         AABB(Vector3f(1, 1, 0), Vector3f(0.5f, 1, 2)), AABB(Vector3f(2, 2, 0), Vector3f(1, 2, 4))},
        // An identity world matrix under a transform turned 90 degrees about z: world (x, y, z)
        // is local (y, -x, z), and the extents swap x and y.
        {"rotation", MathConstants::identity, Matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
         AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)), AABB(Vector3f(2, -1, 3), Vector3f(2, 1, 3))},
    };
    for (const Case& c : cases)
    {
        GameObject* go = Root(c.name);
        FakeRenderer& renderer = AddRenderer(*go, c.local);
        renderer.pendingWorldMatrix = c.world;
        renderer.worldToLocal = c.worldToLocal;
        ASSERT_TRUE(GetRendererLocalBounds(*go, out)) << c.name;
        // The world matrix read is the one brought up to date by the query.
        EXPECT_EQ(renderer.updateCount, 1) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST_F(RendererLocalBoundsTest, TheFirstRendererCounts)
{
    GameObject* go = Root("Two renderers");
    AddRenderer(*go, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    FakeRenderer& second = AddRenderer(*go, AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9)));
    ASSERT_TRUE(GetRendererLocalBounds(*go, out));
    EXPECT_EQ(out, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(second.updateCount, 0);
}
}
