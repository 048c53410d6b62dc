/*
 * Checks how a Camera turns its viewport, lens and clip plane fields into pixel rects, projection
 * matrices, rays and raycast masks. The tests share the CameraTest fixture, whose `targets`
 * supplies the screen and texture sizes that the camera reads. Unless a test sets its own, the
 * expected numbers rest on a 1000 x 500 screen and a camera at z -10 looking along +z. Getters are
 * compared after a chain of setters on one camera, so moving a setter changes what the later
 * checks mean.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::CameraTest;

namespace
{
// Compares within a few float steps, not bit for bit. Indices run down the columns, so [8] and [9]
// are the x and y entries of the third column.
void ExpectMatrixEq(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "element " << i;
}

// The tolerance is absolute and applies per axis, so large screen coordinates need a wider one
// once a perspective divide is involved.
void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float epsilon = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
}
}

TEST_F(CameraTest, PixelRectIsClippedToTheScreenAndGivesTheAspect)
{
    Camera* camera = MakeCamera("Main");
    // The rect asks for pixels 500 to 1500 of a screen 1000 wide. What lies past 1000 is cut off,
    // which leaves 500 x 500 and an aspect of 1 instead of the screen's 2.
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 1.0f, 1.0f));
    const Rectf rect = camera->GetPixelRect();
    EXPECT_EQ(rect.x, 500.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.width, 500.0f);
    EXPECT_EQ(rect.height, 500.0f);
    EXPECT_EQ(camera->GetAspect(), 1.0f);
    EXPECT_EQ(camera->GetPixelWidth(), 500);

    // A zero-height target gives aspect 1.
    targets.screenHeight = 0;
    // The aspect is worked out again from a target without height, where a plain width / height
    // would divide by zero.
    camera->ResetAspect();
    EXPECT_EQ(camera->GetAspect(), 1.0f);
}

TEST_F(CameraTest, PixelRectOfATargetTextureUsesItsScaledSize)
{
    Camera* camera = MakeCamera("Main");
    targets.textures[77] = {640, 480};
    // Halving shrinks the pixel rect to 320 wide, while GetPixelWidth and GetPixelHeight keep
    // reporting the full 640 x 480. The aspect is the same for both sizes.
    targets.scaleHalves = true;
    camera->SetTargetTextureID(77);
    EXPECT_EQ(camera->GetPixelRect().width, 320.0f);
    EXPECT_EQ(camera->GetPixelWidth(), 640);
    EXPECT_EQ(camera->GetPixelHeight(), 480);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 640.0f / 480.0f);
}

TEST_F(CameraTest, ValidityOfViewportClipPlanesAndSizes)
{
    struct Case
    {
        Rectf viewport;
        bool orthographic;
        float size, nearPlane, farPlane;
        bool valid;
    };
    // A viewport counts while part of it overlaps the 0..1 square: x 0.999 with width 0.002 still
    // shows a sliver, but x 1.0, or x -1.0 with width 1, merely touches an edge. A perspective
    // camera needs near above 0 and far beyond near. An orthographic one may have a negative near
    // plane but needs a size other than 0.
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), false, 5, 0.3f, 1000, true},
        {Rectf(1.0f, 0, 1, 1), false, 5, 0.3f, 1000, false},
        {Rectf(0.999f, 0, 0.002f, 1), false, 5, 0.3f, 1000, true},
        {Rectf(-1.0f, 0, 1, 1), false, 5, 0.3f, 1000, false},
        {Rectf(0, 0, 0, 1), false, 5, 0.3f, 1000, false},
        {Rectf(0, 0, 1, 1), false, 5, 0.0f, 1000, false},
        {Rectf(0, 0, 1, 1), false, 5, 2.0f, 2.0f, false},
        {Rectf(0, 0, 1, 1), true, 0.0f, -1.0f, 10, false},
        {Rectf(0, 0, 1, 1), true, 1.0f, -1.0f, 10, true},
    };
    Camera* camera = MakeCamera("Main");
    // One camera serves all the cases, so each pass sets all five fields; a field left out would
    // keep the value of the case before.
    for (const Case& c : cases)
    {
        camera->SetNormalizedViewportRect(c.viewport);
        camera->SetOrthographic(c.orthographic);
        camera->SetOrthographicSize(c.size);
        camera->SetNear(c.nearPlane);
        camera->SetFar(c.farPlane);
        EXPECT_EQ(camera->IsValidToRender(), c.valid) << c.viewport.x << " " << c.viewport.width << " " << c.nearPlane;
    }
}

TEST_F(CameraTest, ProjectionFollowsTheFieldsUntilSetExplicitly)
{
    Camera* camera = MakeCamera("Main");
    const float aspect = camera->GetAspect();
    // Stops here if the screen is not 1000 x 500, since the matrices below are built from this
    // aspect.
    ASSERT_EQ(aspect, 2.0f);
    Matrix4x4f expected;
    expected.SetPerspective(60.0f, aspect, 0.3f, 1000.0f);
    ExpectMatrixEq(camera->GetProjectionMatrix(), expected);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    // The size is half the height: size 1 at aspect 2 spans -2..2 across and -1..1 up.
    expected.SetOrtho(-aspect, aspect, -1.0f, 1.0f, 0.3f, 1000.0f);
    ExpectMatrixEq(camera->GetProjectionMatrix(), expected);

    Matrix4x4f skewed;
    skewed.SetPerspective(40.0f, 1.5f, 1.0f, 50.0f);
    camera->SetOrthographic(false);
    camera->SetProjectionMatrix(skewed);
    // The new near plane is stored but leaves the explicit matrix alone; it shows up in the
    // projection after ResetProjectionMatrix below.
    camera->SetNear(7.0f);
    ExpectMatrixEq(camera->GetProjectionMatrix(), skewed);
    EXPECT_EQ(camera->GetProjectionMatrixMode(), kProjectionExplicit);
    // Near and far come back from the matrix itself.
    EXPECT_NEAR(camera->GetProjectionNear(), 1.0f, 1e-4f);
    // Far gets a looser tolerance than near, because recovering it from a perspective matrix
    // divides by a small difference, which magnifies rounding.
    EXPECT_NEAR(camera->GetProjectionFar(), 50.0f, 1e-2f);
    camera->ResetProjectionMatrix();
    expected.SetPerspective(60.0f, aspect, 7.0f, 1000.0f);
    ExpectMatrixEq(camera->GetProjectionMatrix(), expected);
}

TEST_F(CameraTest, RenderingPathFallsBackToForwardForObliqueProjections)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are reached by reference and outlive this test, so both values are saved here and
    // put back at the end. The checks in between are EXPECTs, which carry on after a failure, so
    // the restore is still reached.
    const bool savedDeferred = caps.supportsDeferred;
    const bool savedLegacy = caps.supportsLegacyDeferred;
    caps.supportsDeferred = true;
    caps.supportsLegacyDeferred = false;
    Camera* camera = MakeCamera("Main");
    camera->SetRenderingPath(3);
    EXPECT_EQ(camera->CalculateRenderingPath(), 3);
    // Path 2 depends on supportsLegacyDeferred, which is off, so the result drops to 1 although
    // supportsDeferred is on.
    camera->SetRenderingPath(2);
    EXPECT_EQ(camera->CalculateRenderingPath(), 1);
    camera->SetRenderingPath(3);
    Matrix4x4f oblique = camera->GetProjectionMatrix();
    // Element 2 is the third row of the first column. A value there makes clip depth vary with x,
    // which tilts the near plane; path 3 then gives way to 1 even though the caps still allow it.
    oblique[2] = 0.1f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_EQ(camera->CalculateRenderingPath(), 1);
    camera->SetRenderingPath(0);
    EXPECT_EQ(camera->CalculateRenderingPath(), 0);
    caps.supportsDeferred = savedDeferred;
    caps.supportsLegacyDeferred = savedLegacy;
}

TEST_F(CameraTest, FieldOfViewIsClampedAndPhysicalCamerasDeriveIt)
{
    Camera* camera = MakeCamera("Main");
    // Values outside the range are pulled to its ends, 1e-5 and 179, instead of being refused.
    camera->SetFieldOfView(0.0f);
    EXPECT_EQ(camera->GetFieldOfView(), 1e-5f);
    camera->SetFieldOfView(200.0f);
    EXPECT_EQ(camera->GetFieldOfView(), 179.0f);

    camera->SetAspect(16.0f / 9.0f);
    camera->SetGateFitMode(kGateFitHorizontal);
    camera->SetUsePhysicalProperties(true);
    camera->SetFocalLength(50.0f);
    // A horizontal fit keeps the sensor width of 36 and takes the height from the aspect: 36 /
    // (16/9) = 20.25, half of it 10.125, and atan(10.125 / 50) doubled is about 22.9 degrees.
    const float expectedFov = std::atan((36.0f / (16.0f / 9.0f)) / 2.0f / 50.0f) * 114.59156f;
    EXPECT_FLOAT_EQ(camera->GetPhysicalFieldOfView(), expectedFov);
    // GetFieldOfView ignores the gate fit and uses the sensor height of 24: atan(12 / 50) doubled
    // is about 27 degrees.
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), std::atan(12.0f / 50.0f) * 114.59156f);
    Matrix4x4f expected;
    expected.SetPerspective(expectedFov, 16.0f / 9.0f, 0.3f, 1000.0f);
    camera->SetLensShift(Vector2f(0.1f, 0.2f));
    // The ratio of sensor height to fitted height, 24 / 20.25 = 1.185. The vertical shift is a
    // fraction of the sensor height, so it is scaled by this ratio; the horizontal one needs no
    // scaling because the full width is kept.
    const float r = 24.0f * (16.0f / 9.0f) / 36.0f;
    expected[8] = 0.2f;
    expected[9] = 2.0f * 0.2f * r;
    ExpectMatrixEq(camera->GetProjectionMatrix(), expected);
    // The field of view set in physical mode moves the focal length.
    camera->SetFieldOfView(90.0f);
    // With half a sensor height of 12, 90 degrees gives 12 / tan(45) = 12.
    EXPECT_NEAR(camera->GetFocalLength(), 12.0f, 1e-4f);
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays)
{
    targets.screenWidth = 750;
    targets.screenHeight = 1334;
    Camera* camera = MakeCamera("Main");
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    // Screen z is the distance along the view direction, so the world origin lies at 10 for a
    // camera at z -10. With size 1, world y 1 reaches the top row, 1334.
    ExpectVectorNear(camera->WorldToScreenPoint(Vector3f(0, 0, 0)), Vector3f(375, 667, 10));
    ExpectVectorNear(camera->WorldToScreenPoint(Vector3f(0, 1, 0)), Vector3f(375, 1334, 10));
    ExpectVectorNear(camera->ScreenToWorldPoint(Vector3f(375, 667, 10)), Vector3f(0, 0, 0));
    // Depth 4 is measured from the camera, not from the near plane: -10 + 4 = -6.
    ExpectVectorNear(camera->ViewportToWorldPoint(Vector3f(0.5f, 1.0f, 4)), Vector3f(0, 1, -6));
    ExpectVectorNear(camera->WorldToViewportPoint(Vector3f(0, -1, 0)), Vector3f(0.5f, 0, 10));
    // Orthographic rays are parallel.
    const Ray a = camera->ScreenPointToRay(Vector2f(10, 20));
    const Ray b = camera->ScreenPointToRay(Vector2f(700, 1200));
    ExpectVectorNear(a.m_Direction, Vector3f(0, 0, 1));
    ExpectVectorNear(b.m_Direction, Vector3f(0, 0, 1));
    // Screen rays start on the near plane, 0.3 in front of the camera.
    EXPECT_NEAR(a.m_Origin.z, -10.0f + 0.3f, 1e-4f);

    camera->SetOrthographic(false);
    const Ray centre = camera->ScreenPointToRay(Vector2f(375, 667));
    ExpectVectorNear(centre.m_Direction, Vector3f(0, 0, 1));
    ExpectVectorNear(camera->ScreenToWorldPoint(Vector3f(375, 667, 10)), Vector3f(0, 0, 0), 1e-3f);
    ExpectVectorNear(camera->WorldToScreenPoint(Vector3f(0, 0, 5)), Vector3f(375, 667, 15), 1e-3f);
}

TEST_F(CameraTest, ConversionsOnAnEmptyScreenLogAndFallBack)
{
    targets.screenWidth = 0;
    targets.screenHeight = 0;
    Camera* camera = MakeCamera("Main");
    orvan::test::LogCapture log;
    // With no pixels to map from, the result is the zero vector and one error is logged.
    ExpectVectorNear(camera->ScreenToWorldPoint(Vector3f(1, 2, 3)), Vector3f(0, 0, 0));
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Screen position out of view frustum (screen pos 1.000000, 2.000000, 3.000000) (Camera rect 0 0 0 0)"});
    // The ray error needs some positive rect component.
    const Ray ray = camera->ScreenPointToRay(Vector2f(1, 2));
    // The fallback ray starts at the camera's own position, not on the near plane, and points
    // along its view direction.
    ExpectVectorNear(ray.m_Origin, Vector3f(0, 0, -10));
    ExpectVectorNear(ray.m_Direction, Vector3f(0, 0, 1));
    EXPECT_EQ(log.Messages().size(), 1u);
    // A width of 100 is enough to make the same failing conversion log, although the height is
    // still 0.
    targets.screenWidth = 100;
    camera->ScreenPointToRay(Vector2f(1, 2));
    EXPECT_EQ(log.Messages().back(), "Screen position out of view frustum (screen pos 1.000000, 2.000000) (Camera rect 0 0 100 0)");
}

namespace
{
uint32_t s_RaycastMask = 0;
int s_Raycasts = 0;
// Serves as both the 3D and the 2D handler. It keeps the mask it was given for the test to read
// and checks that the direction arrives with length 1, although the test passes lengths 2 and 3.
GameObject* RecordRaycast(const Ray& ray, float, uint32_t mask)
{
    ++s_Raycasts;
    s_RaycastMask = mask;
    EXPECT_NEAR(Magnitude(ray.m_Direction), 1.0f, 1e-6f);
    return nullptr;
}
}

TEST_F(CameraTest, RaycastsUseTheCameraMasksAndSkipDegenerateRays)
{
    Camera* camera = MakeCamera("Main");
    camera->SetCullingMask(0xFF);
    camera->SetEventMask(0x0F);
    s_Raycasts = 0;
    // No handler is installed yet, so the call returns null without reaching RecordRaycast.
    EXPECT_EQ(camera->RaycastTry(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 2)), 10.0f, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(s_Raycasts, 0);
    GetCameraServices().raycast3D = &RecordRaycast;
    GetCameraServices().raycast2D = &RecordRaycast;
    camera->RaycastTry(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 2)), 10.0f, 0xFFFFFFFFu);
    // The requested mask is cut by the culling mask 0xFF and the event mask 0x0F, and bit 2 (0x04)
    // is dropped as well: 0x0F without 0x04 is 0x0B.
    EXPECT_EQ(s_RaycastMask, 0x0Bu);
    camera->RaycastTry2D(Ray(Vector3f(0, 0, 0), Vector3f(3, 0, 0)), 10.0f, 0x3u);
    EXPECT_EQ(s_RaycastMask, 0x3u);
    EXPECT_EQ(s_Raycasts, 2);
    // A direction too short to normalize, or a distance close to 0, is turned away before the
    // handler, so the count stays at 2.
    camera->RaycastTry(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1e-6f)), 10.0f, 0xFFFFFFFFu);
    camera->RaycastTry(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 1e-8f, 0xFFFFFFFFu);
    EXPECT_EQ(s_Raycasts, 2);
}

TEST_F(CameraTest, PhysicalProjectionFitsTheGateByModeAndShape)
{
    // Names which sensor side the expected matrix keeps; with None the sensor's own aspect of 1.5
    // replaces the camera's.
    enum Fit
    {
        None,
        Vertical,
        Horizontal
    };
    struct Case
    {
        int32_t gateFit;
        float aspect;
        Fit fit;
    };
    // Sensor 36 x 24: aspect 2 makes the frame wider than the sensor (r > 1), aspect 1 narrower.
    const Case cases[] = {
        {kGateFitNone, 2.0f, None},
        {kGateFitVertical, 2.0f, Vertical},
        {kGateFitHorizontal, 1.0f, Horizontal},
        {kGateFitFill, 2.0f, Horizontal},
        {kGateFitFill, 1.0f, Vertical},
        {kGateFitOverscan, 2.0f, Vertical},
        {kGateFitOverscan, 1.0f, Horizontal},
        {kGateFitFill, 1.5f, None},
    };
    Camera* camera = MakeCamera("Main");
    // The comparison value is r = 24 * aspect / 36: 1.33 at aspect 2, 0.67 at aspect 1 and exactly
    // 1 at 1.5. Fill and overscan choose opposite sides for the same r.
    camera->SetUsePhysicalProperties(true);
    for (const Case& c : cases)
    {
        camera->SetGateFitMode(c.gateFit);
        camera->SetAspect(c.aspect);
        const float vertical = std::atan(12.0f / 50.0f) * 114.59156f;
        // Keeping the width of 36 gives a frame height of 36 / aspect: 18 at aspect 2, 36 at
        // aspect 1.
        const float horizontal = std::atan((36.0f / c.aspect) / 2.0f / 50.0f) * 114.59156f;
        Matrix4x4f expected;
        if (c.fit == Horizontal)
            expected.SetPerspective(horizontal, c.aspect, 0.3f, 1000.0f);
        else if (c.fit == Vertical)
            expected.SetPerspective(vertical, c.aspect, 0.3f, 1000.0f);
        else
            expected.SetPerspective(vertical, 1.5f, 0.3f, 1000.0f);
        const Matrix4x4f& actual = camera->GetProjectionMatrix();
        // Elements 0 and 5 are the x and y scales, the two entries that the field of view and
        // aspect determine.
        EXPECT_FLOAT_EQ(actual[0], expected[0]) << c.gateFit << " " << c.aspect;
        EXPECT_FLOAT_EQ(actual[5], expected[5]) << c.gateFit << " " << c.aspect;
    }
}

TEST_F(CameraTest, FrustumSizeAtADistanceByMode)
{
    Camera* camera = MakeCamera("Main");
    camera->SetAspect(2.0f);
    camera->SetFieldOfView(90.0f);
    // The height is 2 * 3 * tan(45) = 6, and aspect 2 makes the width 12.
    Vector2f size = camera->GetFrustumSize(3.0f);
    EXPECT_NEAR(size.y, 6.0f, 1e-4f);
    EXPECT_NEAR(size.x, 12.0f, 1e-4f);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.0f);
    // An orthographic frustum has the same size at any distance: 2 * 2 high, and twice that wide.
    size = camera->GetFrustumSize(3.0f);
    EXPECT_EQ(size, Vector2f(8.0f, 4.0f));
    // An explicit projection without skew: the field of view and aspect come from the matrix.
    camera->SetOrthographic(false);
    Matrix4x4f explicitProjection;
    explicitProjection.SetPerspective(90.0f, 0.5f, 1.0f, 100.0f);
    camera->SetProjectionMatrix(explicitProjection);
    size = camera->GetFrustumSize(3.0f);
    EXPECT_NEAR(size.y, 6.0f, 1e-4f);
    // The width tells the sources apart: the matrix's aspect of 0.5 gives 3, while the camera's
    // own 2 would give 12.
    EXPECT_NEAR(size.x, 3.0f, 1e-4f);
}

TEST_F(CameraTest, EnablingKeepsTheDeviceViewProjectionForMotionVectorsAndResetsTheVelocity)
{
    Camera* camera = MakeCamera("Main", Vector3f(1, 2, -10));
    const Matrix4x4f expected = camera->GetDeviceViewProjection();
    for (int i = 0; i < 16; ++i)
    {
        // Exact equality holds because both stored matrices must already equal the current one, so
        // a newly enabled camera shows no motion in its first frame.
        EXPECT_EQ(camera->GetPreviousViewProjection()[i], expected[i]) << i;
        EXPECT_EQ(camera->GetLastViewProjection()[i], expected[i]) << i;
    }
    EXPECT_EQ(camera->GetLastPosition(), Vector3f(1, 2, -10));
    EXPECT_EQ(camera->GetVelocity(), Vector3f(0, 0, 0));
    // The view matrix looks down -z from the camera's position.
    const Vector3f inView = camera->GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 0));
    EXPECT_NEAR(inView.z, -10.0f, 1e-5f);
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras().back(), camera->GetInstanceID());
    camera->SetEnabled(false);
    // Outside a render loop a disabled camera leaves the list at once. The empty check comes first
    // because back() must not be called on an empty list.
    EXPECT_TRUE(GetCameraRegistry().GetOnscreenCameras().empty() || GetCameraRegistry().GetOnscreenCameras().back() != camera->GetInstanceID());
}
