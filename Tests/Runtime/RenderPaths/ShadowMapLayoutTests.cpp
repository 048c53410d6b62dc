/*
 * Checks the sizing of shadow maps, the split distances and atlas tiles of cascades, and the
 * matrices built for directional, spot and point lights, against values worked out by hand. The
 * inputs are plain structs filled in by each test, so the expected numbers follow from the
 * literals next to them. ShadowMapJobHeader carries both directions of the traffic: a test writes
 * the camera, light and split data into it, calls one setup function, and reads the cascades,
 * matrices or faces back from the same object. For directional lights, the cull data and split
 * distances must be in the header before the cascades are fitted, and DirectionalFixture does that
 * in its constructor.
 */
#include "Runtime/Cameras/CameraCullingParameters.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/RenderPaths/ShadowCascades.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"
#include "Runtime/RenderPaths/ShadowMapSize.h"
#include "Tests/Support/Cameras/TestCullingCamera.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
using orvan::test::TestCullingCamera;

// Holds device limits local to one test, so the rows of a table can vary them without changing the
// global caps. The defaults are roomy: a test that passes only the memory size is not held back by
// the target or cubemap limit.
struct CapsFixture
{
    GraphicsCaps caps;
    CapsFixture(float videoMemory = 1024.0f, int32_t maxTarget = 16384, int32_t maxCube = 16384)
    {
        caps.videoMemoryMB = videoMemory;
        caps.maxRenderTextureSize = maxTarget;
        caps.maxCubemapSize = maxCube;
    }
};

// Sets the pixel dimensions and leaves the rest of the cull data at its defaults, as the size
// calculation is exercised by varying only these two camera values.
ShadowCullData PixelCamera(int32_t width, int32_t height)
{
    ShadowCullData data;
    data.cameraPixelWidth = width;
    data.cameraPixelHeight = height;
    return data;
}

TEST(ShadowMapSize, PowerOfTwoAndResolutionShift)
{
    EXPECT_EQ(ShadowMapPowerOfTwo(3891), 4096);
    EXPECT_EQ(ShadowMapPowerOfTwo(4096), 4096);
    EXPECT_EQ(ShadowMapPowerOfTwo(1), 1);
    // Zero is lifted to 1, the smallest power of two, so the result stays usable as a size.
    EXPECT_EQ(ShadowMapPowerOfTwo(0), 1);
    // A negative first argument means "not set" and lets the second one decide; otherwise the
    // first one wins. The shift is 3 minus the chosen level: level 0 gives 3, level 3 gives 0, and
    // (1, 3) uses the 1 and gives 2.
    EXPECT_EQ(GetShadowResolutionShift(-1, 0), 3);
    EXPECT_EQ(GetShadowResolutionShift(-1, 3), 0);
    EXPECT_EQ(GetShadowResolutionShift(1, 3), 2);
}

TEST(ShadowMapSize, SizeByLightKindCameraAndMemory)
{
    struct Case
    {
        float videoMemory;
        int32_t maxTarget;
        int32_t lightType;
        int32_t pixelWidth;
        int32_t pixelHeight;
        // Fraction of the camera's pixels that the light covers on each axis: (0.25, 0.5) of 640 x
        // 480 is 160 x 240 pixels, and the point light in that row gets 256.
        Vector2f rect;
        // Halvings applied after the size has been capped. With 256 MB the 1920 wide camera is
        // capped at 2048 and a shift of 1 leaves 1024; shifting before the cap would turn 8192
        // into 4096 and still end at 2048.
        int32_t shift;
        // Zero means no custom size. A positive value replaces the size derived from camera,
        // rectangle and light kind: 3000 becomes 4096 for a spot, although the cap for that kind
        // is 2048 at this memory size.
        int32_t custom;
        int32_t expected;
    };
    const Case cases[] = {
        // 3.8 x 1024 = 3891 -> 4096, kept.
        {1024, 16384, kLightDirectional, 1024, 768, Vector2f(1, 1), 0, 0, 4096},
        // 3.8 x 1920 wants 8192 and gets the 4096 of the table.
        {1024, 16384, kLightDirectional, 1920, 1080, Vector2f(1, 1), 0, 0, 4096},
        {256, 16384, kLightDirectional, 1920, 1080, Vector2f(1, 1), 0, 0, 2048},
        {256, 16384, kLightDirectional, 1920, 1080, Vector2f(1, 1), 1, 0, 1024},
        // Low resolution: 3.8 x 320 = 1216 -> 2048 >> 3 = 256.
        {1024, 16384, kLightDirectional, 320, 240, Vector2f(1, 1), 3, 0, 256},
        // A spot covering a few pixels still gets 16 x 16.
        {1024, 16384, kLightSpot, 320, 240, Vector2f(0.01f, 0.01f), 3, 0, 16},
        {1024, 16384, kLightSpot, 640, 480, Vector2f(0.5f, 0.5f), 0, 0, 1024},
        {256, 16384, kLightSpot, 1920, 1080, Vector2f(1, 1), 0, 0, 1024},
        {256, 16384, kLightPoint, 1920, 1080, Vector2f(1, 1), 0, 0, 512},
        {1024, 16384, kLightPoint, 640, 480, Vector2f(0.25f, 0.5f), 0, 0, 256},
        {1024, 16384, kLightRectangle, 640, 480, Vector2f(1, 1), 0, 0, 128},
        // A custom resolution is rounded up and limited by the device only.
        {1024, 2048, kLightSpot, 640, 480, Vector2f(1, 1), 0, 3000, 2048},
        {1024, 16384, kLightSpot, 640, 480, Vector2f(1, 1), 0, 3000, 4096},
        // A huge one from data does not overflow into the lower clamp.
        {1024, 16384, kLightSpot, 640, 480, Vector2f(1, 1), 0, INT_MAX, 16384},
    };
    for (const Case& c : cases)
    {
        // The cubemap limit stays at its default of 16384, so it does not influence the point
        // light rows; it is tested separately below the loop.
        CapsFixture fixture(c.videoMemory, c.maxTarget);
        EXPECT_EQ(CalculateShadowMapSize(fixture.caps, PixelCamera(c.pixelWidth, c.pixelHeight), c.lightType, c.rect, c.shift, c.custom), c.expected)
            << "type " << c.lightType << " width " << c.pixelWidth << " custom " << c.custom;
    }
    // A cubemap limit of 256 binds the point light alone. The spot keeps its 2048, and the disc
    // gets the full 16384 of the device's render target limit.
    CapsFixture smallCube(1024, 16384, 256);
    EXPECT_EQ(GetMaxShadowMapSize(smallCube.caps, kLightPoint, 0, 0), 256);
    EXPECT_EQ(GetMaxShadowMapSize(smallCube.caps, kLightSpot, 0, 0), 2048);
    EXPECT_EQ(GetMaxShadowMapSize(smallCube.caps, kLightDisc, 0, 0), 16384);
}

TEST(ShadowMapSize, SplitsOfTwoAndFourCascades)
{
    ShadowSplitSettings settings;
    settings.cascades = 2;
    settings.cascade2Split = 0.25f;
    // Five entries because four cascades have five boundaries, the near distance included.
    float distances[5], fractions[5];
    ASSERT_EQ(ComputeShadowSplits(true, false, true, 0.3f, 50.0f, settings, distances, fractions), 2);
    // The first boundary is 0.3 + 0.25 x (50 - 0.3) = 12.725. Entries past the last cascade keep
    // growing by one percent, 50 x 1.01 = 50.5 and 50.5 x 1.01 = 51.005, so the unused slots hold
    // increasing distances beyond the shadowed range.
    const float expected[5] = {0.3f, 12.725f, 50.0f, 50.5f, 51.005f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(distances[i], expected[i], 1e-4f) << i;
    EXPECT_FLOAT_EQ(fractions[1], 0.25f);
    EXPECT_FLOAT_EQ(fractions[3], 1.01f);

    settings.cascades = 4;
    // The four-way fractions are the defaults of ShadowSplitSettings, since only the two-way split
    // was set. Over a range of 15 they put the boundaries at 2, 4 and 8, so the cascades are 1, 2,
    // 4 and 8 deep, each twice the one before.
    ASSERT_EQ(ComputeShadowSplits(true, false, true, 1.0f, 16.0f, settings, distances, fractions), 4);
    EXPECT_NEAR(distances[1], 2.0f, 1e-5f);
    EXPECT_NEAR(distances[2], 4.0f, 1e-5f);
    EXPECT_NEAR(distances[3], 8.0f, 1e-5f);
    EXPECT_FLOAT_EQ(distances[4], 16.0f);

    // An orthographic camera, a local light or cascades switched off: one cascade.
    EXPECT_EQ(ComputeShadowSplits(true, true, true, 0.3f, 50.0f, settings, distances, fractions), 1);
    // The settings still ask for four cascades here; the single one spans the whole range to 50,
    // and the next slot is again one percent further.
    EXPECT_FLOAT_EQ(distances[1], 50.0f);
    EXPECT_FLOAT_EQ(distances[2], 50.5f);
    EXPECT_EQ(ComputeShadowSplits(false, false, true, 0.3f, 50.0f, settings, distances, fractions), 1);
    EXPECT_EQ(ComputeShadowSplits(true, false, false, 0.3f, 50.0f, settings, distances, fractions), 1);
}

TEST(ShadowCascades, AtlasLayoutByCascadeCount)
{
    // Each row is cascade count, columns, rows. Counts other than 2 and 4, here 0, 3 and 5, fall
    // back to a single tile.
    const int32_t expected[][3] = {{1, 1, 1}, {2, 2, 1}, {3, 1, 1}, {4, 2, 2}, {0, 1, 1}, {5, 1, 1}};
    for (const auto& e : expected)
    {
        // Zero is not a valid result for either value, so a count that left an output unwritten
        // would fail the comparison.
        int32_t columns = 0, rows = 0;
        GetShadowCascadeAtlasLayout(e[0], columns, rows);
        EXPECT_EQ(columns, e[1]) << e[0];
        EXPECT_EQ(rows, e[2]) << e[0];
    }
}

// A directional light shining straight down on a camera at (0, 5, -10) looking down +z.
struct DirectionalFixture
{
    // Input and output of the fit; tests may change it between construction and Fit.
    ShadowMapJobHeader header;
    Matrix4x4f lightToWorld;

    // The order matters: the culling parameters are calculated first, then the cull data and
    // camera matrices are taken from them, and the splits are computed last with the same distance
    // of 40.
    explicit DirectionalFixture(int32_t projection, int32_t cascades = 2, float cameraX = 0.0f)
    {
        TestCullingCamera camera;
        camera.fieldOfView = 60.0f;
        camera.aspect = 1.0f;
        camera.nearClip = 0.3f;
        camera.farClip = 60.0f;
        camera.position = Vector3f(cameraX, 5, -10);
        CullingParameters parameters;
        // EXPECT is required here, since gtest's fatal ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(CalculateCameraCullingParameters(camera, parameters));
        // The shadow distance of 40 is shorter than the far clip of 60, so the shadowed range ends
        // before the camera's view does. The flag before it is set for the stable fit only.
        SetupShadowCullData(parameters, nullptr, nullptr, nullptr, false, projection == kShadowProjectionStableFit, 40.0f, header.cullData);
        header.cameraProjection = parameters.standardProjection;
        header.cameraToWorld = parameters.cameraToWorld;
        header.shadowProjection = projection;
        header.width = 1024;
        // Two cascades lie side by side, so 1024 x 512 gives square tiles of 512; the other counts
        // use a square map.
        header.height = cascades == 2 ? 512 : 1024;
        header.cascadeCount = cascades;
        header.nearPlaneOffset = 3.0f;
        header.lightDirection = Vector3f(0, -1, 0);
        header.receiverBounds = MinMaxBox(Vector3f(-50, -1, -10), Vector3f(50, 1, 60));
        ShadowSplitSettings split;
        split.cascades = cascades;
        split.cascade2Split = 0.25f;
        // With two cascades the boundary is 0.3 + 0.25 x 39.7 = 10.225 ahead of the camera, which
        // is what places the sample points of the tile test in different cascades.
        ComputeShadowSplits(true, false, true, 0.3f, 40.0f, split, header.splitDistances, header.splitFractions);
        lightToWorld.SetIdentity();
        lightToWorld.SetColumn(0, Vector4f(1, 0, 0, 0));
        lightToWorld.SetColumn(1, Vector4f(0, 0, 1, 0));
        // The light's forward axis, which has to agree with lightDirection above. It is the cross
        // product of the first two columns, so the matrix is a pure rotation.
        lightToWorld.SetColumn(2, Vector4f(0, -1, 0, 0));
        // Gives the matrices a known starting value; the empty caster test expects to find exactly
        // this one after the fit.
        for (Matrix4x4f& m : header.worldToShadow)
            m = NeverShadowedMatrix(false);
    }

    void Fit(const MinMaxBox& casters) { FitDirectionalShadowCascades(header, casters, lightToWorld); }
};

// Stands on the floor at y = 0 and reaches up to y = 4, the height the depth check uses as the top
// of a caster.
const MinMaxBox kSceneCasters(Vector3f(-20, 0, -5), Vector3f(20, 4, 40));

TEST(ShadowCascades, EmptyCasterBoxGivesTheUnitProjectionAndNoCascade)
{
    DirectionalFixture f(kShadowProjectionCloseFit);
    f.Fit(MinMaxBox::Empty());
    // Counts the cascades that were processed, not the usable ones: it is 2 even though both are
    // marked invalid.
    EXPECT_EQ(f.header.cascadesBuilt, 2);
    Matrix4x4f unit;
    unit.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_FALSE(f.header.cascades[k].valid);
        EXPECT_TRUE(CompareApproximately(f.header.cascades[k].projection, unit, 1e-6f));
        EXPECT_TRUE(CompareApproximately(f.header.worldToShadow[k], NeverShadowedMatrix(false), 0.0f));
    }
}

TEST(ShadowCascades, ShadowedRangeTooShortInvalidatesTheCascades)
{
    DirectionalFixture f(kShadowProjectionCloseFit);
    // Leaves a shadowed range of zero length. The caster box is a normal one, so the invalid flags
    // can only come from the range.
    f.header.cullData.shadowDistance = f.header.cullData.projectionNear;
    f.Fit(kSceneCasters);
    EXPECT_FALSE(f.header.cascades[0].valid);
    EXPECT_FALSE(f.header.cascades[1].valid);
}

TEST(ShadowCascades, TwoCascadeTilesMapTheirSlicesSideBySide)
{
    for (int32_t projection : {kShadowProjectionCloseFit, kShadowProjectionStableFit})
    {
        DirectionalFixture f(projection);
        f.Fit(kSceneCasters);
        ASSERT_TRUE(f.header.cascades[0].valid) << projection;
        ASSERT_TRUE(f.header.cascades[1].valid) << projection;
        EXPECT_EQ(f.header.tileWidth, 512);
        EXPECT_EQ(f.header.tileHeight, 512);
        // A floor point 9 ahead of the camera lands in the left tile, one 30 ahead in the right.
        const Vector4f nearPoint = f.header.worldToShadow[0].MultiplyVector4(Vector4f(0, 0, -1, 1));
        // The tile's offset and scale are already part of worldToShadow, so x is a coordinate in
        // the whole atlas: 0 to 0.5 is the left tile. No division by w is needed because the
        // projection is orthographic.
        EXPECT_GT(nearPoint.x, 0.0f);
        EXPECT_LT(nearPoint.x, 0.5f);
        EXPECT_GT(nearPoint.y, 0.0f);
        EXPECT_LT(nearPoint.y, 1.0f);
        const Vector4f farPoint = f.header.worldToShadow[1].MultiplyVector4(Vector4f(0, 0, 20, 1));
        EXPECT_GT(farPoint.x, 0.5f);
        EXPECT_LT(farPoint.x, 1.0f);
        // Depth grows along the light: the top of a caster is nearer than the floor under it.
        const Vector4f top = f.header.worldToShadow[0].MultiplyVector4(Vector4f(0, 4, -1, 1));
        EXPECT_LT(top.z, nearPoint.z);
        EXPECT_GT(top.z, 0.0f);
        EXPECT_LT(nearPoint.z, 1.0f);
        if (projection == kShadowProjectionStableFit)
        {
            EXPECT_GT(f.header.splitSpheres[0].w, 0.0f);
            // The w component stores the squared radius of the cascade's sphere, not the radius
            // itself.
            EXPECT_NEAR(f.header.splitSpheres[0].w, f.header.cascades[0].sphereRadius * f.header.cascades[0].sphereRadius, 1e-3f);
        }
    }
}

TEST(ShadowCascades, StableFitMovesInWholeTexels)
{
    DirectionalFixture still(kShadowProjectionStableFit, 1);
    still.Fit(kSceneCasters);
    ASSERT_TRUE(still.header.cascades[0].valid);
    // The texel size comes out of the first fit and is needed to build the second camera, so the
    // two fixtures cannot be fitted in the other order.
    const float texel = still.header.cascades[0].texelWidth;
    DirectionalFixture moved(kShadowProjectionStableFit, 1, texel * 0.3f);
    moved.Fit(kSceneCasters);
    ASSERT_TRUE(moved.header.cascades[0].valid);
    // Moving the camera must not change the extent of the fit, or the texel size would differ
    // between the two positions.
    EXPECT_TRUE(CompareApproximately(still.header.cascades[0].projection, moved.header.cascades[0].projection, 1e-5f));
    const float shift = moved.header.cascades[0].lightToWorld.GetPosition().x - still.header.cascades[0].lightToWorld.GetPosition().x;
    const float texels = shift / texel;
    // The light matrix may stay put or jump by whole texels. Following the camera directly would
    // give 0.3 here and miss the nearest whole number by far more than the tolerance.
    EXPECT_NEAR(texels, std::round(texels), 1e-2f);
}

TEST(ShadowCascades, NearPlaneOffsetPullsTheNearPlaneTowardsTheLight)
{
    DirectionalFixture f(kShadowProjectionCloseFit, 1);
    f.header.nearPlaneOffset = 0.0f;
    f.Fit(kSceneCasters);
    const float without = f.header.cascades[0].nearPlane;
    f.header.nearPlaneOffset = 3.0f;
    f.Fit(kSceneCasters);
    // An offset of 3 lowers the near plane distance by 30 in this setup. Both fits run on one
    // header, so nothing but the offset differs between them.
    EXPECT_NEAR(without - f.header.cascades[0].nearPlane, 30.0f, 1e-3f);
}

TEST(ShadowLightMatrices, SpotAxisProjectsToTheMapCentre)
{
    ShadowMapJobHeader header;
    header.lightRange = 10.0f;
    // Lies above the lower bound of 0.1 that applies at a range of 10, so it is kept as it is; the
    // point light test uses 0.05, which is raised.
    header.lightNearPlane = 0.2f;
    // A spot at (0, 4, 0) looking down: its forward axis is -y.
    Matrix4x4f lightToWorld;
    lightToWorld.SetIdentity();
    lightToWorld.SetColumn(0, Vector4f(1, 0, 0, 0));
    lightToWorld.SetColumn(1, Vector4f(0, 0, 1, 0));
    lightToWorld.SetColumn(2, Vector4f(0, -1, 0, 0));
    lightToWorld.SetColumn(3, Vector4f(0, 4, 0, 1));
    Matrix4x4f worldToLight;
    ASSERT_TRUE(lightToWorld.InvertFull(worldToLight));
    SetupSpotLightShadowMatrices(header, worldToLight, 1.0f);
    // The spot projection is a perspective one, so the map coordinates and depth appear only after
    // dividing by w.
    auto project = [&](const Vector3f& p) {
        const Vector4f v = header.worldToShadow[0].MultiplyVector4(Vector4f(p, 1.0f));
        return Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
    };
    // This point is on the axis 4 units ahead of the light, and the next one is 2 ahead, so it
    // must come out deeper.
    const Vector3f floor = project(Vector3f(0, 0, 0));
    EXPECT_NEAR(floor.x, 0.5f, 1e-5f);
    EXPECT_NEAR(floor.y, 0.5f, 1e-5f);
    const Vector3f cube = project(Vector3f(0, 2, 0));
    EXPECT_LT(cube.z, floor.z);
    EXPECT_GT(cube.z, 0.0f);
    // 45 degrees off the axis (cotangent 1) is the map's edge.
    EXPECT_NEAR(project(Vector3f(4, 0, 0)).x, 1.0f, 1e-4f);
    // Near plane: max(0.2, min(0.1, 0.1)).
    EXPECT_NEAR(header.spotProjection.Get(2, 3), 2.0f * 10.0f * 0.2f / (0.2f - 10.0f), 1e-5f);
}

TEST(ShadowLightMatrices, PointFacesLookAlongTheirAxes)
{
    ShadowMapJobHeader header;
    header.lightRange = 10.0f;
    header.lightNearPlane = 0.05f;
    // Away from the origin, so that a face view without the light's translation would fail.
    header.lightPosition = Vector3f(1, 2, 3);
    SetupPointLightShadowFaces(header);
    const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
    {
        EXPECT_EQ(header.faceDirections[f], directions[f]) << f;
        // Views look along -z: a point 5 units out along the face's axis has to arrive at (0, 0,
        // -5).
        const Vector3f p = header.faceViews[f].MultiplyPoint3(header.lightPosition + directions[f] * 5.0f);
        EXPECT_NEAR(p.x, 0.0f, 1e-5f) << f;
        EXPECT_NEAR(p.y, 0.0f, 1e-5f) << f;
        EXPECT_NEAR(p.z, -5.0f, 1e-5f) << f;
        // Near 0.1 (min(0.1, range x 0.01) beats 0.05), far 10.1.
        const Vector4f clip = header.faceProjections[f].MultiplyVector4(Vector4f(0, 0, -10.1f, 1));
        EXPECT_NEAR(clip.z / clip.w, 1.0f, 1e-4f);
        const Vector4f nearClip = header.faceProjections[f].MultiplyVector4(Vector4f(0, 0, -0.1f, 1));
        EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
    }
}
}
