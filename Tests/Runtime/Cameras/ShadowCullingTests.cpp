/*
 * Checks the maths behind shadow culling on small, hand-computed cases: the culling sphere and
 * fade, the planes that bound possible casters, distance and light rules, the masks that assign
 * casters to cascades or cube faces, and the per-light shadow cache. The plane tests start from a
 * camera that is turned into culling parameters, then into shadow cull data, then into a caster
 * frustum. Plane normals point inwards, so a negative distance means outside. The functions take
 * plain values and arrays, so no scene, renderers or jobs are set up.
 */
#include "Runtime/Cameras/CameraCullingParameters.h"
#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Geometry/Intersection.h"
#include "Tests/Support/Cameras/TestCullingCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
using orvan::test::TestCullingCamera;

// A perspective camera at the origin looking down +z, 60 degrees, aspect 1, 0.3 to 50.
ShadowCullData MakeCameraCullData(bool useSphere, float shadowDistance = 50.0f, bool orthographic = false, float fov = 60.0f)
{
    TestCullingCamera camera;
    camera.fieldOfView = fov;
    camera.orthographic = orthographic;
    camera.aspect = 1.0f;
    camera.nearClip = 0.3f;
    camera.farClip = 50.0f;
    camera.pixelRect = Rectf(0, 0, 640, 480);
    CullingParameters parameters;
    EXPECT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    ShadowCullData data;
    SetupShadowCullData(parameters, nullptr, nullptr, nullptr, false, useSphere, shadowDistance, data);
    return data;
}

ShadowCasterFrustum MakeFrustum(const ShadowCullData& data)
{
    ShadowCasterFrustum frustum;
    MakeShadowCasterFrustum(data, data.nearClipPlane, data.farClipPlane, frustum);
    return frustum;
}

// A point counts as inside while its signed distance to each plane is at least -tolerance, which
// absorbs rounding for points lying exactly on a plane. With a count of zero the answer is true.
bool InsideAll(const Plane* planes, int count, const Vector3f& p, float tolerance = 1e-3f)
{
    for (int i = 0; i < count; ++i)
        if (planes[i].GetDistanceToPoint(p) < -tolerance)
            return false;
    return true;
}

TEST(ShadowCullData, SphereFactorFollowsProjectionAndFieldOfView)
{
    struct Case
    {
        bool orthographic;
        float fov;
        float expected;
    };
    // The expected values follow 0.4 * (1 - fov / 180), held at zero from 180 degrees up: 90 gives
    // 0.4 * 0.5 = 0.2, and 200 would come out negative but yields 0. An orthographic camera
    // ignores the angle and uses 0.4.
    const Case cases[] = {{true, 60.0f, 0.4f}, {true, 180.0f, 0.4f}, {false, 90.0f, 0.2f}, {false, 180.0f, 0.0f}, {false, 200.0f, 0.0f},
        {false, 0.0f, 0.4f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetShadowSphereFactor(c.orthographic, c.fov), c.expected) << c.orthographic << " " << c.fov;
}

TEST(ShadowCullData, SphereSitsAheadOfTheCameraOrIsHugeWithoutIt)
{
    const ShadowCullData with = MakeCameraCullData(true, 40.0f);
    // h = 0.4 x (1 - 60 / 180) = 0.2667: centre 10.67 ahead, radius 29.33.
    const float h = 0.4f * (1.0f - 60.0f / 180.0f);
    EXPECT_TRUE(with.useSphere);
    EXPECT_NEAR(with.sphereCenter.z, h * 40.0f, 1e-4f);
    EXPECT_NEAR(with.sphereRadius, (1.0f - h) * 40.0f, 1e-4f);
    EXPECT_NEAR(with.sphereRadiusSquared, with.sphereRadius * with.sphereRadius, 1e-2f);
    EXPECT_FLOAT_EQ(with.shadowDistance, 40.0f);
    EXPECT_FLOAT_EQ(with.shadowDistanceRatio, 40.0f / 50.0f);
    EXPECT_EQ(with.cameraPixelWidth, 640);

    // At 180 degrees h is 0, so the sphere is centred on the camera and its radius is the full
    // shadow distance.
    const ShadowCullData wide = MakeCameraCullData(true, 40.0f, false, 180.0f);
    EXPECT_NEAR(Magnitude(wide.sphereCenter), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(wide.sphereRadius, 40.0f);

    const ShadowCullData without = MakeCameraCullData(false, 40.0f);
    EXPECT_FALSE(without.useSphere);
    EXPECT_EQ(without.sphereCenter, Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(without.sphereRadius, 1e15f);

    Vector4f centre;
    float distance = 0, fade = 0;
    GetShadowFadeSphere(with, centre, distance, fade);
    EXPECT_FLOAT_EQ(centre.w, 1.0f);
    EXPECT_FLOAT_EQ(fade, with.sphereRadius);
    GetShadowFadeSphere(without, centre, distance, fade);
    EXPECT_FLOAT_EQ(centre.w, 0.0f);
    EXPECT_FLOAT_EQ(fade, 40.0f);
    EXPECT_FLOAT_EQ(distance, 40.0f);
}

TEST(ShadowCullData, FadeRunsOverTheLastFifthOfTheShadowDistance)
{
    float out[4];
    ComputeShadowFadeParams(200.0f, 0.75f, 100.0f, 100.0f, out);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    // Slots 2 and 3 are a scale and an offset. For a fade from 80 to 100 they work out as 1 / 20 =
    // 0.05 and -4, so at 90 the ramp is 4.5 - 4 = 0.5 and the result is 1 - 0.5.
    auto fade = [&](float d) { return 1.0f - std::min(std::max(d * out[2] + out[3], 0.0f), 1.0f); };
    EXPECT_FLOAT_EQ(fade(50.0f), 1.0f);
    EXPECT_FLOAT_EQ(fade(80.0f), 1.0f);
    EXPECT_NEAR(fade(90.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(fade(100.0f), 0.0f, 1e-5f);

    // With the last argument at zero the scale becomes 0 and the offset 1, so the formula above
    // gives 0 at any distance, while slot 1 becomes infinite.
    ComputeShadowFadeParams(200.0f, 1.0f, 100.0f, 0.0f, out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

// A plane is dropped when the light lies behind it, since casters between the two could still
// matter. A light at (0, 0, 10) is on the inner side of all six, so none is dropped and no edge
// needs a replacement plane.
TEST(ShadowCasterPlanes, PointLightInsideTheFrustumKeepsTheSixPlanes)
{
    const ShadowCasterFrustum frustum = MakeFrustum(MakeCameraCullData(false));
    Plane planes[kMaxShadowCasterPlanes];
    const int count = BuildShadowCasterCullingPlanes(frustum, false, Vector3f(0, 0, 10), nullptr, planes, kMaxShadowCasterPlanes);
    EXPECT_EQ(count, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(planes[i].normal, frustum.planes[i].normal);
}

TEST(ShadowCasterPlanes, DirectionalLightAlongTheViewAddsNoPlaneThroughTheNearEdges)
{
    const ShadowCasterFrustum frustum = MakeFrustum(MakeCameraCullData(false));
    Plane planes[kMaxShadowCasterPlanes];
    // The light runs along +z, so the near and side planes, whose inward normals have a positive z
    // part, cannot reject casters: something behind them may still throw a shadow into the view.
    // Only the far plane stays.
    const int count = BuildShadowCasterCullingPlanes(frustum, true, Vector3f(0, 0, 1), nullptr, planes, kMaxShadowCasterPlanes);
    // The far plane, and the four planes through its edges along the light.
    ASSERT_EQ(count, 5);
    for (int i = 1; i < count; ++i)
    {
        EXPECT_NEAR(Dot(planes[i].normal, Vector3f(0, 0, 1)), 0.0f, 1e-5f);
        // The first four corners are the near ones. The side planes pass through the far edges,
        // about 50 * tan(30) = 28.9 from the axis, while the near corners are only about 0.17 from
        // it in x and y, so they must be well inside.
        for (int c = 0; c < 4; ++c)
            EXPECT_GT(planes[i].GetDistanceToPoint(frustum.corners[c]), 0.01f) << "plane " << i << " corner " << c;
    }
    // A caster behind the camera still shadows the view; one far to the side does not.
    EXPECT_TRUE(InsideAll(planes, count, Vector3f(0, 0, -20)));
    EXPECT_FALSE(InsideAll(planes, count, Vector3f(500, 0, -20)));
}

TEST(ShadowCasterPlanes, NeverMoreThanTenAndEveryPlaneHoldsTheFrustumAndTheLight)
{
    const ShadowCasterFrustum frustum = MakeFrustum(MakeCameraCullData(false));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-80.0f, 80.0f);
    int mostPlanes = 0;
    for (int trial = 0; trial < 400; ++trial)
    {
        // Odd trials treat the random vector as a direction, even ones as a point light's
        // position.
        const bool directional = (trial & 1) != 0;
        Vector3f light(coordinate(random), coordinate(random), coordinate(random));
        if (directional)
            light = Normalize(light);
        Plane planes[kMaxCascadeCasterPlanes];
        const int count = BuildShadowCasterCullingPlanes(frustum, directional, light, nullptr, planes, kMaxShadowCasterPlanes);
        ASSERT_LE(count, kMaxShadowCasterPlanes);
        mostPlanes = std::max(mostPlanes, count);
        for (const Vector3f& corner : frustum.corners)
            EXPECT_TRUE(InsideAll(planes, count, corner, 1e-2f)) << trial;
        if (!directional)
        {
            EXPECT_TRUE(InsideAll(planes, count, light, 1e-2f)) << trial;
        }
    }
    // Shows that the cap was really reached, so the limit check above was put to work.
    EXPECT_EQ(mostPlanes, kMaxShadowCasterPlanes);
}

TEST(ShadowCasterPlanes, ExcludedPlanesAreLeftOut)
{
    const ShadowCasterFrustum frustum = MakeFrustum(MakeCameraCullData(false));
    // Flags go by frustum plane index. The light is inside, so the six planes would all stay;
    // leaving out 4 and 5 gives four.
    const bool excluded[6] = {false, false, false, false, true, true};
    Plane planes[kMaxCascadeCasterPlanes];
    const int count = BuildShadowCasterCullingPlanes(frustum, false, Vector3f(0, 0, 10), excluded, planes, kMaxCascadeCasterPlanes);
    EXPECT_EQ(count, 4);
}

TEST(ShadowCasterCulling, LayerDistancesMergeToTheSmallerLimit)
{
    // Zero means no limit, so layer 1 takes the camera's 10 and not the smaller 0. Layers 3 and 4
    // swap which side holds the lower limit, which would catch a merge that favours one side.
    float camera[kLayerCount] = {};
    float light[kLayerCount] = {};
    camera[1] = 10.0f;
    light[2] = 20.0f;
    camera[3] = 30.0f;
    light[3] = 5.0f;
    camera[4] = 5.0f;
    light[4] = 30.0f;
    float merged[kLayerCount];
    MergeLayerCullDistances(camera, light, merged);
    EXPECT_FLOAT_EQ(merged[0], 0.0f);
    EXPECT_FLOAT_EQ(merged[1], 10.0f);
    EXPECT_FLOAT_EQ(merged[2], 20.0f);
    EXPECT_FLOAT_EQ(merged[3], 5.0f);
    EXPECT_FLOAT_EQ(merged[4], 5.0f);
}

TEST(ShadowCasterCulling, LightmappedCastersByBakeAndCasterMode)
{
    struct Case
    {
        int32_t lightmapping;
        int32_t mixedMode;
        int32_t channel;
        int32_t casterMode;
        bool defaultExclude;
        bool expected;
    };
    // The baked light excludes lightmapped casters despite mode 2 and a false default, while the
    // realtime light with channel -1 keeps them despite mode 1 and a true default. In the rows
    // with a realtime light and channel 0, mode 1 excludes, mode 2 keeps, and mode 0 follows the
    // default.
    const Case cases[] = {
        {kLightmappingBaked, 0, 0, 2, false, true},
        {kLightmappingRealtime, 0, -1, 1, true, false},
        {kLightmappingRealtime, 0, 0, 1, false, true},
        {kLightmappingRealtime, 0, 0, 2, true, false},
        {kLightmappingRealtime, 0, 0, 0, true, true},
        {kLightmappingRealtime, 0, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        LightSharedSettings light;
        light.lightmapping = c.lightmapping;
        light.bakingOutput.lightmapBakeType = c.lightmapping;
        light.bakingOutput.isBaked = c.lightmapping == kLightmappingBaked;
        light.bakingOutput.mixedLightingMode = c.mixedMode;
        light.bakingOutput.occlusionMaskChannel = c.channel;
        light.shadowCasterMode = c.casterMode;
        EXPECT_EQ(ExcludeLightmappedShadowCasters(light, c.defaultExclude), c.expected) << c.lightmapping << " " << c.casterMode;
    }
}

TEST(ShadowCasterCulling, ShadowLengthReachesTheExitPlane)
{
    const ShadowCullData data = MakeCameraCullData(false);
    // Straight along the view from 10 ahead: the far plane (50) is 40 away.
    EXPECT_NEAR(CalculateShadowCasterLength(Vector3f(0, 0, 10), 0.0f, Vector3f(0, 0, 1), data.shadowCullingPlanes), 40.0f, 1e-3f);
    // Pointing away from every plane it can leave through: none is hit from outside.
    EXPECT_FLOAT_EQ(CalculateShadowCasterLength(Vector3f(0, 0, -10), 1.0f, Vector3f(0, 0, -1), data.shadowCullingPlanes), 0.0f);
}

TEST(ShadowCasterMasks, CascadeBitsFollowTheSplitSpheres)
{
    const ShadowCullData data = MakeCameraCullData(true);
    ShadowCascadeTestRecord cascades[2];
    cascades[0].valid = true;
    cascades[0].sphereCenter = Vector3f(0, 0, 5);
    cascades[0].sphereRadius = 6.0f;
    cascades[0].nearDistance = 0.3f;
    cascades[0].farDistance = 10.0f;
    cascades[1].valid = true;
    cascades[1].sphereCenter = Vector3f(0, 0, 30);
    cascades[1].sphereRadius = 22.0f;
    cascades[1].nearDistance = 10.0f;
    cascades[1].farDistance = 50.0f;
    // The light shines straight down: right x, up z, forward -y.
    Matrix4x4f lightToWorld;
    lightToWorld.SetIdentity();
    lightToWorld.SetColumn(0, Vector4f(1, 0, 0, 0));
    lightToWorld.SetColumn(1, Vector4f(0, 0, 1, 0));
    lightToWorld.SetColumn(2, Vector4f(0, -1, 0, 0));
    const AABB casters[] = {
        AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f)),
        AABB(Vector3f(0, 0, 30), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, 10), Vector3f(1.5f, 1.5f, 1.5f)),
        AABB(Vector3f(900, 0, 0), Vector3f(1, 1, 1)),
    };
    // Starting from all bits set shows that the masks are overwritten, not merged. Along z the
    // spheres span -1 to 11 and 8 to 52; the third caster spans 8.5 to 11.5 and touches both,
    // giving 1 | 2 = 3, while the one at x = 900 touches neither.
    uint8_t masks[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    ComputeCascadeCasterMasks(masks, casters, 4, cascades, 2, lightToWorld, data, true);
    EXPECT_EQ(masks[0], 1u);
    EXPECT_EQ(masks[1], 2u);
    EXPECT_EQ(masks[2], 3u);
    EXPECT_EQ(masks[3], 0u);

    dynamic_array<int32_t> lists[2] = {dynamic_array<int32_t>(kMemTempAlloc), dynamic_array<int32_t>(kMemTempAlloc)};
    const int32_t indices[4] = {10, 11, 12, 13};
    // Bit c of a mask sends the caster's index to list c, in input order, so 12 with mask 3 lands
    // in both lists and 13 with mask 0 in none.
    SplitCastersByMask(lists, masks, indices, 4, 2);
    ASSERT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(lists[0][0], 10);
    EXPECT_EQ(lists[0][1], 12);
    ASSERT_EQ(lists[1].size(), 2u);
    EXPECT_EQ(lists[1][0], 11);
    EXPECT_EQ(lists[1][1], 12);

    // One cascade of a light that is not directional: nothing is written.
    uint8_t untouched = 0xAB;
    ComputeCascadeCasterMasks(&untouched, casters, 1, cascades, 1, lightToWorld, data, false);
    EXPECT_EQ(untouched, 0xAB);
}

TEST(ShadowCasterMasks, CubeFacesTakeTheCastersInFrontOfThem)
{
    // Face views of a light at (0, 2, 0), built as the point-light shadow map builds them.
    const Vector3f axes[6][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    const Vector3f light(0, 2, 0);
    Matrix4x4f views[6], projections[6];
    for (int f = 0; f < 6; ++f)
    {
        Matrix4x4f rotation;
        rotation.SetIdentity();
        // Each face's three vectors become the rows of its rotation. The third row is the backward
        // axis: for face 0 it is (-1, 0, 0), so the caster 5 units along +x gets view z = -5, in
        // front of that face.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                rotation.Get(r, c) = axes[f][r][c];
        Matrix4x4f translate;
        translate.SetTranslate(-light);
        views[f] = rotation;
        // The translation has to act first, so that points are relative to the light before they
        // are turned.
        views[f].MultiplyInPlace(translate);
        // Six 90-degree views meet edge to edge, and the far distance of 20 is what leaves the
        // last caster, 100 away, without a bit.
        projections[f].SetPerspective(90.0f, 1.0f, 0.1f, 20.0f);
    }
    const AABB casters[] = {
        AABB(Vector3f(5, 2, 0), Vector3f(0.2f, 0.2f, 0.2f)),
        AABB(Vector3f(0, -3, 0), Vector3f(0.2f, 0.2f, 0.2f)),
        AABB(Vector3f(0, 2, 6), Vector3f(0.2f, 0.2f, 0.2f)),
        AABB(Vector3f(0, 2, 100), Vector3f(0.2f, 0.2f, 0.2f)),
    };
    uint8_t masks[4] = {};
    ComputeCubeFaceCasterMasks(masks, casters, 4, projections, views);
    EXPECT_EQ(masks[0], 1u << 0);
    EXPECT_EQ(masks[1], 1u << 3);
    EXPECT_EQ(masks[2], 1u << 4);
    EXPECT_EQ(masks[3], 0u);
}

TEST(CameraShadowCache, FindsReplacesAndEmptiesByLight)
{
    CameraShadowCache cache;
    CameraShadowData data;
    for (int32_t id : {30, -4, 12})
    {
        data.cascadeCount = id;
        CameraShadowCacheInsert(cache, id, data);
    }
    ASSERT_EQ(cache.entries.size(), 3u);
    EXPECT_EQ(cache.entries[0].lightInstanceID, -4);
    EXPECT_EQ(cache.entries[1].lightInstanceID, 12);
    EXPECT_EQ(cache.entries[2].lightInstanceID, 30);
    ASSERT_NE(CameraShadowCacheFind(cache, 12), nullptr);
    EXPECT_EQ(CameraShadowCacheFind(cache, 12)->cascadeCount, 12);
    // Lookup must match exactly: 13 falls between the stored IDs 12 and 30 and must not return a
    // neighbour.
    EXPECT_EQ(CameraShadowCacheFind(cache, 13), nullptr);
    data.cascadeCount = 2;
    CameraShadowCacheInsert(cache, 12, data);
    EXPECT_EQ(cache.entries.size(), 3u);
    EXPECT_EQ(CameraShadowCacheFind(cache, 12)->cascadeCount, 2);
    CameraShadowCacheReleaseAll(cache);
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_EQ(CameraShadowCacheFind(cache, 30), nullptr);
}
}
