#pragma once
// Tables from the engine's enumerations and graphics formats to GL enumerants, built once per
// device start-up from the capabilities and the context level.
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

struct GraphicsCapsGLES;

constexpr int kGlesGraphicsFormatCount = 147;
constexpr int kGlesVertexFormatCount = 13;
constexpr int kGlesFirstTextureDimension = 2;
constexpr int kGlesTextureDimensionCount = 6; // dimensions 2 to 7

struct GlesFormatDesc
{
    GLenum internalFormat = 0;
    GLenum externalFormat = 0;
    GLenum type = 0;
    uint32_t immutableStorage = 0;
};

struct GlesVertexFormatDesc
{
    GLenum type = 0;
    bool integer = false;
    bool normalized = false;
};

struct GlesTranslation
{
    GLenum framebufferTargets[2] = {GL_FRAMEBUFFER, GL_FRAMEBUFFER};
    // Further GL targets the texture-target probe tries per dimension (2 to 7).
    std::vector<GLenum> additionalTargets[kGlesTextureDimensionCount];
    std::map<GLenum, int> samplerTypes;
    GlesFormatDesc formats[kGlesGraphicsFormatCount];
    GlesVertexFormatDesc vertexFormats[kGlesVertexFormatCount];
    GLenum objectLabelTypes[10] = {};
};

// Fills every table for the given capabilities (the GLES block plus the generic sRGB
// read/write flag) and level.
void BuildTranslationTables(GlesTranslation& translation, const GraphicsCapsGLES& gles, bool hasSRGBReadWrite, GlesContextLevel level);

// Sampler uniform type to texture dimension (2 to 7), -1 when not in the map.
int SamplerTypeToDimension(const GlesTranslation& translation, GLenum type);
bool IsMultisampleSamplerType(GLenum type);

// A GL internal format back to a graphics format; unknown formats give 8.
int GraphicsFormatFromInternalFormat(GLenum internalFormat);

// Engine enumerations to GL; out-of-range values give 0.
GLenum TranslateBlendFactor(int factor);       // 0 to 10
GLenum TranslateBlendOperation(int operation); // 0 to 35
GLenum TranslateCompareFunction(int function); // 0 to 8
GLenum TranslateStencilOperation(int operation); // 0 to 7
GLenum TranslateTextureDimension(int dimension); // 2 to 7
GLenum TranslatePrimitiveType(int primitive);  // 0 to 5; quadrilaterals have no GL mode
GLenum TranslateShaderStage(int stage);        // 0 to 5
GLbitfield TranslateBlitMask(int mask);        // 0 to 3
// 0 none, 2 back, 3 + n colour attachment n; 1 (leave the read buffer alone) and others give -1.
GLint TranslateReadBuffer(int readBuffer);
GLenum TranslateBufferTarget(int target);      // 0 to 9
GLenum TranslateSwizzle(int source);           // 0 to 5
GLenum TranslateSRGBDecode(bool decode);

// The graphics-format rows alone (part of BuildTranslationTables).
void BuildFormatTable(GlesFormatDesc* table, const GraphicsCapsGLES& gles, bool hasSRGBReadWrite, GlesContextLevel level);

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A blend description with its GL values per render target.
struct GlesTranslatedBlendState
{
    struct Target
    {
        uint16_t srcColor = 0;
        uint16_t dstColor = 0;
        uint16_t srcAlpha = 0;
        uint16_t dstAlpha = 0;
        uint16_t colorEquation = 0;
        uint16_t alphaEquation = 0;
        // bit 0: min or max equation; bit 1: an advanced equation.
        uint16_t kind = 0;
    };
    GfxBlendState source;
    Target targets[kMaxSupportedRenderTargets];
    bool needsBlending = false;
};

// A stencil description with its GL values.
struct GlesTranslatedStencilState
{
    GfxStencilState source;
    uint16_t frontCompare = 0;
    uint16_t frontPass = 0;
    uint16_t frontFail = 0;
    uint16_t frontDepthFail = 0;
    uint16_t backCompare = 0;
    uint16_t backPass = 0;
    uint16_t backFail = 0;
    uint16_t backDepthFail = 0;
};

GlesTranslatedBlendState TranslateBlendState(const GfxBlendState& state);
GlesTranslatedStencilState TranslateStencilState(const GfxStencilState& state);
