/*
 * Checks how a camera's state becomes the record that culling reads: planes, matrices, layer
 * distances, clip distances and the separate frustum used for shadows. The fixture fills a test
 * camera with known values; its tests change a few of them, call CalculateCameraCullingParameters
 * and compare the record with values worked out by hand or with the same matrix helpers. Quality
 * and graphics settings reach the calculation through global manager slots, which tests fill and
 * TearDown empties. The last test stands apart and checks how a bit mask swaps pass states.
 */
#include "Runtime/Cameras/CameraCullingParameters.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Cameras/TestCullingCamera.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using orvan::test::TestCullingCamera;

// The distance gets ten times the tolerance of the normal: normals are unit length, while
// distances here reach about 103, where float rounding is coarser.
void ExpectCullingPlaneNear(const Plane& plane, const Plane& expected, const char* what, float epsilon = 1e-4f)
{
    EXPECT_NEAR(plane.normal.x, expected.normal.x, epsilon) << what;
    EXPECT_NEAR(plane.normal.y, expected.normal.y, epsilon) << what;
    EXPECT_NEAR(plane.normal.z, expected.normal.z, epsilon) << what;
    EXPECT_NEAR(plane.distance, expected.distance, epsilon * 10) << what;
}

bool SameCullingMatrix(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = 0.0f)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[i] - b[i]) > epsilon)
            return false;
    return true;
}

// A quaternion holds half the angle, hence 360 and not 180 in the conversion: 30 degrees gives a
// half angle of 0.2618 and the quaternion (0, 0.2588, 0, 0.9659).
Quaternionf CameraYawDegrees(float degrees)
{
    const float half = degrees * 3.14159265f / 360.0f;
    return Quaternionf(0, std::sin(half), 0, std::cos(half));
}

class CameraCullingParametersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        camera.position = Vector3f(1, 2, 3);
        camera.rotation = CameraYawDegrees(30.0f);
        camera.fieldOfView = 60.0f;
        camera.aspect = 1.5f;
        camera.nearClip = 0.3f;
        camera.farClip = 100.0f;
        camera.cullingMask = 0x5;
        camera.layerDistances[3] = 20.0f;
        camera.pixelRect = Rectf(10, 20, 300, 200);
        camera.velocity = Vector3f(0, 0, 4);
        camera.farPlaneWidth = 115.5f;
        // The same yaw as a direction: (0.5, 0, 0.866). Its dot product with the position (1, 2,
        // 3) is 0.5 + 2.598 = 3.098, the offset in the plane distances expected below. It has to
        // change together with camera.rotation.
        forward = Vector3f(std::sin(30.0f * 3.14159265f / 180.0f), 0, std::cos(30.0f * 3.14159265f / 180.0f));
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the global slots let go of
        // the settings while the members that created them are still alive.
        SetGlobalManager(kQualitySettingsIndex, nullptr);
        SetGlobalManager(kGraphicsSettingsIndex, nullptr);
    }
    // Returns void because ASSERT_NE needs it. A failed assertion leaves only this helper, so the
    // calling test goes on without the manager installed.
    void UseQualityShadowDistance(float distance)
    {
        QualitySettings* settings = qualities.Create();
        settings->Reset();
        ASSERT_NE(settings->GetCurrentSetting(), nullptr);
        settings->GetCurrentSetting()->shadowDistance = distance;
        SetGlobalManager(kQualitySettingsIndex, settings);
    }

    TestCullingCamera camera;
    Vector3f forward;
    CullingParameters parameters{};
    orvan::test::CreatedObjects<QualitySettings> qualities;
    orvan::test::CreatedObjects<GraphicsSettings> graphics;
    orvan::test::CreatedObjects<TestPlainObject> pipelines;
};

TEST_F(CameraCullingParametersTest, ACameraThatCannotRenderLeavesTheRecordUntouched)
{
    camera.canRender = false;
    // A filled pattern shows stray writes that zeros could hide, such as a field set to 0. The
    // copy is made bytewise, so padding takes part in the comparison and matches too.
    std::memset(static_cast<void*>(&parameters), 0xAB, sizeof(parameters));
    CullingParameters before;
    std::memcpy(static_cast<void*>(&before), &parameters, sizeof(parameters));
    EXPECT_FALSE(CalculateCameraCullingParameters(camera, parameters));
    EXPECT_EQ(std::memcmp(&before, &parameters, sizeof(parameters)), 0);
}

TEST_F(CameraCullingParametersTest, ASymmetricPerspectiveCameraFillsTheWholeRecord)
{
    UseQualityShadowDistance(40.0f);
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));

    const Vector3f p = camera.position;
    const float offset = Dot(forward, p);
    EXPECT_EQ(parameters.position, p);
    EXPECT_EQ(parameters.lodPosition, p);
    EXPECT_FALSE(parameters.isOrthographic);
    EXPECT_EQ(parameters.fieldOfView, 60.0f);
    EXPECT_EQ(parameters.cameraPixelHeight, 200);
    EXPECT_EQ(parameters.cullingPlaneCount, 6);
    EXPECT_EQ(parameters.cullingMask, 0x5u);
    EXPECT_EQ(parameters.sceneMask, uint64_t(1) << 63);
    EXPECT_EQ(parameters.cameraInstanceID, -1234);
    EXPECT_EQ(parameters.cameraSceneOnly, 0);
    EXPECT_EQ(parameters.projectionIsOblique, 0);
    EXPECT_TRUE(SameCullingMatrix(parameters.worldToClipMatrix, camera.GetCullingMatrix()));

    // Planes 0-3 from the culling matrix; near and far rebuilt along the view direction.
    Plane extracted[6];
    ExtractProjectionPlanes(camera.GetCullingMatrix(), extracted);
    const char* names[6] = {"left", "right", "bottom", "top", "near", "far"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(parameters.cullingPlanes[i].distance, extracted[i].distance) << names[i];
    // A point lies on a plane when the dot product of normal and point plus the distance is 0.
    // With the offset 3.098 the near distance is -3.398, and the far plane, which faces back, has
    // 103.098.
    ExpectCullingPlaneNear(parameters.cullingPlanes[kPlaneNear], Plane(forward, -offset - 0.3f), "near");
    ExpectCullingPlaneNear(parameters.cullingPlanes[kPlaneFar], Plane(-forward, offset + 100.0f), "far");
    for (int i = 4; i < 6; ++i)
        ExpectCullingPlaneNear(parameters.cullingPlanes[i], extracted[i], names[i], 2e-3f);

    // Planar layer culling: far-plane offset plus the layer's distance, or plus the far clip.
    EXPECT_EQ(parameters.layerCull, kLayerCullPlanar);
    // Layer 0 has no distance of its own and gets 3.098 + 100 = 103.098; layer 3 gets 3.098 + 20 =
    // 23.098. The camera's raw distances are carried separately, with 0 for unset.
    EXPECT_NEAR(parameters.layerFarCullDistances[0], offset + 100.0f, 1e-4f);
    EXPECT_NEAR(parameters.layerFarCullDistances[3], offset + 20.0f, 1e-4f);
    EXPECT_EQ(parameters.cameraLayerCullDistances[0], 0.0f);
    EXPECT_EQ(parameters.cameraLayerCullDistances[3], 20.0f);
    EXPECT_EQ(parameters.layerCullSpherical, 0);

    EXPECT_EQ(parameters.pixelRect[0], 10.0f);
    EXPECT_EQ(parameters.pixelRect[3], 200.0f);
    EXPECT_NEAR(parameters.viewDirection.x, forward.x, 1e-6f);
    EXPECT_NEAR(parameters.viewDirection.z, forward.z, 1e-6f);
    EXPECT_EQ(parameters.projectionNear, 0.3f);
    EXPECT_EQ(parameters.projectionFar, 100.0f);
    EXPECT_EQ(parameters.aspect, 1.5f);

    Matrix4x4f worldToClip = camera.GetProjectionMatrix();
    worldToClip.MultiplyInPlace(camera.GetWorldToCameraMatrix());
    EXPECT_TRUE(SameCullingMatrix(parameters.worldToClip, worldToClip));
    EXPECT_TRUE(SameCullingMatrix(parameters.cameraToWorld, camera.GetCameraToWorldMatrix(), 1e-5f));
    // Consistent: the shadow frustum is the camera's own.
    EXPECT_TRUE(SameCullingMatrix(parameters.shadowWorldToClip, parameters.worldToClip));
    Matrix4x4f standard;
    standard.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    EXPECT_TRUE(SameCullingMatrix(parameters.standardProjection, standard));
    const Vector3f euler = QuaternionToEuler(camera.rotation, RotationOrder::ZXY);
    EXPECT_EQ(parameters.eulerAngles, euler);
    EXPECT_EQ(parameters.velocity, Vector3f(0, 0, 4));
    EXPECT_EQ(parameters.farPlaneWidth, 115.5f);

    // The shadow planes differ from the culling planes only in the far plane, at the quality
    // level's shadow distance.
    for (int i = 0; i < 5; ++i)
        ExpectCullingPlaneNear(parameters.shadowCullingPlanes[i], parameters.cullingPlanes[i], names[i]);
    // The quality level's 40 is nearer than the far clip of 100, so the shadow far plane sits at
    // 3.098 + 40 = 43.098.
    ExpectCullingPlaneNear(parameters.shadowCullingPlanes[kPlaneFar], Plane(-forward, offset + 40.0f), "shadow far");
    EXPECT_NEAR(parameters.shadowFarPlaneOffset, offset, 1e-5f);
    EXPECT_EQ(std::memcmp(parameters.shadowCullingPlanes, parameters.shadowCullingPlanesCopy, sizeof(parameters.shadowCullingPlanes)), 0);
}

TEST_F(CameraCullingParametersTest, ACustomRenderPipelineKeepsTheShadowFarPlaneAtTheFarClip)
{
    UseQualityShadowDistance(40.0f);
    GraphicsSettings* settings = graphics.Create();
    SetGlobalManager(kGraphicsSettingsIndex, settings);
    // The pipeline only has to be a live object, so a plain test object will do. With the far clip
    // at 100 and the quality distance at 40, the expected plane tells which of them was used:
    // 103.098 or 43.098.
    settings->SetCustomRenderPipeline(pipelines.Create()->GetInstanceID());
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    ExpectCullingPlaneNear(parameters.shadowCullingPlanes[kPlaneFar], Plane(-forward, Dot(forward, camera.position) + 100.0f), "shadow far");

    // A pipeline reference that resolves to nothing counts as none.
    settings->SetCustomRenderPipeline(987654);
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    ExpectCullingPlaneNear(parameters.shadowCullingPlanes[kPlaneFar], Plane(-forward, Dot(forward, camera.position) + 40.0f), "shadow far");
}

TEST_F(CameraCullingParametersTest, AnObliqueProjectionTakesItsShadowFrustumFromTheStandardProjection)
{
    // A lens shift keeps every corner ray through the camera: still consistent.
    Matrix4x4f custom;
    custom.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    // Row 0, column 2 makes clip x depend on view depth, which shifts the frustum sideways while
    // its edges still meet at the camera. Everything else equals the camera's own projection.
    custom.Get(0, 2) = 0.4f;
    camera.projection = custom;
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    // An off-diagonal element: the camera's clip distances stand.
    EXPECT_EQ(parameters.projectionNear, 0.3f);
    EXPECT_EQ(parameters.projectionFar, 100.0f);
    EXPECT_TRUE(SameCullingMatrix(parameters.shadowWorldToClip, parameters.worldToClip));
    EXPECT_EQ(parameters.projectionIsOblique, 0);

    // An oblique near plane moves the near corners off the far corners' rays.
    custom.Get(0, 2) = 0.0f;
    // Row 2, column 1 makes clip depth depend on view y and so tilts the clip planes. The shift is
    // cleared first, which leaves the tilt as the sole cause of the oblique flag.
    custom.Get(2, 1) = 0.2f;
    camera.projection = custom;
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    EXPECT_EQ(parameters.projectionIsOblique, 1);
    Matrix4x4f expected;
    expected.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    expected.MultiplyInPlace(camera.GetWorldToCameraMatrix());
    EXPECT_TRUE(SameCullingMatrix(parameters.shadowWorldToClip, expected));
    EXPECT_FALSE(SameCullingMatrix(parameters.shadowWorldToClip, parameters.worldToClip));
    // clipToWorld follows the shadow frustum, not the custom projection: it is the inverse of the
    // standard matrix built above.
    Matrix4x4f inverse;
    ASSERT_TRUE(expected.InvertFull(inverse));
    EXPECT_TRUE(SameCullingMatrix(parameters.clipToWorld, inverse));

    // An orthographic frustum never scales from the camera position: its shadow frustum is the
    // standard one, which for its own projection is the same matrix.
    camera.projection.reset();
    camera.orthographic = true;
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    EXPECT_TRUE(SameCullingMatrix(parameters.shadowWorldToClip, parameters.worldToClip));
}

TEST_F(CameraCullingParametersTest, AScriptProjectionGivesNearAndFarFromItsPlanes)
{
    Matrix4x4f custom;
    // A field of view of 50 against the camera's 60 separates the sources: near and far are read
    // from the matrix, 0.5 and 50, while the standard projection keeps the camera's 60 degrees.
    custom.SetPerspective(50.0f, 1.5f, 0.5f, 50.0f);
    camera.projection = custom;
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    EXPECT_NEAR(parameters.projectionNear, 0.5f, 1e-5f);
    EXPECT_NEAR(parameters.projectionFar, 50.0f, 1e-3f);
    Matrix4x4f standard;
    standard.SetPerspective(60.0f, 1.5f, parameters.projectionNear, parameters.projectionFar);
    EXPECT_TRUE(SameCullingMatrix(parameters.standardProjection, standard));

    camera.orthographic = true;
    camera.orthographicSize = 4.0f;
    Matrix4x4f ortho;
    ortho.SetOrtho(-6, 6, -4, 4, 2.0f, 30.0f);
    camera.projection = ortho;
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    EXPECT_NEAR(parameters.projectionNear, 2.0f, 1e-5f);
    EXPECT_NEAR(parameters.projectionFar, 30.0f, 1e-4f);
    EXPECT_TRUE(parameters.isOrthographic);
    EXPECT_EQ(parameters.orthoSize, 4.0f);
}

TEST_F(CameraCullingParametersTest, SphericalLayerCullingScriptViewsAndSceneOverrides)
{
    camera.layerSpherical = true;
    camera.sceneMask = 0x30;
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    EXPECT_EQ(parameters.layerCull, kLayerCullSpherical);
    // Spherical culling measures from the camera position, so no plane offset is added: layer 3
    // keeps 20 and an unset layer stays 0.
    EXPECT_EQ(parameters.layerFarCullDistances[0], 0.0f);
    EXPECT_EQ(parameters.layerFarCullDistances[3], 20.0f);
    EXPECT_EQ(parameters.layerCullSpherical, 1);
    EXPECT_EQ(parameters.sceneMask, 0x30u);

    // A view set by script: the extracted planes stay, and the offset comes from the far plane.
    Matrix4x4f view = camera.GetWorldToCameraMatrix();
    // The matrix equals the one the camera already reports; merely being set selects the other
    // path, where the exact comparisons below hold because the near and far planes are not
    // rebuilt.
    camera.worldToCamera = view;
    camera.layerSpherical = false;
    ASSERT_TRUE(CalculateCameraCullingParameters(camera, parameters));
    Plane extracted[6];
    ExtractProjectionPlanes(camera.GetCullingMatrix(), extracted);
    EXPECT_EQ(parameters.cullingPlanes[kPlaneFar].distance, extracted[kPlaneFar].distance);
    EXPECT_EQ(parameters.cullingPlanes[kPlaneNear].distance, extracted[kPlaneNear].distance);
    // The offset is the far plane's distance less the far clip, 103.098 - 100 = 3.098, so layer 3
    // still lands near 23.098.
    EXPECT_NEAR(parameters.layerFarCullDistances[3], extracted[kPlaneFar].distance - 100.0f + 20.0f, 1e-3f);
}

TEST(PassStateOverrides, EachMaskBitReplacesItsStateAndOnlyStencilCarriesTheReference)
{
    DeviceBlendState blend[2];
    DeviceDepthState depth[2];
    DeviceRasterState raster[2];
    DeviceStencilState stencil[2];
    const PassStateOverrides overrides{&blend[1], &depth[1], &raster[1], &stencil[1], 9, 0};
    // Element 0 of each array is the original and element 1 the override, so addresses tell which
    // was chosen. The 32 masks cover each combination of the four used bits, with and without bit
    // 16, which must change nothing. Mask 10 = 2 + 8, for example, swaps raster and stencil and
    // sets the reference to 9.
    for (uint32_t mask = 0; mask < 32; ++mask)
    {
        PassStateOverrides withMask = overrides;
        withMask.mask = mask;
        PassStateSet states{&blend[0], &depth[0], &raster[0], &stencil[0]};
        int32_t stencilRef = 3;
        ApplyPassStateOverrides(withMask, states, stencilRef);
        EXPECT_EQ(states.blendState, &blend[(mask & 1) ? 1 : 0]) << mask;
        EXPECT_EQ(states.rasterState, &raster[(mask & 2) ? 1 : 0]) << mask;
        EXPECT_EQ(states.depthState, &depth[(mask & 4) ? 1 : 0]) << mask;
        EXPECT_EQ(states.stencilState, &stencil[(mask & 8) ? 1 : 0]) << mask;
        EXPECT_EQ(stencilRef, (mask & 8) ? 9 : 3) << mask;
    }
}
}
