/*
 * Stores a scene's lighting settings and brings older files up to the current version. One
 * templated field list serves writing, reading, converting reads and the type tree, so all of them
 * see the same names and order. The nested types transfer themselves from inside that list. Both
 * reads first detach the shared lighting data, then fill the fields, and finish by rebuilding the
 * renderer index and validating the mapping. A converting read upgrades old values between those
 * two steps. The rest remaps object references and computes decode vectors for lightmap texels.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include <type_traits>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/HDRDecodeValues.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
// Each limit is inclusive and names the last version that still needs its upgrade: with 3, a
// version 3 file is upgraded and a version 4 file is not.
constexpr int kLastVersionWithoutLightmapsMode = 3;
constexpr int kLastVersionWithoutRealtimeSwitch = 1;
constexpr int kLastVersionWithThreeLightmapsModes = 8;
constexpr int kLastVersionWithShadowMaskMode = 9;
constexpr int kLastVersionWithCapitalShadowMaskName = 10;
constexpr int kDirectionalLightmapsMode = 1;
constexpr uint32_t kVectorNodeFlags = 0x200000;
constexpr const char* kTexturePPtrType = "PPtr<Texture2D>";

// Decided at compile time, so the branches for old files are dropped for the other transfers,
// which then need not offer StoredVersionAtMost.
template<class TTransfer>
constexpr bool IsConvertingRead()
{
    return std::is_same_v<TTransfer, ConvertingReadTransfer>;
}
}

ORVAN_IMPLEMENT_CLASS(LightmapSettings, nullptr, nullptr, nullptr)

template<class TTransfer>
void LightmapData::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(2);
    TransferPPtr(transfer, m_Lightmap, "m_Lightmap", kTexturePPtrType);
    TransferPPtr(transfer, m_DirLightmap, "m_DirLightmap", kTexturePPtrType);
    TransferPPtr(transfer, m_ShadowMask, "m_ShadowMask", kTexturePPtrType);
    if constexpr (IsConvertingRead<TTransfer>())
    {
        // Version 1 files hold the second texture under another name; it lands in the same member.
        // The version tested is this struct's own, 2 at present, not the 11 of LightmapSettings.
        if (transfer.StoredVersionAtMost(1))
            TransferPPtr(transfer, m_DirLightmap, "m_IndirectLightmap", kTexturePPtrType);
    }
}

template<class TTransfer>
void GISettings::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    if constexpr (TTransfer::IsWriting())
    {
        // Environment lighting mode 1 needs baked lightmaps; without them it is stored as 0.
        uint32_t mode = m_EnvironmentLightingMode == 1 && !m_EnableBakedLightmaps ? 0u : m_EnvironmentLightingMode;
        // The adjusted mode goes through a local, so saving never changes the object: mode 1 with
        // baked lightmaps off stays 1 in memory but loads back as 0.
        transfer.Transfer(mode, "m_EnvironmentLightingMode");
    }
    else
    {
        transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    }
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    // The two switches take one byte each, so the stream is padded before whatever follows. Reader
    // and writer must pad at the same place.
    transfer.Align();
    if constexpr (IsConvertingRead<TTransfer>())
    {
        // Version 1 held a bool instead of the mode, with the opposite sense: true or absent gives
        // mode 0, false gives mode 1. This runs after the normal fields so that it replaces what
        // they left in the mode.
        if (transfer.StoredVersionAtMost(1))
        {
            uint8_t dynamicEnvironment = 1;
            bool stored = false;
            transfer_detail::ReadStoredValue(transfer, "m_DynamicEnv", "bool", dynamicEnvironment, &stored);
            m_EnvironmentLightingMode = !stored || dynamicEnvironment != 0 ? 0u : 1u;
        }
    }
}

template<class TTransfer>
void EnlightenRendererInformation::Transfer(TTransfer& transfer)
{
    TransferPPtr(transfer, renderer, "renderer", "PPtr<Object>");
    TransferVector4f(transfer, dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem", kVectorNodeFlags);
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

template<class TTransfer>
void EnlightenSystemInformation::Transfer(TTransfer& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template<class TTransfer>
void EnlightenSystemAtlasInformation::Transfer(TTransfer& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template<class TTransfer>
void EnlightenTerrainChunksInformation::Transfer(TTransfer& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

// The scene ranges and the renderer index are not touched here, so after a read the index still
// describes the old renderers until RebuildRendererIndex runs.
template<class TTransfer>
void EnlightenSceneMapping::Transfer(TTransfer& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Align();
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Align();
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Align();
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Align();
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    transfer.Align();
}

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
    , m_Data(ORVAN_NEW(LightmapSettingsData, kMemDefault, kMemDefault))
{
}

// Drops this object's reference instead of deleting the data, because a render job may still hold
// the same snapshot.
LightmapSettings::~LightmapSettings()
{
    ReleaseLightingData(m_Data);
}

// Only the shadow-mask switch and the GI settings return to their defaults, including the two GI
// fields that are never stored. The lightmaps, light probes, lightmaps mode and scene mapping are
// left as they are here.
void LightmapSettings::Reset()
{
    LevelGameManager::Reset();
    UnshareLightingData();
    m_UseShadowmask = true;
    m_GISettings = GISettings();
}

template<class TTransfer>
void LightmapSettings::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    TransferPPtr(transfer, m_LightProbes, "m_LightProbes", "PPtr<LightProbes>");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Align();
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_UseShadowmask, "m_UseShadowmask");
}

void LightmapSettings::TransferWrite(StreamWriteTransfer& transfer)
{
    LevelGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void LightmapSettings::TransferRead(StreamReadTransfer& transfer)
{
    UnshareLightingData();
    LevelGameManager::TransferRead(transfer);
    TransferFields(transfer);
    // Both steps need the complete arrays, so they come after the whole field list.
    m_EnlightenSceneMapping.RebuildRendererIndex();
    m_EnlightenSceneMapping.ValidateOrClear();
}

void LightmapSettings::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    LevelGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void LightmapSettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    UnshareLightingData();
    LevelGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Must follow TransferFields, since it overrides values the field list has just set, and
    // precede nothing that reads the stored fields again.
    UpgradeStoredData(transfer);
    m_EnlightenSceneMapping.RebuildRendererIndex();
    m_EnlightenSceneMapping.ValidateOrClear();
}

// The steps are cumulative and run from oldest to newest, so a version 1 file passes through all
// of them and a version 10 file only through the last.
void LightmapSettings::UpgradeStoredData(ConvertingReadTransfer& transfer)
{
    if (transfer.StoredVersionAtMost(kLastVersionWithoutLightmapsMode))
        m_LightmapsMode = kDirectionalLightmapsMode;
    if (transfer.StoredVersionAtMost(kLastVersionWithoutRealtimeSwitch))
    {
        m_GISettings.m_EnableBakedLightmaps = true;
        m_GISettings.m_EnableRealtimeLightmaps = false;
    }
    // Larger modes no longer exist and fall back to 1: a stored 2 becomes 1, while 0 and 1 stay.
    if (transfer.StoredVersionAtMost(kLastVersionWithThreeLightmapsModes) && m_LightmapsMode > kDirectionalLightmapsMode)
        m_LightmapsMode = kDirectionalLightmapsMode;
    if (transfer.StoredVersionAtMost(kLastVersionWithShadowMaskMode))
    {
        int32_t shadowMaskMode = 0;
        bool stored = false;
        transfer_detail::ReadStoredValue(transfer, "m_ShadowMaskMode", "int", shadowMaskMode, &stored);
        // A missing mode counts as off, so the member's default of true does not survive for these
        // files.
        m_UseShadowmask = stored && shadowMaskMode > 0;
    }
    if (transfer.StoredVersionAtMost(kLastVersionWithCapitalShadowMaskName))
    {
        uint8_t useShadowMask = 0;
        bool stored = false;
        transfer_detail::ReadStoredValue(transfer, "m_UseShadowMask", "bool", useShadowMask, &stored);
        // Only the capital M in the name differs. When the old name is absent the value is kept,
        // so a version 9 file retains what its shadow-mask mode gave.
        if (stored)
            m_UseShadowmask = useShadowMask != 0;
    }
}

// Passes on each object reference the settings store. A new reference field needs a line here too,
// or it would keep its old ID after a remap.
void LightmapSettings::TransferRemap(ReferenceRemapTransfer& transfer)
{
    LevelGameManager::TransferRemap(transfer);
    UnshareLightingData();
    for (EnlightenRendererInformation& renderer : m_EnlightenSceneMapping.m_Renderers)
        transfer.TransferReference(renderer.renderer, 0, nullptr);
    transfer.TransferReference(m_LightProbes, 0, nullptr);
    for (LightmapData& lightmap : m_Lightmaps)
    {
        transfer.TransferReference(lightmap.m_Lightmap, 0, nullptr);
        transfer.TransferReference(lightmap.m_DirLightmap, 0, nullptr);
        transfer.TransferReference(lightmap.m_ShadowMask, 0, nullptr);
    }
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    // The first lightmap speaks for all of them, so they are expected to share one encoding. An ID
    // that resolves to no texture is treated like an empty list.
    const Texture* lightmap = m_Lightmaps.empty() ? nullptr : dynamic_object_cast<Texture>(InstanceIdToObject(m_Lightmaps[0].m_Lightmap));
    if (lightmap == nullptr)
        return Vector4f(0, 0, 0, 0);
    return GetTextureHDRDecodeValues(lightmap->GetUsageMode(), lightmap->GetActiveTextureColorSpace() != 0);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    // Shared-exponent output needs no scale; RGBM output scales by its range.
    constexpr float kRGBA8Range = 5.0f;
    // 0.45454547 is 1/2.2. HDR output in a linear project gives (1, 1, 0, 0); RGBM output in a
    // gamma project gives (5, 0.45454547, 0, 0).
    return Vector4f(IsRealtimeIrradianceHDR() ? 1.0f : kRGBA8Range, GetActiveColorSpace() == kGammaColorSpace ? 0.45454547f : 1.0f, 0, 0);
}

// The cast yields null when the slot's manager is of another class, so callers must check the
// result.
LightmapSettings* GetLightmapSettingsPtr()
{
    return dynamic_object_cast<LightmapSettings>(GetGlobalManager(kLightmapSettingsIndex));
}
