// The GL internal format, external format and type of every graphics format.
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/GlesCaps.h"

namespace
{
// Needed only for the reverse lookup: the forward table describes alpha textures as GL_R8,
// GL_ALPHA or GL_R16_EXT and never stores these two.
constexpr GLenum kAlpha8 = 0x803C;
constexpr GLenum kAlpha16 = 0x803E;

// Position is meaning in this and the following compressed arrays: BuildFormatTable adds it to a
// first row, so inserting or reordering entries shifts the format numbers. Here even positions are
// sRGB and odd ones linear.
const GLenum kAstc[12] = {
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_4x4_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_6x6_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_10x10_KHR,
    GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR,
};

const GLenum kS3tc[6] = {
    GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
    GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
    GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
};
const GLenum kRgtc[4] = {
    GL_COMPRESSED_RED_RGTC1_EXT, GL_COMPRESSED_SIGNED_RED_RGTC1_EXT,
    GL_COMPRESSED_RED_GREEN_RGTC2_EXT, GL_COMPRESSED_SIGNED_RED_GREEN_RGTC2_EXT,
};
const GLenum kBptc[4] = {
    GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT,
    GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT, GL_COMPRESSED_RGBA_BPTC_UNORM_EXT,
};
const GLenum kPvrtc[8] = {
    GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
    GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
    GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
    GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG,
};
const GLenum kEtc2[6] = {
    GL_COMPRESSED_SRGB8_ETC2, GL_COMPRESSED_RGB8_ETC2,
    GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2,
    GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, GL_COMPRESSED_RGBA8_ETC2_EAC,
};
const GLenum kEac[4] = {
    GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC,
};

const GLenum kPlain[4] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
// GL rejects uploads to integer textures unless the external format is one of the _INTEGER kinds,
// hence a second list beside kPlain.
const GLenum kInteger[4] = {GL_RED_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER, GL_RGBA_INTEGER};

// Fills four consecutive rows for one to four channels that share a component type. Starting at 45
// with the 16-bit float formats, row 48 becomes GL_RGBA16F with GL_RGBA.
void SetRun(GlesFormatDesc* table, int first, const GLenum (&internal)[4], const GLenum (&external)[4], GLenum type)
{
    for (int i = 0; i < 4; ++i)
        table[first + i] = {internal[i], external[i], type, 0};
}

template <size_t N>
void SetCompressed(GlesFormatDesc* table, int first, const GLenum (&internal)[N])
{
    // External format and type stay 0, as compressed uploads are described by the internal format
    // alone. The count comes from the array type, so kAstc at 129 fills rows 129 to 140.
    for (size_t i = 0; i < N; ++i)
        table[first + static_cast<int>(i)] = {internal[i], 0, 0, 0};
}
}

void BuildFormatTable(GlesFormatDesc* t, const GraphicsCapsGLES& gles, bool hasSRGBReadWrite, GlesContextLevel level)
{
    // Rows that nothing below assigns, such as 0, 77, 80 to 86 and 141, stay zero apart from the
    // storage flag set at the end. Clearing first also removes what an earlier call left behind.
    for (int i = 0; i < kGlesGraphicsFormatCount; ++i)
        t[i] = {};

    // Immutable storage accepts sized internal formats only, so an ES 2 context with texture
    // storage needs them as well.
    const bool sized = level > kGlesLevelES2 || gles.hasTextureStorage;
    // The ES 2 extension defines its own enum value for half floats, different from the core one,
    // so the two cannot be interchanged.
    const GLenum halfType = level == kGlesLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;

    t[1] = {GL_SR8_EXT, GL_RED, GL_UNSIGNED_BYTE, 0};
    t[2] = {GL_SRG8_EXT, GL_RG, GL_UNSIGNED_BYTE, 0};
    // Unsized sRGB textures on ES 2 want the same enum as internal and external format. Without
    // storage and with sRGB read-write this gives GL_SRGB_EXT twice; a desktop level gives
    // GL_SRGB8 with GL_RGB.
    const GlesFormatDesc srgb = {sized ? GLenum(GL_SRGB8) : GLenum(GL_SRGB_EXT),
        !sized && hasSRGBReadWrite ? GLenum(GL_SRGB_EXT) : GLenum(GL_RGB), GL_UNSIGNED_BYTE, 0};
    const GlesFormatDesc srgbAlpha = {sized ? GLenum(GL_SRGB8_ALPHA8) : GLenum(GL_SRGB_ALPHA_EXT),
        !sized && hasSRGBReadWrite ? GLenum(GL_SRGB_ALPHA_EXT) : GLenum(GL_RGBA), GL_UNSIGNED_BYTE, 0};
    t[3] = srgb;
    // Format 56 shares the red-first layout of format 3, so its channels come out right only with
    // a swizzle; FillUsageWords lets it be sampled only then.
    t[56] = srgb;
    t[4] = srgbAlpha;
    t[5] = gles.hasTextureRG ? GlesFormatDesc{GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0}
                             : GlesFormatDesc{GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0};
    t[6] = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 0};
    t[7] = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 0};
    t[8] = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    SetRun(t, 9, {GL_R8_SNORM, GL_RG8_SNORM, GL_RGB8_SNORM, GL_RGBA8_SNORM}, kPlain, GL_BYTE);
    SetRun(t, 13, {GL_R8UI, GL_RG8UI, GL_RGB8UI, GL_RGBA8UI}, kInteger, GL_UNSIGNED_BYTE);
    SetRun(t, 17, {GL_R8I, GL_RG8I, GL_RGB8I, GL_RGBA8I}, kInteger, GL_BYTE);
    SetRun(t, 21, {GL_R16_EXT, GL_RG16_EXT, GL_RGB16_EXT, GL_RGBA16_EXT}, kPlain, GL_UNSIGNED_SHORT);
    SetRun(t, 25, {GL_R16_SNORM_EXT, GL_RG16_SNORM_EXT, GL_RGB16_SNORM_EXT, GL_RGBA16_SNORM_EXT}, kPlain, GL_SHORT);
    SetRun(t, 29, {GL_R16UI, GL_RG16UI, GL_RGB16UI, GL_RGBA16UI}, kInteger, GL_UNSIGNED_SHORT);
    SetRun(t, 33, {GL_R16I, GL_RG16I, GL_RGB16I, GL_RGBA16I}, kInteger, GL_SHORT);
    SetRun(t, 37, {GL_R32UI, GL_RG32UI, GL_RGB32UI, GL_RGBA32UI}, kInteger, GL_UNSIGNED_INT);
    SetRun(t, 41, {GL_R32I, GL_RG32I, GL_RGB32I, GL_RGBA32I}, kInteger, GL_INT);
    SetRun(t, 45, {GL_R16F, GL_RG16F, GL_RGB16F, GL_RGBA16F}, kPlain, halfType);
    SetRun(t, 49, {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F}, kPlain, GL_FLOAT);
    t[53] = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0};
    // With swizzling, alpha is stored in the red channel; otherwise the legacy GL_ALPHA format is
    // used.
    t[54] = gles.hasTextureSwizzle ? GlesFormatDesc{GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0}
                                   : GlesFormatDesc{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    t[55] = {GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT, 0};

    // Blue-first layouts: swizzled on upload when the driver can, else the BGRA formats.
    const GLenum blueFirstExternal = gles.hasTextureSwizzle ? GLenum(GL_RGBA) : GLenum(GL_BGRA_EXT);
    GLenum blueFirstInternal;
    // The first match wins. A swizzling driver stores plain RGBA, and desktop GL takes BGRA data
    // into an RGBA8 texture. ES without swizzle needs a BGRA internal format to go with the BGRA
    // external one, in its sized form when texture storage is in use.
    if (gles.hasTextureSwizzle)
        blueFirstInternal = sized ? GL_RGBA8 : GL_RGBA;
    else if (IsGlesDesktopLevel(level))
        blueFirstInternal = GL_RGBA8;
    else if (gles.hasTextureStorage)
        blueFirstInternal = GL_BGRA8_EXT;
    else
        blueFirstInternal = GL_BGRA_EXT;
    // Takes the internal format from srgbAlpha, so it follows the same sized or unsized choice as
    // format 4.
    t[57] = {srgbAlpha.internalFormat, blueFirstExternal, GL_UNSIGNED_BYTE, 0};
    t[58] = {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, 0};
    t[59] = {blueFirstInternal, blueFirstExternal, GL_UNSIGNED_BYTE, 0};
    t[60] = {GL_RGB8_SNORM, GL_RGB, GL_BYTE, 0};
    t[61] = {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, 0};
    t[62] = {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE, 0};
    t[63] = {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, 0};
    t[64] = {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE, 0};
    t[65] = {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE, 0};
    for (int row : {66, 67, 142, 143, 145})
        t[row] = {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    t[68] = t[69] = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    t[70] = t[71] = {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 0};
    t[72] = {GL_RGB5_A1, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, 0};
    t[73] = {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV, 0};
    t[74] = {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 0};
    t[75] = t[78] = {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 0};
    t[76] = t[79] = {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV, 0};
    t[87] = {srgbAlpha.internalFormat, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    t[88] = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    t[89] = {GL_RGBA32F, GL_RGBA, GL_FLOAT, 0};
    t[90] = {gles.hasDepthNonlinear ? GLenum(GL_DEPTH_COMPONENT16_NONLINEAR_NV) : GLenum(GL_DEPTH_COMPONENT16),
        GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 0};
    // The depth rows build on each other and must be assigned in this order: 91 falls back to 90,
    // 92 to 91, and 144 copies 92. With neither 24-bit nor packed depth-stencil support, all four
    // hold the 16-bit format.
    t[91] = gles.hasDepth24 ? GlesFormatDesc{GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 0} : t[90];
    t[92] = gles.hasPackedDepthStencil ? GlesFormatDesc{GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 0} : t[91];
    t[144] = t[92];
    t[93] = {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 0};
    t[94] = {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, 0};
    t[95] = {GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, 0};
    SetCompressed(t, 96, kS3tc);
    SetCompressed(t, 102, kRgtc);
    SetCompressed(t, 106, kBptc);
    SetCompressed(t, 110, kPvrtc);
    // ETC1 data is valid ETC2 data, so levels above ES 2 load it through the core ETC2 format.
    t[118] = {level == kGlesLevelES2 ? GLenum(GL_ETC1_RGB8_OES) : GLenum(GL_COMPRESSED_RGB8_ETC2), 0, 0, 0};
    SetCompressed(t, 119, kEtc2);
    SetCompressed(t, 125, kEac);
    SetCompressed(t, 129, kAstc);

    // Runs after all rows are assigned, because each row assignment above resets the flag to 0.
    for (int i = 0; i < kGlesGraphicsFormatCount; ++i)
        t[i].immutableStorage = gles.hasTextureStorage ? 1 : 0;
    // Without a swizzle these rows hold the unsized GL_LUMINANCE and GL_ALPHA, which glTexStorage
    // does not accept.
    t[53].immutableStorage = t[54].immutableStorage = gles.hasTextureStorage && gles.hasTextureSwizzle ? 1 : 0;
    if (gles.isVivanteCopy)
    {
        // Takes the flag back for the six S3TC rows only, and so has to follow the general loop.
        for (int i = 96; i <= 101; ++i)
            t[i].immutableStorage = 0;
    }
}

// Not an exact inverse of the table: several rows can share one internal format, and just one of
// them is returned. GL_RGB10_A2 gives 75 although row 78 holds it too, and GL_ETC1_RGB8_OES gives
// 120, not 118.
int GraphicsFormatFromInternalFormat(GLenum internalFormat)
{
    struct Pair { GLenum internal; int format; };
    static const Pair kPairs[] = {
        {GL_R8, 5}, {GL_RG8, 6}, {GL_RGB8, 7}, {GL_R16_EXT, 21}, {GL_RG16_EXT, 22}, {GL_RGB16_EXT, 23},
        {GL_RGBA16_EXT, 24}, {GL_R16F, 45}, {GL_RG16F, 46}, {GL_RGB16F, 47}, {GL_RGBA16F, 48}, {GL_R32F, 49},
        {GL_RG32F, 50}, {GL_RGB32F, 51}, {GL_RGBA32F, 52}, {kAlpha8, 54}, {GL_ALPHA, 54}, {kAlpha16, 55},
        {GL_BGRA8_EXT, 59}, {GL_RGBA4, 66}, {GL_RGB565, 68}, {GL_RGB5_A1, 70}, {GL_RGB9_E5, 73},
        {GL_R11F_G11F_B10F, 74}, {GL_RGB10_A2, 75}, {GL_DEPTH_COMPONENT16, 90},
        {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 90}, {GL_DEPTH_COMPONENT24, 91}, {GL_DEPTH24_STENCIL8, 92},
        {GL_SRGB8, 3}, {GL_SRGB_ALPHA_EXT, 4}, {GL_SRGB8_ALPHA8, 4},
        {GL_COMPRESSED_RED_RGTC1_EXT, 102}, {GL_COMPRESSED_RED_GREEN_RGTC2_EXT, 104},
        {GL_ETC1_RGB8_OES, 120}, {GL_COMPRESSED_RGB8_ETC2, 120}, {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 122},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 124},
    };
    for (const Pair& pair : kPairs)
    {
        if (pair.internal == internalFormat)
            return pair.format;
    }
    struct Run { const GLenum* formats; int count; int first; };
    // The first rows repeat the numbers passed to SetCompressed and must change together with
    // them. The entry at position 3 of kAstc, linear 5x5, gives 129 + 3 = 132.
    const Run runs[] = {{kS3tc, 6, 96}, {kBptc, 4, 106}, {kPvrtc, 8, 110}, {kEac, 4, 125}, {kAstc, 12, 129}};
    for (const Run& run : runs)
    {
        for (int i = 0; i < run.count; ++i)
        {
            if (run.formats[i] == internalFormat)
                return run.first + i;
        }
    }
    // Whatever is not listed above ends up as format 8. GL_RGBA8 has no entry of its own and gets
    // its correct row this way.
    return 8;
}
