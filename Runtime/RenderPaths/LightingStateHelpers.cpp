/*
 * Turns per-renderer and per-light data into the built-in texture slots, vectors and keyword bits
 * that shaders read. The binding functions keep no state of their own: they write into the
 * parameter block and keyword set the caller passes in, so a keyword set for one renderer or light
 * stays until it is cleared. For that reason the keyword branches disable as well as enable. For a
 * light's shadow mask, the keyword step runs first and the texture step has the last word. The
 * shadow and vegetation queries treat a missing quality setting as off.
 */
#include "Runtime/RenderPaths/LightingStateHelpers.h"

#include <cstring>

#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/ShaderKeywordSet.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Both reserved indices, 0xFFFE and 0xFFFF, are at or above this value, so one less-than test
// picks out the real lightmaps.
constexpr uint16_t kFirstNonRealLightmap = 0xFFFE;

void SetHelperKeyword(ShaderKeywordSet& keywords, uint32_t bit, bool on)
{
    if (on)
        keywords.Enable(bit);
    else
        keywords.Disable(bit);
}

// Marks the block changed on every bind, even when the slot already held the same texture.
void BindSlot(BuiltinShaderParams& builtins, int32_t position, TextureID texture, const char* name)
{
    SetBuiltinTextureSlot(GetBuiltinTextureSlot(builtins, position), texture, kTexDim2D, 0, 0, name);
    builtins.changed = 1;
}

// Returns null when there is no settings object, so callers test the result before reading it.
const QualitySetting* CurrentQuality()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrentSetting() : nullptr;
}
}

const char* GetTextureDimensionName(int32_t dimension)
{
    // The order follows the numeric dimension value: 4 gives "cubemap", while -1 or 7 falls
    // outside the table.
    static const char* const kNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    return dimension >= 0 && dimension < 7 ? kNames[dimension] : "Invalid";
}

void SetBuiltinTextureSlot(BuiltinTextureSlot& slot, TextureID texture, int32_t dimension, int32_t samplerValue, int32_t flagValue,
    const char* propertyName)
{
    slot.textureID = int32_t(texture);
    slot.dimension = dimension;
    // Clearing a slot with texture 0 and dimension 0 skips the check. Texture 0 with a real
    // dimension is still checked, which is what BindSlot passes for an empty lightmap entry.
    if ((texture != 0 || dimension != 0) && slot.expectedDimension != kTexDimAny && slot.expectedDimension != dimension)
    {
        const core::string message = FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
            GetTextureDimensionName(dimension), GetTextureDimensionName(slot.expectedDimension), propertyName);
        ErrorString(message.c_str());
    }
    slot.samplerValue = samplerValue;
    // Only the value 1 sets the flag; 2, for example, is stored as 0.
    slot.flag = flagValue == 1 ? 1 : 0;
}

BuiltinTextureSlot& GetBuiltinTextureSlot(BuiltinShaderParams& builtins, int32_t position)
{
    // Views the raw texEnvs entry as a slot, so the two layouts must agree. The position is not
    // range-checked here and has to be a valid index.
    return *reinterpret_cast<BuiltinTextureSlot*>(builtins.texEnvs[position]);
}

void BindRendererLightmaps(BuiltinShaderParams& builtins, const LightmapTextureData& data, RendererLightmapIndices indices, ShaderKeywordSet& keywords,
    bool keywordsOnly)
{
    const uint16_t s = indices.staticIndex;
    const uint16_t d = indices.dynamicIndex;
    // One real index, static or dynamic, is enough for the lightmap mode to decide. With s =
    // 0xFFFF, d = 3, lightmapsMode 1 and secondMode 0 the keyword goes on; with both indices
    // reserved it goes off whatever the mode.
    if (s >= kFirstNonRealLightmap && d >= kFirstNonRealLightmap)
        keywords.Disable(kKeywordDirLightmapCombined);
    else
        SetHelperKeyword(keywords, kKeywordDirLightmapCombined, data.lightmapsMode == 1 && data.secondMode != 2);

    const LightingBuiltins& b = GetLightingBuiltins();
    if (s < kFirstNonRealLightmap)
    {
        keywords.Enable(kKeywordLightmapOn);
        if (!keywordsOnly)
        {
            // An index past the entries binds nothing rather than reading past them.
            const LightmapTextureEntry entry = s < data.bakedCount ? data.baked[s] : LightmapTextureEntry();
            BindSlot(builtins, b.lightmap, entry.color, "orvan_Lightmap");
            BindSlot(builtins, b.lightmapInd, entry.directional, "orvan_LightmapInd");
        }
    }
    else
        keywords.Disable(kKeywordLightmapOn);

    // Independent of the static branch, so a renderer with two real indices ends up with both
    // lightmap keywords on.
    if (d < kFirstNonRealLightmap)
    {
        keywords.Enable(kKeywordDynamicLightmapOn);
        if (!keywordsOnly)
        {
            const LightmapTextureEntry entry = d < data.dynamicCount ? data.dynamic[d] : LightmapTextureEntry();
            BindSlot(builtins, b.dynamicLightmap, entry.color, "orvan_DynamicLightmap");
            // In mode 0 the directionality slot is not written and keeps whatever was bound
            // before.
            if (data.lightmapsMode != 0)
                BindSlot(builtins, b.dynamicDirectionality, entry.directional, "orvan_DynamicDirectionality");
        }
    }
    else
        keywords.Disable(kKeywordDynamicLightmapOn);
}

// These go into the pass property sheet, not the built-in block that holds the lightmap textures.
void SetLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, ShaderPropertySheet& passProperties)
{
    FastPropertyName staticName, dynamicName;
    InitFastPropertyName(staticName, "orvan_Lightmap_HDR");
    InitFastPropertyName(dynamicName, "orvan_DynamicLightmap_HDR");
    passProperties.SetVector(staticName, staticDecode);
    passProperties.SetVector(dynamicName, dynamicDecode);
}

bool IsShadowMaskLight(const LightSharedSettings& light)
{
    const LightBakingOutput& baking = light.bakingOutput;
    return baking.lightmapBakeType == kLightmappingMixed && baking.isBaked && !IsAreaLightType(light.type) && baking.mixedLightingMode == 2;
}

void SetupLightShadowMaskKeywords(BuiltinShaderParams& builtins, bool mixing, const LightSharedSettings& light, ShaderKeywordSet& keywords)
{
    const int32_t channel = light.bakingOutput.occlusionMaskChannel;
    Vector4f selector(1, 0, 0, 0);
    // A channel outside 0 to 3, such as -1, keeps the default (1, 0, 0, 0). Channel 2 gives (0, 0,
    // 1, 0); the indexing relies on x, y, z and w being adjacent floats.
    if (channel >= 0 && channel <= 3)
    {
        selector = Vector4f(0, 0, 0, 0);
        (&selector.x)[channel] = 1.0f;
    }
    WriteBuiltinVector(builtins, GetLightingBuiltins().occlusionMaskSelector, selector);
    if (IsShadowMaskLight(light))
    {
        keywords.Enable(kKeywordShadowsShadowmask);
        SetHelperKeyword(keywords, kKeywordLightmapShadowMixing, mixing);
    }
    else
    {
        keywords.Disable(kKeywordShadowsShadowmask);
        // The caller's mixing flag counts only for shadow mask lights; for others the light's bake
        // class decides.
        SetHelperKeyword(keywords, kKeywordLightmapShadowMixing, GetLightBakeClass(light) != 0);
    }
}

void BindShadowMaskTexture(BuiltinShaderParams& builtins, bool shadowMaskLight, const LightmapTextureData& data, RendererLightmapIndices indices,
    ShaderKeywordSet& keywords, bool updateKeyword, TextureID whiteTexture)
{
    const uint16_t s = indices.staticIndex;
    TextureID texture = s < data.bakedCount ? data.baked[s].shadowMask : 0;
    if (!shadowMaskLight || texture == 0)
        texture = whiteTexture;
    BindSlot(builtins, GetLightingBuiltins().shadowMask, texture, "orvan_ShadowMask");
    // The keyword follows the light, not the texture: a shadow mask light whose mask is missing
    // keeps it on and samples white.
    if (updateKeyword)
        SetHelperKeyword(keywords, kKeywordShadowsShadowmask, shadowMaskLight);
}

void SetupLightShadowMask(BuiltinShaderParams& builtins, const LightSharedSettings& light, const LightmapTextureData& data,
    RendererLightmapIndices indices, ShaderKeywordSet& keywords, bool mixing, TextureID whiteTexture)
{
    SetupLightShadowMaskKeywords(builtins, mixing, light, keywords);
    // Index 0xFFFF turns the light into a non-mask one for this renderer, so the next call clears
    // the keyword just enabled. Index 0xFFFE does not. The mixing keyword keeps its value from the
    // first call either way.
    const bool shadowMaskLight = IsShadowMaskLight(light) && indices.staticIndex != 0xFFFF;
    BindShadowMaskTexture(builtins, shadowMaskLight, data, indices, keywords, true, whiteTexture);
}

void SetShadowKeywords(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowKind, int32_t cascadeProjection, bool screenSpace,
    bool softAllowed)
{
    SetHelperKeyword(keywords, kKeywordShadowsSoft, shadowKind == 2 && softAllowed);
    SetHelperKeyword(keywords, kKeywordShadowsSplitSpheres, cascadeProjection == 1 && shadowKind != 0 && lightType == kLightDirectional);
    // All three are cleared first so that exactly one is on afterwards. Screen space wins over the
    // light type: a point light with screenSpace set gets the screen keyword, not the cube one.
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Disable(kKeywordShadowsDepth);
    if (screenSpace)
        keywords.Enable(kKeywordShadowsScreen);
    else if (lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
        keywords.Enable(kKeywordShadowsDepth);
}

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Either kind of depth support will do, but cube rendering is required even if no point light
    // casts shadows.
    return caps.renderTargetCount >= 1 && (caps.hasNativeDepthTexture || caps.hasNativeShadowMap) && caps.hasRenderToCubemap;
}

bool AreShadowsEnabled(bool distanceRequired)
{
    if (!DeviceSupportsShadows())
        return false;
    const QualitySetting* quality = CurrentQuality();
    if (quality == nullptr || quality->shadows == 0)
        return false;
    // Without distanceRequired, a shadow distance of 0 still counts as enabled.
    return !distanceRequired || quality->shadowDistance > 0.0f;
}

bool AreSoftShadowsEnabled(int32_t /*shadowsKind*/, float shadowDistance)
{
    // Only OpenGL ES 2.0 level devices are kept to hard shadows.
    if (GetGraphicsCaps().levelIsES2)
        return false;
    const QualitySetting* quality = CurrentQuality();
    // Tests the distance passed in, not the quality setting's own. A shadows value of 1 enables
    // shadows but not soft ones.
    return quality != nullptr && quality->shadows > 1 && shadowDistance > 0.0f;
}

bool GetSoftVegetation()
{
    const QualitySetting* quality = CurrentQuality();
    return quality != nullptr && quality->softVegetation;
}

bool IsPassAllowedBySoftVegetation(bool passNeedsSoftVegetation) { return !passNeedsSoftVegetation || GetSoftVegetation(); }

int32_t SelectReplacementSubShader(const KestrandShader& shader, const KestrandShader* replacement, ShaderTagID tagName,
    ShaderTagID materialTagValue)
{
    if (replacement == nullptr)
        return shader.activeSubShader;
    if (tagName <= 0)
        return 0;
    // A tag value from the material takes precedence over the shader's own tag. If neither gives a
    // positive value, the object is skipped.
    ShaderTagID value = materialTagValue;
    if (value <= 0)
        value = shader.GetTag(tagName, true);
    if (value <= 0)
        return -1;
    // The first match wins: if sub-shaders 1 and 2 both carry the value, 1 is returned.
    for (size_t i = 0; i < replacement->subShaders.size(); ++i)
    {
        const SubShader::TagMap& tags = replacement->subShaders[i]->tags;
        const auto found = tags.find(tagName);
        if (found != tags.end() && found->second == value)
            return int32_t(i);
    }
    return -1;
}

void SetDeviceWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDeviceInstance().LoadObjectTransform(matrix, transformType);
}
