// The render settings turned into global shader state: the default light textures, the spot cookie
// and halo falloff, fog vectors and keywords, the ambient probe rendering uses, the indirect
// specular colour and the legacy ambient built-ins; and the repairs of out-of-range stored values.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/SkyboxGeometry.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/CubeFaceHarmonics.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// WriteFogState clears these three keywords and then enables at most one of them, for fog modes 1,
// 2 and 3 in this order.
constexpr uint32_t kKeywordFogLinear = 17;
constexpr uint32_t kKeywordFogExp = 18;
constexpr uint32_t kKeywordFogExp2 = 19;
constexpr int32_t kAmbientModeSkybox = 0;
constexpr int32_t kAmbientModeFlat = 3;
constexpr int32_t kAmbientModeCustom = 4;
constexpr int32_t kTexFormatARGB32 = 5;

// A name the built-in table does not know, or an index outside the vector array, is dropped
// without a report, so a misspelt name shows up just as a value that stays unchanged. The changed
// flag is raised when a vector was really written.
void WriteVector(BuiltinShaderParams& params, const char* name, const Vector4f& value)
{
    int32_t index = -1;
    if (FindBuiltinVector(name, &index) && index >= 0 && index < BuiltinShaderParams::kVectorCount)
    {
        params.vectors[index] = value;
        params.changed = 1;
    }
}

Vector4f Splat(float value)
{
    return Vector4f(value, value, value, value);
}

bool LinearColorSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

ColorRGBAf ToLinear(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

// In linear colour space the colour's r, g, b are converted from gamma; alpha as stored.
Vector4f ColorVector(const ColorRGBAf& color, bool linear)
{
    const ColorRGBAf c = linear ? ToLinear(color) : color;
    return Vector4f(c.r, c.g, c.b, c.a);
}

void SetGlobalTexture(ShaderPassContext& context, const char* name, const Texture* texture)
{
    FastPropertyName property;
    InitFastPropertyName(property, name);
    const TextureBindingRecord binding = MakeTextureBindingRecord(texture);
    context.properties.SetTextureFromBinding(TexturePropertyNames(property), &binding);
}

// A non-zero ID is not enough: one that resolves to nothing, or to an object that is no Material,
// counts as having no skybox. Both the ambient probe and the indirect specular colour branch on
// this.
bool HasSkyboxMaterial(const RenderSettings& settings)
{
    return settings.m_SkyboxMaterial != 0 && dynamic_object_cast<Material>(InstanceIdToObject(settings.m_SkyboxMaterial)) != nullptr;
}

uint8_t ColorByte(float value)
{
    // Clamps before scaling, so values above 1 saturate at 255, then rounds to nearest: 0.5 gives
    // 127.5 + 0.5 = 128.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// One 2 x 2 face of one colour, added with the face's direction.
void AddUniformFace(SphericalHarmonicsL2& probe, int face, const ColorRGBAf& color)
{
    uint8_t texels[16];
    for (int i = 0; i < 4; ++i)
    {
        // Alpha comes first, as the ARGB32 format passed below expects; the row size of 8 is two
        // texels of four bytes.
        texels[i * 4 + 0] = ColorByte(color.a);
        texels[i * 4 + 1] = ColorByte(color.r);
        texels[i * 4 + 2] = ColorByte(color.g);
        texels[i * 4 + 3] = ColorByte(color.b);
    }
    ImageReference image;
    InitImageReference(image, 2, 2, 8, kTexFormatARGB32, texels);
    const Vector3f* basis = kCubemapFaceBases[face];
    AddCubeFaceToSH(probe, image, -basis[2], basis[0], basis[1], false);
}

ColorRGBAf Difference(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}

void ApplyActiveRenderSettings(int, int)
{
    // The callback's arguments are ignored because the global manager is asked for the settings
    // instead; with none there, shader state stays as it was.
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->ApplyRenderSettings();
}
}

void WriteFogState(bool fog, int32_t mode, float start, float end, float density, const ColorRGBAf& color, bool linearColorSpace,
    BuiltinShaderParams& params, ShaderKeywordSet& keywords)
{
    const int32_t m = fog ? mode : 0;
    if (m != 0)
    {
        // k stays 0 for the other modes and when start and end nearly coincide, which avoids a
        // division by about zero.
        float k = 0.0f;
        if (m == 1 && std::fabs(end - start) > 0.0001f)
            k = 1.0f / (end - start);
        WriteVector(params, "orvan_FogStart", Splat(start));
        WriteVector(params, "orvan_FogEnd", Splat(end));
        WriteVector(params, "orvan_FogDensity", Splat(density));
        // In mode 1 the last two components form a line over distance d, z * d + w. With start 100
        // and end 300, k is 0.005, z is -0.005 and w is 1.5, giving 1 at distance 100 and 0 at
        // 300. The other modes leave both at 0 and carry the density in the first two.
        WriteVector(params, "orvan_FogParams", Vector4f(density * 1.2011224f, density * 1.442695f, m == 1 ? -k : 0.0f, m == 1 ? end * k : 0.0f));
    }
    else
    {
        WriteVector(params, "orvan_FogStart", Splat(10000.0f));
        WriteVector(params, "orvan_FogEnd", Splat(20000.0f));
        WriteVector(params, "orvan_FogDensity", Splat(0.0f));
        WriteVector(params, "orvan_FogParams", Vector4f(0, 0, 0, 0));
    }
    WriteVector(params, "orvan_FogColor", ColorVector(color, linearColorSpace));
    // Clearing first keeps the keywords exclusive: going from mode 1 to mode 3 would otherwise
    // leave the linear one on too. A mode outside 1 to 3 ends with none enabled.
    keywords.Disable(kKeywordFogLinear);
    keywords.Disable(kKeywordFogExp);
    keywords.Disable(kKeywordFogExp2);
    if (m == 1)
        keywords.Enable(kKeywordFogLinear);
    else if (m == 2)
        keywords.Enable(kKeywordFogExp);
    else if (m == 3)
        keywords.Enable(kKeywordFogExp2);
}

int32_t SnapReflectionResolution(int32_t resolution)
{
    // Finds the first power of two not below the value, then compares its distance with that of
    // the power below. 90 lies 26 from 64 and 38 from 128 and gives 64; 96 lies 32 from both and
    // gives 128. Zero and negative values give 0 here and are lifted to the minimum by the clamp.
    // The 64-bit type lets the doubling pass 2^30 without overflow.
    int64_t power = 1;
    while (power < resolution)
        power <<= 1;
    const int64_t half = power / 2;
    const int64_t snapped = (resolution - half) < (power - resolution) ? half : power;
    return int32_t(std::clamp<int64_t>(snapped, GetReflectionProbeMinResolution(), GetReflectionProbeMaxResolution()));
}

void RenderSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    // Settings that are not the active scene's must not overwrite global shader state here; the
    // registered scene callback applies them once their scene becomes active.
    if (mode == kDefaultAwakeFromLoad && GetRenderSettingsPtr() == this)
        ApplyRenderSettings();
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = SnapReflectionResolution(m_DefaultReflectionResolution);
    // Raises the end and leaves the start alone: start 50 with end 20 gives 50.01. WriteFogState
    // divides by this range in mode 1.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::ApplyRenderSettings()
{
    // The global light values and textures a pass without its own light reads.
    if (ShaderPassContext* context = GetSharedPassContext())
    {
        SetGlobalTexture(*context, "_LightTextureB0", GetAttenuationTexture());
        SetGlobalTexture(*context, "_LightTexture0", GetWhiteTexture());
        SetGlobalTexture(*context, "_ShadowMapTexture", GetWhiteTexture());
        static FastPropertyName lightAsQuad, lightPos, lightDir, lightColor, lightmapHDR, dynamicLightmapHDR;
        InitFastPropertyName(lightAsQuad, "_LightAsQuad");
        InitFastPropertyName(lightPos, "_LightPos");
        InitFastPropertyName(lightDir, "_LightDir");
        InitFastPropertyName(lightColor, "_LightColor");
        InitFastPropertyName(lightmapHDR, "orvan_Lightmap_HDR");
        InitFastPropertyName(dynamicLightmapHDR, "orvan_DynamicLightmap_HDR");
        context->properties.SetFloat(lightAsQuad, 0.0f);
        context->properties.SetVector(lightPos, Vector4f(0, 0, 0, 1));
        context->properties.SetVector(lightDir, Vector4f(0, 0, 1, 0));
        context->properties.SetVector(lightColor, Vector4f(0, 0, 0, 0));
        context->properties.SetVector(lightmapHDR, Vector4f(0, 0, 0, 0));
        context->properties.SetVector(dynamicLightmapHDR, Vector4f(0, 0, 0, 0));
    }
    // Without built-in resources there is no soft cookie to fall back on, and nothing to report.
    if (GetSpotCookie() == nullptr)
    {
        const bool listed = GetBuiltinResourceInstanceID(Texture2D::GetClassTypeStatic(), "Soft.psd") != 0;
        Texture2D* soft = listed ? GetBuiltinResource<Texture2D>("Soft.psd") : nullptr;
        // The field itself is overwritten, so an ID that no longer resolves gives way to the
        // fallback's, or to 0, and later GetSpotCookie calls find the fallback directly.
        m_SpotCookie = soft != nullptr ? soft->GetInstanceID() : 0;
    }
    UpdateAmbientProbe();
    ApplyFog();
    ApplyHaloTexture();
    RefreshLightHalosAndFlares(0);
    if (ReflectionProbeRegistry* registry = GetReflectionProbeRegistry())
        registry->SetDefaultReflection(m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection, m_ReflectionIntensity);
    // Reads the stored ambient probe rather than the one UpdateAmbientProbe built, so its result
    // does not depend on the ambient mode.
    UpdateIndirectSpecularColor();
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    return m_SpotCookie != 0 ? dynamic_object_cast<Texture2D>(InstanceIdToObject(m_SpotCookie)) : nullptr;
}

void RenderSettings::RefreshLightHalosAndFlares(int kind)
{
    LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return;
    for (LightManagerEntry* entry = manager->First(); entry != nullptr; entry = manager->Next(*entry))
    {
        Light* light = dynamic_cast<Light*>(entry);
        if (light == nullptr)
            continue;
        if (kind == 0 || kind == 1)
            light->UpdateHalo();
        if (kind == 0 || kind == 2)
            light->UpdateFlare();
    }
}

void RenderSettings::ApplyHaloTexture()
{
    ShaderPassContext* context = GetSharedPassContext();
    if (context == nullptr)
        return;
    Texture2D* halo = m_HaloTexture != 0 ? dynamic_object_cast<Texture2D>(InstanceIdToObject(m_HaloTexture)) : nullptr;
    SetGlobalTexture(*context, "_HaloFalloff", halo != nullptr ? halo : GetHaloTexture());
}

void RenderSettings::ApplyFog()
{
    ShaderPassContext* context = GetSharedPassContext();
    // The vectors go to the device and the keywords to the shared context, so both must exist;
    // otherwise neither is written and the two cannot disagree.
    if (!IsGfxDeviceCreated() || context == nullptr)
        return;
    WriteFogState(m_Fog, m_FogMode, m_LinearFogStart, m_LinearFogEnd, m_FogDensity, m_FogColor, LinearColorSpace(),
        GetGfxDeviceInstance().GetBuiltinParams(), context->keywords);
}

void RenderSettings::SetUseFog(bool fog)
{
    // Reaches the shader state at once, whereas a plain write to m_Fog waits for the next
    // ApplyFog.
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::UpdateAmbientProbe()
{
    const bool skybox = HasSkyboxMaterial(*this);
    if (m_AmbientMode == kAmbientModeCustom)
    {
        m_RenderingAmbientProbe = m_AmbientProbe;
        return;
    }
    if (m_AmbientMode == kAmbientModeSkybox && skybox)
    {
        // This is the one branch that applies the ambient intensity; a custom probe is copied
        // unscaled. AddWeighted accumulates, hence the zeroing first.
        m_RenderingAmbientProbe.SetZero();
        m_RenderingAmbientProbe.AddWeighted(m_AmbientProbe, GammaToLinearSpace(m_AmbientIntensity));
        return;
    }
    // Converted whatever the active colour space is, unlike the vectors of SetupAmbient, which are
    // converted in linear colour space only.
    const ColorRGBAf sky = ToLinear(m_AmbientSkyColor);
    ColorRGBAf equator = ToLinear(m_AmbientEquatorColor);
    ColorRGBAf ground = ToLinear(m_AmbientGroundColor);
    // Skybox mode gets here only without a usable skybox material, and then behaves like the flat
    // mode with the sky colour on every side.
    if (m_AmbientMode == kAmbientModeFlat || m_AmbientMode == kAmbientModeSkybox)
        equator = ground = sky;
    m_RenderingAmbientProbe.SetZero();
    if (m_UseRadianceAmbientProbe)
    {
        // The equator colour is the base from all directions and the two lights add just the
        // differences: linear values of sky 0.8, equator 0.5 and ground 0.2 give +0.3 from above
        // and -0.3 from below. With three equal colours both differences are 0.
        m_RenderingAmbientProbe.AddAmbient(equator);
        m_RenderingAmbientProbe.AddDirectionalLight(Vector3f(0, 1, 0), Difference(sky, equator));
        m_RenderingAmbientProbe.AddDirectionalLight(Vector3f(0, -1, 0), Difference(ground, equator));
        return;
    }
    const ColorRGBAf faces[6] = {equator, equator, sky, ground, equator, equator};
    for (int face = 0; face < 6; ++face)
        AddUniformFace(m_RenderingAmbientProbe, face, faces[face]);
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    if (!HasSkyboxMaterial(*this))
    {
        m_IndirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
        return;
    }
    float rgb[3];
    for (int channel = 0; channel < 3; ++channel)
    {
        // Each channel has nine coefficients in a row, so indices 0, 9 and 18 are the constant
        // terms, which carry no direction.
        const float value = m_AmbientProbe.sh[channel * 9] * m_ReflectionIntensity;
        rgb[channel] = GetActiveColorSpace() == kGammaColorSpace ? LinearToGammaSpace(value) : value;
    }
    m_IndirectSpecularColor = ColorRGBAf(rgb[0], rgb[1], rgb[2], m_ReflectionIntensity);
}

void RenderSettings::SetupAmbient(BuiltinShaderParams& params) const
{
    const bool linear = LinearColorSpace();
    const Vector4f sky = ColorVector(m_AmbientSkyColor, linear);
    WriteVector(params, "glstate_lightmodel_ambient", Vector4f(sky.x * 0.5f, sky.y * 0.5f, sky.z * 0.5f, sky.w * 0.5f));
    WriteVector(params, "orvan_AmbientSky", sky);
    WriteVector(params, "orvan_AmbientEquator", ColorVector(m_AmbientEquatorColor, linear));
    WriteVector(params, "orvan_AmbientGround", ColorVector(m_AmbientGroundColor, linear));
    // Already in the active colour space, so it is written without conversion. It is a cached
    // value: a changed reflection intensity or skybox shows only after UpdateIndirectSpecularColor
    // has run again.
    WriteVector(params, "orvan_IndirectSpecColor",
        Vector4f(m_IndirectSpecularColor.r, m_IndirectSpecularColor.g, m_IndirectSpecularColor.b, m_IndirectSpecularColor.a));
    WriteVector(params, "orvan_ShadowColor", ColorVector(m_SubtractiveShadowColor, linear));
}

void RegisterRenderSettingsSceneCallback()
{
    GetGlobalCallbacks().activeSceneChanged.Register(&ApplyActiveRenderSettings);
}

void UnregisterRenderSettingsSceneCallback()
{
    GetGlobalCallbacks().activeSceneChanged.Unregister(&ApplyActiveRenderSettings);
}
