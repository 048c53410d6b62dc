#pragma once
// The one object that runs realtime GI for the player: it owns the loaded GI data, the kit's
// update manager and the tables tying scenes, renderers, lights and textures to the kit's systems
// and probe sets. The rest of the engine reaches it as IEnlighten; each frame the player loop's
// GI step runs UpdateRealtimeGI.
#include <cstdint>
#include <map>

#include "Kits/GIKit/KitUpdateProperties.h"
#include "Runtime/Cameras/LightFalloff.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/GILights.h"
#include "Runtime/GI/Enlighten/ReferenceTable.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/GI/Enlighten/SortedGuidVector.h"
#include "Runtime/Objects/IEnlighten.h"

class HLRTManager;
class AtlasedSystem;
class AtlasTextureSet;
class EnlightenRuntimeManager;

// One light probe's output: nine coefficients for each of three colour channels, channel-major,
// the layout the light probes read as their realtime coefficients.
using ProbeOutputRecord = SphericalHarmonicsL2;
static_assert(sizeof(ProbeOutputRecord) == 108);

struct RealtimeProbeSet
{
    void* kitProbeSet = nullptr;
    int32_t lastUpdateCounter = 0;
};

bool UploadDirtyAtlasTextures(EnlightenRuntimeManager& manager);
void ReleaseUnusedAtlasTextures(EnlightenRuntimeManager& manager);
void ReleaseAllAtlasTextures(EnlightenRuntimeManager& manager);

// The work of the frame update that the scene-system, output, albedo, light and environment code
// does. Each slot is filled by the code that owns that work; while a slot is empty the manager
// does what that step amounts to with nothing of its kind registered.
struct RealtimeGIServices
{
    // True when every queued rebuild finished within the budget.
    bool (*processAlbedoRebuildQueue)(EnlightenRuntimeManager& manager, int32_t budgetMilliseconds) = nullptr;
    bool (*applyAlbedo)(EnlightenRuntimeManager& manager, const SystemGuid& guid) = nullptr;
    void (*updateLights)(EnlightenRuntimeManager& manager) = nullptr;
    // The hash of the scene's environment for GI, and its six faces into the buffer.
    Hash128 (*hashEnvironment)() = nullptr;
    bool (*processSkybox)(float* faces, uint32_t resolution) = nullptr;
    // True when at least one atlas texture was dirty.
    bool (*uploadDirtyAtlasTextures)(EnlightenRuntimeManager& manager) = &UploadDirtyAtlasTextures;
    void (*releaseUnusedAtlasTextures)(EnlightenRuntimeManager& manager) = &ReleaseUnusedAtlasTextures;
    void (*releaseAllAtlasTextures)(EnlightenRuntimeManager& manager) = &ReleaseAllAtlasTextures;
    void (*removeAllSystemsAndProbeSets)(EnlightenRuntimeManager& manager, bool unloadData) = nullptr;
    // Hands every loaded system and probe set to the update manager.
    void (*registerLoadedContent)(EnlightenRuntimeManager& manager) = nullptr;
    // Per-system part of AreOutputsReady; true while no system is registered.
    bool (*areSystemOutputsReady)(EnlightenRuntimeManager& manager) = nullptr;
    // Synchronous mode: sets every system's forced-update count to 1 / whether any is above 0.
    void (*forceSystemUpdates)(EnlightenRuntimeManager& manager) = nullptr;
    bool (*anySystemForced)(EnlightenRuntimeManager& manager) = nullptr;
    // The update counter the kit keeps for a probe set.
    int32_t (*probeSetUpdateCounter)(void* kitProbeSet) = nullptr;
};

RealtimeGIServices& GetRealtimeGIServices();

class EnlightenRuntimeManager final : public IEnlighten
{
public:
    // The field values a new manager starts with; the processor count is read last.
    EnlightenRuntimeManager();
    // Detaches the probe output, removes all content, releases the update manager.
    ~EnlightenRuntimeManager();
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    // IEnlighten
    bool SetRendererEmissiveColor(Renderer& renderer, const ColorRGBAf& color) override;
    bool QueueRendererAlbedoUpdate(int32_t rendererInstanceID) override;
    void OnSceneLoaded(int32_t sceneHandle, int32_t loadMode) override;
    void UpdateSceneSystems(int32_t sceneHandle, bool additive, const core::string& dataFolder) override;
    bool PreloadSceneData(int32_t budgetMilliseconds, int32_t sceneHandle, const LightmapSettings* settings) override;
    void QueueAllAlbedoUpdates() override;
    void InvalidateEnvironment() override;
    void SuspendUpdates() override { suspended = true; }
    void IgnoredHook() override {}
    bool AreOutputsReady() override;
    bool GetSynchronousMode() override { return synchronousMode; }
    void SetSynchronousMode(bool on) override { synchronousMode = on; }
    uint32_t GetEnvironmentResolution() override { return environmentResolution; }
    bool SetEnvironmentData(const float* values, size_t count) override;
    size_t GetPendingAlbedoUpdateCount() override { return albedoRebuildQueue.size(); }
    void QueueLights(Light* const* lights, size_t count) override;

    // The frame update of the player loop's GI step.
    void UpdateRealtimeGI();
    void SyncLightingSettingsToUpdater(bool force);
    void UpdateEnvironment();
    Hash128 ComputeEnvironmentHash() const;
    void RemoveAllContent();
    void RemoveAllSystemsAndProbeSets(bool unloadData);

    Hash128 LookupSystemHash(const SystemGuid& guid) const;
    bool IsSystemRegistered(const Hash128& hash);
    bool IsProbeSetRegistered(const Hash128& hash);
    OrvanInputLightFalloffTable* GetDefaultFalloffTable();

    // Creates the update manager first when there is none.
    HLRTManager* GetUpdateManager();
    // Null until first needed.
    HLRTManager* PeekUpdateManager() const { return updateManager; }

    bool synchronousMode = false;
    SortedGuidVector albedoRebuildQueue;
    SortedGuidVector albedoApplyQueue;
    GIDataStore dataStore;
    uint32_t workerThreadCount = 1;
    HLRTManager* updateManager = nullptr;
    Enlighten::UpdateManagerWorkerProperties updaterProperties;
    std::map<SystemGuid, Hash128, bool (*)(const SystemGuid&, const SystemGuid&)> systemHashByGuid{&Geo::GeoGuidLess};
    std::map<SystemGuid, AtlasedSystem*, bool (*)(const SystemGuid&, const SystemGuid&)> systemsByGuid{&Geo::GeoGuidLess};
    std::map<Hash128, AtlasTextureSet*, Hash128Order> atlasTexturesByHash;
    GILightSet currentLights;
    GILightSet queuedLights;
    std::map<SystemGuid, RealtimeProbeSet, bool (*)(const SystemGuid&, const SystemGuid&)> probeSetsByGuid{&Geo::GeoGuidLess};
    dynamic_array<ProbeOutputRecord> probeOutput{kMemDynamicArray};
    // The light probes (instance ID) that read probeOutput as their realtime coefficients; they are
    // detached before the buffer moves or goes.
    int32_t probeOutputReader = 0;
    GuidTable registeredSystems;
    GuidTable registeredProbeSets;
    Hash128 environmentHash;
    uint32_t environmentResolution = 8;
    float* environmentBuffer = nullptr;
    int32_t environmentBufferSize = 0;
    SystemGuid environmentGuid;
    bool suspended = false;
    uint32_t processorCount = 0;
    ReferenceTable<OrvanInputLightFalloffTable> extraFalloffTables;
    OrvanInputLightFalloffTable* defaultFalloffTable = nullptr;
    int32_t irradianceFormatAtCreation = 22;
    int32_t lightmapsModeAtCreation = 0;

private:
    static bool IsRegisteredQuery(void* manager, const Hash128& hash);
    static bool IsProbeSetRegisteredQuery(void* manager, const Hash128& hash);
    bool EnsureEnvironmentBuffer();
};

// The environment hash that asks for a resend.
Hash128 EnvironmentResendHash();
