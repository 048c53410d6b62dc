/*
 * Checks the constants that shaders receive for a camera, first as plain arithmetic and then as
 * device state. ComputeCameraConstants is fed hand-filled inputs and compared with worked numbers,
 * without a camera or a device. SetupCameraRender then takes a real camera and writes viewport,
 * matrices and builtin vectors to a recording device, whose call log and parameters are read back.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace orvan::test
{
namespace
{
// The tolerance is absolute. Near 200, neighbouring floats are about 1.5e-5 apart, so values such
// as -199 have to match exactly.
void ExpectVector(const Vector4f& v, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
    EXPECT_NEAR(v.w, w, 1e-5f) << what;
}
}

TEST(CameraConstants, VectorsPerDepthDirectionFlipAndProjectionKind)
{
    // zBuffer holds 1 - r, r, 1/f - 1/n and 1/n. For depth d, 1 / (z * d + w) then gives 1/2 = n
    // at d = 0 and 1/0.01 = f at d = 1. Reversed depth swaps the two ends, giving 199, 1, 1.99 and
    // 0.01. With f = 0 both inverses are 1, so the third value is 1 - 1 = 0.
    struct Case
    {
        const char* name;
        bool orthographic;
        bool reversed;
        bool flip;
        float nearPlane;
        float farPlane;
        Vector4f zBuffer;
        Vector4f projectionParams;
        float orthoFlag;
    };
    // n = 0.5, f = 100: r = 200, a = -199, b = -1.99, 1/n = 2.
    const Case cases[] = {
        {"perspective", false, false, false, 0.5f, 100.0f, Vector4f(-199.0f, 200.0f, -1.99f, 2.0f), Vector4f(1, 0.5f, 100, 0.01f), 0.0f},
        {"reversed", false, true, false, 0.5f, 100.0f, Vector4f(199.0f, 1.0f, 1.99f, 0.01f), Vector4f(1, 0.5f, 100, 0.01f), 0.0f},
        {"flipped ortho", true, false, true, 0.5f, 100.0f, Vector4f(-199.0f, 200.0f, -1.99f, 2.0f), Vector4f(-1, 0.5f, 100, 0.01f), 1.0f},
        // n = 0 takes 1/n as 1 (r = f); f = 0 gives 1/f as 1.
        {"zero near", false, false, false, 0.0f, 10.0f, Vector4f(-9.0f, 10.0f, -0.9f, 1.0f), Vector4f(1, 0, 10, 0.1f), 0.0f},
        {"zero far", false, false, false, 1.0f, 0.0f, Vector4f(1.0f, 0.0f, 0.0f, 1.0f), Vector4f(1, 1, 0, 1), 0.0f},
    };
    for (const Case& c : cases)
    {
        CameraConstantInputs in;
        in.view.SetTranslate(Vector3f(-1.0f, -2.0f, -3.0f));
        // The perspective matrix keeps planes 0.5 and 100 in all cases, because a plane at 0 would
        // leave it without an inverse. The vectors checked below take near and far from the input
        // fields instead.
        if (c.orthographic)
            in.projection.SetOrtho(-4, 4, -2, 2, c.nearPlane, c.farPlane);
        else
            in.projection.SetPerspective(60.0f, 2.0f, 0.5f, 100.0f);
        in.position = Vector3f(1, 2, 3);
        in.nearPlane = c.nearPlane;
        in.farPlane = c.farPlane;
        in.pixelWidth = 400;
        in.pixelHeight = 200;
        in.orthographicSize = 2;
        in.aspect = 2;
        in.flipsProjectionIntoTextures = c.flip;
        in.reversedDepth = c.reversed;
        const CameraConstants out = ComputeCameraConstants(in);
        ExpectVector(out.zBufferParams, c.zBuffer.x, c.zBuffer.y, c.zBuffer.z, c.zBuffer.w, c.name);
        ExpectVector(out.projectionParams, c.projectionParams.x, c.projectionParams.y, c.projectionParams.z, c.projectionParams.w, c.name);
        // Half width and half height: 2 * aspect 2 = 4, and 2. They are filled in for perspective
        // cases too; the last value tells the two kinds apart.
        ExpectVector(out.orthoParams, 4, 2, 0, c.orthoFlag, c.name);
        // The last two are 1 + 1/400 and 1 + 1/200.
        ExpectVector(out.screenParams, 400, 200, 1.0025f, 1.005f, c.name);
        ExpectVector(out.worldSpaceCameraPos, 1, 2, 3, 0, c.name);
    }
}

TEST(CameraConstants, CameraSpaceMatricesLookDownPositiveZ)
{
    CameraConstantInputs in;
    in.view.SetTranslate(Vector3f(0, 0, -5));
    in.projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    const CameraConstants out = ComputeCameraConstants(in);
    // The origin, at view z -5, lies at +5 once camera space looks down +z.
    const Vector3f ahead = out.worldToCamera.MultiplyPoint3(Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(ahead.z, 5.0f);
    // Going back through cameraToWorld must undo the flip of z as well as the translation.
    const Vector3f back = out.cameraToWorld.MultiplyPoint3(ahead);
    EXPECT_NEAR(back.z, 0.0f, 1e-5f);
    // The reflection matrix flips y in camera space.
    const Vector3f up = out.reflection.MultiplyPoint3(Vector3f(0, 1, 0));
    EXPECT_FLOAT_EQ(up.y, -1.0f);
    Matrix4x4f product = out.projection;
    product.MultiplyInPlace(out.inverseProjection);
    // Indices 0, 5, 10 and 15 are the diagonal, so the product has to be the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f);
}

TEST_F(CameraTest, SetupCameraRenderSetsViewportMatricesAndBuiltins)
{
    // The vectors below are looked up by name, so the names are set up first.
    InitBuiltinParamNames();
    Camera* camera = MakeCamera("cam", Vector3f(0, 0, -10));
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    RecordingGfxDevice device;
    ShaderPassContext context;
    // Switched on beforehand, so that the check after the call shows the setup turning it off.
    context.keywords.Enable(kCameraHDRTargetKeywordBit);
    device.ClearCalls();
    SetupCameraRender(*camera, context, kCameraRenderSetViewport, device);
    ASSERT_GE(device.CountOf("SetViewportRect"), 1u);
    // The quarter-offset, half-size viewport on 1000 x 500 gives x 250, y 125, width 500 and
    // height 250.
    EXPECT_EQ(device.CountOf("SetViewportRect(250,125,500,250)"), 1u);
    EXPECT_FALSE(context.keywords.IsEnabled(kCameraHDRTargetKeywordBit));

    int32_t index = -1;
    ASSERT_TRUE(FindBuiltinVector("_WorldSpaceCameraPos", &index));
    const Vector4f pos = device.GetBuiltinParams().vectors[index];
    EXPECT_NEAR(pos.z, -10.0f, 1e-4f);
    ASSERT_TRUE(FindBuiltinVector("_ScreenParams", &index));
    // The width of the camera's viewport, 500, not the screen's 1000.
    EXPECT_FLOAT_EQ(device.GetBuiltinParams().vectors[index].x, 500.0f);
    EXPECT_EQ(device.GetBuiltinParams().matrices[BuiltinShaderParams::kMatrixView].GetPosition().z, camera->GetWorldToCameraMatrix().GetPosition().z);

    // Without flag 4 the viewport is left alone.
    device.ClearCalls();
    SetupCameraRender(*camera, context, 0, device);
    EXPECT_EQ(device.CountOf("SetViewportRect"), 0u);
}
} // namespace orvan::test
