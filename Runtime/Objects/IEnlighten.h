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
    virtual bool SetRendererEmissiveColor(Renderer& renderer, const ColorRGBAf& color) = 0;
    virtual bool QueueRendererAlbedoUpdate(int32_t rendererInstanceID) = 0;
    // A scene finished loading with the given load mode.
    virtual void OnSceneLoaded(int32_t sceneHandle, int32_t loadMode) = 0;
    // Brings the registered systems in line with the scene; an unloaded scene passes additive false
    // and an empty folder.
    virtual void UpdateSceneSystems(int32_t sceneHandle, bool additive, const core::string& dataFolder) = 0;
    virtual bool PreloadSceneData(int32_t budgetMilliseconds, int32_t sceneHandle, const LightmapSettings* settings) = 0;
    virtual void QueueAllAlbedoUpdates() = 0;
    // The next frame sends the environment again.
    virtual void InvalidateEnvironment() = 0;
    virtual void SuspendUpdates() = 0;
    virtual void IgnoredHook() = 0;
    virtual bool AreOutputsReady() = 0;
    virtual bool GetSynchronousMode() = 0;
    virtual void SetSynchronousMode(bool on) = 0;
    virtual uint32_t GetEnvironmentResolution() = 0;
    // Six faces of resolution² RGBA float texels; a count of 0 forgets the environment sent.
    virtual bool SetEnvironmentData(const float* values, size_t count) = 0;
    virtual size_t GetPendingAlbedoUpdateCount() = 0;
    virtual void QueueLights(Light* const* lights, size_t count) = 0;

protected:
    ~IEnlighten() = default;
};
