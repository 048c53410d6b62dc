/*
 * Checks the tables and functions that turn engine enumerations, blend states and pixel formats
 * into GL constants, without creating a GL context. The free Translate functions take a plain
 * index or state, so their tests call them directly. Results that depend on the driver live in a
 * GlesTranslation, which a test first builds from a capability struct, an sRGB flag and a context
 * level, and then reads by row. Several builds can stand side by side, which lets one test compare
 * how the same row changes with the capabilities. The last test goes the other way, from a GL
 * internal format to an engine format number.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

namespace
{
GlesTranslation Build(const GraphicsCapsGLES& gles, bool srgbReadWrite, GlesContextLevel level)
{
    GlesTranslation translation;
    BuildTranslationTables(translation, gles, srgbReadWrite, level);
    return translation;
}

// The braces zero the struct, so a capability not named here is off. A new flag that changes an ES
// 3 row has to be added here before the expectations below will see it.
GraphicsCapsGLES ES3Caps()
{
    GraphicsCapsGLES gles{};
    gles.hasTextureRG = true;
    gles.hasTextureSwizzle = true;
    gles.hasTextureStorage = true;
    gles.hasDepth24 = true;
    gles.hasPackedDepthStencil = true;
    gles.hasReadDrawFramebuffer = true;
    return gles;
}

// EXPECT is used so that one wrong row reports all of its differing values. Compressed rows pass 0
// for external format and type, because GL's compressed uploads take neither.
void ExpectRow(const GlesFormatDesc& row, GLenum internal, GLenum external, GLenum type)
{
    EXPECT_EQ(row.internalFormat, internal);
    EXPECT_EQ(row.externalFormat, external);
    EXPECT_EQ(row.type, type);
}
}

TEST(GlesTranslationTables, EngineEnumerationsToGL)
{
    EXPECT_EQ(TranslateBlendFactor(0), static_cast<GLenum>(GL_ZERO));
    EXPECT_EQ(TranslateBlendFactor(5), static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(TranslateBlendFactor(10), static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    // Factor 10 is the last one mapped and 11 falls outside the table. The fallback 0 has the same
    // value as GL_ZERO, so the result alone cannot tell factor 0 from a bad index.
    EXPECT_EQ(TranslateBlendFactor(11), 0u);
    EXPECT_EQ(TranslateBlendOperation(4), static_cast<GLenum>(GL_MAX));
    EXPECT_EQ(TranslateBlendOperation(5), 0x1500u);
    EXPECT_EQ(TranslateBlendOperation(21), static_cast<GLenum>(GL_MULTIPLY_KHR));
    EXPECT_EQ(TranslateBlendOperation(35), static_cast<GLenum>(GL_HSL_LUMINOSITY_KHR));
    EXPECT_EQ(TranslateBlendOperation(36), 0u);
    EXPECT_EQ(TranslateCompareFunction(0), static_cast<GLenum>(GL_ALWAYS));
    EXPECT_EQ(TranslateCompareFunction(1), static_cast<GLenum>(GL_NEVER));
    EXPECT_EQ(TranslateCompareFunction(8), static_cast<GLenum>(GL_ALWAYS));
    EXPECT_EQ(TranslateStencilOperation(7), static_cast<GLenum>(GL_DECR_WRAP));
    EXPECT_EQ(TranslateTextureDimension(2), static_cast<GLenum>(GL_TEXTURE_2D));
    EXPECT_EQ(TranslateTextureDimension(7), static_cast<GLenum>(GL_TEXTURE_BUFFER));
    // Values with no GL counterpart, such as dimension 1 and the quad primitive below, also come
    // back as 0.
    EXPECT_EQ(TranslateTextureDimension(1), 0u);
    EXPECT_EQ(TranslatePrimitiveType(kPrimitiveQuads), 0u);
    EXPECT_EQ(TranslatePrimitiveType(kPrimitiveLineStrip), static_cast<GLenum>(GL_LINE_STRIP));
    EXPECT_EQ(TranslateShaderStage(1), static_cast<GLenum>(GL_TESS_CONTROL_SHADER));
    EXPECT_EQ(TranslateShaderStage(5), static_cast<GLenum>(GL_COMPUTE_SHADER));
    // The engine mask is a bit set: 3 is 1 | 2, which selects colour and depth together.
    EXPECT_EQ(TranslateBlitMask(3), static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    // Zero is a real answer here because GL_NONE is 0, so unmapped values are reported as -1
    // instead. Value 10 gives attachment 7, the last one mapped, and 11 is already out of range.
    EXPECT_EQ(TranslateReadBuffer(0), GL_NONE);
    EXPECT_EQ(TranslateReadBuffer(1), -1);
    EXPECT_EQ(TranslateReadBuffer(2), GL_BACK);
    EXPECT_EQ(TranslateReadBuffer(10), static_cast<GLint>(GL_COLOR_ATTACHMENT7));
    EXPECT_EQ(TranslateReadBuffer(11), -1);
    EXPECT_EQ(TranslateBufferTarget(9), static_cast<GLenum>(GL_ATOMIC_COUNTER_BUFFER));
    EXPECT_EQ(TranslateSwizzle(5), static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(TranslateSRGBDecode(false), static_cast<GLenum>(GL_SKIP_DECODE_EXT));
}

TEST(GlesTranslationTables, BlendStatesKnowWhenTheyBlend)
{
    GfxBlendState opaque;
    EXPECT_FALSE(TranslateBlendState(opaque).needsBlending);
    // Alpha to mask alone must turn needsBlending on, even though the blend factors and operations
    // are still at their defaults.
    opaque.alphaToMask = 1;
    EXPECT_TRUE(TranslateBlendState(opaque).needsBlending);

    // Target 0 keeps its defaults, so needsBlending can only come out true if the later targets
    // are examined as well.
    GfxBlendState blended;
    blended.renderTarget[3].srcBlend = kBlendSrcAlpha;
    blended.renderTarget[3].dstBlend = kBlendOneMinusSrcAlpha;
    blended.renderTarget[5].blendOp = kBlendOpMax;
    blended.renderTarget[6].blendOpAlpha = 21;
    const GlesTranslatedBlendState translated = TranslateBlendState(blended);
    EXPECT_TRUE(translated.needsBlending);
    EXPECT_EQ(translated.targets[3].srcColor, GL_SRC_ALPHA);
    EXPECT_EQ(translated.targets[3].dstColor, GL_ONE_MINUS_SRC_ALPHA);
    // The kind follows the equations: 0 with the default operations, 1 for GL_MAX and 2 for a KHR
    // advanced equation. On target 6 only the alpha operation was set, and that is enough to give
    // kind 2.
    EXPECT_EQ(translated.targets[3].kind, 0);
    EXPECT_EQ(translated.targets[5].colorEquation, GL_MAX);
    EXPECT_EQ(translated.targets[5].kind, 1);
    EXPECT_EQ(translated.targets[6].alphaEquation, GL_MULTIPLY_KHR);
    EXPECT_EQ(translated.targets[6].kind, 2);
}

TEST(GlesTranslationTables, FramebufferTargetsSamplersVertexFormatsAndLabels)
{
    const GlesTranslation es3 = Build(ES3Caps(), true, kGlesLevelES3);
    EXPECT_EQ(es3.framebufferTargets[0], static_cast<GLenum>(GL_DRAW_FRAMEBUFFER));
    EXPECT_EQ(es3.framebufferTargets[1], static_cast<GLenum>(GL_READ_FRAMEBUFFER));
    // Shadow and integer variants collapse to the dimension of the texture they read, since the
    // dimension says nothing about comparison or component type.
    EXPECT_EQ(SamplerTypeToDimension(es3, GL_SAMPLER_2D_SHADOW), 2);
    EXPECT_EQ(SamplerTypeToDimension(es3, GL_UNSIGNED_INT_SAMPLER_CUBE), 4);
    EXPECT_EQ(SamplerTypeToDimension(es3, GL_SAMPLER_CUBE_MAP_ARRAY), 6);
    EXPECT_EQ(SamplerTypeToDimension(es3, GL_INT_SAMPLER_BUFFER), 7);
    // The shadow form of a 2D array has no entry, so it gives -1 although the plain 2D shadow
    // sampler is mapped.
    EXPECT_EQ(SamplerTypeToDimension(es3, GL_SAMPLER_2D_ARRAY_SHADOW), -1);
    EXPECT_TRUE(IsMultisampleSamplerType(GL_SAMPLER_2D_MULTISAMPLE));
    EXPECT_FALSE(IsMultisampleSamplerType(GL_INT_SAMPLER_2D_MULTISAMPLE));
    EXPECT_EQ(es3.vertexFormats[1].type, static_cast<GLenum>(GL_HALF_FLOAT));
    EXPECT_TRUE(es3.vertexFormats[3].normalized);
    EXPECT_TRUE(es3.vertexFormats[12].integer);
    EXPECT_EQ(es3.vertexFormats[12].type, static_cast<GLenum>(GL_INT));
    EXPECT_EQ(es3.objectLabelTypes[0], static_cast<GLenum>(GL_BUFFER_OBJECT_EXT));
    EXPECT_EQ(es3.objectLabelTypes[5], static_cast<GLenum>(GL_TRANSFORM_FEEDBACK));

    GraphicsCapsGLES es2Caps{};
    const GlesTranslation es2 = Build(es2Caps, false, kGlesLevelES2);
    // Without the separate read and draw capability both slots hold the same target, so binding
    // one also replaces the other.
    EXPECT_EQ(es2.framebufferTargets[0], static_cast<GLenum>(GL_FRAMEBUFFER));
    EXPECT_EQ(es2.framebufferTargets[1], static_cast<GLenum>(GL_FRAMEBUFFER));
    // The OES half float token has a different numeric value from the core GL_HALF_FLOAT, so the
    // two cannot be swapped between context levels.
    EXPECT_EQ(es2.vertexFormats[1].type, static_cast<GLenum>(GL_HALF_FLOAT_OES));
}

TEST(GlesTranslationTables, FormatRowsFollowTheCapabilities)
{
    const GlesTranslation es3 = Build(ES3Caps(), true, kGlesLevelES3);
    ExpectRow(es3.formats[0], 0, 0, 0);
    ExpectRow(es3.formats[4], GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
    ExpectRow(es3.formats[5], GL_R8, GL_RED, GL_UNSIGNED_BYTE);
    ExpectRow(es3.formats[8], GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    ExpectRow(es3.formats[48], GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
    ExpectRow(es3.formats[54], GL_R8, GL_RED, GL_UNSIGNED_BYTE);
    ExpectRow(es3.formats[57], GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
    ExpectRow(es3.formats[59], GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    ExpectRow(es3.formats[72], GL_RGB5_A1, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1);
    ExpectRow(es3.formats[91], GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    ExpectRow(es3.formats[92], GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    ExpectRow(es3.formats[144], GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    // The same row becomes ETC1 in the ES 2 build further down. An ETC2 decoder also reads ETC1
    // data, so one engine format can serve both.
    ExpectRow(es3.formats[118], GL_COMPRESSED_RGB8_ETC2, 0, 0);
    ExpectRow(es3.formats[140], GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0);
    // With texture storage available these rows are all immutable, even the empty row 0. The
    // Vivante build below gives 0 for rows 53 and 96.
    for (int row : {0, 4, 53, 54, 96, 146})
        EXPECT_EQ(es3.formats[row].immutableStorage, 1u) << row;

    // An ES 2 driver without the extensions: unsized formats, luminance and alpha, BGRA, 16-bit depth.
    GraphicsCapsGLES bare{};
    const GlesTranslation es2 = Build(bare, true, kGlesLevelES2);
    // Unextended ES 2 requires the internal format of glTexImage2D to equal the external one,
    // which is why most of these rows repeat the same unsized token.
    ExpectRow(es2.formats[3], GL_SRGB_EXT, GL_SRGB_EXT, GL_UNSIGNED_BYTE);
    ExpectRow(es2.formats[4], GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE);
    ExpectRow(es2.formats[5], GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE);
    ExpectRow(es2.formats[48], GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES);
    ExpectRow(es2.formats[54], GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE);
    ExpectRow(es2.formats[57], GL_SRGB_ALPHA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    ExpectRow(es2.formats[59], GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    ExpectRow(es2.formats[87], GL_SRGB_ALPHA_EXT, GL_RGBA, GL_UNSIGNED_BYTE);
    ExpectRow(es2.formats[90], GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    // Row 92 loses its stencil part here: with neither packed depth stencil nor 24-bit depth it
    // falls back to the same values as row 90.
    ExpectRow(es2.formats[92], GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    ExpectRow(es2.formats[118], GL_ETC1_RGB8_OES, 0, 0);
    EXPECT_EQ(es2.formats[8].immutableStorage, 0u);

    // Texture storage accepts sized formats only, so this ES 2 level build gets GL_SRGB8 and
    // GL_BGRA8_EXT where the bare one above had unsized tokens.
    GraphicsCapsGLES storage{};
    storage.hasTextureStorage = true;
    storage.isVivanteCopy = true;
    storage.hasDepthNonlinear = true;
    const GlesTranslation vivante = Build(storage, false, kGlesLevelES2);
    ExpectRow(vivante.formats[3], GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE);
    ExpectRow(vivante.formats[59], GL_BGRA8_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    EXPECT_EQ(vivante.formats[90].internalFormat, static_cast<GLenum>(GL_DEPTH_COMPONENT16_NONLINEAR_NV));
    EXPECT_EQ(vivante.formats[8].immutableStorage, 1u);
    // The storage capability does not make each row immutable in this build. Rows 101 and 102 pin
    // the edge of the excluded range: 101 stays mutable and 102 does not.
    EXPECT_EQ(vivante.formats[53].immutableStorage, 0u);
    EXPECT_EQ(vivante.formats[96].immutableStorage, 0u);
    EXPECT_EQ(vivante.formats[101].immutableStorage, 0u);
    EXPECT_EQ(vivante.formats[102].immutableStorage, 1u);

    GraphicsCapsGLES desktop{};
    // Desktop GL takes BGRA as an upload layout but not as an internal format, so the row must be
    // GL_RGBA8 even with all capabilities off.
    EXPECT_EQ(Build(desktop, true, kGlesLevelGL32).formats[59].internalFormat, static_cast<GLenum>(GL_RGBA8));
}

TEST(GlesTranslationTables, InternalFormatsMapBackToGraphicsFormats)
{
    struct Row { GLenum internal; int format; };
    // The mapping loses information: GL_SRGB_ALPHA_EXT and GL_SRGB8_ALPHA8 both give 4, and both
    // ETC RGB formats give 120. An unlisted value gives 8, the same as GL_RGBA8, so a caller
    // cannot detect an unknown format from the result.
    const Row rows[] = {
        {GL_R8, 5}, {GL_RGB8, 7}, {GL_RGBA16F, 48}, {0x803C, 54}, {GL_ALPHA, 54}, {GL_BGRA8_EXT, 59},
        {GL_RGB565, 68}, {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 90}, {GL_DEPTH24_STENCIL8, 92}, {GL_SRGB8, 3},
        {GL_SRGB_ALPHA_EXT, 4}, {GL_SRGB8_ALPHA8, 4}, {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 101},
        {GL_COMPRESSED_RED_GREEN_RGTC2_EXT, 104}, {GL_COMPRESSED_RGBA_BPTC_UNORM_EXT, 109},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 117}, {GL_ETC1_RGB8_OES, 120}, {GL_COMPRESSED_RGB8_ETC2, 120},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 124}, {GL_COMPRESSED_SIGNED_RG11_EAC, 128},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 129}, {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 140},
        {GL_RGBA8, 8}, {GL_COMPRESSED_SIGNED_RED_RGTC1_EXT, 8}, {0x1234, 8},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GraphicsFormatFromInternalFormat(row.internal), row.format) << std::hex << row.internal;
}
