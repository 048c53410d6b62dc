/*
 * Exercises the rules of light culling one at a time, each on hand-built input: whether a light
 * takes part, which light is the main one, how bounding spheres are sorted, what screen rectangle
 * a light covers and what its culled record holds. LightFixture supplies reset light settings and
 * holds one reference to them, which the reference count checks rely on. The sphere test alone
 * schedules jobs, so it opens a job system scope and waits before reading results. The expected
 * numbers follow from simple geometry: a box of planes, a view where clip space equals world
 * space, and a camera at the origin looking along +z.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightCullingRules.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
struct LightFixture
{
    LightFixture() : light(CreateLightSharedSettings(kMemRenderer))
    {
        // The derived values are computed from the reset fields, so a test that later changes type
        // or range calls UpdateLightDerivedValues again where it needs them current.
        ResetLightSharedSettings(*light);
        UpdateLightDerivedValues(*light, false);
    }
    ~LightFixture() { ReleaseLightSharedSettings(light); }
    // A copy would hold the same pointer without a reference of its own, and both destructors
    // would then release it.
    LightFixture(const LightFixture&) = delete;
    LightFixture& operator=(const LightFixture&) = delete;
    LightSharedSettings* light;
};

TEST(LightCullingRules, OnlyVisibleBrightWellShapedRealtimeLightsTakePart)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float intensity;
        float range;
        float spotAngle;
        uint32_t lightMask;
        bool baked;
        bool active;
    };
    // Each row departs from the default point light in the property it names. The intensity limit
    // is inclusive: 0.001 still counts and 0.0009 does not. The directional row has range 0 and
    // stays active, so the range limit applies to point and spot lights but not to directional
    // ones.
    const Case cases[] = {
        {"a default point light", kLightPoint, 1.0f, 10.0f, 30.0f, ~0u, false, true},
        {"intensity 0.0009", kLightPoint, 0.0009f, 10.0f, 30.0f, ~0u, false, false},
        {"intensity 0.001", kLightPoint, 0.001f, 10.0f, 30.0f, ~0u, false, true},
        {"spot angle 0.0005", kLightSpot, 1.0f, 10.0f, 0.0005f, ~0u, false, false},
        {"spot range 0.0009", kLightSpot, 1.0f, 0.0009f, 30.0f, ~0u, false, false},
        {"point range 1e-9", kLightPoint, 1.0f, 1e-9f, 30.0f, ~0u, false, false},
        {"layer not seen", kLightPoint, 1.0f, 10.0f, 30.0f, 1u << 9, false, false},
        {"baked only", kLightPoint, 1.0f, 10.0f, 30.0f, ~0u, true, false},
        {"area light", kLightRectangle, 1.0f, 10.0f, 30.0f, ~0u, false, false},
        {"directional", kLightDirectional, 1.0f, 0.0f, 30.0f, ~0u, false, true},
    };
    for (const Case& c : cases)
    {
        // A new fixture for each row keeps the values of one case from leaking into the next.
        LightFixture f;
        f.light->type = c.type;
        f.light->intensity = c.intensity;
        f.light->range = c.range;
        f.light->spotAngle = c.spotAngle;
        f.light->cullingMask = c.lightMask;
        f.light->bakingOutput.isBaked = c.baked;
        f.light->bakingOutput.lightmapBakeType = c.baked ? 2 : 4;
        // The camera mask has every bit but 9. The "layer not seen" light has bit 9 alone, so the
        // two masks share no bit; ~0u shares the other 31.
        EXPECT_EQ(IsLightActiveForCulling(*f.light, ~(1u << 9)), c.active) << c.what;
    }
}

TEST(LightCullingRules, TheMainLightIsTheBrightestShadowsCountSixteenTimesAndTiesKeepTheFirst)
{
    LightFixture a, b, c;
    const LightSharedSettings* lights[] = {a.light, b.light, c.light};
    // Equal scores: the first.
    EXPECT_EQ(FindMainLightIndex(lights, 3), 0);
    // The brightest one that is not render mode 2.
    c.light->intensity = 5.0f;
    // With intensity 5 this light would win on brightness, so index 1 shows that the render mode
    // excludes it before scores are compared.
    c.light->renderMode = kLightRenderModeNotImportant;
    b.light->intensity = 2.0f;
    EXPECT_EQ(FindMainLightIndex(lights, 3), 1);
    // A shadowed light with 1/16 of another's score ties with it; the earlier wins.
    a.light->intensity = 2.0f / 16.0f;
    // The shadowed light now scores 2/16 x 16 = 2, equal to the 2 of b, and index 0 wins the tie.
    // With 1/16 below it scores 1 and loses.
    a.light->shadows.type = 1;
    EXPECT_EQ(FindMainLightIndex(lights, 3), 0);
    a.light->intensity = 1.0f / 16.0f;
    EXPECT_EQ(FindMainLightIndex(lights, 3), 1);
    const LightSharedSettings* notImportant[] = {c.light};
    // When every candidate is excluded the result is -1, so callers must check it before indexing.
    EXPECT_EQ(FindMainLightIndex(notImportant, 1), -1);
    // The three channel weights add up to 1, which leaves the intensity of 2 as the luminance.
    EXPECT_NEAR(GetLightCullingLuminance(*b.light), 2.0f * (0.3f + 0.59f + 0.11f), 1e-6f);
}

// Builds an axis-aligned box with normals pointing inward, where a point is inside if normal ·
// point + distance >= 0. The box spans -10 to 10 in x and y and 0 to 100 in z; for example x = 13
// gives -13 + 10 = -3 against the second plane, 3 units outside.
CullingParameters BoxPlanes()
{
    CullingParameters p{};
    p.cullingPlanes[0] = Plane(1, 0, 0, 10);
    p.cullingPlanes[1] = Plane(-1, 0, 0, 10);
    p.cullingPlanes[2] = Plane(0, 1, 0, 10);
    p.cullingPlanes[3] = Plane(0, -1, 0, 10);
    p.cullingPlanes[4] = Plane(0, 0, 1, 0);
    p.cullingPlanes[5] = Plane(0, 0, -1, 100);
    p.cullingPlaneCount = 6;
    return p;
}

TEST(LightCullingRules, SpheresAreVisibleOffscreenWithAFadeOrDroppedAndEndInOrder)
{
    // The scheduled culling needs a running job system until SyncJobGroup has returned.
    orvan::test::JobSystemScope jobs;
    const CullingParameters planes = BoxPlanes();
    std::vector<Vector4f> spheres;
    // 1.5 radii beyond the right plane, exactly 2 radii beyond, inside; repeated.
    for (int i = 0; i < 1000; ++i)
    {
        if (i % 3 == 0)
            spheres.push_back(Vector4f(10.0f + 3.0f, 0, 50, 2.0f));
        else if (i % 3 == 1)
            spheres.push_back(Vector4f(10.0f + 4.0f, 0, 50, 2.0f));
        else
            spheres.push_back(Vector4f(0, 0, 50, 2.0f));
    }
    // Either list could receive every sphere, so each array has room for all of them; the counts
    // in the output tell how much was filled.
    std::vector<int32_t> visible(spheres.size()), offscreen(spheres.size());
    std::vector<float> fades(spheres.size());
    LightSphereCullingOutput output{visible.data(), offscreen.data(), fades.data()};
    JobGroupHandle done;
    ScheduleLightSphereCulling(done, JobGroupHandle(), planes, spheres.data(), int32_t(spheres.size()), output);
    // The counts and arrays are written by the jobs and may be read only after this wait. The
    // spheres and the output must stay alive until then too.
    SyncJobGroup(done);
    std::vector<int32_t> wantVisible, wantOffscreen;
    for (int32_t i = 0; i < 1000; ++i)
    {
        // Of the 1000 spheres 333 are visible and 334 off-screen; the remaining 333, exactly 2
        // radii out, are dropped. Both lists must come out in ascending index order, however the
        // work was divided.
        if (i % 3 == 2)
            wantVisible.push_back(i);
        if (i % 3 == 0)
            wantOffscreen.push_back(i);
    }
    EXPECT_EQ(std::vector<int32_t>(visible.begin(), visible.begin() + output.visibleCount), wantVisible);
    EXPECT_EQ(std::vector<int32_t>(offscreen.begin(), offscreen.begin() + output.offscreenCount), wantOffscreen);
    // Fades run parallel to the off-screen list, not to the input spheres. At 1.5 radii beyond the
    // plane the fade is 0.5.
    for (int32_t k = 0; k < output.offscreenCount; ++k)
        EXPECT_FLOAT_EQ(fades[size_t(k)], 0.5f);

    LightSphereCullingOutput none{visible.data(), offscreen.data(), fades.data()};
    JobGroupHandle nothing;
    // With a count of zero no job group is created, so the handle stays null and there is nothing
    // to wait for.
    ScheduleLightSphereCulling(nothing, JobGroupHandle(), planes, spheres.data(), 0, none);
    EXPECT_EQ(nothing.group, nullptr);
}

TEST(LightCullingRules, ALightsScreenRectangleCoversItsVolumeAndDirectionalLightsCoverNone)
{
    ShadowCullData camera;
    // A unit orthographic view: clip = world for x and y, w = 1.
    camera.worldToClipMatrix.SetIdentity();
    LightFixture point;
    Matrix4x4f placed;
    placed.SetIdentity();
    placed.Get(0, 3) = 0.5f;
    UpdateLightTransformFromMatrix(*point.light, placed);
    point.light->range = 0.25f;
    Vector4f rects[2];
    // A starting value other than the expected 1 shows that the call overwrites the mask instead
    // of adding bits to it.
    uint32_t mask = 7;
    ComputeLightScreenRects(camera, *point.light, rects, mask);
    EXPECT_EQ(mask, 1u);
    // The light spans x 0.25 to 0.75 and y -0.25 to 0.25. Mapping -1..1 to 0..1 gives a corner at
    // (0.625, 0.375) and a size of 0.25 by 0.25, stored as x, y, width, height.
    EXPECT_NEAR(rects[0].x, (0.25f + 1.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR(rects[0].y, (-0.25f + 1.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR(rects[0].z, 0.25f, 1e-6f);
    EXPECT_NEAR(rects[0].w, 0.25f, 1e-6f);

    // Entirely beside the view: no rectangle.
    placed.Get(0, 3) = 5.0f;
    // The volume now spans x 4.75 to 5.25, past the view's edge at 1, so both the mask bit and the
    // rectangle's width become zero.
    UpdateLightTransformFromMatrix(*point.light, placed);
    ComputeLightScreenRects(camera, *point.light, rects, mask);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(rects[0].z, 0.0f);

    LightFixture sun;
    sun.light->type = kLightDirectional;
    ComputeLightScreenRects(camera, *sun.light, rects, mask);
    EXPECT_EQ(mask, 0u);
}
}

namespace
{
// A camera at the origin looking down +z, near 0.3, far 100, shadows to 50.
ShadowCullData ForwardCamera()
{
    ShadowCullData camera;
    camera.viewDirection = Vector3f(0, 0, 1);
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 100.0f;
    camera.shadowDistance = 50.0f;
    return camera;
}

TEST(LightCullingRules, ALocalLightsRecordCarriesItsBoundsPlaneCrossingsAndShadowDecision)
{
    const ShadowCullData camera = ForwardCamera();
    const Vector4f rects[2] = {Vector4f(0.1f, 0.2f, 0.3f, 0.4f), Vector4f(0, 0, 0, 0)};
    LightFixture point;
    point.light->shadows.type = 1;
    CulledLight near;
    SetupLocalActiveLight(*point.light, camera, true, Vector4f(0, 0, 1, 2), rects, false, true, 1.0f, near);
    // The record takes its own reference next to the fixture's. It is not given back when the
    // record goes out of scope, so the test releases it by hand for each record.
    EXPECT_EQ(point.light->refCount.load(), 2);
    EXPECT_EQ(near.bounds.m_Extent, Vector3f(2, 2, 2));
    // The sphere at depth 1 with radius 2 reaches from -1 to 3: it straddles the near plane at 0.3
    // and stays well short of the far plane at 100.
    EXPECT_TRUE(near.mayCrossNearPlane);
    EXPECT_FALSE(near.mayCrossFarPlane);
    EXPECT_TRUE(near.castsShadows);
    EXPECT_EQ(near.screenRects[0].z, 0.3f);
    ReleaseLightSharedSettings(near.light);

    // Beyond the shadow distance: lit, without shadows.
    CulledLight far;
    SetupLocalActiveLight(*point.light, camera, true, Vector4f(0, 0, 80, 2), rects, false, true, 1.0f, far);
    // The sphere covers depths 78 to 82, wholly past the shadow distance of 50, so shadows are
    // dropped although the light asks for them.
    EXPECT_FALSE(far.castsShadows);
    EXPECT_FALSE(far.mayCrossNearPlane);
    ReleaseLightSharedSettings(far.light);

    // A spot light whose nearest point lies beyond the far plane stays, not visible, unlit by shadows.
    LightFixture spot;
    spot.light->type = kLightSpot;
    spot.light->range = 5.0f;
    Matrix4x4f placed;
    placed.SetIdentity();
    placed.Get(2, 3) = 120.0f;
    UpdateLightTransformFromMatrix(*spot.light, placed);
    // Type and range have changed since the fixture computed the derived values, and the bounding
    // sphere is asked for next.
    UpdateLightDerivedValues(*spot.light, false);
    CulledLight beyond;
    SetupLocalActiveLight(*spot.light, camera, true, GetLightBoundingSphere(*spot.light), rects, false, true, 1.0f, beyond);
    EXPECT_FALSE(beyond.visibleOnScreen);
    // The rectangle passed in had width 0.3; the record clears it because the apex at depth 120
    // lies past the far plane at 100.
    EXPECT_EQ(beyond.screenRects[0].z, 0.0f);
    EXPECT_FALSE(beyond.castsShadows);
    EXPECT_TRUE(beyond.mayCrossFarPlane);
    ReleaseLightSharedSettings(beyond.light);
}
}
