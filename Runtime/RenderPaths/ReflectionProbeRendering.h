#pragma once
// The engine's steps of a realtime reflection-probe refresh: the probe camera renders the masked
// faces (a card probe: its one flat view) into the probe's render-target pair, the cube blur builds
// its mips, and the finished texture is copied into the probe's own one (or the script's target)
// before its data record is rewritten. Installed into the reflection-probe registry's refresh
// services. Main thread only.
#include <cstdint>
#include <memory>

#include "Runtime/Cameras/RealtimeProbeRefresh.h"

class Camera;
class ReflectionProbeRegistry;
class RenderTexture;
class Transform;

class ReflectionProbeRenderingSteps final : public RealtimeProbeRefreshSteps
{
public:
    explicit ReflectionProbeRenderingSteps(ReflectionProbeRegistry& registry) : m_Registry(registry) {}

    bool IsEnabled(const ReflectionProbe& probe) const override;
    int32_t GetFrameCount() const override;
    bool RealtimeProbesEnabled() const override;
    int32_t GetReflectionBounces() const override;
    // No realtime GI manager runs in this player: its data count as ready.
    bool GIDataReady() const override { return true; }
    void RenderFaces(ReflectionProbe& probe, int32_t faceMask) override;
    void Convolve(ReflectionProbe& probe, int32_t firstLevel, int32_t lastLevel) override;
    void Finish(ReflectionProbe& probe) override;
    void RebuildProbeData() override;

private:
    ReflectionProbeRenderTargets* TargetsOf(ReflectionProbe& probe);
    // A card probe's one orthographic view of what lies in front of its plane, into the target.
    void RenderCard(ReflectionProbe& probe, Transform& probeTransform, Camera& camera, Transform& cameraTransform, RenderTexture& target);

    ReflectionProbeRegistry& m_Registry;
};

// A new run-time render texture for the probe's faces: the face size of GetReflectionProbeFaceSize,
// the device's default (HDR) render-texture format, no depth, a cube (a 2D texture for a card probe),
// mips when asked and trilinear filtering with them.
RenderTexture* CreateReflectionProbeTexture(const ReflectionProbe& probe, bool mipmaps);

// Makes the registry's realtime refresher render through the steps above.
void InstallReflectionProbeRendering();
