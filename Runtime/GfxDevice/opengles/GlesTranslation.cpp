/*
 * Turns engine enumeration numbers into GL enumerants by position in fixed arrays, so the order of
 * each array is the contract with the engine's enumeration. The single-value Translate functions
 * keep no state and need no set-up. BuildTranslationTables fills the part that depends on
 * capabilities and context level, held in a GlesTranslation that SamplerTypeToDimension later
 * reads. The blend and stencil functions run the single lookups for every field and return a
 * record that also carries the source description.
 */
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

#include "Runtime/GfxDevice/opengles/GlesCaps.h"

namespace
{
// The array size is deduced from the argument, so a longer table widens the accepted range by
// itself. A result of 0 does not always mean a bad index, because GL_ZERO and GL_POINTS are 0 too:
// primitive 5 gives the same value as primitive 6, which is out of range.
template <size_t N>
GLenum Lookup(const GLenum (&table)[N], int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : 0;
}

// The order is the engine's, not GL's: 5 gives GL_SRC_ALPHA and 10 gives GL_ONE_MINUS_SRC_ALPHA.
const GLenum kBlendFactors[] = {
    GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA,
};

// Logic operations exist only on desktop GL; their enumerants are not in the ES headers.
const GLenum kBlendOperations[] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    0x1500 /* CLEAR */, 0x150F /* SET */, 0x1503 /* COPY */, 0x150C /* COPY_INVERTED */, 0x1505 /* NOOP */,
    0x150A /* INVERT */, 0x1501 /* AND */, 0x150E /* NAND */, 0x1507 /* OR */, 0x1508 /* NOR */, 0x1506 /* XOR */,
    0x1509 /* EQUIV */, 0x1502 /* AND_REVERSE */, 0x1504 /* AND_INVERTED */, 0x150B /* OR_REVERSE */,
    0x150D /* OR_INVERTED */,
    GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR,
    GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR,
    GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR,
};
// BlendOperationKind tests literal positions: 3 and 4 for min and max, 21 to 35 for the KHR
// equations. The table holds 5 basic, 16 logic and 15 KHR entries; an insertion in the middle
// would shift those ranges, so both places must change together.
static_assert(sizeof(kBlendOperations) / sizeof(kBlendOperations[0]) == 36);

// Both ends, 0 and 8, give GL_ALWAYS, so a zeroed compare setting passes everything.
const GLenum kCompareFunctions[] = {
    GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};
const GLenum kStencilOperations[] = {
    GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP,
};
// Entries 0 and 1 have no GL target; they hold the place so that the dimension number can index
// the table directly.
const GLenum kTextureDimensions[] = {
    0, 0, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY,
    GL_TEXTURE_BUFFER,
};
// Entry 2 is the quadrilateral slot. Removing its 0 would move lines, line strips and points down
// by one.
const GLenum kPrimitives[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};
const GLenum kShaderStages[] = {
    GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER,
    GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER,
};
// Entry 3 combines colour and depth, without stencil.
const GLenum kBlitMasks[] = {
    GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
};
const GLenum kBufferTargets[] = {
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER,
    GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER,
    GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER,
};
const GLenum kSwizzles[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};

// Row r lists the sampler uniform types of dimension r + 2. Rows shorter than seven are filled up
// with 0 by the language, and that 0 ends the row for the reader in BuildTranslationTables; the
// first row is full and ends at the array bound instead.
const GLenum kSamplerRows[kGlesTextureDimensionCount][7] = {
    {GL_SAMPLER_2D, GL_SAMPLER_2D_SHADOW, GL_SAMPLER_2D_MULTISAMPLE, GL_INT_SAMPLER_2D,
        GL_INT_SAMPLER_2D_MULTISAMPLE, GL_UNSIGNED_INT_SAMPLER_2D, GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE},
    {GL_SAMPLER_3D, GL_INT_SAMPLER_3D, GL_UNSIGNED_INT_SAMPLER_3D},
    {GL_SAMPLER_CUBE, GL_SAMPLER_CUBE_SHADOW, GL_INT_SAMPLER_CUBE, GL_UNSIGNED_INT_SAMPLER_CUBE},
    {GL_SAMPLER_2D_ARRAY},
    {GL_SAMPLER_CUBE_MAP_ARRAY},
    {GL_SAMPLER_BUFFER, GL_INT_SAMPLER_BUFFER, GL_UNSIGNED_INT_SAMPLER_BUFFER},
};
}

void BuildTranslationTables(GlesTranslation& t, const GraphicsCapsGLES& gles, bool hasSRGBReadWrite, GlesContextLevel level)
{
    // Index 0 is the draw target and index 1 the read target. Without separate targets both hold
    // GL_FRAMEBUFFER, so code can index the pair without asking for the capability again.
    if (gles.hasReadDrawFramebuffer)
    {
        t.framebufferTargets[0] = GL_DRAW_FRAMEBUFFER;
        t.framebufferTargets[1] = GL_READ_FRAMEBUFFER;
    }
    else
    {
        t.framebufferTargets[0] = GL_FRAMEBUFFER;
        t.framebufferTargets[1] = GL_FRAMEBUFFER;
    }

    // Cleared first so that a second build leaves no entries from the one before.
    t.samplerTypes.clear();
    for (int row = 0; row < kGlesTextureDimensionCount; ++row)
    {
        for (GLenum type : kSamplerRows[row])
        {
            if (type == 0)
                break;
            // GL_SAMPLER_CUBE stands in row 2, so it maps to 2 + 2 = 4, the index of
            // GL_TEXTURE_CUBE_MAP in kTextureDimensions.
            t.samplerTypes[type] = kGlesFirstTextureDimension + row;
        }
    }

    BuildFormatTable(t.formats, gles, hasSRGBReadWrite, level);

    // The OES extension's half-float enumerant has a different value from the core one, so the
    // level has to choose between them.
    const GLenum halfType = level == kGlesLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // Fields are type, integer, normalized. Entries 2 to 6 are normalized and 7 to 12 stay
    // integers in the shader. If the count grew without a new row here, the last entries would
    // silently get type 0.
    const GlesVertexFormatDesc vertexFormats[kGlesVertexFormatCount] = {
        {GL_FLOAT, false, false}, {halfType, false, false},
        {GL_UNSIGNED_BYTE, false, true}, {GL_UNSIGNED_BYTE, false, true}, {GL_BYTE, false, true},
        {GL_UNSIGNED_SHORT, false, true}, {GL_SHORT, false, true},
        {GL_UNSIGNED_BYTE, true, false}, {GL_BYTE, true, false}, {GL_UNSIGNED_SHORT, true, false},
        {GL_SHORT, true, false}, {GL_UNSIGNED_INT, true, false}, {GL_INT, true, false},
    };
    for (int i = 0; i < kGlesVertexFormatCount; ++i)
        t.vertexFormats[i] = vertexFormats[i];

    const GLenum labelTypes[10] = {
        GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT, GL_VERTEX_ARRAY_OBJECT_EXT,
        GL_QUERY_OBJECT_EXT, GL_TRANSFORM_FEEDBACK, GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER,
    };
    for (int i = 0; i < 10; ++i)
        t.objectLabelTypes[i] = labelTypes[i];
}

int SamplerTypeToDimension(const GlesTranslation& translation, GLenum type)
{
    // Uses find because operator[] would add missing types to the map and cannot be called on a
    // const one.
    auto found = translation.samplerTypes.find(type);
    return found != translation.samplerTypes.end() ? found->second : -1;
}

bool IsMultisampleSamplerType(GLenum type) { return type == GL_SAMPLER_2D_MULTISAMPLE; }

GLenum TranslateBlendFactor(int factor) { return Lookup(kBlendFactors, factor); }
GLenum TranslateBlendOperation(int operation) { return Lookup(kBlendOperations, operation); }
GLenum TranslateCompareFunction(int function) { return Lookup(kCompareFunctions, function); }
GLenum TranslateStencilOperation(int operation) { return Lookup(kStencilOperations, operation); }
GLenum TranslateTextureDimension(int dimension) { return Lookup(kTextureDimensions, dimension); }
GLenum TranslatePrimitiveType(int primitive) { return Lookup(kPrimitives, primitive); }
GLenum TranslateShaderStage(int stage) { return Lookup(kShaderStages, stage); }
GLbitfield TranslateBlitMask(int mask) { return Lookup(kBlitMasks, mask); }
GLenum TranslateBufferTarget(int target) { return Lookup(kBufferTargets, target); }
GLenum TranslateSwizzle(int source) { return Lookup(kSwizzles, source); }
GLenum TranslateSRGBDecode(bool decode) { return decode ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT; }

GLint TranslateReadBuffer(int readBuffer)
{
    if (readBuffer == 0)
        return GL_NONE;
    if (readBuffer == 2)
        return GL_BACK;
    // Eight attachments are reachable: 3 gives GL_COLOR_ATTACHMENT0, 5 gives GL_COLOR_ATTACHMENT2
    // and 10 gives GL_COLOR_ATTACHMENT7.
    if (readBuffer >= 3 && readBuffer <= 10)
        return static_cast<GLint>(GL_COLOR_ATTACHMENT0 + (readBuffer - 3));
    // The fallback cannot be 0 as in the other lookups, since GL_NONE is 0 and is a real request
    // here.
    return -1;
}

namespace
{
// Takes the engine's operation number, not the GL enumerant. Basic add and subtract and the logic
// operations give 0.
uint16_t BlendOperationKind(int operation)
{
    uint16_t kind = 0;
    if (operation == 3 || operation == 4)
        kind |= 1;
    if (operation >= 21 && operation <= 35)
        kind |= 2;
    return kind;
}
}

GlesTranslatedBlendState TranslateBlendState(const GfxBlendState& state)
{
    GlesTranslatedBlendState result;
    result.source = state;
    // Alpha-to-mask alone is enough to set the flag, even when every target has pass-through
    // factors.
    result.needsBlending = state.alphaToMask != 0;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        const GfxRenderTargetBlend& in = state.renderTarget[i];
        GlesTranslatedBlendState::Target& out = result.targets[i];
        // The narrowing to 16 bits loses nothing, as every enumerant in the two blend tables is
        // below 0x10000.
        out.srcColor = static_cast<uint16_t>(TranslateBlendFactor(in.srcBlend));
        out.dstColor = static_cast<uint16_t>(TranslateBlendFactor(in.dstBlend));
        out.srcAlpha = static_cast<uint16_t>(TranslateBlendFactor(in.srcBlendAlpha));
        out.dstAlpha = static_cast<uint16_t>(TranslateBlendFactor(in.dstBlendAlpha));
        out.colorEquation = static_cast<uint16_t>(TranslateBlendOperation(in.blendOp));
        out.alphaEquation = static_cast<uint16_t>(TranslateBlendOperation(in.blendOpAlpha));
        // Colour and alpha kinds are merged: colour operation 3 with alpha operation 21 gives 1 |
        // 2 = 3.
        out.kind = static_cast<uint16_t>(BlendOperationKind(in.blendOp) | BlendOperationKind(in.blendOpAlpha));
        // One, zero and add write the source unchanged, so such a target needs no blending. Any
        // other value on a single target turns the flag on for the whole state: factors 5 and 10
        // do, while 1, 0 and operation 0 do not.
        if (out.srcColor != GL_ONE || out.dstColor != GL_ZERO || out.srcAlpha != GL_ONE || out.dstAlpha != GL_ZERO
            || out.colorEquation != GL_FUNC_ADD || out.alphaEquation != GL_FUNC_ADD)
            result.needsBlending = true;
    }
    return result;
}

// Front and back faces are resolved independently, and the source is copied in next to its GL
// values. Numbers outside the tables become 0 here without an error.
GlesTranslatedStencilState TranslateStencilState(const GfxStencilState& state)
{
    GlesTranslatedStencilState result;
    result.source = state;
    result.frontCompare = static_cast<uint16_t>(TranslateCompareFunction(state.stencilFuncFront));
    result.frontPass = static_cast<uint16_t>(TranslateStencilOperation(state.stencilPassOpFront));
    result.frontFail = static_cast<uint16_t>(TranslateStencilOperation(state.stencilFailOpFront));
    result.frontDepthFail = static_cast<uint16_t>(TranslateStencilOperation(state.stencilZFailOpFront));
    result.backCompare = static_cast<uint16_t>(TranslateCompareFunction(state.stencilFuncBack));
    result.backPass = static_cast<uint16_t>(TranslateStencilOperation(state.stencilPassOpBack));
    result.backFail = static_cast<uint16_t>(TranslateStencilOperation(state.stencilFailOpBack));
    result.backDepthFail = static_cast<uint16_t>(TranslateStencilOperation(state.stencilZFailOpBack));
    return result;
}
