/*
 * Uploads textures through the device and checks what the host's Metal objects then hold: type,
 * format, mip levels, pixels, samplers and the ranges bound on an encoder. Textures go by id:
 * Upload fills a description from plain numbers and hands it to the load call for the dimension,
 * and TextureOf looks the result up through TexturesMetal::FindEntry. Ids given to Upload are
 * remembered so that TearDown can release them. Refused uploads are recognised by the text they
 * log, and binding behaviour by the lines in the host's command log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Host/Metal/SamplerState.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace host::metal;

class MetalTextureTest : public orvan::test::MetalDeviceTest
{
protected:
    // An id can be in the list twice, after a second upload, or already released by its test. The
    // base TearDown comes last because the loop needs the device.
    void TearDown() override
    {
        for (TextureID id : uploaded)
            device->ReleaseTexture(id);
        MetalDeviceTest::TearDown();
    }
    // dataSize is the size of the vector, so a test makes an upload too short by passing fewer
    // bytes. desc points into data, which is often a temporary of the caller's statement.
    // Dimensions without a branch of their own go to LoadTexture2D. The id is noted even when the
    // upload is refused.
    void Upload(TextureID id, int32_t textureFormat, bool sRGB, int32_t dimension, uint32_t width, uint32_t height, uint32_t depth,
                uint32_t mips, const std::vector<uint8_t>& data, uint64_t sliceSize = 0)
    {
        TextureUploadDesc desc;
        desc.dimension = static_cast<TextureDimension>(dimension);
        desc.data = data.data();
        desc.dataSize = data.size();
        desc.sliceSize = sliceSize;
        desc.width = width;
        desc.height = height;
        desc.depth = depth;
        desc.format = GetGraphicsFormatForTextureFormat(textureFormat, sRGB);
        desc.mipCount = mips;
        if (dimension == kTexDimCUBE)
            device->LoadTextureCube(id, desc);
        else if (dimension == kTexDim3D)
            device->LoadTexture3D(id, desc);
        else if (dimension == kTexDim2DArray)
            device->LoadTexture2DArray(id, desc);
        else if (dimension == kTexDimCubeArray)
            device->LoadTextureCubeArray(id, desc);
        else
            device->LoadTexture2D(id, desc);
        uploaded.push_back(id);
    }
    std::shared_ptr<Texture> TextureOf(TextureID id)
    {
        TextureEntryMetal* entry = TexturesMetal::FindEntry(id);
        return entry != nullptr ? entry->texture : nullptr;
    }
    // Bytes run 1, 8, 15 and so on, modulo 256. As 7 and 256 share no factor, a value comes back
    // only after 256 bytes, so data read from a wrong offset nearby shows up.
    static std::vector<uint8_t> Pattern(size_t count)
    {
        std::vector<uint8_t> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 1);
        return bytes;
    }

    std::vector<TextureID> uploaded;
};

TEST_F(MetalTextureTest, UploadsMakeTheTypeFormatLevelsAndSlicesTheirDataAsks)
{
    struct Case
    {
        const char* name;
        int32_t format;
        bool sRGB;
        int32_t dimension;
        uint32_t size;
        uint32_t depth;
        uint32_t mips;
        TextureType type;
        PixelFormat pixelFormat;
        // The levels the texture ends up with, which can be fewer than the mips uploaded.
        uint32_t levels;
        uint32_t arrayLength;
    };
    // The 128-pixel PVRTC rows pass all 8 levels down to 1 x 1. In 2D the texture stops at level
    // 4, which is 8 wide; the cube stops one earlier, at level 3, which is 16 wide.
    const Case cases[] = {
        {"RGBA32, one level", 4, false, kTexDim2D, 8, 1, 1, kTextureType2D, kPixelFormatRGBA8Unorm, 1, 1},
        {"RGBA32 sRGB with mips", 4, true, kTexDim2D, 8, 1, 4, kTextureType2D, kPixelFormatRGBA8Unorm_sRGB, 4, 1},
        {"RGB24 becomes RGBA", 3, false, kTexDim2D, 8, 1, 1, kTextureType2D, kPixelFormatRGBA8Unorm, 1, 1},
        {"ARGB4444 becomes ABGR4", 2, false, kTexDim2D, 8, 1, 1, kTextureType2D, kPixelFormatABGR4Unorm, 1, 1},
        {"PVRTC 4-bit cube keeps 4 of 8", 33, false, kTexDimCUBE, 128, 1, 8, kTextureTypeCube, kPixelFormatPVRTC_RGBA_4BPP, 4, 1},
        {"PVRTC 4-bit 2D keeps 5 of 8", 33, false, kTexDim2D, 128, 1, 8, kTextureType2D, kPixelFormatPVRTC_RGBA_4BPP, 5, 1},
        {"3D R16", 9, false, kTexDim3D, 8, 4, 3, kTextureType3D, kPixelFormatR16Unorm, 3, 1},
        {"array of 3", 4, false, kTexDim2DArray, 4, 3, 1, kTextureType2DArray, kPixelFormatRGBA8Unorm, 1, 3},
    };
    TextureID id = 40;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ++id;
        // Bytes of one slice with its whole mip chain. RGBA32 at 8 x 8 with 4 levels gives 256 +
        // 64 + 16 + 4 = 340. In 3D the depth halves too: R16 at 8 x 8 x 4 with 3 levels gives 128
        // x 4 + 32 x 2 + 8 x 1 = 584.
        uint64_t slice = 0;
        for (uint32_t m = 0; m < test.mips; ++m)
        {
            const uint32_t side = std::max(1u, test.size >> m);
            slice += ComputeImageByteSize(static_cast<int32_t>(side), static_cast<int32_t>(side), test.format) *
                     (test.dimension == kTexDim3D ? std::max(1u, test.depth >> m) : 1);
        }
        // A volume counts as one slice, as its depth is already in slice; the array of 3 uploads 3
        // x 64 = 192 bytes.
        const uint32_t slices = test.dimension == kTexDimCUBE ? 6 : test.dimension == kTexDim2DArray ? test.depth : 1;
        Upload(id, test.format, test.sRGB, test.dimension, test.size, test.size, test.depth, test.mips,
               Pattern(static_cast<size_t>(slice * slices)), slice);
        const std::shared_ptr<Texture> texture = TextureOf(id);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Type(), test.type);
        EXPECT_EQ(texture->Format(), test.pixelFormat);
        EXPECT_EQ(texture->MipmapLevelCount(), test.levels);
        // Metal counts cubes here, not faces, so a single cube has length 1.
        EXPECT_EQ(texture->ArrayLength(), test.arrayLength);
        EXPECT_EQ(texture->Depth(), test.dimension == kTexDim3D ? test.depth : 1u);
        EXPECT_EQ(texture->Descriptor().usage, kTextureUsageShaderRead | kTextureUsageRenderTarget | kTextureUsagePixelFormatView);
    }
    EXPECT_TRUE(host->ValidationErrors().empty());
}

TEST_F(MetalTextureTest, UploadedPixelsReadBackIncludingConvertedOnesAndEveryLayerOfA3DLevel)
{
    const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // Three bytes a pixel go in and four come out: the 12 bytes turn into 16, with 255 as the
    // added alpha.
    Upload(1, 3, false, kTexDim2D, 2, 2, 1, 1, rgb);
    std::vector<uint8_t> rgba(16);
    ASSERT_TRUE(TextureOf(1)->GetBytes(rgba.data(), 8, 0, Region{0, 0, 0, 2, 2, 1}, 0, 0));
    EXPECT_EQ(rgba, (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255}));

    // 4x4x4 R8 with 3 levels: 64 + 8 + 1 bytes, level 1 holds two layers of 2x2.
    const std::vector<uint8_t> volume = Pattern(64 + 8 + 1);
    Upload(2, 63, false, kTexDim3D, 4, 4, 4, 3, volume);
    std::vector<uint8_t> level1(8);
    // A region two deep with 2 bytes per row and 4 per layer reads both layers at once; they
    // follow the 64 bytes of level 0.
    ASSERT_TRUE(TextureOf(2)->GetBytes(level1.data(), 2, 4, Region{0, 0, 0, 2, 2, 2}, 1, 0));
    EXPECT_EQ(level1, std::vector<uint8_t>(volume.begin() + 64, volume.begin() + 72));
    uint8_t last = 0;
    ASSERT_TRUE(TextureOf(2)->GetBytes(&last, 1, 1, Region{0, 0, 0, 1, 1, 1}, 2, 0));
    EXPECT_EQ(last, volume.back());
}

TEST_F(MetalTextureTest, ShortDataIsRefusedAndTheIdLosesItsTexture)
{
    Upload(5, 4, false, kTexDim2D, 4, 4, 1, 1, Pattern(64));
    ASSERT_TRUE(TextureOf(5));
    orvan::test::LogCapture log;
    // Three levels take 64 + 16 + 4 = 84 bytes, so 80 lack just the last one. That is enough to
    // refuse the upload, and the texture from the first one is not kept.
    Upload(5, 4, false, kTexDim2D, 4, 4, 1, 3, Pattern(64 + 16));
    EXPECT_NE(log.ConsoleText().find("too short"), std::string::npos);
    EXPECT_FALSE(TextureOf(5));
    log.Clear();
    // A zero-sized upload keeps what the id had.
    Upload(6, 4, false, kTexDim2D, 2, 2, 1, 1, Pattern(16));
    const std::shared_ptr<Texture> kept = TextureOf(6);
    Upload(6, 4, false, kTexDim2D, 0, 2, 1, 1, Pattern(16));
    EXPECT_EQ(TextureOf(6), kept);
}

TEST_F(MetalTextureTest, CubeArraysTakeSixFacesPerCubeOneSliceSizeApart)
{
    // Two 4x4 RGBA32 cubes (format 4) with two levels: each face's chain is 64 + 16 bytes, faces 96 apart.
    const std::vector<uint8_t> data = Pattern(96 * 11 + 80);
    // Height is passed as 0 and comes out as the width. The depth of 2 counts cubes, so there are
    // 12 faces, and the data may end right after the last face's 80 bytes, without the 16 that
    // separate faces.
    Upload(40, 4, false, kTexDimCubeArray, 4, 0, 2, 2, data, 96);
    const std::shared_ptr<Texture> cubes = TextureOf(40);
    ASSERT_TRUE(cubes);
    EXPECT_EQ(cubes->Type(), kTextureTypeCubeArray);
    EXPECT_EQ(cubes->Height(), 4u) << "faces are square";
    EXPECT_EQ(cubes->ArrayLength(), 2u);
    EXPECT_EQ(cubes->MipmapLevelCount(), 2u);
    // Slices are numbered through all cubes: 7 is the second face of the second cube, 11 the last
    // face. For 7, level 1 starts at byte 7 x 96 + 64 = 736.
    for (const uint32_t face : {0u, 7u, 11u})
    {
        std::vector<uint8_t> level1(16);
        ASSERT_TRUE(cubes->GetBytes(level1.data(), 8, 0, Region{0, 0, 0, 2, 2, 1}, 1, face));
        EXPECT_EQ(level1, std::vector<uint8_t>(data.begin() + face * 96 + 64, data.begin() + face * 96 + 80)) << face;
    }
    orvan::test::LogCapture log;
    Upload(41, 4, false, kTexDimCubeArray, 4, 0, 2, 2, Pattern(96 * 11 + 79), 96);
    EXPECT_NE(log.ConsoleText().find("too short"), std::string::npos);
    EXPECT_FALSE(TextureOf(41));
}

TEST_F(MetalTextureTest, AKernelWritingALevelIsBoundAViewOfThatLevel)
{
    TextureDescriptor descriptor = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 16, 16);
    descriptor.textureType = kTextureType2DArray;
    descriptor.arrayLength = 2;
    descriptor.mipmapLevelCount = 3;
    descriptor.usage = kTextureUsageShaderRead | kTextureUsageShaderWrite;
    const std::shared_ptr<Texture> writable = host->NewTexture(descriptor);
    descriptor.usage = kTextureUsageShaderRead;
    const std::shared_ptr<Texture> readOnly = host->NewTexture(descriptor);
    TexturesMetal& textures = device->GetTextures();
    textures.SetTextureEntryTexture(50, writable);
    textures.SetTextureEntryTexture(51, readOnly);
    // These ids did not pass through Upload, so they are added for TearDown to release.
    uploaded.insert(uploaded.end(), {50, 51});

    // Level 2 of 16 x 16 is 4 x 4, the size the view must have.
    textures.SetTexture(0, 1, -1, 50, 2);
    const std::shared_ptr<Texture> view = textures.BoundTexture(0, 1);
    ASSERT_TRUE(view && view->IsView());
    EXPECT_EQ(view->Width(), 4u);
    EXPECT_EQ(view->Type(), kTextureType2DArray);
    EXPECT_EQ(view->ArrayLength(), 2u) << "every slice of the level";
    const uint32_t texel = 0x0A0B0C0D;
    // Level 0 of the view is level 2 of the texture, while slices keep their numbers. Writing the
    // last texel of slice 1 through the view and reading it from the texture proves they share
    // memory.
    ASSERT_TRUE(view->ReplaceRegion(Region{3, 3, 0, 1, 1, 1}, 0, 1, &texel, 4, 4));
    uint32_t read = 0;
    ASSERT_TRUE(writable->GetBytes(&read, 4, 4, Region{3, 3, 0, 1, 1, 1}, 2, 1));
    EXPECT_EQ(read, texel);
    // Without the write usage, or without a level, the texture itself is bound.
    textures.SetTexture(0, 2, -1, 51, 2);
    EXPECT_EQ(textures.BoundTexture(0, 2), readOnly);
    textures.SetTexture(0, 1, -1, 50);
    EXPECT_EQ(textures.BoundTexture(0, 1), writable);
    textures.ResetBindings(0, 0);
}

TEST_F(MetalTextureTest, RegionUpdatesStayInsideTheirLevel)
{
    Upload(7, 4, false, kTexDim2D, 4, 4, 1, 1, std::vector<uint8_t>(64, 0));
    const std::vector<uint8_t> texel = {1, 2, 3, 4, 5, 6, 7, 8};
    TextureRegionUploadDesc desc;
    desc.data = texel.data();
    desc.dataSize = texel.size();
    // Two texels from x 2 end exactly at the right edge, 2 + 2 = 4, in the last row; they are
    // bytes 8 to 15 of that row.
    desc.x = 2;
    desc.y = 3;
    desc.width = 2;
    desc.height = 1;
    desc.format = GetGraphicsFormatForTextureFormat(4, false);
    device->LoadTexture2DRegion(7, desc);
    std::vector<uint8_t> row(16);
    ASSERT_TRUE(TextureOf(7)->GetBytes(row.data(), 16, 0, Region{0, 3, 0, 4, 1, 1}, 0, 0));
    EXPECT_EQ(std::vector<uint8_t>(row.begin() + 8, row.end()), texel);

    orvan::test::LogCapture log;
    // The rectangle now ends at 3 + 2 = 5, past the width of 4.
    desc.x = 3;
    device->LoadTexture2DRegion(7, desc);
    EXPECT_NE(log.ConsoleText().find("outside level 0"), std::string::npos);
    log.Clear();
    desc.x = 0;
    // x is back at 0, so just the size can be at fault: 2 x 1 texels of 4 bytes need 8.
    desc.dataSize = 7;
    device->LoadTexture2DRegion(7, desc);
    EXPECT_NE(log.ConsoleText().find("smaller than its rectangle"), std::string::npos);
}

TEST_F(MetalTextureTest, SamplerStatesAreMadeOncePerKeyFromTheTexturesSettings)
{
    TexturesMetal& textures = device->GetTextures();
    struct Case
    {
        int32_t filter, wrapU, wrapV, wrapW, aniso;
        uint8_t hasMips;
        SamplerMinMagFilter minMag;
        SamplerMipFilter mip;
        uint32_t maxAnisotropy;
        SamplerAddressMode s, t, r;
        const char* label;
    };
    // Anisotropy is brought into the range Metal allows: 0 becomes 1 in the first row and 20
    // becomes 16 in the second. Wraps 2 and 3 both end as mirror repeat, yet the label keeps the
    // raw numbers, as in wrap023. Filter 1 is linear within a level but picks the nearest mip;
    // only 2 makes the mip filter linear.
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0, kSamplerMinMagFilterNearest, kSamplerMipFilterNearest, 1, kSamplerAddressModeClampToEdge,
         kSamplerAddressModeClampToEdge, kSamplerAddressModeClampToEdge, "Sampler_flt0_wrap111"},
        {1, 0, 2, 3, 20, 1, kSamplerMinMagFilterLinear, kSamplerMipFilterNearest, 16, kSamplerAddressModeRepeat,
         kSamplerAddressModeMirrorRepeat, kSamplerAddressModeMirrorRepeat, "Sampler_flt1_wrap023"},
        {2, 0, 0, 0, 4, 1, kSamplerMinMagFilterLinear, kSamplerMipFilterLinear, 4, kSamplerAddressModeRepeat,
         kSamplerAddressModeRepeat, kSamplerAddressModeRepeat, "Sampler_flt2_wrap000"},
    };
    Upload(8, 4, false, kTexDim2D, 2, 2, 1, 1, Pattern(16));
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.label);
        GfxSamplerDesc settings;
        settings.filter = test.filter;
        settings.wrapU = test.wrapU;
        settings.wrapV = test.wrapV;
        settings.wrapW = test.wrapW;
        settings.anisoLevel = test.aniso;
        settings.hasMips = test.hasMips;
        device->ApplySamplerSettings(8, settings);
        // Taken after the settings are applied, so the growth by one belongs to the
        // GetSamplerState calls: the first makes the state, the second finds it. Each case needs a
        // key not used before; the differing filters see to that.
        const size_t before = textures.SamplerCacheSize();
        const std::shared_ptr<SamplerState> state = textures.GetSamplerState(TexturesMetal::FindEntry(8)->samplerKey);
        ASSERT_TRUE(state);
        EXPECT_EQ(textures.GetSamplerState(TexturesMetal::FindEntry(8)->samplerKey), state) << "cached";
        EXPECT_EQ(textures.SamplerCacheSize(), before + 1);
        const SamplerDescriptor& d = state->Descriptor();
        EXPECT_EQ(d.minFilter, test.minMag);
        EXPECT_EQ(d.magFilter, test.minMag);
        EXPECT_EQ(d.mipFilter, test.mip);
        EXPECT_EQ(d.maxAnisotropy, test.maxAnisotropy);
        EXPECT_EQ(d.sAddressMode, test.s);
        EXPECT_EQ(d.tAddressMode, test.t);
        EXPECT_EQ(d.rAddressMode, test.r);
        EXPECT_EQ(d.label, test.label);
        // The mip flag alone makes another state with the same label.
        settings.hasMips = test.hasMips ^ 1;
        device->ApplySamplerSettings(8, settings);
        const std::shared_ptr<SamplerState> other = textures.GetSamplerState(TexturesMetal::FindEntry(8)->samplerKey);
        EXPECT_NE(other, state);
        EXPECT_EQ(other->Label(), test.label);
    }
}

TEST_F(MetalTextureTest, BindingsSendOnlyChangedRangesAndMissingTexturesGetTheDefault)
{
    Upload(10, 4, false, kTexDim2D, 2, 2, 1, 1, Pattern(16));
    Upload(11, 4, false, kTexDim2D, 2, 2, 1, 1, Pattern(16));
    const uint32_t t10 = TextureOf(10)->Id();
    const uint32_t t11 = TextureOf(11)->Id();
    host::metal::RenderPassDescriptor pass;
    host::metal::CommandEncoder* encoder = device->BeginRenderEncoder(pass);
    ASSERT_NE(encoder, nullptr);
    const std::string on = " on E" + std::to_string(encoder->Id());
    host->ClearCommandLog();

    const GfxTextureBinding two[] = {{3, 3, 0, 10}, {7, 7, 0, 11}};
    device->BindStageTextures(2, 2, two);
    const std::vector<std::string> log = host->CommandLog();
    ASSERT_EQ(log.size(), 3u) << "one sampler state, then one texture and one sampler range";
    EXPECT_EQ(log[0].rfind("sampler S", 0), 0u);
    // Slots 3 and 7 changed and go out in one range; the untouched slots 4 to 6 between them are
    // sent as nil.
    EXPECT_EQ(log[1], "fragment textures 3..7 T" + std::to_string(t10) + ",nil,nil,nil,T" + std::to_string(t11) + on);
    EXPECT_EQ(log[2].rfind("fragment samplers 3..7 S", 0), 0u) << log[2];

    // The same textures with the same settings send nothing; id 0 leaves the slot alone.
    host->ClearCommandLog();
    device->BindStageTextures(2, 2, two);
    const GfxTextureBinding none[] = {{3, 3, 0, 0}};
    device->BindStageTextures(2, 1, none);
    EXPECT_TRUE(host->CommandLog().empty());
    EXPECT_EQ(device->GetTextures().BoundTexture(2, 3), TextureOf(10));

    // A released id binds the transparent 4x4 default with a point-filtered clamped sampler.
    device->ReleaseTexture(10);
    device->BindStageTextures(2, 1, two);
    const std::shared_ptr<Texture> fallback = device->GetTextures().BoundTexture(2, 3);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->Width(), 4u);
    EXPECT_EQ(fallback->Format(), kPixelFormatRGBA8Unorm);
    // Filled with 0xFF first, so the zeros compared below must have been read from the texture.
    std::vector<uint8_t> pixels(64, 0xFF);
    ASSERT_TRUE(fallback->GetBytes(pixels.data(), 16, 0, Region{0, 0, 0, 4, 4, 1}, 0, 0));
    EXPECT_EQ(pixels, std::vector<uint8_t>(64, 0));
    EXPECT_EQ(device->GetTextures().BoundSampler(2, 3)->Label(), "Sampler_flt0_wrap111");

    // A new encoder gets every slot ever bound.
    device->EndRenderEncoder();
    host->ClearCommandLog();
    // A Metal encoder starts without bindings, so what earlier encoders were given has to be sent
    // again. Slot 3 now carries the default texture, as that was bound last.
    host::metal::CommandEncoder* next = device->BeginRenderEncoder(pass);
    ASSERT_NE(next, nullptr);
    const std::vector<std::string> again = host->CommandLog();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[1].rfind("fragment textures 3..7 T" + std::to_string(fallback->Id()), 0), 0u) << again[1];
    device->EndRenderEncoder();
    EXPECT_TRUE(host->ValidationErrors().empty());
}
}

namespace
{
TEST_F(MetalTextureTest, AHandedOutTextureGetsReuploadsOfItsShapeAtTheNextPassEnd)
{
    Upload(20, 4, false, kTexDim2D, 2, 2, 1, 1, std::vector<uint8_t>(16, 1));
    // A raw pointer without ownership. Asking for it changes how later uploads to this id behave:
    // data of the same shape must also reach this texture.
    auto* handedOut = static_cast<Texture*>(device->QueryNativeTexture(20));
    ASSERT_NE(handedOut, nullptr);
    const std::vector<uint8_t> second = Pattern(16);
    Upload(20, 4, false, kTexDim2D, 2, 2, 1, 1, second);
    EXPECT_NE(TextureOf(20).get(), handedOut);
    EXPECT_EQ(device->QueryNativeTexture(20), handedOut) << "the first texture stays the one handed out";

    host::metal::RenderPassDescriptor pass;
    // The pass is empty; ending it is what brings the new pixels over. Committing with
    // kCommitWaitCompleted lets the GPU finish before GetBytes reads.
    device->BeginRenderEncoder(pass);
    device->EndRenderEncoder();
    device->CommitCommandBuffer(kCommitWaitCompleted);
    std::vector<uint8_t> pixels(16);
    ASSERT_TRUE(handedOut->GetBytes(pixels.data(), 8, 0, Region{0, 0, 0, 2, 2, 1}, 0, 0));
    EXPECT_EQ(pixels, second);

    // Another shape: the handed-out texture is let go, with the error.
    orvan::test::LogCapture log;
    // 4 x 4 instead of 2 x 2. handedOut must not be used from here on, since the device lets go of
    // that texture.
    Upload(20, 4, false, kTexDim2D, 4, 4, 1, 1, Pattern(64));
    EXPECT_TRUE(log.HasMessage("You are reformatting texture, after you got pointer to it (through GetNativeTexturePtr).\n"
                               "The texture will be updated by creating new Native Texture, and texture returned to you before will "
                               "never be updated.\n"));
    EXPECT_EQ(device->QueryNativeTexture(20), TextureOf(20).get());
    EXPECT_TRUE(host->ValidationErrors().empty());
}
}

namespace
{
TEST_F(MetalTextureTest, AnAttachedLayerTextureIsSampledUnderItsIdUntilDetached)
{
    std::shared_ptr<Texture> native = host->NewTexture(TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 8, 8));
    // Only the raw pointer is passed, yet the entry then holds the same object; native keeps the
    // test's own reference throughout.
    device->AttachNativeTexture(30, native.get(), 0);
    ASSERT_NE(TexturesMetal::FindEntry(30), nullptr);
    EXPECT_EQ(TextureOf(30), native);
    EXPECT_TRUE(device->GetTextures().SetTexture(2, 0, 0, 30));
    EXPECT_EQ(device->GetTextures().BoundTexture(2, 0), native);
    // Detaching removes the whole entry, so this id needs no place in uploaded.
    device->DetachNativeTexture(30);
    EXPECT_EQ(TexturesMetal::FindEntry(30), nullptr);
}
}
