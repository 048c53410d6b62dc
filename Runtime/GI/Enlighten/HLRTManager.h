#pragma once
// The engine's update manager: the kit's multithreaded one, always built with the engine's worker
// threads and with properties derived from the device, the graphics tier and the scene's lightmap
// settings; replaced when the worker-thread count, the irradiance format or the lightmaps mode
// changes.
#include <cstdint>

#include "Kits/GIKit/KitUpdateManager.h"

class EnlightenRuntimeManager;

class HLRTManager final : public Enlighten::UpdateManager
{
public:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties) : Enlighten::UpdateManager(properties) {}
    // Runs the destructor, then gives the memory back through the kit's free hook.
    void Release() override;

protected:
    // Every system the engine registers is an AtlasedSystem.
    Enlighten::BaseSystem* CreateSystem(void* block, const Enlighten::InputWorkspace& inputWorkspace,
                                        const Enlighten::VisibilityData* visibility) override;
    size_t GetSystemSize() const override;

private:
    ~HLRTManager() override = default;
};

// Worker threads for a processor count at the given usage percentage: in [1, processors].
int32_t ComputeWorkerThreadCount(int32_t processorCount, int32_t cpuUsagePercent);
// The same with the usage of the active graphics tier.
int32_t ComputeWorkerThreadCount(int32_t processorCount);

// Removes every registered system and probe set, replaces the old manager (flushed, stopped and
// released first), and sends all state to the new one.
void CreateUpdateManager(EnlightenRuntimeManager& manager);
bool NeedsUpdateManagerRecreate(const EnlightenRuntimeManager& manager);

// The lightmaps mode of the active lighting settings (0 without any).
int32_t GetSceneLightmapsMode();
