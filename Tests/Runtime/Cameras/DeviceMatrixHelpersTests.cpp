/*
 * Checks the helpers that work on a device's matrices: rounding rectangles to pixels, taking
 * frustum planes from a projection, saving and restoring matrices, and mapping points between
 * world and screen. The pure calculations are compared with values worked out by hand. The device
 * tests load matrices into a test device, call a helper, and read back the matrices, the viewport
 * or the clip plane vectors. Those vectors are derived from the projection and view, so the
 * restore tests check that they come back along with the matrices.
 */
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/ShaderTestDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The distance gets a wider tolerance than the normal, because it can be as large as 100 here,
// while the parts of a unit normal stay within 1.
void ExpectHelperPlane(const Plane& plane, const Plane& expected, const char* what)
{
    EXPECT_NEAR(plane.normal.x, expected.normal.x, 1e-5f) << what;
    EXPECT_NEAR(plane.normal.y, expected.normal.y, 1e-5f) << what;
    EXPECT_NEAR(plane.normal.z, expected.normal.z, 1e-5f) << what;
    EXPECT_NEAR(plane.distance, expected.distance, 1e-3f) << what;
}

// Compares exactly, since a saved matrix must come back unchanged and not merely close.
bool SameHelperMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void ExpectHelperPointNear(const Vector3f& v, const Vector3f& expected)
{
    EXPECT_NEAR(v.x, expected.x, 1e-4f);
    EXPECT_NEAR(v.y, expected.y, 1e-4f);
    EXPECT_NEAR(v.z, expected.z, 1e-4f);
}

// Near edges are floor(v + 0.5). Far edges are position plus size plus 0.5, truncated, and the
// size is the difference of the two. In the first case y gives floor(21.0) = 21 and the top 20.5 +
// 50.49 + 0.5 = 71.49 becomes 71, so the height is 50. In the fourth the far edge -2.5 becomes 0,
// so the width is 0 - (-5) = 5.
TEST(DeviceMatrixHelpers, RoundRectToPixelsRoundsLeftAndBottomAndTruncatesTheFarEdges)
{
    struct Case
    {
        Rectf rect;
        RectInt expected;
    } cases[] = {
        {{10.4f, 20.5f, 100.2f, 50.49f}, {10, 21, 101, 50}},  // right edge 111.1 truncates to 111
        {{-0.6f, 0.0f, 1.0f, 1.0f}, {-1, 0, 1, 1}},          // left floor(-0.1) = -1, right edge 0.9 -> 0
        {{-2.0f, -3.4f, 4.0f, 4.0f}, {-2, -3, 4, 4}},
        // A negative far edge is clamped to 0 before the conversion.
        {{-5.0f, -5.0f, 2.0f, 2.0f}, {-5, -5, 5, 5}},
        // Huge values stay within int32.
        {{1e20f, 0.0f, 1.0f, 1e20f}, {2147483647, 0, 0, 2147483647}},
    };
    for (const Case& c : cases)
    {
        const RectInt rect = RoundRectToPixels(c.rect);
        EXPECT_EQ(rect, c.expected) << c.rect.x << " " << c.rect.y << " " << c.rect.width << " " << c.rect.height << " -> " << rect.x
                                    << " " << rect.y << " " << rect.width << " " << rect.height;
    }
}

// The planes face inwards and are normalised, so a point is inside when n . p + d >= 0 for all
// six. For the near plane of the orthographic case, -z - 0.5 >= 0 means z <= -0.5.
TEST(DeviceMatrixHelpers, PlanesOfAnOrthographicAndAPerspectiveMatrix)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 2, -1, 1, 0.5f, 10);
    Plane planes[6];
    ExtractProjectionPlanes(ortho, planes);
    // The view looks down -z: near at z = -0.5, far at z = -10.
    const Plane expected[6] = {{1, 0, 0, 2}, {-1, 0, 0, 2}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, -0.5f}, {0, 0, 1, 10}};
    const char* names[6] = {"left", "right", "bottom", "top", "near", "far"};
    for (int i = 0; i < 6; ++i)
        ExpectHelperPlane(planes[i], expected[i], names[i]);

    Matrix4x4f perspective;
    perspective.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    ExtractProjectionPlanes(perspective, planes);
    // With 90 degrees and aspect 1 the side planes lean 45 degrees, so both parts of their normals
    // have size sqrt(0.5). They pass through the eye, which makes their distance 0.
    const float s = std::sqrt(0.5f);
    ExpectHelperPlane(planes[0], {s, 0, -s, 0}, "left");
    ExpectHelperPlane(planes[3], {0, -s, -s, 0}, "top");
    ExpectHelperPlane(planes[4], {0, 0, -1, -1}, "near");
    ExpectHelperPlane(planes[5], {0, 0, 1, 100}, "far");

    // On an ordinary matrix the robust variant must agree with the plain one.
    Plane robust[6];
    ExtractProjectionPlanesRobust(perspective, robust);
    for (int i = 0; i < 6; ++i)
        ExpectHelperPlane(robust[i], planes[i], names[i]);
}

TEST(DeviceMatrixHelpers, RobustFarPlaneSurvivesHugeTinyAndZeroRows)
{
    Matrix4x4f m;
    m.SetIdentity();
    // Row 3 - row 2 = (3e30, 0, 4e30, 5e30): the plain squares overflow.
    m.Get(2, 0) = -3e30f, m.Get(2, 2) = -4e30f, m.Get(2, 3) = -5e30f, m.Get(3, 3) = 0.0f;
    Plane planes[6];
    ExtractProjectionPlanesRobust(m, planes);
    // The normal's length is 5e30, but its square, 2.5e61, does not fit in a float. Scaling before
    // squaring gives 3/5, 0 and 4/5, and the distance 5e30 / 5e30 = 1.
    ExpectHelperPlane(planes[5], {0.6f, 0, 0.8f, 1.0f}, "huge");

    // Components at 1e-16 and below count as 0.
    m.SetZero();
    // Row 3 is zero, so the far plane is (1e-16, 1e-20, 0, 2). With no usable direction left, the
    // normal falls back to (0, 1, 0) and the distance stays 2 instead of being divided by almost
    // nothing.
    m.Get(2, 0) = -1e-16f, m.Get(2, 1) = -1e-20f, m.Get(2, 3) = -2.0f;
    ExtractProjectionPlanesRobust(m, planes);
    EXPECT_EQ(planes[5].normal, Vector3f(0, 1, 0));
    EXPECT_EQ(planes[5].distance, 2.0f);
    EXPECT_TRUE(std::isfinite(planes[5].distance));
}

class DeviceMatrixDeviceTest : public testing::Test
{
protected:
    void SetUp() override { InitBuiltinParamNames(); }
    // The six planes occupy consecutive builtin vectors from 90 on, in the order left, right,
    // bottom, top, near, far.
    Vector4f ClipPlane(int i) { return device.GetBuiltinParams().vectors[90 + i]; }

    orvan::test::ShaderTestDeviceScope scope{ApiKindGLES3};
    GfxDevice& device = scope.Device();
};

TEST_F(DeviceMatrixDeviceTest, TheClipPlaneVectorsAreNamedAndFollowTheMatrices)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(std::string(GetBuiltinVectorName(90 + i)), "orvan_CameraWorldClipPlanes" + std::to_string(i));
    Matrix4x4f projection, view;
    projection.SetOrtho(-4, 4, -2, 2, 1, 50);
    view.SetTranslate(Vector3f(0, 0, -3));
    device.LoadProjectionMatrix(projection);
    device.LoadViewMatrix(view);
    // Cleared after the matrices are loaded, so the 1 below can only come from the clip plane
    // update.
    device.GetBuiltinParams().changed = 0;
    UpdateCameraWorldClipPlanes(device);
    EXPECT_EQ(device.GetBuiltinParams().changed, 1);
    // Left plane x >= -4, far plane at z = -47 in the world (the view moves the world by -3).
    EXPECT_NEAR(ClipPlane(0).x, 1.0f, 1e-5f);
    EXPECT_NEAR(ClipPlane(0).w, 4.0f, 1e-5f);
    // The far plane in view space is z >= -50. View z is world z - 3, so in the world it is z >=
    // -47, or z + 47 >= 0.
    EXPECT_NEAR(ClipPlane(5).z, 1.0f, 1e-5f);
    EXPECT_NEAR(ClipPlane(5).w, 47.0f, 1e-3f);
}

TEST_F(DeviceMatrixDeviceTest, RestoringAfterAFullScreenPassGivesBackTheMatricesAndClipPlanes)
{
    Matrix4x4f projection, view, world;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    view.SetTranslate(Vector3f(1, 2, -5));
    world.SetTranslate(Vector3f(7, 0, 0));
    device.LoadProjectionMatrix(projection);
    device.LoadViewMatrix(view);
    device.LoadWorldMatrix(world);
    UpdateCameraWorldClipPlanes(device);
    Vector4f before[6];
    for (int i = 0; i < 6; ++i)
        before[i] = ClipPlane(i);

    DeviceMatricesState saved;
    SaveDeviceMatrices(saved, device);
    LoadUnitOrthoProjection(device, -1, 100);
    UpdateCameraWorldClipPlanes(device);
    // Confirms that the full-screen matrices really changed the planes. Without this the
    // comparison after the restore could pass trivially.
    EXPECT_NE(ClipPlane(0).w, before[0].w);
    Matrix4x4f unit;
    unit.SetOrtho(0, 1, 0, 1, -1, 100);
    EXPECT_TRUE(SameHelperMatrix(device.QueryProjectionMatrix(), unit));
    RestoreDeviceMatrices(saved);
    EXPECT_TRUE(SameHelperMatrix(device.QueryProjectionMatrix(), projection));
    EXPECT_TRUE(SameHelperMatrix(device.QueryViewMatrix(), view));
    EXPECT_TRUE(SameHelperMatrix(device.QueryWorldMatrix(), world));
    // No update is called after the restore, so the restore itself has to bring the clip planes
    // back.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ClipPlane(i), before[i]) << i;

    ViewProjectionState viewProjection;
    SaveViewProjection(viewProjection, device);
    // The rectangle spans x 10 to 40 and y 20 to 60. With false as the last argument the view
    // matrix stays as it was.
    LoadOrthoForRect(Rectf(10, 20, 30, 40), device, false);
    Matrix4x4f rect;
    rect.SetOrtho(10, 40, 20, 60, -1, 100);
    EXPECT_TRUE(SameHelperMatrix(device.QueryProjectionMatrix(), rect));
    EXPECT_TRUE(SameHelperMatrix(device.QueryViewMatrix(), view));
    RestoreViewProjection(viewProjection);
    EXPECT_TRUE(SameHelperMatrix(device.QueryProjectionMatrix(), projection));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ClipPlane(i), before[i]) << i;
}

TEST_F(DeviceMatrixDeviceTest, ViewportsFromRectanglesAndDisplays)
{
    SetViewportFromRect(Rectf(10.4f, 20.5f, 100.2f, 50.49f));
    EXPECT_EQ(device.QueryViewportRect(), (RectInt{10, 21, 101, 50}));

    {
        orvan::test::LogCapture log;
        // Without a size query the call logs an error and leaves the viewport from the previous
        // step in place.
        SetDisplayPixelSizeQuery(nullptr);
        LoadPixelMatrixForDisplay(0);
        EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"LoadPixelMatrixForDisplay: display 0 has no known size."}));
        EXPECT_EQ(device.QueryViewportRect(), (RectInt{10, 21, 101, 50}));
    }
    // Two displays of different sizes, so using the wrong index would show in the viewport. Any
    // index from 2 up reports failure.
    SetDisplayPixelSizeQuery([](int display, int& width, int& height) {
        width = display == 0 ? 320 : 1024;
        height = display == 0 ? 568 : 768;
        return display < 2;
    });
    LoadPixelMatrixForDisplay(1);
    EXPECT_EQ(device.QueryViewportRect(), (RectInt{0, 0, 1024, 768}));
    Matrix4x4f pixels, identity;
    pixels.SetOrtho(0, 1024, 0, 768, -1, 100);
    identity.SetIdentity();
    EXPECT_TRUE(SameHelperMatrix(device.QueryProjectionMatrix(), pixels));
    EXPECT_TRUE(SameHelperMatrix(device.QueryViewMatrix(), identity));
    // The query is not tied to the device of this test, so it is cleared to keep it from reaching
    // later tests.
    SetDisplayPixelSizeQuery(nullptr);
}

TEST(DeviceMatrixHelpers, ProjectAndUnprojectThroughACamera)
{
    // A camera at (0, 0, 10) looking down -z, 90 degrees, a 200 x 100 viewport at (20, 10).
    Matrix4x4f cameraToWorld, worldToCamera, projection, worldToClip, clipToWorld;
    cameraToWorld.SetTranslate(Vector3f(0, 0, 10));
    worldToCamera.SetTranslate(Vector3f(0, 0, -10));
    projection.SetPerspective(90.0f, 2.0f, 1.0f, 100.0f);
    worldToClip = projection;
    worldToClip.MultiplyInPlace(worldToCamera);
    ASSERT_TRUE(worldToClip.InvertFull(clipToWorld));
    const Rectf viewport(20, 10, 200, 100);

    Vector3f screen;
    // A point on the view axis lands in the middle of the viewport, at 20 + 100 and 10 + 50. The z
    // returned is the distance in front of the camera, 10 - 5 = 5.
    ASSERT_TRUE(ProjectWorldToScreen(Vector3f(0, 0, 5), cameraToWorld, worldToClip, viewport, screen));
    ExpectHelperPointNear(screen, Vector3f(120, 60, 5));
    // At depth 5 the view is 5 high and 10 wide on each side of the axis. So y = 5 reaches the top
    // edge, 50 pixels up, and x = 5 goes half way, also 50 pixels.
    ASSERT_TRUE(ProjectWorldToScreen(Vector3f(5, 5, 5), cameraToWorld, worldToClip, viewport, screen));
    ExpectHelperPointNear(screen, Vector3f(120 + 50, 60 + 50, 5));
    // Behind the camera: a negative distance.
    ASSERT_TRUE(ProjectWorldToScreen(Vector3f(0, 0, 12), cameraToWorld, worldToClip, viewport, screen));
    EXPECT_NEAR(screen.z, -2.0f, 1e-5f);
    // On the camera plane.
    EXPECT_FALSE(ProjectWorldToScreen(Vector3f(3, 1, 10), cameraToWorld, worldToClip, viewport, screen));
    EXPECT_EQ(screen, Vector3f(0, 0, 0));

    Vector3f world;
    ASSERT_TRUE(UnprojectScreenToWorld(Vector3f(170, 110, 5), cameraToWorld, clipToWorld, RectInt{20, 10, 200, 100}, world));
    ExpectHelperPointNear(world, Vector3f(5, 5, 5));

    // Orthographic: the point moves along the view axis to the depth.
    Matrix4x4f ortho, orthoClip, orthoClipToWorld;
    ortho.SetOrtho(-4, 4, -2, 2, 1, 50);
    orthoClip = ortho;
    orthoClip.MultiplyInPlace(worldToCamera);
    ASSERT_TRUE(orthoClip.InvertFull(orthoClipToWorld));
    // Pixel 70 is (70 - 20) / 200 = 0.25 across, which maps to x = -2 in -4 .. 4. Pixel 35 is 0.25
    // up, which maps to y = -1. Depth 3 from a camera at z = 10 gives z = 7.
    ASSERT_TRUE(UnprojectScreenToWorld(Vector3f(70, 35, 3), cameraToWorld, orthoClipToWorld, RectInt{20, 10, 200, 100}, world));
    ExpectHelperPointNear(world, Vector3f(-2, -1, 7));

    Matrix4x4f singular;
    singular.SetZero();
    EXPECT_FALSE(UnprojectScreenToWorld(Vector3f(70, 35, 3), cameraToWorld, singular, RectInt{20, 10, 200, 100}, world));
    EXPECT_EQ(world, Vector3f(0, 0, 0));
}
}

namespace
{
// Counts the save and restore calls, so a test can see whether a scope touched the stereo matrices
// at all.
class StereoCountingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void SaveStereoMatrices() override { ++saves; }
    void RestoreStereoMatrices() override { ++restores; }
    int saves = 0;
    int restores = 0;
};

TEST(DeviceMatrixHelpers, StereoScopesPushOnlyWhileStereoIsActive)
{
    StereoCountingDevice device;
    StereoMatricesScope scope;
    BeginStereoMatricesScope(scope, device);
    // Nothing was pushed, so ending the scope must not restore either.
    EndStereoMatricesScope(scope);
    EXPECT_EQ(device.saves + device.restores, 0);

    device.SwitchStereoMode(1);
    BeginStereoMatricesScope(scope, device);
    EXPECT_TRUE(scope.pushed);
    EXPECT_EQ(device.saves, 1);
    EndStereoMatricesScope(scope);
    // The first end uses up the push, so a second one does nothing and saves and restores stay
    // paired.
    EndStereoMatricesScope(scope);
    EXPECT_EQ(device.restores, 1);
}
}
