#include "Runtime/Graphics/QualitySettings.h"

#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

ORVAN_IMPLEMENT_CLASS(QualitySettings, nullptr, nullptr, nullptr)

namespace
{
constexpr int kQualitySettingsVersion = 5;
constexpr int kQualitySettingVersion = 2;
constexpr int kDefaultLevelCount = 6;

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

constexpr DefaultLevel kDefaultLevels[kDefaultLevelCount] = {
    {"Very Low", 0, 0, 0, 1, 15.0f, 0, 1, 1, 0, 0, false, false, false, false, 0, 0.3f, 4},
    {"Low", 0, 0, 0, 1, 20.0f, 0, 2, 0, 0, 0, false, false, false, false, 0, 0.4f, 16},
    {"Medium", 1, 1, 0, 1, 20.0f, 0, 2, 0, 1, 0, false, false, false, false, 1, 0.7f, 64},
    {"High", 2, 2, 1, 2, 40.0f, 1, 2, 0, 1, 0, false, true, true, true, 1, 1.0f, 256},
    {"Very High", 3, 2, 2, 2, 70.0f, 1, 4, 0, 2, 2, true, true, true, true, 1, 1.5f, 1024},
    {"Ultra", 4, 2, 2, 4, 150.0f, 1, 4, 0, 2, 2, true, true, true, true, 1, 2.0f, 4096},
};
}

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
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount");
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

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_QualitySettings(label)
{
}

void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    m_QualitySettings.clear();
    for (const DefaultLevel& level : kDefaultLevels)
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
        m_QualitySettings.push_back(setting);
    }
    m_CurrentQuality = kDefaultLevelCount - 1;
}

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
}

QualitySettings* GetQualitySettingsPtr()
{
    return dynamic_object_cast<QualitySettings>(GetGlobalManager(kQualitySettingsIndex));
}
