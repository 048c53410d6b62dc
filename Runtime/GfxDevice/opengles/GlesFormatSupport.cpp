/*
 * Computes a word of usage bits for each graphics format from the context level, the extension
 * sets and the device flags already in GraphicsCaps, then derives the default formats and vertex
 * masks. ComputeConditions reduces the raw facts to named booleans, and FillUsageWords combines
 * those into words indexed by graphics format number. FillDefaultFormats reads the finished words
 * back, so it has to come after them. The extension sets must be built beforehand, since the
 * extension tests here look names up there.
 */
#include "Runtime/GfxDevice/opengles/GlesFormatSupport.h"

#include <cstring>
#include <initializer_list>

#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesExtensions.h"
#include "Runtime/Math/ColorUtility.h"

namespace
{
constexpr uint32_t kSample = 0x1;
constexpr uint32_t kFilter = 0x2;
constexpr uint32_t kRender = 0x8;
// 0x1B is 0x1 | 0x2 | 0x8 | 0x10. The blend bit 0x10 has no constant of its own; it also hides in
// the literals below, such as 0x1A (filter, render, blend) and 0x19 (sample, render, blend), while
// 0xB is sample, filter and render without blend.
constexpr uint32_t kSampleFilterRenderBlend = 0x1B;
constexpr uint32_t kRenderBlend = 0x18;
constexpr uint32_t kRandomWrite = 0x100;
// Never set by hand for a single format: the last loop of FillUsageWords adds these bits to each
// word that has kRender.
constexpr uint32_t kRenderExtras = 0x1E00;
constexpr uint32_t kShaderCompute = 0x4000;

constexpr GraphicsFormat kRGBA8Linear = static_cast<GraphicsFormat>(4);
constexpr GraphicsFormat kRGBA8 = static_cast<GraphicsFormat>(8);
constexpr GraphicsFormat kRGB565 = static_cast<GraphicsFormat>(71);
constexpr int kRGBAHalf = 48;

bool Ext(GlesExtension extension) { return HasExtension(extension); }
bool Web(GlesWebExtension extension) { return HasWebExtension(extension); }
uint32_t If(bool condition, uint32_t bits) { return condition ? bits : 0u; }

// The conditions the usage words are built from; each is true when the device offers it.
struct FormatConditions
{
    bool notES2, desktop, es, es3, level1;
    bool srgb, rg, computeWrite, desktopWrite, snormRender, norm16, norm16Texture;
    bool halfTexture, floatTexture, packedTexture, halfLinear, floatLinear;
    // The variants cover different rows: halfRender decides formats 45 and 46 and halfRender4
    // format 48, while floatRender decides 49 and 50 and floatRender2 format 52.
    bool halfRender, halfRender4, floatRender, floatRender2, floatBlend, packedRender, packedRenderBlend;
    bool rgb10a2, dxt, dxtSRGB, rgtc, bptc, pvr, pvrSRGB, astc, etc2, etc1, bgra;
};

FormatConditions ComputeConditions(const GraphicsCaps& caps, GlesContextLevel level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    // The clamp vetoes most features that come from an extension, but not those the level itself
    // provides. Some tests, such as sRGB, render_snorm, float_blend and the linear-filter ones,
    // ignore it.
    const bool clamped = gles.forceClamped;
    const bool desktop = IsGlesDesktopLevel(level);
    const bool es = IsGlesESLevel(level);
    const bool es3 = IsGlesES3Level(level);
    const bool colorBufferFloat = Ext(kGL_EXT_color_buffer_float);
    const bool colorBufferHalf = Ext(kGL_EXT_color_buffer_half_float);
    // Early Adreno drivers list float colour buffers they cannot render half floats into.
    const bool adreno3 = es && gles.isAdreno && std::strstr(caps.deviceName.c_str(), "Adreno (TM) 3") != nullptr;

    FormatConditions c{};
    c.notES2 = level != kGlesLevelES2;
    c.level1 = level == kGlesLevelES2;
    c.desktop = desktop;
    c.es = es;
    c.es3 = es3;
    c.srgb = level >= 2 || Ext(kGL_EXT_sRGB);
    c.rg = level >= 2 || (!clamped && Ext(kGL_EXT_texture_rg));
    // Reads shaderCaps, so the shader capabilities must be filled in before this phase, or no
    // format gets random write.
    c.computeWrite = (caps.shaderCaps & kShaderCompute) != 0;
    c.desktopWrite = c.computeWrite && desktop;
    c.snormRender = desktop || Ext(kGL_EXT_render_snorm);
    c.norm16 = desktop || Ext(kGL_EXT_texture_norm16);
    c.norm16Texture = desktop || (es3 && Ext(kGL_EXT_texture_norm16));
    c.halfTexture = c.notES2 || (!clamped && Ext(kGL_OES_texture_half_float));
    c.floatTexture = c.notES2 || (!clamped && Ext(kGL_OES_texture_float));
    c.packedTexture = c.notES2 || (!clamped && (Ext(kGL_APPLE_texture_packed_float) || Ext(kGL_NV_packed_float)));
    c.halfLinear = desktop || es3 || (c.level1 && Ext(kGL_OES_texture_half_float_linear));
    // Unlike half floats, 32-bit float filtering is not core in ES 3, so every ES level needs the
    // extension.
    c.floatLinear = desktop || (es && Ext(kGL_OES_texture_float_linear));
    // An Adreno 3xx on ES 3 that lists only EXT_color_buffer_float gets false here but true for
    // halfRender4: it renders to the four-channel half format and not to the one- and two-channel
    // ones. EXT_color_buffer_half_float restores them on ES 3; on ES 2 it also takes the RG and
    // half-float texture extensions.
    c.halfRender = desktop
        || (!clamped
            && ((colorBufferFloat && !adreno3)
                || (colorBufferHalf && (es3 || (Ext(kGL_EXT_texture_rg) && Ext(kGL_OES_texture_half_float))))));
    c.halfRender4 = desktop || (!clamped && (colorBufferFloat || colorBufferHalf));
    c.floatRender = desktop || (!clamped && colorBufferFloat);
    c.floatRender2 = desktop || (!clamped && (Web(kWEBGL_color_buffer_float) || colorBufferFloat));
    c.floatBlend = desktop || Ext(kGL_EXT_float_blend);
    const bool applePackedRender = Ext(kGL_APPLE_color_buffer_packed_float);
    c.packedRender = !clamped && (es3 || Ext(kGL_APPLE_texture_packed_float)) && applePackedRender;
    // The order of the tests matters: desktop and ES 3.1 AEP are settled before the clamp is
    // looked at, so clamping does not take this away from them.
    if (desktop || level == kGlesLevelES31AEP)
        c.packedRenderBlend = true;
    else if (clamped)
        c.packedRenderBlend = false;
    else if (level == kGlesLevelES3 || level == kGlesLevelES31)
        c.packedRenderBlend = colorBufferFloat || applePackedRender;
    else
        c.packedRenderBlend = (Ext(kGL_APPLE_texture_packed_float) && applePackedRender) || Ext(kGL_NV_packed_float);
    c.rgb10a2 = c.notES2 || Ext(kGL_EXT_texture_type_2_10_10_10_REV);
    c.dxt = desktop
        || (!clamped
            && (Ext(kGL_EXT_texture_compression_s3tc) || Web(kWEBGL_compressed_texture_s3tc)
                || Web(kWEBKIT_WEBGL_compressed_texture_s3tc)));
    c.dxtSRGB = desktop
        || (!clamped && (Ext(kGL_EXT_sRGB) || Ext(kGL_NV_sRGB_formats) || gles.isIntel || Web(kWEBGL_compressed_texture_s3tc_srgb)));
    c.rgtc = desktop || (!clamped && (Ext(kGL_ARB_texture_compression_rgtc) || Ext(kGL_EXT_texture_compression_rgtc)));
    c.bptc = (level >= 9 && level <= 12) || (!clamped && Ext(kGL_ARB_texture_compression_bptc));
    c.pvr = !clamped && (Ext(kGL_IMG_texture_compression_pvrtc) || Web(kWEBGL_compressed_texture_pvrtc));
    c.pvrSRGB = !clamped && Ext(kGL_EXT_pvrtc_sRGB);
    // The Android extension pack includes ASTC LDR, so at that level neither the extension lists
    // nor the clamp is consulted.
    c.astc = level == kGlesLevelES31AEP
        || (!clamped && (Ext(kGL_KHR_texture_compression_astc_ldr) || Web(kWEBGL_compressed_texture_astc_ldr)));
    // ETC2 is core in ES 3 and in the newest desktop levels.
    c.etc2 = !gles.isAMD
        && ((level >= 10 && level <= 12) || es3
            || (!clamped && (Ext(kGL_ARB_ES3_compatibility) || Web(kWEBGL_compressed_texture_es3))));
    // An ETC2 decoder also reads ETC1 data, so ETC2 support is enough. On AMD, where etc2 is
    // forced off, ETC1 needs an extension of its own.
    c.etc1 = c.etc2 || (!clamped && (Ext(kGL_OES_compressed_ETC1_RGB8_texture) || Web(kWEBGL_compressed_texture_etc1)));
    c.bgra = desktop || gles.hasTextureSwizzle || Ext(kGL_APPLE_texture_format_BGRA8888)
        || Ext(kGL_EXT_texture_format_BGRA8888) || Ext(kGL_IMG_texture_format_BGRA8888);
    return c;
}

// Overwrites the words instead of adding bits, so a format listed in two calls keeps only the
// later word.
void Set(uint32_t* words, std::initializer_list<int> formats, uint32_t word)
{
    for (int format : formats)
        words[format] = word;
}

// The last format is included: 80 to 89 writes ten words.
void SetRange(uint32_t* words, int first, int last, uint32_t word)
{
    for (int format = first; format <= last; ++format)
        words[format] = word;
}

// Assigns every word from 0 to 146 outright, so earlier contents do not matter. Formats the device
// cannot use mostly keep kFilter alone, not zero; a nonzero word therefore does not mean that a
// format is usable, and callers have to test the bit they need.
void FillUsageWords(const FormatConditions& c, const GraphicsCaps& caps, uint32_t* w)
{
    // Two strengths of random write: cw applies wherever compute exists and goes to the
    // four-channel and single 32-bit formats that ES 3.1 allows as shader images, while dw adds
    // the remaining ones on desktop only.
    const uint32_t cw = If(c.computeWrite, kRandomWrite);
    const uint32_t dw = If(c.desktopWrite, kRandomWrite);
    const uint32_t n = If(c.notES2, kSample);
    const uint32_t hl = If(c.halfLinear, kFilter);
    const uint32_t fl = If(c.floatLinear, kFilter);
    const uint32_t depthFilter = If(c.desktop, kFilter);
    const uint32_t nFull = c.notES2 ? kSampleFilterRenderBlend : kFilter;
    const bool swizzle = caps.gles.hasTextureSwizzle;

    Set(w, {0, 77, 141, 146}, kFilter);
    SetRange(w, 80, 89, kFilter);
    w[1] = kFilter | If(Ext(kGL_EXT_texture_sRGB_R8), kSample);
    w[2] = kFilter | If(Ext(kGL_EXT_texture_sRGB_RG8), kSample);
    Set(w, {3, 4}, c.srgb ? kSampleFilterRenderBlend : kFilter);
    // ES can sample this format even without RG textures, because BuildFormatTable then stores it
    // as GL_LUMINANCE.
    w[5] = kFilter | If(c.es, kSample) | If(c.rg, kSampleFilterRenderBlend) | dw;
    w[6] = kFilter | If(c.rg, kSampleFilterRenderBlend) | dw;
    w[7] = kSampleFilterRenderBlend;
    w[8] = kSampleFilterRenderBlend | cw;
    Set(w, {9, 10}, kFilter | n | If(c.snormRender, kRenderBlend) | dw);
    w[11] = kFilter | n | If(c.desktop, kRenderBlend);
    w[12] = kFilter | n | If(c.snormRender, kRenderBlend) | cw;
    Set(w, {13, 14, 17, 18, 29, 30, 33, 34, 38, 42}, nFull | dw);
    Set(w, {15, 19, 31, 35, 39, 43, 95}, c.level1 ? kFilter : kSampleFilterRenderBlend);
    Set(w, {16, 20, 32, 36, 37, 40, 41, 44}, nFull | cw);
    Set(w, {21, 22, 24}, kFilter | If(c.norm16Texture, kSample) | If(c.norm16, kRenderBlend) | dw);
    Set(w, {23, 27}, (c.desktop ? 0x1Au : kFilter) | If(c.norm16Texture, kSample));
    Set(w, {25, 26, 28}, kFilter | If(c.norm16Texture, kSample) | If(c.snormRender, kRenderBlend) | dw);
    Set(w, {45, 46}, If(c.rg && c.halfTexture, kSample) | If(c.halfRender, kRenderBlend) | dw | hl);
    w[47] = If(c.desktop, kRenderBlend) | If(c.halfTexture, kSample) | hl;
    w[kRGBAHalf] = If(c.halfTexture, kSample) | If(c.halfRender4, kRenderBlend) | cw | hl;
    // Blending needs both float rendering and float_blend. With rendering, RG and float textures
    // but neither blending nor linear filtering, the word is 0x8 | 0x1 = 0x9, and the closing loop
    // makes it 0x1E09.
    const uint32_t floatRG = If(c.floatRender, kRender) | If(c.floatRender && c.floatBlend, 0x10) | If(c.rg && c.floatTexture, kSample) | fl;
    w[49] = floatRG | cw;
    w[50] = floatRG | dw;
    w[51] = If(c.desktop, kRenderBlend) | If(c.floatTexture, kSample) | fl;
    // Accepts WEBGL_color_buffer_float as well, so RGBA32F can be renderable where R32F and RG32F
    // are not.
    w[52] = If(c.floatRender2, kRender) | If(c.floatRender2 && c.floatBlend, 0x10) | If(c.floatTexture, kSample) | cw | fl;
    w[53] = kFilter | If(c.level1, kSample);
    // Beyond ES 2 alpha-only data is kept in a red texture, which takes both a red format and a
    // swizzle that moves red to alpha.
    w[54] = kFilter | If(c.level1 || (c.rg && swizzle), kSample);
    w[55] = kFilter | If(swizzle && c.norm16Texture, kSample);
    Set(w, {56, 58}, kFilter | If(swizzle, kSample));
    Set(w, {57, 59}, kFilter | If(c.bgra, kSample));
    SetRange(w, 60, 65, kFilter | n);
    Set(w, {78, 79}, kFilter | n);
    Set(w, {66, 69, 71}, 0xB);
    w[67] = 0xA;
    w[68] = 0xA | If(c.desktop, kSample);
    w[70] = 0xA | If(c.es, kSample);
    w[72] = c.desktop ? 0xBu : kFilter;
    w[73] = (c.packedRender ? 0x1Au : kFilter) | If(c.packedTexture, kSample);
    w[74] = kFilter | If(c.packedTexture, kSample) | If(c.packedRenderBlend, kRenderBlend) | dw;
    Set(w, {75, 76}, (c.rgb10a2 ? kSampleFilterRenderBlend : kFilter) | dw);
    w[90] = 0x19 | depthFilter;
    // Without 24-bit depth the word loses sampling and rendering, although the format table still
    // gives this row the 16-bit format as a fallback.
    w[91] = (caps.gles.hasDepth24 ? 0x19u : 0u) | depthFilter;
    w[92] = (caps.gles.hasPackedDepthStencil ? 0x19u : kRender) | depthFilter;
    Set(w, {93, 94}, (c.notES2 ? 0x19u : 0u) | depthFilter);
    // From 96 to 101 and from 110 to 117 sRGB and linear variants alternate, even numbers being
    // sRGB, and each kind depends on its own condition.
    Set(w, {96, 98, 100}, kFilter | If(c.dxtSRGB, kSample));
    Set(w, {97, 99, 101}, kFilter | If(c.dxt, kSample));
    SetRange(w, 102, 105, kFilter | If(c.rgtc, kSample));
    SetRange(w, 106, 109, kFilter | If(c.bptc, kSample));
    Set(w, {110, 112, 114, 116}, kFilter | If(c.pvrSRGB, kSample));
    Set(w, {111, 113, 115, 117}, kFilter | If(c.pvr, kSample));
    w[118] = kFilter | If(c.etc1, kSample);
    SetRange(w, 119, 128, kFilter | If(c.etc2, kSample));
    SetRange(w, 129, 140, kFilter | If(c.astc, kSample));
    Set(w, {142, 143}, 0x1A);
    w[144] = If(caps.hasNativeDepthTexture, kRender) | depthFilter;
    w[145] = caps.hasShadowCompare ? 0xAu : kFilter;

    // Has to stay last, since it looks at the finished kRender bits; a word assigned after it
    // would lack the extras.
    for (int format = 0; format < kGraphicsFormatCount; ++format)
        if ((w[format] & kRender) != 0)
            w[format] |= kRenderExtras;
}

void FillDefaultFormats(const GlesApi& api, GraphicsCaps& caps, GlesContextLevel level)
{
    // In linear colour space the back buffer takes format 4, the row that the format table fills
    // with the sRGB RGBA layout, so that the GPU encodes on write.
    const GraphicsFormat colour = GetActiveColorSpace() == kLinearColorSpace ? kRGBA8Linear : kRGBA8;
    GraphicsFormat backBuffer = colour;
    GraphicsFormat renderTexture = kRGBA8;
    if (IsGlesESLevel(level))
    {
        const GLint red = api.GetInteger(GL_RED_BITS);
        const GLint green = api.GetInteger(GL_GREEN_BITS);
        const GLint blue = api.GetInteger(GL_BLUE_BITS);
        api.GetInteger(GL_ALPHA_BITS);
        api.GetInteger(GL_DEPTH_BITS);
        api.GetInteger(GL_STENCIL_BITS);
        if (caps.hasMultisample)
        {
            api.GetInteger(GL_SAMPLES);
            api.GetInteger(GL_SAMPLE_BUFFERS);
        }
        if (red == 5 && green == 6 && blue == 5)
            backBuffer = renderTexture = kRGB565;
    }
    caps.defaultFormats[kDefaultFormatBackBuffer] = backBuffer;
    caps.defaultFormats[kDefaultFormatRenderTexture] = renderTexture;
    // Falls back to whatever was chosen for the back buffer when half-float RGBA cannot be
    // rendered to. The render bit is read from formatUsage, which must be complete by now.
    caps.defaultFormats[kDefaultFormatHDRRenderTexture]
        = (caps.formatUsage[kRGBAHalf] & kRender) != 0 ? static_cast<GraphicsFormat>(kRGBAHalf) : backBuffer;

    // These are TextureFormat values, a different numbering from the indices into formatUsage. A
    // samplable 16-bit normalised red (21) wins over half-float red (45), and 63 is left when
    // neither can be sampled.
    int lookup = 63;
    if ((caps.formatUsage[21] & kSample) != 0)
        lookup = 9;
    else if ((caps.formatUsage[45] & kSample) != 0)
        lookup = 15;
    caps.lookupTextureFormat = static_cast<TextureFormat>(lookup);
}

void FillVertexFormatMasks(GraphicsCaps& caps, const FormatConditions& c)
{
    const bool halfVertices = c.desktop || c.es3 || (!caps.gles.forceClamped && Ext(kGL_OES_vertex_half_float));
    // Only the second entry depends on the device: it is 0, no dimension at all, when half-float
    // vertices are unsupported.
    const uint32_t masks[kVertexFormatCount] = {15, halfVertices ? 10u : 0u, 15, 8, 8, 10, 10, 8, 8, 10, 10, 15, 15};
    for (int format = 0; format < kVertexFormatCount; ++format)
        caps.vertexFormatDimensionMask[format] = masks[format];
    caps.vertexFormatFlags = 5;
}
}

// The conditions are computed once and shared by the usage words and the vertex masks. The calls
// cannot be reordered freely, because the default formats depend on formatUsage.
void InitGLESFormatCaps(const GlesApi& api, GraphicsCaps& caps, GlesContextLevel level)
{
    const FormatConditions conditions = ComputeConditions(caps, level);
    FillUsageWords(conditions, caps, caps.formatUsage);
    FillDefaultFormats(api, caps, level);
    FillVertexFormatMasks(caps, conditions);
}
