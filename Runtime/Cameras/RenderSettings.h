#pragma once
// The per-scene environment lighting settings: fog, ambient light, skybox, halos and flares, the
// default reflection and the sun. Global manager 21 holds the active scene's.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Objects/GameManager.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class ReferenceRemapTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;
struct BuiltinShaderParams;
struct ShaderKeywordSet;
class Texture2D;

class RenderSettings : public LevelGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(RenderSettings)
public:
    static constexpr int kVersion = 9;

    RenderSettings(MemLabelId label, ObjectCreationMode mode);
    // Registers the former names of stored fields.
    static void InitializeClass();

    void Reset() override;
    // The active scene's settings (global manager 21) apply themselves when loaded.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Fog density and halo strength 0..1, the default reflection resolution a power of two in
    // 16..2048, the linear fog end at least start + 0.01, reflection bounces 1..5.
    void CheckConsistency() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity = 1.0f;
    int32_t m_AmbientMode = 0;
    ColorRGBAf m_SubtractiveShadowColor;
    bool m_UseRadianceAmbientProbe = false;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    int32_t m_FogMode = 3;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    int32_t m_SpotCookie = 0;
    int32_t m_HaloTexture = 0;
    int32_t m_SkyboxMaterial = 0;
    float m_ReflectionIntensity = 1.0f;
    int32_t m_DefaultReflectionMode = 0;
    int32_t m_DefaultReflectionResolution = 128;
    int32_t m_ReflectionBounces = 1;
    int32_t m_CustomReflection = 0;
    int32_t m_GeneratedSkyboxReflection = 0;
    int32_t m_Sun = 0;
    ColorRGBAf m_IndirectSpecularColor;
    // The ambient probe rendering uses, rebuilt by ApplyRenderSettings; not stored.
    SphericalHarmonicsL2 m_RenderingAmbientProbe;

    // Pushes the settings into global shader state: fog, the rendering ambient probe, the
    // indirect specular colour.
    void ApplyRenderSettings();
    void ApplyFog();
    void SetUseFog(bool fog);
    void UpdateAmbientProbe();
    void UpdateIndirectSpecularColor();
    // The legacy ambient built-ins of the device, per forward render.
    void SetupAmbient(BuiltinShaderParams& params) const;
    // The resolved spot cookie, or null.
    Texture2D* GetSpotCookie() const;
    // "_HaloFalloff": the halo texture, or the built-in halo texture when it resolves to nothing.
    void ApplyHaloTexture();
    // Kind 0 refreshes every light's halo and then its flare, 1 only the halos, 2 only the flares.
    void RefreshLightHalosAndFlares(int kind);

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void UpgradeStoredData(ConvertingReadTransfer& transfer);
};

RenderSettings* GetRenderSettingsPtr();

// The fog vectors and keywords of a fog state: mode 0 (fog off) leaves no keyword.
void WriteFogState(bool fog, int32_t mode, float start, float end, float density, const ColorRGBAf& color, bool linearColorSpace,
    BuiltinShaderParams& params, ShaderKeywordSet& keywords);
// Re-applies the active scene's settings when the active scene changes (class start and end).
void RegisterRenderSettingsSceneCallback();
void UnregisterRenderSettingsSceneCallback();
// The power of two, within 16..2048, that the value is nearest to (a tie takes the larger).
int32_t SnapReflectionResolution(int32_t resolution);
