// Halos: handles, which halos a camera draws, the batches and ranges, the fade and the strip geometry.
#include <gtest/gtest.h>

#include "Runtime/Cameras/HaloManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
class HaloManagerTest : public orvan::test::TransformObjectTest
{
protected:
    // A halo at the world position, seen by an identity view (in front is negative z).
    int32_t AddAt(HaloManager& halos, const Vector3f& position, float size, uint32_t layerMask = 1, ColorRGBA32 color = ColorRGBA32(200, 100, 50, 255))
    {
        Transform* t = Root("Halo");
        t->SetPosition(position);
        const int32_t handle = halos.AddHalo(1);
        halos.UpdateHalo(handle, t, color, layerMask, size);
        return handle;
    }
    Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
};

TEST_F(HaloManagerTest, HandlesFollowTheLastRecordAndDeletingKeepsTheOrder)
{
    HaloManager halos;
    EXPECT_EQ(halos.AddHalo(1), 1);
    EXPECT_EQ(halos.AddHalo(1), 2);
    EXPECT_EQ(halos.AddHalo(0), 3);
    const HaloRecord& fresh = halos.GetHalos()[2];
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    halos.DeleteHalo(1);
    ASSERT_EQ(halos.GetHalos().size(), 2u);
    EXPECT_EQ(halos.GetHalos()[0].handle, 2);
    EXPECT_EQ(halos.GetHalos()[1].handle, 3);
    EXPECT_EQ(halos.AddHalo(1), 4);
    // The last handle comes back once its halo is gone.
    halos.DeleteHalo(4);
    EXPECT_EQ(halos.AddHalo(1), 4);
    // Unknown handles change nothing.
    halos.DeleteHalo(77);
    halos.UpdateHalo(77, nullptr, ColorRGBA32(1, 2, 3, 4), 8, 3.0f);
    EXPECT_EQ(halos.GetHalos().size(), 3u);
}

TEST_F(HaloManagerTest, TheFadeScalesByDepthBetweenOneAndTwoSizes)
{
    const ColorRGBA32 color(200, 100, 50, 255);
    // f = floor(255 x 0.5 + 0.5) + 1 = 129.
    EXPECT_EQ(FadeHaloColor(color, -1.5f, 1.0f), ColorRGBA32(200 * 129 / 256, 100 * 129 / 256, 50 * 129 / 256, 255 * 129 / 256));
    EXPECT_EQ(FadeHaloColor(color, -3.0f, 2.0f), ColorRGBA32(100, 50, 25, 128));
    // At one size: f = 1, almost black; at two sizes or farther, unchanged.
    EXPECT_EQ(FadeHaloColor(color, -1.0f, 1.0f), ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(FadeHaloColor(color, -2.0f, 1.0f), color);
    EXPECT_EQ(FadeHaloColor(color, -9.0f, 1.0f), color);
}

TEST_F(HaloManagerTest, VisibleHalosGoInBatchesOf64WithOneRangeEach)
{
    HaloManager halos;
    for (int i = 0; i < 65; ++i)
        AddAt(halos, Vector3f(float(i), 0, -10), 1.0f);
    // Not drawn: nearer than its size, behind the camera, a layer the camera lacks, no size, no transform.
    AddAt(halos, Vector3f(0, 0, -0.5f), 1.0f);
    AddAt(halos, Vector3f(0, 0, 5), 1.0f);
    AddAt(halos, Vector3f(0, 0, -10), 1.0f, 1u << 5);
    AddAt(halos, Vector3f(0, 0, -10), 0.0f);
    halos.AddHalo(1);
    HaloDrawList list;
    halos.CollectHalos(Identity(), ~(1u << 5), Vector3f(0, 0, 0), false, list);
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_EQ(list.batches[0].count, 64);
    EXPECT_EQ(list.batches[1].count, 1);
    ASSERT_EQ(list.ranges.size(), 2u);
    EXPECT_EQ(list.ranges[0].firstVertex, 0u);
    EXPECT_EQ(list.ranges[0].vertexCount, 1344u);
    EXPECT_EQ(list.ranges[1].firstVertex, 1344u);
    EXPECT_EQ(list.ranges[1].vertexCount, 21u);
    EXPECT_EQ(list.vertexCount, 1365u);
    // At exactly one size it is drawn (almost black).
    HaloManager edge;
    AddAt(edge, Vector3f(0, 0, -1), 1.0f);
    edge.CollectHalos(Identity(), ~0u, Vector3f(0, 0, 0), false, list);
    EXPECT_EQ(list.vertexCount, 21u);
}

TEST_F(HaloManagerTest, EachHaloIsA21VertexStripAroundItsCentre)
{
    HaloManager halos;
    AddAt(halos, Vector3f(1, 2, -6), 2.0f);
    HaloDrawList list;
    halos.CollectHalos(Identity(), ~0u, Vector3f(0, 0, 0), false, list);
    ASSERT_EQ(list.batches.size(), 1u);
    HaloVertex v[kHaloVertexCount];
    WriteHaloBatchVertices(list.batches[0], false, v);
    // The centre sits 0.333 (the float) sizes nearer the camera; the outer points at the halo's depth.
    EXPECT_EQ(v[0].z, -6.0f + 0.333f * 2.0f);
    EXPECT_EQ(v[0].u, 0.5f);
    const float outer[8][4] = {{-1, 2, 0, 0.5f}, {-1, 0, 0, 0}, {1, 0, 0.5f, 0}, {3, 0, 1, 0}, {3, 2, 1, 0.5f}, {3, 4, 1, 1}, {1, 4, 0.5f, 1}, {-1, 4, 0, 1}};
    for (int k = 0; k < 8; ++k)
    {
        const HaloVertex& o = v[2 + 2 * k];
        EXPECT_EQ(o.x, outer[k][0]) << k;
        EXPECT_EQ(o.y, outer[k][1]) << k;
        EXPECT_EQ(o.z, -6.0f) << k;
        EXPECT_EQ(o.u, outer[k][2]) << k;
        EXPECT_EQ(o.v, outer[k][3]) << k;
        EXPECT_EQ(v[1 + 2 * k].u, 0.5f);
    }
    // Closing L, then the doubled centre that joins the next halo.
    EXPECT_EQ(v[18].x, -1.0f);
    EXPECT_EQ(v[19].x, 1.0f);
    EXPECT_EQ(v[20].x, 1.0f);
    for (const HaloVertex& vertex : v)
        EXPECT_EQ(vertex.color, ColorRGBA32(200, 100, 50, 255));
}
}
