/*
 * Creates the engine's built-in textures on a recording device and checks their bytes, their
 * lookup by object name and by dimension, and the device entries that bind them. The fixture swaps
 * the global device and a few capabilities, then restores them after deleting the textures.
 * Capabilities have to be set before CreateBuiltinTextures runs, because they decide which
 * textures exist and in which format. Expected bytes are either written out or recomputed in the
 * test, and ids are compared with those of the textures found by name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace builtin_textures_tests
{
// The built-in texture of that object name (the name tables have a lookup of the same name).
Texture* BuiltinNamed(const char* name)
{
    // The function pointer type in the cast selects the overload by its exact signature: one
    // string in, a Texture pointer out.
    return static_cast<Texture* (*)(const char*)>(&FindBuiltinTexture)(name);
}

class BuiltinTexturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        saved3D = caps.has3DTextures;
        savedLookup = caps.lookupTextureFormat;
        savedShaderCaps = caps.shaderCaps;
        // A 16-bit lookup format gives the attenuation texture two bytes per texel, which the byte
        // checks below count on. The test without volume support overrides it before creating
        // anything.
        caps.lookupTextureFormat = kTexFormatR16;
        caps.shaderCaps &= ~(0x400u | 0x2000u);
    }
    void TearDown() override
    {
        // The textures are deleted while the device they were created on is still current. The
        // earlier device goes back last.
        ReleaseBuiltins();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has3DTextures = saved3D;
        caps.lookupTextureFormat = savedLookup;
        caps.shaderCaps = savedShaderCaps;
        SetGfxDeviceInstance(previous);
    }

    // Names with no texture are skipped, so this can run twice or after a partial creation.
    // Deletion goes by this list alone, so a new built-in needs its name added here. The reset
    // follows the deletions, since the lookup by name still has to work during the loop.
    static void ReleaseBuiltins()
    {
        for (const char* name : {"OrvanNormalMap", "OrvanWhite", "OrvanBlack", "OrvanRandomRotation", "OrvanRed", "OrvanGrey", "OrvanLinearGrey",
                                 "OrvanGrayscaleRamp", "OrvanHalo", "OrvanAttenuation", "OrvanBlackCube", "OrvanDefault2D", "OrvanDefault3D",
                                 "OrvanDefault2DArray", "OrvanDefaultCubeArray", "OrvanDefaultCube", "OrvanDitherMask2D", "OrvanDitherMask3D",
                                 "OrvanNHxRoughness"})
            if (Texture* texture = BuiltinNamed(name))
                DeleteObject(texture);
        ResetBuiltinTextures();
    }

    // Copies the first count bytes of the image at 0, 0. The cast is unchecked, so the texture
    // must be a non-null Texture2D, and count must not exceed the size of its image data.
    static std::vector<uint8_t> Bytes(Texture* texture, size_t count)
    {
        ImageReference image;
        EXPECT_TRUE(static_cast<Texture2D*>(texture)->GetWritableImage(image, 0, 0));
        const uint8_t* data = static_cast<const uint8_t*>(image.data);
        return std::vector<uint8_t>(data, data + count);
    }

    // The device is a fixture member, so it is destroyed only after TearDown has taken it out of
    // the global pointer.
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = nullptr;
    bool saved3D = false;
    TextureFormat savedLookup = kTexFormatNone;
    uint32_t savedShaderCaps = 0;
};

TEST_F(BuiltinTexturesTest, EveryTextureHoldsItsBytesAndThePropertiesBindThem)
{
    GetGraphicsCaps().has3DTextures = true;
    // The generator's first step from its fixed state.
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    // With x at 0, t is 0 as well, so this xorshift step reduces to w ^ (w >> 19), which gives
    // 0x714AC516. The values y and z play no part in the first step.
    const uint32_t t = x ^ (x << 11);
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    (void)y;
    (void)z;
    CreateBuiltinTextures();
    // The second call is deliberate: all the checks below have to hold after a repeated creation
    // too.
    CreateBuiltinTextures();

    ASSERT_NE(GetWhiteTexture(), nullptr);
    EXPECT_STREQ(GetWhiteTexture()->GetName(), "OrvanWhite");
    EXPECT_EQ(GetWhiteTexture()->GetHideFlags(), 125u);
    EXPECT_EQ(GetWhiteTexture()->GetStoredColorSpace(), 1);
    EXPECT_EQ(Bytes(GetWhiteTexture(), 8), std::vector<uint8_t>(8, 255));
    EXPECT_EQ(Bytes(GetBlackTexture(), 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(Bytes(BuiltinNamed("OrvanNormalMap"), 4), (std::vector<uint8_t>{127, 127, 255, 255}));
    EXPECT_EQ(Bytes(GetGreyTexture(), 4), std::vector<uint8_t>(4, 127));
    EXPECT_EQ(Bytes(BuiltinNamed("OrvanDefault2D"), 4), std::vector<uint8_t>(4, 128));

    // The low 23 bits are scaled to a fraction of a full turn. Here 0x4AC516 is about 0.584 of a
    // turn, or 3.67 radians, whose cosine of about -0.863 is mapped from -1..1 to 0..255 and
    // rounds to 17.
    const float angle = float(w & 0x7FFFFFu) * 1.1920930e-7f * 6.2831855f;
    const uint8_t cosine = uint8_t(std::clamp(std::cos(angle) * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
    EXPECT_EQ(Bytes(BuiltinNamed("OrvanRandomRotation"), 1)[0], cosine);

    const std::vector<uint8_t> ramp = Bytes(BuiltinNamed("OrvanGrayscaleRamp"), 256 * 4);
    // Each texel takes four bytes, so this is the fourth byte of texel 200, which equals the
    // texel's own index.
    EXPECT_EQ(ramp[200 * 4 + 3], 200);
    EXPECT_EQ(BuiltinNamed("OrvanGrayscaleRamp")->GetSettings().m_WrapU, 1);

    const std::vector<uint8_t> halo = Bytes(GetHaloTexture(), 64 * 64);
    EXPECT_EQ(halo[0], 0);
    // One byte per texel in a 64 by 64 image puts the centre at index 2080. The halo is full there
    // and zero in the corner.
    EXPECT_EQ(halo[32 * 64 + 32], 255);

    const std::vector<uint8_t> attenuation = Bytes(GetAttenuationTexture(), 2048);
    // Texels are 16-bit values with the low byte first, so 2048 bytes hold 1024 of them, running
    // from 65535 at the start to 0 at the end.
    EXPECT_EQ(attenuation[0] | (attenuation[1] << 8), 65535);
    EXPECT_EQ(attenuation[2046] | (attenuation[2047] << 8), 0);

    const std::vector<uint8_t> dither = Bytes(BuiltinNamed("OrvanDitherMask2D"), 256);
    // The mask is 16 slices of 16 bytes stored one after another, and this counts the bytes set to
    // 255 in one slice. The count is not simply the slice number: slice 8 has 9 set and slice 15
    // has all 16.
    auto setInSlice = [&](int slice) {
        int count = 0;
        for (int j = 0; j < 16; ++j)
            count += dither[slice * 16 + j] == 255 ? 1 : 0;
        return count;
    };
    EXPECT_EQ(setInSlice(0), 0);
    EXPECT_EQ(setInSlice(8), 9);
    EXPECT_EQ(setInSlice(15), 16);
    Texture3D* dither3D = static_cast<Texture3D*>(BuiltinNamed("OrvanDitherMask3D"));
    ASSERT_NE(dither3D, nullptr);
    // The volume version holds the same 256 bytes in the same slice order, so a single memory
    // comparison covers it.
    EXPECT_EQ(std::memcmp(dither3D->GetImageData(), dither.data(), 256), 0);
    EXPECT_EQ(dither3D->GetHideFlags(), 61u);

    EXPECT_EQ(GetDefaultTextureForDimension(1, false), BuiltinNamed("OrvanDefault2D"));
    // Dimension 4 selects the cube default, as 1 selects the 2D one. An unsupported dimension
    // yields id 0 rather than a substitute texture.
    EXPECT_EQ(GetDefaultTextureID(4), BuiltinNamed("OrvanDefaultCube")->GetTextureID());
    EXPECT_EQ(GetDefaultTextureID(5), 0u) << "no array support";
    const BuiltinShaderParams& params = device.GetBuiltinParams();
    // The first value of an entry is the texture id and the second its dimension, which is 3 for
    // the volume mask.
    EXPECT_EQ(params.texEnvs[0][0], GetWhiteTexture()->GetTextureID());
    EXPECT_EQ(params.texEnvs[9][0], BuiltinNamed("OrvanNormalMap")->GetTextureID());
    EXPECT_EQ(params.texEnvs[18][0], dither3D->GetTextureID());
    EXPECT_EQ(params.texEnvs[18][1], 3u);
    EXPECT_EQ(params.texEnvs[22][0], GetBlackCubeTextureID());
}

// A texture property without a texture, as a material's pass finds it: its default name's built-in
// texture through the bound properties, else the default of its dimension through the installed table.
TEST_F(BuiltinTexturesTest, EmptyTexturePropertiesFindTheBuiltinsTheirDefaultsName)
{
    PropertyNameRegistryScope registry;
    // Before creation no default table is installed, so even the 2D lookup gives 0.
    EXPECT_EQ(GetDefaultTextureIdForDimension(kTexDim2D), 0u);
    CreateBuiltinTextures();
    const BuiltinShaderParams* builtins = &device.GetBuiltinParams();
    const struct
    {
        const char* defaultName;
        Texture* expected;
    } cases[] = {
        {"white", GetWhiteTexture()},
        {"black", GetBlackTexture()},
        {"gray", GetGreyTexture()},
        {"bump", BuiltinNamed("OrvanNormalMap")},
    };
    // A default texture name reads the device's built-in entry of that name, where the parameter packing finds it.
    for (const auto& c : cases)
    {
        ASSERT_NE(c.expected, nullptr) << c.defaultName;
        const FastPropertyName name = MakePropertyName(c.defaultName);
        ASSERT_TRUE(name.IsBuiltinTexture()) << c.defaultName;
        // BuiltinPosition is used as an index only after IsBuiltinTexture has been asserted. The
        // raw entry is then read through TextureValueFields, so the two layouts have to stay in
        // step.
        const auto* entry = reinterpret_cast<const TextureValueFields*>(builtins->texEnvs[name.BuiltinPosition()]);
        EXPECT_EQ(entry->textureID, int32_t(c.expected->GetTextureID())) << c.defaultName;
        EXPECT_EQ(entry->dimension, kTexDim2D) << c.defaultName;
    }
    // No property at all: the dimension's default, for the property lookups and the pass application alike.
    EXPECT_EQ(GetDefaultTextureValue(kTexDimCUBE).textureID, int32_t(BuiltinNamed("OrvanDefaultCube")->GetTextureID()));
    // A property that accepts any dimension falls back to the 2D default.
    for (int dimension : {kTexDimAny, kTexDim2D})
        EXPECT_EQ(GetDefaultTextureIdForDimension(dimension), BuiltinNamed("OrvanDefault2D")->GetTextureID()) << dimension;
    EXPECT_EQ(GetDefaultTextureIdForDimension(kTexDimCUBE), BuiltinNamed("OrvanDefaultCube")->GetTextureID());
    EXPECT_EQ(GetDefaultTextureIdForDimension(kTexDim2DArray), 0u) << "no array support";
    // Released here, ahead of TearDown, to show that the installed table goes away with the
    // textures. The later release then finds nothing left to delete.
    ReleaseBuiltins();
    EXPECT_EQ(GetDefaultTextures(), nullptr);
}

TEST_F(BuiltinTexturesTest, WithoutVolumeSupportTheVolumeDefaultAndDitherMaskBindIdZero)
{
    GetGraphicsCaps().has3DTextures = false;
    GetGraphicsCaps().lookupTextureFormat = kTexFormatRGBA32;
    // The capture has to exist before creation, because the fallback message is logged during that
    // call.
    orvan::test::LogCapture log;
    CreateBuiltinTextures();
    EXPECT_NE(log.ConsoleText().find("TextureFormat 4 is not supported as attenuation texture, falling back to Alpha8"), std::string::npos);
    EXPECT_EQ(GetAttenuationTexture()->GetDataWidth(), 1024);
    // Alpha8 keeps the 1024 texels but stores one byte each, so the full value at the start is 255
    // instead of 65535.
    EXPECT_EQ(Bytes(GetAttenuationTexture(), 1)[0], 255);
    EXPECT_EQ(GetDefaultTextureID(3), 0u);
    EXPECT_EQ(BuiltinNamed("OrvanDitherMask3D"), nullptr);
    EXPECT_EQ(device.GetBuiltinParams().texEnvs[18][0], 0u);
}
}
