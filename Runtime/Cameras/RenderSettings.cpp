/*
 * Holds a scene's fog, ambient, halo, flare and reflection settings, gives them defaults and moves
 * them to and from serialized data. One field list serves writing, plain reading, type-tree
 * building and converting reads, so these agree on names and order. Converting reads then run
 * upgrade steps that bring older stored versions to the current meaning of the ambient and
 * intensity values. Class start-up and clean-up also create and destroy the light manager and the
 * reflection probe registry.
 */
#include "Runtime/Cameras/RenderSettings.h"

#include <cmath>

#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/SphericalHarmonicsFieldNames.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"

namespace
{
// Each version constant is the last stored version that still needs its upgrade step; the
// comparison includes that version itself.
constexpr int kLastVersionWithSingleAmbient = 1;
constexpr int kLastVersionWithFlatSkyFromEquator = 4;
constexpr int kLastVersionWithLinearIntensities = 5;
constexpr int kLastVersionWithUnscaledColors = 6;
constexpr int kLastVersionWithMixedShadowColor = 7;
constexpr int kLastVersionWithoutRadianceProbe = 8;
constexpr int kFlatAmbientMode = 3;
constexpr int kTrilightAmbientMode = 1;

// The type tree and the converting read treat the probe as a named parent with float children,
// while the other transfers handle the floats directly one after another. All three branches must
// go through the same names in the same order.
template<class TTransfer>
void TransferSphericalHarmonics(TTransfer& transfer, SphericalHarmonicsL2& probe, const char* name)
{
    if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        transfer.BeginField(name, "SphericalHarmonicsL2", &probe, 0);
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.TransferValue(kSHFieldNames[i], "float", &probe.sh[i], 4, 0);
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
    {
        transfer_detail::ReadStoredField(transfer, name, "SphericalHarmonicsL2", [&] {
            for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
                transfer.Transfer(probe.sh[i], kSHFieldNames[i]);
        });
    }
    else
    {
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            transfer.Transfer(probe.sh[i], kSHFieldNames[i]);
    }
}

// Alpha is scaled along with the colour channels.
ColorRGBAf ScaleColor(const ColorRGBAf& color, float factor)
{
    return ColorRGBAf(color.r * factor, color.g * factor, color.b * factor, color.a * factor);
}
}

namespace
{
// Tears down in the reverse order of InitializeClass, so the scene callback is gone before the
// registry and the light manager are destroyed.
void CleanupRenderSettingsClass()
{
    UnregisterRenderSettingsSceneCallback();
    DestroyReflectionProbeRegistry();
    DestroyLightManager();
}
}

ORVAN_IMPLEMENT_CLASS(RenderSettings, &RenderSettings::InitializeClass, nullptr, &CleanupRenderSettingsClass)

void RenderSettings::InitializeClass()
{
    CreateLightManager();
    CreateReflectionProbeRegistry();
    RegisterRenderSettingsSceneCallback();
    // The old name comes first, then the one the code asks for. UpgradeStoredData asks for
    // m_AmbientLight, so data that stored m_Ambient can be found there too.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
}

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
    // Reset doesn't touch the two probes, so they are zeroed here once.
    m_AmbientProbe.SetZero();
    m_RenderingAmbientProbe.SetZero();
    Reset();
}

// Restores the defaults but keeps the skybox material, the sun, the generated skybox reflection
// and both probes. The default ambient mode 0 is neither the trilight mode (1) nor the flat mode
// (3).
void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = 0;
    m_SubtractiveShadowColor = ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f);
    m_UseRadianceAmbientProbe = false;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    // The spot cookie falls back to the built-in soft texture when the settings are applied.
    m_SpotCookie = 0;
    m_HaloTexture = 0;
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = 0;
    m_IndirectSpecularColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

// The order of these calls is the stored layout, so moving, adding or removing a field changes the
// format and needs a new version with an upgrade step where old data would be misread.
template<class TTransfer>
void RenderSettings::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Fog, "m_Fog");
    // Pads after the bool so that the colour behind it starts on an aligned offset.
    transfer.Align();
    TransferColorRGBA(transfer, m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    TransferColorRGBA(transfer, m_AmbientSkyColor, "m_AmbientSkyColor");
    TransferColorRGBA(transfer, m_AmbientEquatorColor, "m_AmbientEquatorColor");
    TransferColorRGBA(transfer, m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    TransferColorRGBA(transfer, m_SubtractiveShadowColor, "m_SubtractiveShadowColor");
    TransferPPtr(transfer, m_SkyboxMaterial, "m_SkyboxMaterial", "PPtr<Material>");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    TransferPPtr(transfer, m_HaloTexture, "m_HaloTexture", "PPtr<Texture2D>");
    TransferPPtr(transfer, m_SpotCookie, "m_SpotCookie", "PPtr<Texture2D>");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    TransferPPtr(transfer, m_CustomReflection, "m_CustomReflection", "PPtr<Cubemap>");
    TransferSphericalHarmonics(transfer, m_AmbientProbe, "m_AmbientProbe");
    TransferPPtr(transfer, m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", "PPtr<Cubemap>");
    TransferPPtr(transfer, m_Sun, "m_Sun", "PPtr<Light>");
    TransferColorRGBA(transfer, m_IndirectSpecularColor, "m_IndirectSpecularColor");
    transfer.Transfer(m_UseRadianceAmbientProbe, "m_UseRadianceAmbientProbe");
}

void RenderSettings::TransferWrite(StreamWriteTransfer& transfer)
{
    LevelGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferRead(StreamReadTransfer& transfer)
{
    LevelGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    LevelGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void RenderSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    LevelGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Runs last because the steps rework values that TransferFields has just loaded.
    UpgradeStoredData(transfer);
}

// Steps run from oldest to newest and aren't exclusive: version 3 data skips the first and goes
// through all the others. Later steps rely on the results of earlier ones, so their order matters.
void RenderSettings::UpgradeStoredData(ConvertingReadTransfer& transfer)
{
    // A single ambient colour fills sky, equator and ground, and the mode becomes flat. The next
    // step then applies as well but changes nothing, since sky and equator are already equal.
    if (transfer.StoredVersionAtMost(kLastVersionWithSingleAmbient))
    {
        TransferColorRGBA(transfer, m_AmbientSkyColor, "m_AmbientLight");
        m_AmbientEquatorColor = m_AmbientSkyColor;
        m_AmbientGroundColor = m_AmbientSkyColor;
        m_AmbientMode = kFlatAmbientMode;
    }
    // Up to version 4 the flat colour was held in the equator field; it now lives in the sky
    // field.
    if (transfer.StoredVersionAtMost(kLastVersionWithFlatSkyFromEquator) && m_AmbientMode == kFlatAmbientMode)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.StoredVersionAtMost(kLastVersionWithLinearIntensities))
    {
        // The ambient intensity is converted only outside trilight mode and in linear colour
        // space, so the result depends on the colour space active during loading. The reflection
        // intensity is converted in either case.
        if (m_AmbientMode != kTrilightAmbientMode && GetActiveColorSpace() == kLinearColorSpace)
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
    // Must follow the intensity conversion, whose result is the factor here. With version 6 data,
    // intensity 2 turns a sky colour of (0.1, 0.2, 0.3, 1) into (0.2, 0.4, 0.6, 2); the intensity
    // itself keeps its value.
    if (transfer.StoredVersionAtMost(kLastVersionWithUnscaledColors))
    {
        m_AmbientSkyColor = ScaleColor(m_AmbientSkyColor, m_AmbientIntensity);
        m_AmbientEquatorColor = ScaleColor(m_AmbientEquatorColor, m_AmbientIntensity);
        m_AmbientGroundColor = ScaleColor(m_AmbientGroundColor, m_AmbientIntensity);
    }
    // The same colour was stored under another name up to version 7.
    if (transfer.StoredVersionAtMost(kLastVersionWithMixedShadowColor))
        TransferColorRGBA(transfer, m_SubtractiveShadowColor, "m_MixedShadowColor");
    if (transfer.StoredVersionAtMost(kLastVersionWithoutRadianceProbe))
        m_UseRadianceAmbientProbe = false;
}

// Covers the same six object references that TransferFields moves as PPtr fields; a new reference
// has to be added in both places.
void RenderSettings::TransferRemap(ReferenceRemapTransfer& transfer)
{
    LevelGameManager::TransferRemap(transfer);
    transfer.TransferReference(m_SkyboxMaterial, 0, nullptr);
    transfer.TransferReference(m_HaloTexture, 0, nullptr);
    transfer.TransferReference(m_SpotCookie, 0, nullptr);
    transfer.TransferReference(m_CustomReflection, 0, nullptr);
    transfer.TransferReference(m_GeneratedSkyboxReflection, 0, nullptr);
    transfer.TransferReference(m_Sun, 0, nullptr);
}

// Looks the manager up on each call and caches nothing here, so a replaced manager is picked up by
// the next call.
RenderSettings* GetRenderSettingsPtr()
{
    return dynamic_object_cast<RenderSettings>(GetGlobalManager(kRenderSettingsIndex));
}
