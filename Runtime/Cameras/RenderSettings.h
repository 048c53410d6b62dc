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

class RenderSettings : public LevelGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(RenderSettings)
public:
    static constexpr int kVersion = 9;

    RenderSettings(MemLabelId label, ObjectCreationMode mode);
    // Registers the former names of stored fields.
    static void InitializeClass();

    void Reset() override;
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

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void UpgradeStoredData(ConvertingReadTransfer& transfer);
};

RenderSettings* GetRenderSettingsPtr();
