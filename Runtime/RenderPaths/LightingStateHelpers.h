#pragma once
// What the render paths call for every renderer or light to put lighting state in place: the
// renderer's lightmaps and their keywords, a light's shadow mask and shadow keywords, whether
// shadows are on, the replacement shader's sub-shader, the soft-vegetation pass test, and the
// assignment of a built-in texture with its dimension check.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderTags.h"

class KestrandShader;
class LightSharedSettings;
class ShaderPropertySheet;
struct BuiltinShaderParams;
struct ShaderKeywordSet;

// Built-in keyword bits.
enum LightingKeywordBits : uint32_t
{
    kKeywordShadowsDepth = 5,
    kKeywordShadowsScreen = 6,
    kKeywordShadowsCube = 7,
    kKeywordShadowsSoft = 8,
    kKeywordShadowsSplitSpheres = 9,
    kKeywordLightmapOn = 11,
    kKeywordDirLightmapCombined = 12,
    kKeywordDynamicLightmapOn = 13,
    kKeywordLightmapShadowMixing = 14,
    kKeywordShadowsShadowmask = 15,
};

// A built-in texture slot of the device block.
struct BuiltinTextureSlot
{
    int32_t textureID;
    int32_t dimension;
    // 1 accepts any dimension.
    int32_t expectedDimension;
    int32_t samplerValue;
    uint8_t flag;
    uint8_t padding[3];
    int32_t reserved;
};
static_assert(sizeof(BuiltinTextureSlot) == 24);

// "NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray", else "Invalid".
const char* GetTextureDimensionName(int32_t dimension);
// Stores the texture; a dimension the slot does not expect posts an error, and the texture stays.
void SetBuiltinTextureSlot(BuiltinTextureSlot& slot, TextureID texture, int32_t dimension, int32_t samplerValue, int32_t flagValue,
    const char* propertyName);
BuiltinTextureSlot& GetBuiltinTextureSlot(BuiltinShaderParams& builtins, int32_t position);

// The lightmaps a renderer can name, as texture ids.
struct LightmapTextureEntry
{
    TextureID color = 0;
    TextureID directional = 0;
    TextureID shadowMask = 0;
};
struct LightmapTextureData
{
    // 0 non-directional, 1 combined directional.
    int32_t lightmapsMode = 0;
    int32_t secondMode = 0;
    const LightmapTextureEntry* baked = nullptr;
    uint32_t bakedCount = 0;
    // {lightmap, directionality} in the first two fields.
    const LightmapTextureEntry* dynamic = nullptr;
    uint32_t dynamicCount = 0;
};

// Indices up to 0xFFFD are real; 0xFFFE is realtime only, 0xFFFF none.
struct RendererLightmapIndices
{
    uint16_t staticIndex = 0xFFFF;
    uint16_t dynamicIndex = 0xFFFF;
};

void BindRendererLightmaps(BuiltinShaderParams& builtins, const LightmapTextureData& data, RendererLightmapIndices indices, ShaderKeywordSet& keywords,
    bool keywordsOnly);
void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, ShaderPropertySheet& passProperties);

bool IsShadowMaskLight(const LightSharedSettings& light);
void SetupLightShadowMaskKeywords(BuiltinShaderParams& builtins, bool mixing, const LightSharedSettings& light, ShaderKeywordSet& keywords);
// White stands in for a missing mask, or for a light that does not read one.
void BindShadowMaskTexture(BuiltinShaderParams& builtins, bool shadowMaskLight, const LightmapTextureData& data, RendererLightmapIndices indices,
    ShaderKeywordSet& keywords, bool updateKeyword, TextureID whiteTexture);
void SetupLightShadowMask(BuiltinShaderParams& builtins, const LightSharedSettings& light, const LightmapTextureData& data,
    RendererLightmapIndices indices, ShaderKeywordSet& keywords, bool mixing, TextureID whiteTexture);

void SetShadowKeywords(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowKind, int32_t cascadeProjection, bool screenSpace,
    bool softAllowed);

// The device can render shadow maps: a depth format shadow maps can use, render targets and cube
// targets.
bool DeviceSupportsShadows();
bool AreShadowsEnabled(bool distanceRequired);
bool AreSoftShadowsEnabled(int32_t shadowsKind, float shadowDistance);
bool GetSoftVegetation();
bool IsPassAllowedBySoftVegetation(bool passNeedsSoftVegetation);

// -1: the object is not drawn with the replacement shader.
int32_t SelectReplacementSubShader(const KestrandShader& shader, const KestrandShader* replacement, ShaderTagID tagName,
    ShaderTagID materialTagValue);

void SetDeviceWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
