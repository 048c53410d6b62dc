#include "Runtime/Cameras/LightProbeProxyVolumeSelection.h"

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
constexpr uint32_t kUsageThroughProxyVolume = 2;
constexpr int32_t kVolumeRendererTypes[] = {2, 13, 14, 16, 17, 18, 21, 22, 23};

LightProbeProxyVolumeServices s_Services;
LightProbeProxyVolumeFrameState s_FrameState;

int32_t VolumeOn(const GameObject* gameObject)
{
    return gameObject != nullptr && s_Services.volumeIndexOn != nullptr ? s_Services.volumeIndexOn(*gameObject) : -1;
}
}

LightProbeProxyVolumeServices& GetLightProbeProxyVolumeServices()
{
    return s_Services;
}

LightProbeProxyVolumeFrameState& GetLightProbeProxyVolumeFrameState()
{
    return s_FrameState;
}

bool DeviceTypeSupportsProxyVolumes(int32_t rendererType)
{
    for (int32_t type : kVolumeRendererTypes)
        if (type == rendererType)
            return true;
    return false;
}

void BeginLightProbeProxyVolumeFrame(LightProbeProxyVolumeFrameState& state, bool sceneHasLightProbes, int32_t rendererType, bool tierEnablesVolumes)
{
    state.volumeCount = 0;
    state.enabled = sceneHasLightProbes && DeviceTypeSupportsProxyVolumes(rendererType) && tierEnablesVolumes;
}

void BeginLightProbeProxyVolumeFrame()
{
    const LightProbes* probes = GetCurrentLightProbes();
    const int32_t rendererType = IsGfxDeviceCreated() ? int32_t(GetGfxDeviceInstance().GetRenderer()) : int32_t(ApiKindNone);
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    const bool tier = settings != nullptr && settings->GetTierSettings(GetGraphicsCaps().activeTier).enableLPPV;
    BeginLightProbeProxyVolumeFrame(s_FrameState, probes != nullptr && probes->GetUsableProbeCount() > 0, rendererType, tier);
}

int32_t FindLightProbeProxyVolumeIndex(const LightProbeProxyVolumeFrameState& state, const Renderer& renderer)
{
    if (!state.enabled || renderer.GetLightProbeUsage() != kUsageThroughProxyVolume)
        return -1;
    const int32_t own = VolumeOn(renderer.GetGameObjectPtr());
    if (own >= 0)
        return own;
    // Only a game object already in memory counts: nothing is loaded for the override.
    const int32_t overrideID = renderer.GetLightProbeVolumeOverride();
    return overrideID != 0 ? VolumeOn(dynamic_object_cast<GameObject>(FindLiveObject(overrideID))) : -1;
}
