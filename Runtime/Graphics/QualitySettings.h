#pragma once
// The quality levels of the build (index 0 the lowest) and the one in force. Loaded with the
// global managers; the level chosen is kept in the player preference "OrvanGraphicsQuality" and
// applied to the textures, LOD groups, streaming and display; the renderers, cameras, lights and
// particles read the current level. Main thread only.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/StoredVector3.h"

// One quality level; a new one holds the "Very Low" values.
struct QualitySetting
{
    core::string name;
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    StoredVector3 shadowCascade4Split{Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f)};
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    bool streamingMipmapsActive = false;
    bool streamingMipmapsAddAllCameras = true;
    float streamingMipmapsMemoryBudget = 512.0f;
    int32_t streamingMipmapsRenderersPerFrame = 512;
    int32_t streamingMipmapsMaxLevelReduction = 2;
    int32_t streamingMipmapsMaxFileIORequests = 1024;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 16;
    bool asyncUploadPersistentBuffer = true;
    float resolutionScalingFixedDPIFactor = 1.0f;

    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
    // Keeps each field in the range the engine accepts.
    void CheckConsistency();
};

class QualitySettings : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(QualitySettings)
public:
    QualitySettings(MemLabelId label, ObjectCreationMode mode);

    // The six default levels, "Very Low" to "Ultra"; the current one is "Ultra".
    void Reset() override;
    // Keeps every level in its range; an empty list gains one "High" level.
    void CheckConsistency() override;
    // Takes the level from the player preference and applies it.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    const dynamic_array<QualitySetting>& GetQualitySettings() const { return m_QualitySettings; }
    // For data that is written: the levels themselves.
    dynamic_array<QualitySetting>& GetQualitySettingsForWriting() { return m_QualitySettings; }
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    // The current level's record; null when there are no levels.
    QualitySetting* GetCurrentSetting()
    {
        return m_CurrentQuality >= 0 && static_cast<size_t>(m_CurrentQuality) < m_QualitySettings.size() ? &m_QualitySettings[static_cast<size_t>(m_CurrentQuality)]
                                                                                                         : nullptr;
    }
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int32_t level) { m_StrippedMaximumLODLevel = level; }

    // QualitySettings.SetQualityLevel: the index is clamped to the levels, stored in the
    // preference and applied.
    void SetCurrentIndex(int32_t index, bool applyExpensiveChanges);
    // Applies the current level; the display is reset only for expensive changes of the
    // anti-aliasing or vertical sync. A previous index outside the list counts as a change.
    void ApplySettings(int32_t previousIndex, bool applyExpensiveChanges);
    // The current level's shadow distance; a negative one is stored as 0.
    void SetShadowDistance(float distance);
    float GetShadowDistance() const;
    // A new count is kept in 0..4 and resets the display.
    void SetVSyncCount(int32_t count);
    int32_t GetVSyncCount() const;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void UpgradeStoredData(ConvertingReadTransfer& transfer);
    int32_t ClampedIndex(int32_t index) const;
    const QualitySetting* LevelAt(int32_t index) const;
    void ResetDisplayAfterChange();

    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

// The preference that keeps the chosen level between runs.
constexpr const char* kGraphicsQualityPreference = "OrvanGraphicsQuality";

// The manager of global-manager slot 11; the pointer form is null before the managers are loaded.
QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
