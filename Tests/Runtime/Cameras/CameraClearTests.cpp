/*
 * Checks three steps of a camera's clear: which targets the mask selects, whether and how the
 * background colour becomes linear, and which device calls ClearCamera issues. The first two are
 * functions of plain values; the last runs a real camera against a device that records its calls
 * as text.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraClear.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace orvan::test
{
TEST(CameraClearMask, PerClearTypeSkyboxAndColourOnly)
{
    struct Case
    {
        uint32_t type;
        bool hasSkybox;
        bool colorFirst;
        bool colourOnly;
        uint32_t mask;
    };
    // Bit 1 stands for colour and 6 for the rest. A skybox covers the colour itself, so type 1
    // gives 6, or 6 + 1 = 7 when colour goes first or there is no skybox. Colour only keeps just
    // bit 1: 7 becomes 1, and 6 becomes 0. Types 0 and 9 clear nothing.
    const Case cases[] = {
        {1, true, false, false, 6},
        {1, true, true, false, 7},
        {1, false, false, false, 7},
        {2, false, false, false, 7},
        {2, true, false, true, 1},
        {3, false, false, false, 6},
        {3, false, false, true, 0},
        {4, false, false, false, 0},
        {4, true, false, false, 0},
        {0, false, false, false, 0},
        {9, false, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CameraClearMaskFor(c.type, c.hasSkybox, c.colorFirst, c.colourOnly), c.mask) << "type " << c.type << " sky " << c.hasSkybox;
}

TEST(CameraClearColor, LinearConversionPerChannelAlphaKept)
{
    // The sRGB curve has a straight foot: 0.02 is divided by 12.92, while 0.5 takes the power
    // branch to about 0.214. Above 1 a plain 2.2 power applies, so 2 becomes about 4.59.
    const ColorRGBAf linear = CameraClearColorFor(ColorRGBAf(0.5f, 0.02f, 1.0f, 0.5f), true);
    EXPECT_NEAR(linear.r, 0.214f, 0.001f);
    EXPECT_NEAR(linear.g, 0.02f / 12.92f, 1e-6f);
    EXPECT_FLOAT_EQ(linear.b, 1.0f);
    EXPECT_FLOAT_EQ(linear.a, 0.5f);
    EXPECT_NEAR(CameraClearColorFor(ColorRGBAf(2.0f, 0, 0, 0), true).r, std::pow(2.0f, 2.2f), 1e-4f);
    EXPECT_FLOAT_EQ(CameraClearColorFor(ColorRGBAf(0.5f, 0, 0, 0), false).r, 0.5f);
}

TEST(CameraClearColor, ConversionDecisionPerDeviceType)
{
    // Metal and GLES 3 follow the colour space; the others follow the device's sRGB write.
    EXPECT_TRUE(CameraClearConvertsToLinear(ApiKindGLES3, true, false));
    EXPECT_FALSE(CameraClearConvertsToLinear(ApiKindGLES3, false, true));
    EXPECT_TRUE(CameraClearConvertsToLinear(ApiKindMetal, true, false));
    EXPECT_FALSE(CameraClearConvertsToLinear(ApiKindGLES2, true, false));
    EXPECT_TRUE(CameraClearConvertsToLinear(ApiKindGLES2, false, true));
    EXPECT_TRUE(CameraClearConvertsToLinear(ApiKindDesktopGL, false, true));
}

TEST_F(CameraTest, ClearCameraScissorsThePixelRectAndClearsDepthOne)
{
    Camera* camera = MakeCamera("cam");
    // The scissor expected below fits a 1000 by 500 target: 0.25 * 1000 = 250, 0.25 * 500 = 125,
    // and half of each side gives 500 and 250.
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    RecordingGfxDevice device;
    device.ClearCalls();
    ClearCamera(*camera, false, device);
    const std::vector<std::string> expected = {
        "EnableScissorRect(250,125,500,250)",
        "ClearTargets(7,0.25,0.5,0.75,1,1,0)",
        "DisableScissorTest()",
    };
    EXPECT_EQ(device.Calls(), expected);

    // Clear flags 4 touch nothing; without a skybox material type 1 clears colour as well.
    device.ClearCalls();
    camera->SetClearFlags(kCameraClearNothing);
    ClearCamera(*camera, false, device);
    EXPECT_TRUE(device.Calls().empty());
    camera->SetClearFlags(kCameraClearSkybox);
    ClearCamera(*camera, true, device);
    ASSERT_EQ(device.CountOf("ClearTargets"), 1u);
    // Entry 0 is the scissor call. The colour-only argument cuts the mask from 7 to 1.
    EXPECT_EQ(device.Calls()[1], "ClearTargets(1,0.25,0.5,0.75,1,1,0)");
}
} // namespace orvan::test
