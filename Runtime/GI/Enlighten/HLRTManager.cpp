/*
 * Supplies the engine's side of the kit's update manager: how its systems are allocated, how many
 * worker threads it gets, and when and how it is replaced. NeedsUpdateManagerRecreate compares
 * current settings with the values CreateUpdateManager recorded, so the two must cover the same
 * settings. Replacement tears the old manager down completely before building the new one, then
 * resends the lighting state and lets an optional service register loaded content again.
 */
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include <new>

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/LightmapSettings.h"

// Constructs in place in the given block, which must be at least GetSystemSize bytes; changing the
// class here means changing it there as well.
Enlighten::BaseSystem* HLRTManager::CreateSystem(void* block, const Enlighten::InputWorkspace& inputWorkspace,
                                                const Enlighten::VisibilityData* visibility)
{
    return new (block) AtlasedSystem(inputWorkspace, visibility);
}

size_t HLRTManager::GetSystemSize() const
{
    return sizeof(AtlasedSystem);
}

// The object was placed into memory from GeoAlloc, so a plain delete would not match. Nothing may
// touch the manager after this call.
void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::GeoFree(this, "HLRTManager this");
}

// Clamps the percentage to 0..100, scales and rounds down, but never goes below one worker. With 8
// processors, 30 percent gives 2.4 and so 2 threads; 0 percent, or 0 processors, still gives 1.
int32_t ComputeWorkerThreadCount(int32_t processorCount, int32_t cpuUsagePercent)
{
    float fraction = static_cast<float>(cpuUsagePercent) / 100.0f;
    fraction = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
    int32_t count = static_cast<int32_t>(static_cast<float>(processorCount) * fraction);
    count = count < processorCount ? count : processorCount;
    return count < 2 ? 1 : count;
}

int32_t ComputeWorkerThreadCount(int32_t processorCount)
{
    // Stays 0 without graphics settings, which yields a single worker.
    int32_t usage = 0;
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        usage = settings->GetTierSettings(GetGraphicsCaps().activeTier).realtimeGICPUUsage;
    return ComputeWorkerThreadCount(processorCount, usage);
}

int32_t GetSceneLightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->m_LightmapsMode : 0;
}

// Compares the resulting thread count, not the percentage: on 8 processors a change from 25 to 30
// percent stays at 2 threads and needs no new manager, while 50 percent gives 4 and does.
bool NeedsUpdateManagerRecreate(const EnlightenRuntimeManager& manager)
{
    return ComputeWorkerThreadCount(int32_t(manager.processorCount)) != int32_t(manager.workerThreadCount) ||
           GetIrradianceTextureFormat() != manager.irradianceFormatAtCreation || GetSceneLightmapsMode() != manager.lightmapsModeAtCreation;
}

void CreateUpdateManager(EnlightenRuntimeManager& manager)
{
    // Runs while the old manager is still in place, before its commands are flushed and its thread
    // stopped.
    manager.RemoveAllSystemsAndProbeSets(false);
    if (manager.updateManager != nullptr)
    {
        manager.updateManager->FlushCommands();
        manager.updateManager->StopUpdateThread();
        manager.updateManager->Release();
        manager.updateManager = nullptr;
    }
    // The new manager holds no light and no environment: everything is sent again.
    manager.currentLights.Clear();
    manager.queuedLights.Clear();
    manager.environmentHash = Hash128();

    Enlighten::UpdateManagerProperties properties;
    const int32_t irradianceFormat = GetIrradianceTextureFormat();
    const int32_t lightmapsMode = GetSceneLightmapsMode();
    properties.m_IrradianceOutputFormat = irradianceFormat == kIrradianceFormatRGB9e5 ? 5 : 6;
    properties.m_SolveType = lightmapsMode;
    // The same locals go into the properties and the record, so the later comparison is against
    // what the manager was really built with.
    manager.irradianceFormatAtCreation = irradianceFormat;
    manager.lightmapsModeAtCreation = lightmapsMode;

    const int32_t count = ComputeWorkerThreadCount(int32_t(manager.processorCount));
    manager.workerThreadCount = uint32_t(count);
    HLRTThreadGroup* group = CreateHLRTThreadGroup(count);
    // From here on a failure leaves updateManager null, as the old one is already gone.
    if (group == nullptr)
        return;
    properties.m_ThreadGroup = group;

    void* memory = Geo::GeoAlloc(sizeof(HLRTManager), alignof(HLRTManager), "HLRTManager (properties)");
    if (memory == nullptr)
    {
        // The kit never took the group, so it is still ours to release.
        group->Release();
        return;
    }
    manager.updateManager = new (memory) HLRTManager(properties);
    // Needs updateManager to be set, so it follows the construction directly.
    manager.SyncLightingSettingsToUpdater(true);
    if (RealtimeGIServices& services = GetRealtimeGIServices(); services.registerLoadedContent != nullptr)
        services.registerLoadedContent(manager);
}
