// Whole-texture copies on the GLES device and the copies it refuses, on the recording GL.
#include "Tests/Runtime/GfxDevice/opengles/GfxDeviceGLESFixture.h"

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"

namespace
{
// Fills texture records by hand instead of loading textures, so the GL names, formats and sizes
// that the copy checks read can be set to any value, including a name of 0.
struct TextureCopyFixture : GfxDeviceGLESFixture
{
    void SetUp() override { ASSERT_NE(Create(11), nullptr); }
    // Records are looked up by ID through a free function, so they are released here to keep the
    // next test from finding the old ones under 41 and 42.
    void TearDown() override
    {
        for (TextureID id : {kSource, kDestination})
            device->ReleaseTexture(id);
    }

    // Overwrites every listed field of an existing record, so one ID can be reused for several
    // cases.
    static void Record(TextureID id, GLuint name, GLenum target, GraphicsFormat format, uint32_t width, uint32_t height, uint32_t depth, uint32_t mips)
    {
        GlesTextureRecord* record = GetOrCreateGlesTextureRecord(id);
        record->name = name;
        record->target = target;
        record->format = format;
        record->width = width;
        record->height = height;
        record->depth = depth;
        record->mipCount = mips;
    }

    static constexpr TextureID kSource = 41;
    static constexpr TextureID kDestination = 42;
};
}

TEST_F(TextureCopyFixture, EveryMipOfEveryLayerIsCopied)
{
    // Width and height halve per mip and stop at 1: 4x2, 2x1, 1x1. The 3 is a layer count and does
    // not shrink, so one call per mip covers all layers. UNorm to sRGB is allowed, since both use
    // 4 bytes per block.
    Record(kSource, 300, GL_TEXTURE_2D_ARRAY, kFormatRGBA8_UNorm, 4, 2, 3, 3);
    Record(kDestination, 301, GL_TEXTURE_2D_ARRAY, kFormatRGBA8_SRGB, 4, 2, 3, 3);
    device->CopyWholeTexture(kSource, kDestination);
    EXPECT_EQ(Matching(gl.Calls(), {"glCopyImageSubData"}), (std::vector<std::string>{
        "glCopyImageSubData(300, 0x8C1A, 0, 301, 0x8C1A, 0, 4, 2, 3)",
        "glCopyImageSubData(300, 0x8C1A, 1, 301, 0x8C1A, 1, 2, 1, 3)",
        "glCopyImageSubData(300, 0x8C1A, 2, 301, 0x8C1A, 2, 1, 1, 3)"}));
}

TEST_F(TextureCopyFixture, CopiesWithoutAGlTextureOrBetweenBlockSizesAreRefused)
{
    // The first two cases have a GL name of 0 on one side. The third has both names, but 4-byte
    // RGBA8 against 16-byte RGBA32F; 32856 and 34836 are 0x8058 and 0x8814 in decimal.
    const struct
    {
        GLuint sourceName;
        GLuint destinationName;
        GraphicsFormat destinationFormat;
        const char* error;
    } cases[] = {
        {0, 301, kFormatRGBA8_UNorm, "Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is not created yet?"},
        {300, 0, kFormatRGBA8_UNorm, "Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture that is not created yet?"},
        {300, 301, kFormatRGBA32_SFloat,
            "Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=32856, blockSize=4 ; dst=34836, blockSize=16)"},
    };
    for (const auto& c : cases)
    {
        Record(kSource, c.sourceName, GL_TEXTURE_2D, kFormatRGBA8_UNorm, 4, 4, 1, 1);
        Record(kDestination, c.destinationName, GL_TEXTURE_2D, c.destinationFormat, 4, 4, 1, 1);
        gl.ClearCalls();
        orvan::test::LogCapture log;
        device->CopyWholeTexture(kSource, kDestination);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.error});
        // The refusal has to come before any GL call, not after a partial copy.
        EXPECT_EQ(gl.CountCalls("glCopyImageSubData"), 0u) << c.error;
    }
}
