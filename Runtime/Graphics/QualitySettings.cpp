/*
 * Builds, loads, upgrades, clamps and applies the quality levels. Stored data enters through the
 * transfer methods, which share TransferFields; the converting read then also upgrades older
 * layouts. AwakeAfterLoad lets the player preference override the stored index and pushes that
 * level out through ApplySettings, and SetCurrentIndex takes the same route at run time after
 * writing the preference. ApplySettings sets the texture state directly and reaches the LOD,
 * streaming and display owners through the QualityServices hooks, so a hook has to be installed
 * before a level is applied to receive it.
 */
#include "Runtime/Graphics/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Graphics/QualityServices.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(QualitySettings, nullptr, nullptr, nullptr)

namespace
{
// The two versions move separately: this one covers the manager's own fields, the next one the
// fields of a single level.
constexpr int kQualitySettingsVersion = 5;
constexpr int kQualitySettingVersion = 2;
constexpr int kDefaultLevelCount = 6;
// Row of kDefaultLevels that stands in when a level list turns out to be empty.
constexpr int kHighLevel = 3;
// Layouts up to these versions stored what later ones dropped.
constexpr int kLastVersionWithPlatformDefaults = 4;
constexpr int kLastVersionWithNamedLevels = 3;
constexpr int kLastVersionWithoutShadowProjection = 2;
constexpr int kLastSettingVersionWithSyncToVBL = 1;
constexpr const char* kLevelNames[kDefaultLevelCount] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
// Field names under which layouts up to version 3 stored the six levels, in the order of
// kLevelNames. They are lookup keys into stored data, so their spelling must not change.
constexpr const char* kOldLevelFields[kDefaultLevelCount] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
constexpr float kBytesPerMegabyte = 1048576.0f;

// One column of the default levels; the rest of each level keeps the "Very Low" values.
struct DefaultLevel
{
    const char* name;
    int32_t pixelLightCount, shadows, shadowResolution, shadowCascades;
    float shadowDistance;
    int32_t shadowmaskMode, blendWeights, textureQuality, anisotropicTextures, antiAliasing;
    bool softParticles, softVegetation, realtimeReflectionProbes, billboardsFaceCameraPosition;
    int32_t vSyncCount;
    float lodBias;
    int32_t particleRaycastBudget;
};

// The values are positional and follow the member order of DefaultLevel, so adding or moving a
// member means editing each row. A missing row would still compile, as a zeroed level with a null
// name.
constexpr DefaultLevel kDefaultLevels[kDefaultLevelCount] = {
    {"Very Low", 0, 0, 0, 1, 15.0f, 0, 1, 1, 0, 0, false, false, false, false, 0, 0.3f, 4},
    {"Low", 0, 0, 0, 1, 20.0f, 0, 2, 0, 0, 0, false, false, false, false, 0, 0.4f, 16},
    {"Medium", 1, 1, 0, 1, 20.0f, 0, 2, 0, 1, 0, false, false, false, false, 1, 0.7f, 64},
    {"High", 2, 2, 1, 2, 40.0f, 1, 2, 0, 1, 0, false, true, true, true, 1, 1.0f, 256},
    {"Very High", 3, 2, 2, 2, 70.0f, 1, 4, 0, 2, 2, true, true, true, true, 1, 1.5f, 1024},
    {"Ultra", 4, 2, 2, 4, 150.0f, 1, 4, 0, 2, 2, true, true, true, true, 1, 2.0f, 4096},
};
}

// The same field list serves writing, reading and building the type tree, so the order of these
// calls is the stored layout. Moving, renaming or inserting a field changes the format.
template<class TTransfer>
void QualitySetting::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(kQualitySettingVersion);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split");
    transfer.Transfer(shadowmaskMode, "shadowmaskMode");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation");
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    // Each run of bools is closed by an Align before wider values follow, so a bool added to a run
    // has to go in front of its Align.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount");
    // Only the converting read asks for the stored version; if constexpr spares the other transfer
    // types from having to provide StoredVersionAtMost.
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
    {
        if (transfer.StoredVersionAtMost(kLastSettingVersionWithSyncToVBL))
        {
            // Version 1 levels held an on/off flag instead of a count: true becomes 1 and false
            // becomes 0. When the flag is absent, stored stays false and vSyncCount keeps the
            // value it already has.
            uint8_t syncToVBL = 0;
            bool stored = false;
            transfer_detail::ReadStoredValue(transfer, "syncToVBL", "bool", syncToVBL, &stored);
            if (stored)
                vSyncCount = syncToVBL != 0 ? 1 : 0;
        }
    }
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(streamingMipmapsActive, "streamingMipmapsActive");
    transfer.Transfer(streamingMipmapsAddAllCameras, "streamingMipmapsAddAllCameras");
    transfer.Align();
    transfer.Transfer(streamingMipmapsMemoryBudget, "streamingMipmapsMemoryBudget");
    transfer.Transfer(streamingMipmapsRenderersPerFrame, "streamingMipmapsRenderersPerFrame");
    transfer.Transfer(streamingMipmapsMaxLevelReduction, "streamingMipmapsMaxLevelReduction");
    transfer.Transfer(streamingMipmapsMaxFileIORequests, "streamingMipmapsMaxFileIORequests");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Transfer(asyncUploadPersistentBuffer, "asyncUploadPersistentBuffer");
    transfer.Align();
    transfer.Transfer(resolutionScalingFixedDPIFactor, "resolutionScalingFixedDPIFactor");
    transfer.Align();
}

// Repairs the fields in place, and running it twice gives the same result as running it once.
// Values that exist only in certain steps are rounded down to the step below.
void QualitySetting::CheckConsistency()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = std::clamp(shadowCascades, 1, 4);
    // The accepted cascade counts are 1, 2 and 4.
    if (shadowCascades == 3)
        shadowCascades = 2;
    // Sample counts end up as 0, 2, 4 or 8: 1 gives 0, 3 gives 2, 6 gives 4 and 16 gives 8. A
    // negative count gives 0.
    if (antiAliasing < 2)
        antiAliasing = 0;
    else if (antiAliasing < 4)
        antiAliasing = 2;
    else if (antiAliasing < 8)
        antiAliasing = 4;
    else
        antiAliasing = 8;
    if (shadowDistance < 0.0f)
        shadowDistance = 0.0f;
    if (shadowNearPlaneOffset < 0.0f)
        shadowNearPlaneOffset = 0.0f;
    blendWeights = std::clamp(blendWeights, 1, 4);
    // As with the cascades, 3 is not a step, which leaves 1, 2 or 4.
    if (blendWeights == 3)
        blendWeights = 2;
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 2);
    vSyncCount = std::clamp(vSyncCount, 0, 4);
    // The negated comparison is what catches NaN: a plain lodBias <= 0.01f would be false for it
    // and let it through.
    if (!(lodBias > 0.01f)) // NaN included
        lodBias = 0.01f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
    // NaN fails both tests and stays as it is, which is why ApplySettings tests the budget again
    // before converting it.
    if (streamingMipmapsMemoryBudget < 0.0f)
        streamingMipmapsMemoryBudget = 0.0f;
    else if (streamingMipmapsMemoryBudget > 4096.0f)
        streamingMipmapsMemoryBudget = 4096.0f;
    streamingMipmapsRenderersPerFrame = std::max(streamingMipmapsRenderersPerFrame, 1);
    streamingMipmapsMaxLevelReduction = std::clamp(streamingMipmapsMaxLevelReduction, 1, 7);
    streamingMipmapsMaxFileIORequests = std::max(streamingMipmapsMaxFileIORequests, 1);
}

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_QualitySettings(label)
{
}

namespace
{
// A new column in DefaultLevel takes effect only once it is copied here; until then the in-class
// value of QualitySetting is used for each level.
QualitySetting MakeDefaultLevel(const DefaultLevel& level)
{
    QualitySetting setting;
    setting.name = level.name;
    setting.pixelLightCount = level.pixelLightCount;
    setting.shadows = level.shadows;
    setting.shadowResolution = level.shadowResolution;
    setting.shadowCascades = level.shadowCascades;
    setting.shadowDistance = level.shadowDistance;
    setting.shadowmaskMode = level.shadowmaskMode;
    setting.blendWeights = level.blendWeights;
    setting.textureQuality = level.textureQuality;
    setting.anisotropicTextures = level.anisotropicTextures;
    setting.antiAliasing = level.antiAliasing;
    setting.softParticles = level.softParticles;
    setting.softVegetation = level.softVegetation;
    setting.realtimeReflectionProbes = level.realtimeReflectionProbes;
    setting.billboardsFaceCameraPosition = level.billboardsFaceCameraPosition;
    setting.vSyncCount = level.vSyncCount;
    setting.lodBias = level.lodBias;
    setting.particleRaycastBudget = level.particleRaycastBudget;
    return setting;
}

void BuildDefaultLevels(dynamic_array<QualitySetting>& levels)
{
    // Clearing first makes the result the six default levels whatever the list held before.
    levels.clear();
    for (const DefaultLevel& level : kDefaultLevels)
        levels.push_back(MakeDefaultLevel(level));
}

void LogStreamingUnavailableOnce()
{
    // One flag for the whole run, because ApplySettings comes here on each switch to a level that
    // wants streaming.
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    LogString("Texture mip streaming is not available in this player; the quality level's streaming settings are ignored.");
}
}

void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    BuildDefaultLevels(m_QualitySettings);
    // The index has to follow the rebuilt list: 6 - 1 = 5, its last row.
    m_CurrentQuality = kDefaultLevelCount - 1;
}

void QualitySettings::CheckConsistency()
{
    // The list is filled before the index is clamped, so that there is a level to clamp to. An
    // empty list with a stored index of 4 ends with the fallback level at index 0 and the current
    // index 0.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevel(kDefaultLevels[kHighLevel]));
    for (QualitySetting& level : m_QualitySettings)
        level.CheckConsistency();
    m_CurrentQuality = ClampedIndex(m_CurrentQuality);
}

void QualitySettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // The loaded index is handed to the preference lookup as its fallback, and it is used directly
    // when no preference hook is installed.
    int32_t chosen = m_CurrentQuality;
    if (const auto get = GetPreferenceStore().getPreferenceInt)
        chosen = get(core::string(kGraphicsQualityPreference, kMemString), m_CurrentQuality);
    // The preference may have been saved when the list was longer: a kept 5 with only three levels
    // becomes 2.
    m_CurrentQuality = ClampedIndex(chosen);
    // An index of -1 names no previous level, and false stops ApplySettings before the display
    // reset, so loading applies only the cheap settings.
    ApplySettings(-1, false);
}

// With six levels, 9 becomes 5 and -2 becomes 0. An empty list makes last -1, which the outer max
// turns into 0; std::clamp would be undefined there, since its lower bound would exceed its upper
// one.
int32_t QualitySettings::ClampedIndex(int32_t index) const
{
    const int32_t last = static_cast<int32_t>(m_QualitySettings.size()) - 1;
    return std::max(0, std::min(index, last));
}

// Gives null for an index outside the list instead of clamping it, which is how ApplySettings
// recognises that there is no previous level. The pointer goes stale once the list is resized or
// replaced.
const QualitySetting* QualitySettings::LevelAt(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_QualitySettings.size() ? &m_QualitySettings[static_cast<size_t>(index)] : nullptr;
}

void QualitySettings::SetCurrentIndex(int32_t index, bool applyExpensiveChanges)
{
    // Saved before the overwrite, because ApplySettings compares the old and new levels to decide
    // on a display reset.
    const int32_t previous = m_CurrentQuality;
    m_CurrentQuality = ClampedIndex(index);
    // The clamped index is stored, not the requested one. Without the hook the level still
    // changes, but nothing is saved.
    if (const auto set = GetPreferenceStore().setPreferenceInt)
        set(core::string(kGraphicsQualityPreference, kMemString), m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

// Works in two stages: the cheap state is sent on each call, the display is reset only when the
// caller allows it and the change needs it. Every hook is tested before it is called, since a
// player may lack that manager.
void QualitySettings::ApplySettings(int32_t previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting* level = LevelAt(m_CurrentQuality);
    if (level == nullptr)
        return;
    SetAnisoFilteringMode(level->anisotropicTextures);
    SetMasterTextureLimit(level->textureQuality, true);

    const QualityServices& services = GetQualityServices();
    if (services.setLODBias != nullptr)
        services.setLODBias(level->lodBias);
    if (services.setMaximumLODLevel != nullptr)
    {
        // The stripped level is a lower bound while the game is playing: a level value of 0 with a
        // stripped value of 2 sends 2, while a level value of 3 stays 3. The level's own record is
        // not changed.
        int32_t maximumLevel = level->maximumLODLevel;
        if (m_StrippedMaximumLODLevel > maximumLevel && IsGamePlaying())
            maximumLevel = m_StrippedMaximumLODLevel;
        services.setMaximumLODLevel(maximumLevel);
    }

    // This hook stands for streaming as a whole: without it the budget and renderer hooks are not
    // consulted either.
    if (services.setStreamingActive != nullptr)
    {
        services.setStreamingActive(level->streamingMipmapsActive);
        if (services.setStreamingMemoryBudget != nullptr)
        {
            // The budget is kept in 0..4096 by the consistency check; NaN gives no budget.
            const float megabytes = level->streamingMipmapsMemoryBudget;
            // The limits come before the cast because converting NaN, a negative or a too large
            // float to an unsigned integer is undefined. A budget of 512 gives 512 * 1048576 =
            // 536870912 bytes.
            const float bytes = megabytes > 0.0f ? std::min(megabytes, 4096.0f) * kBytesPerMegabyte : 0.0f;
            services.setStreamingMemoryBudget(static_cast<uint64_t>(bytes));
        }
        // The count is sent only if it differs from the one in use; without a getter there is
        // nothing to compare with, so it is sent each time.
        if (services.setStreamingRenderersPerFrame != nullptr
            && (services.getStreamingRenderersPerFrame == nullptr
                || services.getStreamingRenderersPerFrame() != level->streamingMipmapsRenderersPerFrame))
            services.setStreamingRenderersPerFrame(level->streamingMipmapsRenderersPerFrame);
    }
    else if (level->streamingMipmapsActive)
        LogStreamingUnavailableOnce();

    if (!applyExpensiveChanges)
        return;
    // With the default levels, going from Medium to High keeps anti-aliasing 0 and vSync 1 and
    // skips the reset, while High to Very High changes anti-aliasing from 0 to 2 and resets.
    const QualitySetting* previous = LevelAt(previousIndex);
    if (previous == nullptr || previous->antiAliasing != level->antiAliasing || previous->vSyncCount != level->vSyncCount)
        ResetDisplayAfterChange();
}

// The resolution is applied again first, so the XR device is told of the reset after it has been
// requested.
void QualitySettings::ResetDisplayAfterChange()
{
    const QualityServices& services = GetQualityServices();
    if (services.reapplyScreenResolution != nullptr)
        services.reapplyScreenResolution();
    if (services.notifyXRDisplayReset != nullptr)
        services.notifyXRDisplayReset();
}

// Writes into the level's own record, so the distance stays with that level across switches. No
// hook is called; readers pick the value up from the record.
void QualitySettings::SetShadowDistance(float distance)
{
    if (QualitySetting* level = GetCurrentSetting())
        level->shadowDistance = distance < 0.0f ? 0.0f : distance;
}

float QualitySettings::GetShadowDistance() const
{
    const QualitySetting* level = LevelAt(m_CurrentQuality);
    return level != nullptr ? level->shadowDistance : 0.0f;
}

void QualitySettings::SetVSyncCount(int32_t count)
{
    // An unchanged count returns early and spares the display reset.
    QualitySetting* level = GetCurrentSetting();
    if (level == nullptr || level->vSyncCount == count)
        return;
    level->vSyncCount = count;
    // Brings the raw count into range before the reset, so that the display never sees a value
    // such as 7, which becomes 4 here.
    CheckConsistency();
    ResetDisplayAfterChange();
}

int32_t QualitySettings::GetVSyncCount() const
{
    const QualitySetting* level = LevelAt(m_CurrentQuality);
    return level != nullptr ? level->vSyncCount : 0;
}

// Shared by the four transfer methods below so that their layouts cannot drift apart. Each of them
// runs the base class first, and that order is part of the layout too.
template<class TTransfer>
void QualitySettings::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kQualitySettingsVersion);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

void QualitySettings::TransferWrite(StreamWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferRead(StreamReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void QualitySettings::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    GlobalGameManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Has to come last, because it overwrites members that TransferFields has just filled.
    UpgradeStoredData(transfer);
}

// The steps add up for older data: version 4 takes only the first block, version 3 takes both, and
// version 2 also has its shadow projection set.
void QualitySettings::UpgradeStoredData(ConvertingReadTransfer& transfer)
{
    if (transfer.StoredVersionAtMost(kLastVersionWithPlatformDefaults))
    {
        int32_t standaloneDefault = 3;
        int32_t mobileDefault = 2;
        int32_t editorQuality = 0;
        transfer_detail::ReadStoredValue(transfer, "m_DefaultStandaloneQuality", "int", standaloneDefault);
        transfer_detail::ReadStoredValue(transfer, "m_DefaultMobileQuality", "int", mobileDefault);
        transfer_detail::ReadStoredValue(transfer, "m_EditorQuality", "int", editorQuality);
        m_CurrentQuality = mobileDefault;
        // Names are replaced by position, which makes sense only for a list of exactly six; a list
        // of another length keeps its stored names.
        if (m_QualitySettings.size() == kDefaultLevelCount)
        {
            for (size_t i = 0; i < kDefaultLevelCount; ++i)
                m_QualitySettings[i].name = kLevelNames[i];
        }
    }
    if (transfer.StoredVersionAtMost(kLastVersionWithNamedLevels))
    {
        // The defaults are laid down first, so whatever the old named fields do not supply still
        // has a usable value.
        dynamic_array<QualitySetting> levels(m_QualitySettings.get_memory_label());
        BuildDefaultLevels(levels);
        for (size_t i = 0; i < kDefaultLevelCount; ++i)
        {
            transfer.Transfer(levels[i], kOldLevelFields[i]);
            // These layouts had no projection field, so 0 replaces the default of 1.
            if (transfer.StoredVersionAtMost(kLastVersionWithoutShadowProjection))
                levels[i].shadowProjection = 0;
        }
        m_QualitySettings = levels;
    }
}

// Dereferences without a test, so it may be called only once the managers are loaded; the pointer
// form serves callers that can run earlier.
QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsPtr();
}

QualitySettings* GetQualitySettingsPtr()
{
    return dynamic_object_cast<QualitySettings>(GetGlobalManager(kQualitySettingsIndex));
}
