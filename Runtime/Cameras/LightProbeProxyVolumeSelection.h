#pragma once
// Which light-probe proxy volume lights a renderer whose light-probe usage is 2: the volume on its own
// game object, else the one on the game object its override names (only one already in memory). The
// frame state says whether proxy volumes are used at all this frame; renderers ask from their
// node-preparation jobs, which only read it.
#include <cstdint>

class GameObject;
class Renderer;

struct LightProbeProxyVolumeFrameState
{
    int64_t volumeCount = 0;
    bool enabled = false;
};

// The proxy-volume component's code tells the selection how to find a volume on a game object.
struct LightProbeProxyVolumeServices
{
    // The volume's index in the manager's list, or -1 when the game object has no volume.
    int32_t (*volumeIndexOn)(const GameObject& gameObject) = nullptr;
};
LightProbeProxyVolumeServices& GetLightProbeProxyVolumeServices();
LightProbeProxyVolumeFrameState& GetLightProbeProxyVolumeFrameState();

// Renderer types whose device can sample proxy volumes (their 3D float textures); OpenGL ES (11) is
// not one of them.
bool DeviceTypeSupportsProxyVolumes(int32_t rendererType);

// Resets the count; enabled when the scene has light probes, the device type supports volumes and
// the current tier enables them.
void BeginLightProbeProxyVolumeFrame(LightProbeProxyVolumeFrameState& state, bool sceneHasLightProbes, int32_t rendererType, bool tierEnablesVolumes);
// The frame as the camera code begins it: the active light probes, the device and the graphics tier.
void BeginLightProbeProxyVolumeFrame();
int32_t FindLightProbeProxyVolumeIndex(const LightProbeProxyVolumeFrameState& state, const Renderer& renderer);
