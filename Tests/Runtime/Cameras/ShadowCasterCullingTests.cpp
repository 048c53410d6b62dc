/*
 * Runs shadow caster culling over a floor of 10,000 boxes and compares the resulting index lists
 * with a brute-force answer or with hand-placed casters. The nodes and their bounds are parallel
 * arrays handed over in a source slot, and the indices come back in the caster list of the same
 * slot. Culling is scheduled as jobs, so each test opens a job system scope first and waits for
 * the light's job group before reading its lists. The first two tests call the per-light function
 * directly, while the last goes through a set of culling results.
 */
#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CameraCullingParameters.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/ShadowCasterCulling.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Tests/Support/Cameras/TestCullingCamera.h"
#include "Tests/Support/JobSystemScope.h"
#include "Runtime/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using orvan::test::TestCullingCamera;

// Minimal renderer shared by the grid nodes: it sits on layer 0, has no materials and never builds
// a render node, because the tests only look at caster indices and bounds.
struct CasterTestRenderer final : BaseRenderer
{
    uint32_t BuildRenderNode(RenderNode*, const RenderNodePrepareContext&) override { return kNoRenderNode; }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
};

// A 100 x 100 grid of unit boxes on the floor ahead of a camera at (0, 5, -10) looking down +z.
struct CasterScene
{
    CasterTestRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters scene{};
    ShadowCullData camera;

    CasterScene()
    {
        // Node and bounds share the index x * 100 + z, so index 5020 is the box centred at (0,
        // 0.5, 20), straight below the point lights used in the tests.
        for (int x = 0; x < 100; ++x)
            for (int z = 0; z < 100; ++z)
            {
                SceneNode node;
                node.renderer = &renderer;
                node.flagsWord = uint32_t(kShadowCastingOn) << kNodeShadowCastingShift;
                nodes.push_back(node);
                bounds.push_back(AABB(Vector3f(float(x) - 50.0f, 0.5f, float(z)), Vector3f(0.5f, 0.5f, 0.5f)));
            }
        TestCullingCamera source;
        source.aspect = 1.0f;
        source.nearClip = 0.3f;
        source.farClip = 100.0f;
        source.position = Vector3f(0, 5, -10);
        EXPECT_TRUE(CalculateCameraCullingParameters(source, scene.cullingParameters));
        SetupShadowCullData(scene.cullingParameters, nodes.data(), bounds.data(), &scene, false, false, 100.0f, camera);
    }
};

std::vector<int32_t> Listed(const IndexList& list) { return std::vector<int32_t>(list.indices, list.indices + list.size); }

TEST(ShadowCasterCullingJobs, PointLightCastersAreTheNodesInItsSphereAcrossThreeRanges)
{
    orvan::test::JobSystemScope jobs;
    CasterScene s;
    // Shadows-off nodes never cast.
    s.nodes[2020].flagsWord = 0;
    LightSharedSettings light;
    light.type = kLightPoint;
    light.range = 6.0f;
    light.lightToWorld.SetTranslate(Vector3f(0, 3, 20));
    light.lightToWorld.InvertFull(light.worldToLight);

    ShadowCasterSource sources[kRenderNodeSourceCount];
    sources[0] = ShadowCasterSource{s.nodes.data(), s.bounds.data(), int32_t(s.nodes.size())};
    ShadowedLight out;
    const int32_t ranges = ScheduleLightShadowCasterCulling(s.camera, s.scene, light, false, sources, 8, out);
    // The lists and caster bounds are filled by the jobs, so they may not be read before this
    // returns.
    SyncJobGroup(out.cullingJob);
    EXPECT_EQ(ranges, 3);

    std::vector<int32_t> expected;
    MinMaxBox expectedBounds = MinMaxBox::Empty();
    // Walking the nodes in index order makes the list comparison below check order as well: the
    // ranges must be joined so that their indices ascend, with no node missing or repeated.
    for (size_t i = 0; i < s.nodes.size(); ++i)
    {
        if (s.nodes[i].flagsWord == 0)
            continue;
        const AABB& box = s.bounds[i];
        Vector3f closest;
        float distance;
        ClosestPointOnAABB(light.GetWorldPosition(), box, closest, distance);
        // The distance is squared, hence 36 for a range of 6. Box tops are at y = 1, 2 below the
        // light: six columns sideways the nearest face is 5.5 away, giving 30.25 + 4 = 34.25 and a
        // hit, while seven gives 42.25 + 4 = 46.25 and a miss.
        if (distance < 36.0f)
        {
            expected.push_back(int32_t(i));
            expectedBounds.Encapsulate(box.m_Center - box.m_Extent);
            expectedBounds.Encapsulate(box.m_Center + box.m_Extent);
        }
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Listed(out.visibleCasters[0]), expected);
    EXPECT_EQ(out.casterBounds.m_Min, expectedBounds.m_Min);
    EXPECT_EQ(out.casterBounds.m_Max, expectedBounds.m_Max);
    for (int k = 1; k < kRenderNodeSourceCount; ++k)
        EXPECT_EQ(out.visibleCasters[k].size, 0);
    for (IndexList& list : out.visibleCasters)
        FreeIndexList(list);
}

TEST(ShadowCasterCullingJobs, DirectionalCastersKeepWhatCanShadowTheViewOnly)
{
    orvan::test::JobSystemScope jobs;
    CasterScene s;
    // Two extra nodes above the view: one over the floor the camera sees, one far to the side.
    s.nodes.push_back(s.nodes[0]);
    s.bounds.push_back(AABB(Vector3f(0, 30, 20), Vector3f(0.5f, 0.5f, 0.5f)));
    s.nodes.push_back(s.nodes[0]);
    // The light has no sideways part, so this box's shadow stays near x = 400, outside the view.
    s.bounds.push_back(AABB(Vector3f(400, 30, 20), Vector3f(0.5f, 0.5f, 0.5f)));
    LightSharedSettings light;
    light.type = kLightDirectional;
    // Straight down.
    light.lightToWorld.SetIdentity();
    light.lightToWorld.SetColumn(0, Vector4f(1, 0, 0, 0));
    light.lightToWorld.SetColumn(1, Vector4f(0, 0, 1, 0));
    // The third column is the direction the light shines, here -y; the first two only complete the
    // basis.
    light.lightToWorld.SetColumn(2, Vector4f(0, -1, 0, 0));
    light.lightToWorld.InvertFull(light.worldToLight);

    ShadowCasterSource sources[kRenderNodeSourceCount];
    sources[1] = ShadowCasterSource{s.nodes.data(), s.bounds.data(), int32_t(s.nodes.size())};
    ShadowedLight out;
    ScheduleLightShadowCasterCulling(s.camera, s.scene, light, false, sources, 1, out);
    SyncJobGroup(out.cullingJob);
    const std::vector<int32_t> kept = Listed(out.visibleCasters[1]);
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    const int32_t above = int32_t(s.nodes.size()) - 2;
    const int32_t aside = int32_t(s.nodes.size()) - 1;
    EXPECT_NE(std::find(kept.begin(), kept.end(), above), kept.end());
    EXPECT_EQ(std::find(kept.begin(), kept.end(), aside), kept.end());
    // Every floor box the camera sees is a caster.
    int32_t missing = 0;
    for (size_t i = 0; i + 2 < s.nodes.size(); ++i)
        if (IntersectAABBFrustum(s.bounds[i], s.camera.shadowCullingPlanes) && std::find(kept.begin(), kept.end(), int32_t(i)) == kept.end())
            ++missing;
    EXPECT_EQ(missing, 0);
    for (IndexList& list : out.visibleCasters)
        FreeIndexList(list);
}

TEST(ShadowCasterCullingJobs, RenderersDrawnForTheCulledCameraAloneCastForIt)
{
    orvan::test::JobSystemScope jobs;
    // The culling scene brackets the lifetime of the results: created before them, destroyed once
    // their scope has ended.
    CreateCullingScene();
    CasterScene s;
    LightSharedSettings light;
    light.type = kLightPoint;
    light.range = 6.0f;
    light.lightToWorld.SetTranslate(Vector3f(0, 3, 20));
    light.lightToWorld.InvertFull(light.worldToLight);
    // The results let go of the one reference their light entry holds.
    RetainLightSharedSettings(light);
    {
        CullResults results;
        results.sceneCullingParameters = s.scene;
        results.shadowCullData = ORVAN_NEW(ShadowCullData, kMemTempJobAlloc, s.camera);
        // The copied camera data was set up with the address of s.scene, so it is pointed at the
        // results' own parameters instead.
        results.shadowCullData->sceneCullingParameters = &results.sceneCullingParameters;
        results.visibleNodeSources[3] = s.nodes.data();
        results.visibleBoundsSources[3] = s.bounds.data();
        results.visibleSourceCounts[3] = int32_t(s.nodes.size());
        CulledLight culled;
        culled.light = &light;
        results.activeLights.lights.push_back(culled);
        ShadowedLight shadowed;
        // Ties this shadow entry to activeLights.lights[0], which holds its light settings.
        shadowed.culledLightIndex = 0;
        results.shadowedLights.push_back(shadowed);

        ScheduleShadowCasterCulling(results, 0, 1);
        SyncJobGroup(results.shadowedLights[0].cullingJob);
        const std::vector<int32_t> casters = Listed(results.shadowedLights[0].visibleCasters[3]);
        ASSERT_FALSE(casters.empty());
        // Only checks that no kept box lies beyond the range; the first test covers boxes that
        // should have been kept.
        for (int32_t i : casters)
        {
            Vector3f closest;
            float distance;
            ClosestPointOnAABB(light.GetWorldPosition(), s.bounds[size_t(i)], closest, distance);
            EXPECT_LT(distance, 36.0f) << i;
        }
        for (int k = 0; k < kRenderNodeSourceCount; ++k)
        {
            if (k != 3)
            {
                EXPECT_EQ(results.shadowedLights[0].visibleCasters[k].size, 0) << k;
            }
        }
    }
    DestroyCullingScene();
}
}
