#pragma once
// What the rest of the engine asks of the optional realtime GI module, through GetIEnlighten (null
// while the module is not running; every caller then skips its GI step). The operations keep
// their order. Nobody deletes the module through this interface, so its destructor is protected
// and not virtual.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Math/ColorRGBA.h"

class Renderer;
class Light;
class LightmapSettings;

class IEnlighten
{
public:
    // Implementations override every member; the base gives the answers of an absent module: nothing queued, nothing done.
    virtual bool SetRendererEmissiveColor(Renderer& /*renderer*/, const ColorRGBAf& /*color*/) { return false; }
    virtual bool QueueRendererAlbedoUpdate(int32_t /*rendererInstanceID*/) { return false; }
    // A scene finished loading with the given load mode.
    virtual void OnSceneLoaded(int32_t /*sceneHandle*/, int32_t /*loadMode*/) {}
    // Brings the registered systems in line with the scene; an unloaded scene passes additive false
    // and an empty folder.
    virtual void UpdateSceneSystems(int32_t /*sceneHandle*/, bool /*additive*/, const core::string& /*dataFolder*/) {}
    virtual bool PreloadSceneData(int32_t /*budgetMilliseconds*/, int32_t /*sceneHandle*/, const LightmapSettings* /*settings*/) { return false; }
    virtual void QueueAllAlbedoUpdates() {}
    // The next frame sends the environment again.
    virtual void InvalidateEnvironment() {}
    virtual void SuspendUpdates() {}
    virtual void IgnoredHook() {}
    virtual bool AreOutputsReady() { return false; }
    virtual bool GetSynchronousMode() { return false; }
    virtual void SetSynchronousMode(bool /*on*/) {}
    virtual uint32_t GetEnvironmentResolution() { return 0; }
    // Six faces of resolution² RGBA float texels; a count of 0 forgets the environment sent.
    virtual bool SetEnvironmentData(const float* /*values*/, size_t /*count*/) { return false; }
    virtual size_t GetPendingAlbedoUpdateCount() { return 0; }
    virtual void QueueLights(Light* const* /*lights*/, size_t /*count*/) {}

protected:
    ~IEnlighten() = default;
};
