/*
 * Runs the GLES device against a recording fake GL and compares the calls it issues with literal
 * expected strings. The fixture builds a device, wraps pixel data in an upload description and
 * remembers each uploaded ID, so that its destructor can release them. Tests upload first, clear
 * the recorded calls where only later ones matter, then exercise release, binding or sampler
 * state. Format fallback is driven through the shared caps table, which a test changes and puts
 * back. The pixel conversion test needs no device and checks the bytes themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatConversion.h"
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

namespace
{
using Calls = std::vector<std::string>;

struct GfxDeviceGLESTextureFixture : GfxDeviceGLESFixture
{
    GfxDeviceGLESTextureFixture() { Create(); }
    ~GfxDeviceGLESTextureFixture() override
    {
        // Runs before the base fixture is torn down, so the device is still there to take the
        // releases.
        for (TextureID id : made)
            device->ReleaseTexture(id);
    }
    // The description keeps only a pointer into the vector, so the caller's data must outlive the
    // upload. Slice size equals data size because there is one slice.
    TextureUploadDesc Desc2D(GraphicsFormat format, uint32_t size, uint32_t mips, const std::vector<uint8_t>& data)
    {
        TextureUploadDesc desc;
        desc.dimension = kTexDim2D;
        desc.data = data.data();
        desc.dataSize = data.size();
        desc.sliceSize = data.size();
        desc.width = size;
        desc.height = size;
        desc.format = format;
        desc.mipCount = mips;
        return desc;
    }
    TextureID Upload(TextureID id, const TextureUploadDesc& desc)
    {
        made.push_back(id);
        device->LoadTexture2D(id, desc);
        return id;
    }
    std::vector<TextureID> made;
};
}

TEST_F(GfxDeviceGLESTextureFixture, A2DTextureGetsStorageAndEveryMipFromItsData)
{
    // A full chain for a 4x4 texture: 16, 4 and 1 texels at 4 bytes each, 84 bytes in total, so
    // each mip finds its data right after the previous one.
    const std::vector<uint8_t> data((16 + 4 + 1) * 4, 0x7F);
    Upload(21, Desc2D(kFormatRGBA8_UNorm, 4, 3, data));
    const Calls uploads = Matching(gl.Calls(), {"glTexStorage2D", "glTexSubImage2D", "glTexImage2D"});
    const Calls expected = {
        "glTexStorage2D(0x0DE1, 3, 0x8058, 4, 4)",
        "glTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x1908, 0x1401, data)",
        "glTexSubImage2D(0x0DE1, 1, 0, 0, 2, 2, 0x1908, 0x1401, data)",
        "glTexSubImage2D(0x0DE1, 2, 0, 0, 1, 1, 0x1908, 0x1401, data)",
    };
    EXPECT_EQ(uploads, expected);
    // The native pointer is the GL texture name cast to a pointer, which is why it can be cast
    // back below to spell out the expected delete call.
    void* native = device->QueryNativeTexture(21);
    EXPECT_NE(native, nullptr);

    // Deleting forgets the unit that held it and the GL texture goes away.
    gl.ClearCalls();
    device->ReleaseTexture(21);
    // The texture is already released; leaving the ID here would make the destructor release it a
    // second time.
    made.clear();
    EXPECT_EQ(gl.CountCalls("glDeleteTextures(1, " + std::to_string(reinterpret_cast<uintptr_t>(native)) + ")"), 1u);
    EXPECT_EQ(device->QueryNativeTexture(21), nullptr);
    EXPECT_EQ(device->GetDeviceState().textureUnits[0].texture, kGlesUnknownTexture);
}

TEST_F(GfxDeviceGLESTextureFixture, UploadsNeverReadPastTheCallersData)
{
    // Room for mip 0 only, while three mips are claimed.
    const std::vector<uint8_t> data(16 * 4, 0x10);
    orvan::test::LogCapture log;
    Upload(22, Desc2D(kFormatRGBA8_UNorm, 4, 3, data));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"OpenGL ES device: texture 22 data ends before mip 1 of slice 0"});
    EXPECT_EQ(gl.CountCalls("glTexSubImage2D"), 1u);

    TextureRegionUploadDesc region;
    region.data = data.data();
    // A 2x2 rectangle at 4 bytes per texel needs 16 bytes, so 8 must be refused. The call log is
    // not cleared in between, hence the count below stays at 1.
    region.dataSize = 8;
    region.width = 2;
    region.height = 2;
    region.format = kFormatRGBA8_UNorm;
    device->LoadTexture2DRegion(22, region);
    EXPECT_TRUE(log.HasMessage("OpenGL ES device: texture 22 region data is smaller than its rectangle"));
    EXPECT_EQ(gl.CountCalls("glTexSubImage2D"), 1u);
}

TEST_F(GfxDeviceGLESTextureFixture, AFormatTheGpuCannotSampleIsConvertedToItsFallback)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps table is shared beyond this test, so the entry is saved here and restored straight
    // after the upload.
    const uint32_t saved = caps.formatUsage[kFormatBGR8_UNorm];
    caps.formatUsage[kFormatBGR8_UNorm] = 0; // falls back to RGB8
    const std::vector<uint8_t> data(2 * 2 * 3, 0x20);
    Upload(23, Desc2D(kFormatBGR8_UNorm, 2, 1, data));
    caps.formatUsage[kFormatBGR8_UNorm] = saved;
    // The recorder writes "data" in place of the pixels, so this proves the upload format but not
    // the byte order. The order is checked in ComponentsMoveByTheirSwizzles.
    EXPECT_EQ(Matching(gl.Calls(), {"glTexSubImage2D"}), Calls{"glTexSubImage2D(0x0DE1, 0, 0, 0, 2, 2, 0x1907, 0x1401, data)"});
    EXPECT_EQ(gl.CountCalls("glTexParameteri(0x0DE1, 0x8E42"), 0u); // no swizzle for a converted format

    // Block-compressed data has no CPU path here: said so, nothing uploaded.
    const uint32_t savedCompressed = caps.formatUsage[kFormatRGBA_DXT5_UNorm];
    caps.formatUsage[kFormatRGBA_DXT5_UNorm] = 0;
    // One 4x4 DXT5 block is 16 bytes, so the data is complete and only the missing conversion can
    // stop the upload.
    const std::vector<uint8_t> blocks(16, 0);
    gl.ClearCalls();
    orvan::test::LogCapture log;
    Upload(24, Desc2D(kFormatRGBA_DXT5_UNorm, 4, 1, blocks));
    caps.formatUsage[kFormatRGBA_DXT5_UNorm] = savedCompressed;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(log.ConsoleText().rfind("WARNING: RGBA Compressed DXT5 UNorm format is not supported, decompressing texture\n", 0), 0u);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"OpenGL ES device: RGBA Compressed DXT5 UNorm texture data cannot be converted to RGBA8 UNorm on the CPU"});
    EXPECT_EQ(gl.CountCalls("glTexSubImage2D"), 0u);
}

TEST(GraphicsFormatConversion, ComponentsMoveByTheirSwizzles)
{
    struct Case
    {
        GraphicsFormat from;
        std::vector<uint8_t> in;
        GraphicsFormat to;
        std::vector<uint8_t> out;
    };
    // Components missing in the source become 0 for colour and one for alpha, where one depends on
    // the kind: 255 for UNorm, 0x7F for SNorm, 1 for UInt. The BGRA row shows reordering: 3, 2, 1,
    // 9 becomes 1, 2, 3, 9.
    const Case cases[] = {
        {kFormatRGB8_UNorm, {1, 2, 3}, kFormatRGBA8_UNorm, {1, 2, 3, 255}},
        {kFormatBGRA8_UNorm, {3, 2, 1, 9}, kFormatRGBA8_UNorm, {1, 2, 3, 9}},
        {kFormatAlpha8_UNorm, {77}, kFormatRGBA8_UNorm, {0, 0, 0, 77}},
        {kFormatR8_SNorm, {5}, kFormatRGBA8_SNorm, {5, 0, 0, 0x7F}},
        {kFormatRG8_UInt, {5, 6}, kFormatRGBA8_UInt, {5, 6, 0, 1}},
    };
    for (const Case& c : cases)
    {
        // Filled with a value that appears in no expected result, so a byte the conversion leaves
        // unwritten fails the comparison.
        std::vector<uint8_t> out(c.out.size(), 0xEE);
        EXPECT_TRUE(ConvertPixels(c.from, c.in.data(), c.to, out.data(), 1, 1, 1)) << c.from;
        EXPECT_EQ(out, c.out) << c.from;
    }
    // Different component kinds, floats and blocks are refused.
    const GraphicsFormat refused[][2] = {
        {kFormatR8_SNorm, kFormatRGBA8_UNorm}, {kFormatR16_SFloat, kFormatRGBA16_SFloat}, {kFormatRGBA_DXT5_UNorm, kFormatRGBA8_UNorm},
        {kFormatR16_UNorm, kFormatRGBA16_UNorm}};
    for (const auto& pair : refused)
        EXPECT_FALSE(CanConvertPixels(pair[0], pair[1])) << pair[0];
}

TEST_F(GfxDeviceGLESTextureFixture, StageTexturesBindTheirRecordOrNothing)
{
    const std::vector<uint8_t> data(4, 0);
    Upload(25, Desc2D(kFormatRGBA8_UNorm, 1, 1, data));
    const GLuint name = static_cast<GLuint>(reinterpret_cast<uintptr_t>(device->QueryNativeTexture(25)));
    gl.ClearCalls();
    GfxTextureBinding bindings[2];
    bindings[0].bindIndex = 2;
    bindings[0].textureID = 25;
    bindings[1].bindIndex = 3;
    // The ID is within range but has no record, so unit 3 is given texture 0 instead of a stale
    // name.
    bindings[1].textureID = 999; // never uploaded
    device->BindStageTextures(1, 2, bindings);
    // Unit 3 already holds texture 0 in GL, so only the unit switch is issued for it.
    const Calls expected = {"glActiveTexture(0x84C2)", "glBindTexture(0x0DE1, " + std::to_string(name) + ")", "glActiveTexture(0x84C3)"};
    EXPECT_EQ(Matching(gl.Calls(), {"glActiveTexture", "glBindTexture"}), expected);

    orvan::test::LogCapture log;
    // 0x100000 is 1048576, one past the largest ID, so the lookup reports it. The count of 1
    // leaves the second binding out of this call.
    bindings[0].textureID = 0x100000;
    device->BindStageTextures(1, 1, bindings);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Resource ID out of range in GetResource: 1048576 (max is 1048575)"});
}

TEST_F(GfxDeviceGLESTextureFixture, SamplerSettingsGoOnTheTextureObject)
{
    const std::vector<uint8_t> data(4, 0);
    Upload(26, Desc2D(kFormatRGBA8_UNorm, 1, 1, data));
    gl.ClearCalls();
    GfxSamplerDesc sampler;
    sampler.filter = 0;
    sampler.wrapU = 1;
    sampler.wrapV = 1;
    device->ApplySamplerSettings(26, sampler);
    // The cut-off prefix matches parameters 0x2800 to 0x2803, the two filters and two wraps, and
    // leaves out others that the call may set.
    const Calls filters = Matching(gl.Calls(), {"glTexParameteri(0x0DE1, 0x280"});
    // The comparison includes order: wrap U, wrap V, then the magnifying and minifying filters.
    // Filter 0 gives 0x2600 for both, and wrap 1 gives 0x812F.
    const Calls expected = {"glTexParameteri(0x0DE1, 0x2802, 0x812F)", "glTexParameteri(0x0DE1, 0x2803, 0x812F)",
                            "glTexParameteri(0x0DE1, 0x2800, 0x2600)", "glTexParameteri(0x0DE1, 0x2801, 0x2600)"};
    EXPECT_EQ(filters, expected);

    // A texture ID without a record takes no settings.
    gl.ClearCalls();
    device->ApplySamplerSettings(27, sampler);
    EXPECT_TRUE(gl.Calls().empty());
}
