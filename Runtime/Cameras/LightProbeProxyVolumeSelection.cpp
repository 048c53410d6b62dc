/*
 * Decides as a frame begins whether proxy volumes are in use and later answers which volume lights
 * a given renderer. BeginLightProbeProxyVolumeFrame turns the probes, the device type and the
 * graphics tier into the shared frame state, then starts the volumes' update;
 * FindLightProbeProxyVolumeIndex reads such a state and asks the installed service function. The
 * frame has to begin before the lookups, because a state starts out disabled and a disabled state
 * answers -1.
 */
#include "Runtime/Cameras/LightProbeProxyVolumeSelection.h"

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightProbeProxyVolumeManager.h"
#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
constexpr uint32_t kProxyVolumeProbeUsage = 2;
constexpr int32_t kProxyVolumeRendererTypes[] = {2, 13, 14, 16, 17, 18, 21, 22, 23};

LightProbeProxyVolumeServices s_ProxyVolumeServices;
LightProbeProxyVolumeFrameState s_ProxyVolumeFrame;

// Answers -1 for a null game object and also while no lookup function is installed, so callers
// need no checks of their own.
int32_t ProxyVolumeOn(const GameObject* gameObject)
{
    return gameObject != nullptr && s_ProxyVolumeServices.volumeIndexOn != nullptr ? s_ProxyVolumeServices.volumeIndexOn(*gameObject) : -1;
}
}

LightProbeProxyVolumeServices& GetLightProbeProxyVolumeServices()
{
    return s_ProxyVolumeServices;
}

LightProbeProxyVolumeFrameState& GetLightProbeProxyVolumeFrameState()
{
    return s_ProxyVolumeFrame;
}

bool DeviceTypeSupportsProxyVolumes(int32_t rendererType)
{
    for (int32_t type : kProxyVolumeRendererTypes)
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
    // An asset whose data failed its checks reports 0 usable probes and so turns the volumes off
    // here. This must run before the update below, which takes the resulting flag.
    BeginLightProbeProxyVolumeFrame(s_ProxyVolumeFrame, probes != nullptr && probes->GetUsableProbeCount() > 0, rendererType, tier);
    // The volumes refresh as each camera is prepared.
    UpdateLightProbeProxyVolumes(s_ProxyVolumeFrame.enabled);
}

// The renderer's own volume wins: with index 3 on its game object and 5 on the override's, the
// answer is 3 and the override is not looked up.
int32_t FindLightProbeProxyVolumeIndex(const LightProbeProxyVolumeFrameState& state, const Renderer& renderer)
{
    if (!state.enabled || renderer.GetLightProbeUsage() != kProxyVolumeProbeUsage)
        return -1;
    const int32_t own = ProxyVolumeOn(renderer.GetGameObjectPtr());
    if (own >= 0)
        return own;
    // Only a game object already in memory counts: nothing is loaded for the override.
    const int32_t overrideID = renderer.GetLightProbeVolumeOverride();
    return overrideID != 0 ? ProxyVolumeOn(dynamic_object_cast<GameObject>(FindLiveObject(overrideID))) : -1;
}
