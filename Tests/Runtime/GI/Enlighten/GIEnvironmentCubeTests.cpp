/*
 * Checks how the ambient settings become the float cube that GI takes as its environment. Trilight
 * and flat modes paint colours straight into the six faces, while a skybox material is rendered
 * face by face, read back and converted to linear by ConvertFaceToLinear. The cube is one float
 * array: face after face, each with its texels in rows and four floats a texel. The skybox tests
 * use a device that hands out a prepared colour, so they check the sequence of calls and the
 * conversion, not the rendered picture.
 */
#include "Runtime/GI/Enlighten/GIEnvironmentCube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/GI/Enlighten/GILightsFixture.h"
#include "Tests/Runtime/GI/Enlighten/GIRenderTargetScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
constexpr uint32_t kN = 2;

// Filled with -1, a value that no expected colour holds, so a texel that was never written shows
// up in the comparison. For an edge of 2 this is 2 x 2 x 6 x 4 = 96 floats.
std::vector<float> EmptyCube() { return std::vector<float>(kN * kN * 6 * 4, -1.0f); }

std::array<float, 4> CubeTexel(const std::vector<float>& cube, int face, int index = 0)
{
    // Face 3, index 2 is texel 3 x 4 + 2 = 14 and starts at float 56.
    const float* p = cube.data() + (size_t(face) * kN * kN + size_t(index)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

using GIEnvironmentCubeTest = GILightsTest;

TEST_F(GIEnvironmentCubeTest, TrilightPaintsEquatorSidesSkyUpAndGroundDown)
{
    render->m_AmbientMode = 1;
    render->m_AmbientSkyColor = ColorRGBAf(1, 0, 0, 1);
    render->m_AmbientEquatorColor = ColorRGBAf(0, 1, 0, 1);
    // The ground alpha of 0.5 must not reach the cube: the expected blue below has alpha 1.
    render->m_AmbientGroundColor = ColorRGBAf(0, 0, 1, 0.5f);
    std::vector<float> cube = EmptyCube();
    ASSERT_TRUE(ProcessSkyboxForGI(kN, cube.data()));
    const std::array<float, 4> green{0, 1, 0, 1}, red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // Faces 0, 1, 4 and 5 are the sides; 2 looks up and 3 looks down.
    for (int face : {0, 1, 4, 5})
        EXPECT_EQ(CubeTexel(cube, face, 3), green) << face;
    EXPECT_EQ(CubeTexel(cube, 2), red);
    EXPECT_EQ(CubeTexel(cube, 3, 2), blue);
}

TEST_F(GIEnvironmentCubeTest, FlatModesFillEveryTexelWithTheLinearSkyColour)
{
    // The colour is given in gamma space, so 0.5 comes out as about 0.214 linear. Alpha is not a
    // colour value and passes unchanged in these modes.
    render->m_AmbientSkyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f);
    // Flat mode, and skybox mode without a skybox material.
    for (int32_t mode : {3, 0})
    {
        render->m_AmbientMode = mode;
        std::vector<float> cube = EmptyCube();
        ASSERT_TRUE(ProcessSkyboxForGI(kN, cube.data()));
        for (int face = 0; face < 6; ++face)
            for (int i = 0; i < 4; ++i)
            {
                const std::array<float, 4> t = CubeTexel(cube, face, i);
                EXPECT_NEAR(t[0], 0.2140411f, 1e-6f);
                EXPECT_EQ(t[1], t[0]);
                EXPECT_EQ(t[2], t[0]);
                EXPECT_EQ(t[3], 0.25f);
            }
    }
    EXPECT_FALSE(ProcessSkyboxForGI(kN, nullptr));
}

TEST_F(GIEnvironmentCubeTest, FacesConvertFromBytesOrFloatsWithTheIntensityInTheRightSpace)
{
    std::vector<float> cube = EmptyCube();
    // 8-bit A R G B: 255 red, 0 green, 1 blue; gamma source, intensity 2: ToLinear(2 v).
    const uint8_t bytes[4] = {7, 255, 0, 1};
    ImageReference image;
    InitImageReference(image, 1, 1, 4, kTexFormatARGB32, const_cast<uint8_t*>(bytes));
    // Six faces of a single texel. Face 5 therefore starts at float 5 x 4 = 20, and the -1 left in
    // face 0 shows that only the named face was written.
    std::vector<float> one(6 * 4, -1.0f);
    // Red becomes 2 x 1 = 2, above the sRGB range, where the conversion is a plain power of 2.2.
    // Blue becomes 2 / 255 = 0.0078, low enough for the linear part of the curve, a division by
    // 12.92. The stored alpha of 7 is ignored and 1 is written.
    ConvertFaceToLinear({one.data(), 2.0f}, image, 5, true);
    EXPECT_NEAR(one[20], std::pow(2.0f, 2.2f), 1e-5f);
    EXPECT_NEAR(one[22], (2.0f / 255) / 12.92f, 1e-7f);
    EXPECT_EQ(one[23], 1.0f);
    EXPECT_EQ(one[0], -1.0f);
    // Float A R G B, linear source: the intensity applies in gamma space.
    const float floats[4] = {0.0f, 0.5f, 0.0031308f, 1.0f};
    InitImageReference(image, 1, 1, 16, kTexFormatARGBFloat, const_cast<float*>(floats));
    // The source is linear, so each value goes to gamma, is halved there and comes back: 1.0 gives
    // 0.5 in gamma and 0.214 in linear. Halving the linear value would give 0.5 instead.
    ConvertFaceToLinear({one.data(), 0.5f}, image, 0, false);
    EXPECT_NEAR(one[0], GammaToLinearSpace(0.5f * LinearToGammaSpace(0.5f)), 1e-6f);
    EXPECT_NEAR(one[1], GammaToLinearSpace(0.5f * 0.04044844f), 1e-6f);
    EXPECT_NEAR(one[2], 0.2140411f, 1e-6f);
    // Other formats are left alone.
    InitImageReference(image, 1, 1, 16, kTexFormatRGBAHalf, const_cast<float*>(floats));
    // The target is moved on by one texel to a place that still holds -1, since the call before
    // filled the first texel.
    ConvertFaceToLinear({one.data() + 4, 1.0f}, image, 0, false);
    EXPECT_EQ(one[4], -1.0f);
}

// A recording device whose read-backs hand out one prepared colour.
class ReadbackDevice : public orvan::test::RecordingGfxDevice
{
public:
    // Fills the requested area with argb in whichever of two layouts the caller's image has: 16
    // bytes a texel for floats, else 4 bytes. The requested source position is ignored.
    bool ReadPixelsIntoImage(ImageReference& image, int, int, int width, int height, int, int) override
    {
        ++readbacks;
        const bool floats = image.format == kTexFormatARGBFloat;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (floats)
                    for (int c = 0; c < 4; ++c)
                    {
                        const float value = argb[c] / 255.0f;
                        // Copied as bytes because the row is a byte pointer.
                        std::memcpy(image.Row(y) + x * 16 + c * 4, &value, 4);
                    }
                else
                    std::copy(argb, argb + 4, image.Row(y) + x * 4);
            }
        return true;
    }
    // Opaque red, in the order alpha, red, green, blue.
    uint8_t argb[4] = {255, 255, 0, 0};
    int readbacks = 0;
};

class GISkyboxFacesTest : public GIEnvironmentCubeTest
{
protected:
    void SetUp() override
    {
        GIEnvironmentCubeTest::SetUp();
        skybox = materials.Create();
        skybox->Reset();
        render->m_AmbientMode = 0;
        render->m_SkyboxMaterial = skybox->GetInstanceID();
        // An intensity of 1 keeps the read-back colour unscaled, so red must come out as exactly
        // 1.
        render->m_AmbientIntensity = 1.0f;
    }
    size_t Count(const std::string& call) const
    {
        const std::vector<std::string> calls = device.Calls();
        // Matches the start of the recorded text, so "ClearTargets(" counts every clear whatever
        // its arguments.
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(call, 0) == 0; }));
    }

    // Must be declared before targets, which is built from it: members are constructed in this
    // order and destroyed in reverse. The pool reference in turn needs targets to exist.
    ReadbackDevice device;
    GIRenderTargetScope targets{device};
    RenderBufferManager& pool = targets.pool;
    orvan::test::CreatedObjects<Material> materials;
    Material* skybox = nullptr;
};

TEST_F(GISkyboxFacesTest, SixFacesAreClearedReadBackAndConvertedAndTheDeviceIsLeftAsItWas)
{
    std::vector<float> cube = EmptyCube();
    ASSERT_TRUE(ProcessSkyboxForGI(kN, cube.data()));
    EXPECT_EQ(device.readbacks, 6);
    EXPECT_EQ(Count("ClearTargets("), 6u);
    EXPECT_EQ(Count("StartFrame()"), 1u);
    EXPECT_EQ(Count("FinishFrame()"), 1u);
    // Culling is inverted once for all the faces and must be back to normal at the end, or later
    // rendering would draw the wrong sides.
    EXPECT_FALSE(device.IsInvertCulling());
    EXPECT_EQ(Count("SetInvertCulling(true)"), 1u);
    EXPECT_EQ(GetActiveRenderTexture(), nullptr);
    // Every temporary render texture must have gone back to the pool.
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
    // The read-back red (gamma in this gamma project) comes out linear red in every face.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(CubeTexel(cube, face, 3), (std::array<float, 4>{1, 0, 0, 1})) << face;
}
}
