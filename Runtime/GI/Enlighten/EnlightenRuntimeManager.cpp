/*
 * Holds the state of realtime GI and carries scene changes and renderer, light and environment
 * changes over to the update manager. A scene change loads data into the store, brings the
 * registered systems and probe sets in line with the scene mapping, and on a non-additive load
 * then drops data the mapping no longer names. Albedo and light changes are only queued here, by
 * system GUID or light key. Work that belongs to other code is called through a table of function
 * pointers, and an empty slot is skipped or answered with a default. Teardown removes content
 * before it releases the update manager, and frees the atlas records after that.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <cstring>

#include "Runtime/Cameras/Light.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "Runtime/GI/Enlighten/GIAlbedoUpdates.h"
#include "Runtime/GI/Enlighten/GILightUpdates.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/SceneGIDataLoading.h"
#include "Runtime/GI/Enlighten/SceneSystems.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Jobs/ProcessorCount.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// One table for the whole process; other code fills it through the reference that
// GetRealtimeGIServices returns.
RealtimeGIServices g_Services;

SystemGuid MakeEnvironmentGuid()
{
    // A fixed value, so the environment has the same GUID in every manager.
    SystemGuid guid;
    const uint64_t words[2] = {0, 8};
    std::memcpy(guid.bytes, words, sizeof(words));
    return guid;
}
}

RealtimeGIServices& GetRealtimeGIServices()
{
    return g_Services;
}

Hash128 EnvironmentResendHash()
{
    Hash128 hash;
    hash.u64[0] = ~uint64_t(0);
    hash.u64[1] = ~uint64_t(0);
    return hash;
}

EnlightenRuntimeManager::EnlightenRuntimeManager()
{
    environmentGuid = MakeEnvironmentGuid();
    processorCount = uint32_t(GetProcessorCount());
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // The light probes may still be reading probeOutput, which is destroyed together with this
    // object.
    DetachProbeOutput(*this);
    // Needs the update manager to carry out the removals, so it comes before the release below.
    RemoveAllContent();
    if (updateManager != nullptr)
    {
        updateManager->Release();
        updateManager = nullptr;
    }
    // The kit's systems are gone with the update manager, so no set has a user any more.
    FreeAllAtlasTextureRecords(*this);
    if (environmentBuffer != nullptr)
        ORVAN_FREE(kMemGI, environmentBuffer);
    environmentBuffer = nullptr;
    environmentBufferSize = 0;
    if (defaultFalloffTable != nullptr)
        defaultFalloffTable->Release();
    defaultFalloffTable = nullptr;
}

bool EnlightenRuntimeManager::IsRegisteredQuery(void* manager, const Hash128& hash)
{
    // The store takes a plain function and an untyped context, so the manager is passed as the
    // context and cast back here.
    return static_cast<EnlightenRuntimeManager*>(manager)->IsSystemRegistered(hash);
}

bool EnlightenRuntimeManager::IsProbeSetRegisteredQuery(void* manager, const Hash128& hash)
{
    return static_cast<EnlightenRuntimeManager*>(manager)->IsProbeSetRegistered(hash);
}

void EnlightenRuntimeManager::RemoveAllContent()
{
    // Data without a registered system or probe set behind it goes first. The rest is left to the
    // removal below, which is told to unload data as well.
    dataStore.UnloadSystemsUnknownToUpdater(&IsRegisteredQuery, this);
    dataStore.UnloadProbeSetsUnknownToUpdater(&IsProbeSetRegisteredQuery, this);
    RemoveAllSystemsAndProbeSets(true);
    // The update lets the update thread finish the removals; without that thread every command has
    // already run, and starting it only to stop it would start its workers for nothing.
    if (updateManager != nullptr && updateManager->IsUpdateThreadRunning())
        updateManager->RunUpdate();
    albedoRebuildQueue.Clear();
    albedoApplyQueue.Clear();
    // Comes after the removals because a destroyed system gives back its atlas users, and a set
    // that still has users is kept.
    if (g_Services.releaseAllAtlasTextures != nullptr)
        g_Services.releaseAllAtlasTextures(*this);
    currentLights.Clear();
    queuedLights.Clear();
    environmentHash = Hash128();
}

void EnlightenRuntimeManager::RemoveAllSystemsAndProbeSets(bool unloadData)
{
    if (g_Services.removeAllSystemsAndProbeSets != nullptr)
        g_Services.removeAllSystemsAndProbeSets(*this, unloadData);
}

Hash128 EnlightenRuntimeManager::LookupSystemHash(const SystemGuid& guid) const
{
    auto found = systemHashByGuid.find(guid);
    // An unknown GUID gives the default hash, so that value means no entry.
    return found != systemHashByGuid.end() ? found->second : Hash128();
}

bool EnlightenRuntimeManager::IsSystemRegistered(const Hash128& hash)
{
    const GuidRecord* record = registeredSystems.Find(hash);
    // Both sides must agree: the table has a record for the hash, and the update manager still has
    // a system under the record's GUID. Without an update manager nothing counts as registered.
    return record != nullptr && updateManager != nullptr && updateManager->HasSystem(record->guid);
}

bool EnlightenRuntimeManager::IsProbeSetRegistered(const Hash128& hash)
{
    const GuidRecord* record = registeredProbeSets.Find(hash);
    return record != nullptr && updateManager != nullptr && updateManager->HasProbeSet(record->guid);
}

OrvanInputLightFalloffTable* EnlightenRuntimeManager::GetDefaultFalloffTable()
{
    // Built on first use and then kept. The manager holds the reference, and the returned pointer
    // carries none of its own for the caller to release.
    if (defaultFalloffTable == nullptr)
    {
        float values[OrvanInputLightFalloffTable::kEntryCount];
        BuildDefaultFalloffValues(values);
        OrvanInputLightFalloffTable* table = OrvanInputLightFalloffTable::Create(values);
        ReplaceFalloffTable(defaultFalloffTable, table);
        // Create counted the new table once already; the holder's reference is the one left.
        if (table != nullptr)
            table->Release();
    }
    return defaultFalloffTable;
}

HLRTManager* EnlightenRuntimeManager::GetUpdateManager()
{
    if (updateManager == nullptr)
        CreateUpdateManager(*this);
    return updateManager;
}

bool EnlightenRuntimeManager::SetRendererEmissiveColor(Renderer& renderer, const ColorRGBAf& color)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return false;
    const EnlightenSceneMapping& mapping = settings->m_EnlightenSceneMapping;
    const EnlightenRendererInformation* info = mapping.FindRenderer(renderer.GetInstanceID());
    // A negative systemId or one past the mapping's end means that the renderer has no system to
    // update, so the call reports false.
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= mapping.m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping.m_Systems[size_t(info->systemId)];
    // The colour goes straight into the system's loaded radiosity data. Only when that worked is
    // the system queued, and then for applying alone, without the rebuild that
    // QueueRendererAlbedoUpdate asks for.
    if (!FastEmissiveUpdate(info->instanceHash, dataStore.FindRadiosityData(system.radiositySystemHash), color))
        return false;
    albedoApplyQueue.Insert(SystemGuidOfHash(system.inputSystemHash));
    return true;
}

bool EnlightenRuntimeManager::QueueRendererAlbedoUpdate(int32_t rendererInstanceID)
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return false;
    const EnlightenSceneMapping& mapping = settings->m_EnlightenSceneMapping;
    const EnlightenRendererInformation* info = mapping.FindRenderer(rendererInstanceID);
    if (info == nullptr || info->systemId < 0 || size_t(info->systemId) >= mapping.m_Systems.size())
        return false;
    const Hash128& hash = mapping.m_Systems[size_t(info->systemId)].inputSystemHash;
    // A default hash names no system, so it is kept out of the queue.
    if (hash == Hash128())
        return false;
    albedoRebuildQueue.Insert(SystemGuidOfHash(hash));
    // True means queued: whether the system is registered with the update manager is not looked at
    // here.
    return true;
}

void EnlightenRuntimeManager::QueueAllAlbedoUpdates()
{
    // Walks the systems that exist now, not the scene mapping, so a system that is mapped but was
    // never created is not queued.
    for (const auto& entry : systemsByGuid)
        albedoRebuildQueue.Insert(entry.first);
}

void EnlightenRuntimeManager::QueueLights(Light* const* lights, size_t count)
{
    // The set is rebuilt from nothing on each call, so a light left out of the list is no longer
    // queued.
    queuedLights.Clear();
    const OrvanInputLightFalloffTable* defaultTable = GetDefaultFalloffTable();
    for (size_t i = 0; i < count; ++i)
    {
        if (lights[i] == nullptr)
            continue;
        const LightSharedSettings& light = lights[i]->GetSettings();
        // Without bounce the light adds nothing to indirect lighting, so it takes no record.
        if (light.bounceIntensity == 0.0f)
            continue;
        const Hash128 key = MakeLightKey(light);
        // The first light with a key wins. From A, null, a light with zero bounce and A again, one
        // record results.
        if (queuedLights.Find(key) != nullptr)
            continue;
        // When no record can be added, the light is left out and the loop goes on.
        if (GILight* record = queuedLights.Append())
        {
            record->key = key;
            record->lightDataWord = light.ownerInstanceID;
            FillGILight(*record, light, defaultTable);
        }
    }
}

bool EnlightenRuntimeManager::PreloadSceneData(int32_t budgetMilliseconds, int32_t sceneHandle, const LightmapSettings* settings)
{
    const core::string folder = GetSceneGIDataFolder(sceneHandle);
    HashSet systems;
    HashSet probeSets;
    // Without settings both sets stay empty, so there is nothing to load.
    if (settings != nullptr)
    {
        for (const EnlightenSystemInformation& system : settings->m_EnlightenSceneMapping.m_Systems)
            systems.Append(system.radiositySystemHash);
        for (const Hash128& probeSet : settings->m_EnlightenSceneMapping.m_Probesets)
            probeSets.Append(probeSet);
    }
    // What loaded stays in the store, so a call that runs out of time is continued by the next.
    const int32_t left = LoadSystemsData(dataStore, folder, systems, budgetMilliseconds);
    // The systems' load returns what is left of the budget, and the probe sets get only that: of
    // 10 ms, 4 spent on systems leave 6. Zero or less from either load counts as unfinished, so
    // the suspension stays and the caller has to call again.
    if (left <= 0 || LoadProbeSetsData(dataStore, folder, probeSets, left) <= 0)
        return false;
    suspended = false;
    return true;
}

void EnlightenRuntimeManager::OnSceneLoaded(int32_t sceneHandle, int32_t loadMode)
{
    const bool additive = loadMode == 1 || loadMode == 5 || loadMode == 6;
    UpdateSceneSystems(sceneHandle, additive, GetSceneGIDataFolder(sceneHandle));
    // The scene's data was just loaded whole, so this finds it all in the store and lifts the
    // suspension the load set.
    PreloadSceneData(2147483647, sceneHandle, GetLightmapSettingsPtr());
}

void EnlightenRuntimeManager::UpdateSceneSystems(int32_t sceneHandle, bool additive, const core::string& dataFolder)
{
    // Done before anything is loaded or removed, so commands queued earlier are not mixed with
    // those this change issues.
    if (updateManager != nullptr)
        updateManager->FlushCommands();
    LightmapSettings* settings = GetLightmapSettingsPtr();
    HashSet systems;
    HashSet probeSets;
    if (settings != nullptr)
    {
        const EnlightenSceneMapping& mapping = settings->m_EnlightenSceneMapping;
        // The mapping keeps no per-scene system ranges, so an additive load finds no entry of its
        // own and adds no systems; its probe sets are synchronised all the same.
        (void)sceneHandle;
        if (!additive)
            for (const EnlightenSystemInformation& system : mapping.m_Systems)
                systems.Append(system.radiositySystemHash);
        for (const Hash128& probeSet : mapping.m_Probesets)
            probeSets.Append(probeSet);
    }
    // The budget is the largest 32-bit value, so the load runs to its end here instead of being
    // spread over several calls.
    LoadSystemsData(dataStore, dataFolder, systems, 2147483647);
    LoadProbeSetsData(dataStore, dataFolder, probeSets, 2147483647);
    LightProbes* lightProbes = GetRealtimeLightProbes();
    ProbeIndexMap probeIndexes;
    // Must precede SyncProbeSets, which takes the probe indexes this call is given to fill.
    SyncProbeOutput(*this, lightProbes, probeIndexes);
    if (updateManager == nullptr)
        CreateUpdateManager(*this);
    // An empty mapping lets a scene without lightmap settings go through the same steps with
    // nothing listed.
    static const EnlightenSceneMapping kNoMapping;
    const EnlightenSceneMapping& mapping = settings != nullptr ? settings->m_EnlightenSceneMapping : kNoMapping;
    if (!additive)
        SyncSystems(*this, systems, true, mapping);
    else
    {
        SystemDifference difference;
        ComputeDifference(registeredSystems, systems, difference);
        if (!difference.empty())
            AddRemoveSystems(*this, difference, mapping, true);
    }
    SyncProbeSets(*this, probeSets, !additive, probeIndexes);
    dataStore.CommitPendingLoads();
    if (!additive)
    {
        // Unloading waits until the systems and probe sets have been synchronised, because those
        // being removed may use their data until then. An additive load skips it and keeps the
        // data already in the store.
        dataStore.UnloadSystemsNotIn(systems);
        dataStore.UnloadProbeSetsNotIn(probeSets);
    }
    if (g_Services.registerLoadedContent != nullptr)
        g_Services.registerLoadedContent(*this);
    // The probes read probeOutput in place, so they receive it only after the synchronisation
    // above has settled it.
    if (lightProbes != nullptr)
        HandProbeOutputToLightProbes(*this, *lightProbes);
    PublishOutputTextures(*this);
}

bool EnlightenRuntimeManager::AreOutputsReady()
{
    // With the slot empty there is no system to wait for, so the outputs count as ready.
    return g_Services.areSystemOutputsReady == nullptr || g_Services.areSystemOutputsReady(*this);
}

void EnlightenRuntimeManager::InvalidateEnvironment()
{
    // Only the remembered hash changes; nothing is sent by this call.
    environmentHash = EnvironmentResendHash();
}
