#pragma once
// The light-probe proxy volumes of the process: their list, their refresh once per camera preparation (bounds,
// resolution, the double-buffered 3D textures "LPPV_CombinedSHCoefficients" / "LPPV_RealtimeSHCoefficients" and
// their fill from the light probes) and one render record per volume for the render paths. Main thread; the fill
// runs in jobs of 64 samples.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4.h"

class LightProbeProxyVolume;

struct LightProbeProxyVolumeRecord
{
    int32_t combinedTexture = 0;
    // The default 3D texture's handle without realtime GI.
    int32_t realtimeTexture = 0;
    // The combined texture's texel width.
    float texelSize = 1.0f;
    AABB samplingBounds;
    Matrix4x4f worldToVolume;
    uint8_t local = 0;
    uint8_t quality = 0;
};

// The light probes a volume samples: the active light probes in the engine, a fake in tests.
class ProxyVolumeProbeSource
{
public:
    virtual ~ProxyVolumeProbeSource() = default;
    // Realtime GI feeds the probes: volumes keep a realtime pair.
    virtual bool HasRealtime() const = 0;
    // The probes at the position (the walk continues from `cell` and leaves its cell there): baked and realtime
    // SH, the four shadow-mask occlusion channels, and the realtime SH alone when asked.
    virtual void Sample(const Vector3f& position, int32_t& cell, SphericalHarmonicsL2& combined, Vector4f& occlusion,
        SphericalHarmonicsL2* realtime) const = 0;
};

// The volume's group of samples one fill job takes.
inline constexpr int32_t kProxyVolumeSamplesPerJob = 64;
// Texture format of the volumes' 3D textures (four floats per texel).
inline constexpr int32_t kProxyVolumeTextureFormat = 6;

class LightProbeProxyVolumeManager
{
public:
    void Add(LightProbeProxyVolume& volume);
    void Remove(LightProbeProxyVolume& volume);
    // Every volume's bounds and resolution, its textures refilled when it needs it (enabled only), and its record.
    void Update(bool enabled, const ProxyVolumeProbeSource& source);
    // The lighting changed: every volume is refilled, except, while the game plays, those not refreshed automatically.
    void OnLightingChanged();

    bool IsEnabled() const { return m_Enabled; }
    const dynamic_array<LightProbeProxyVolume*>& GetVolumes() const { return m_Volumes; }
    const dynamic_array<LightProbeProxyVolumeRecord>& GetRecords() const { return m_Records; }

private:
    dynamic_array<LightProbeProxyVolume*> m_Volumes{kMemDynamicArray};
    dynamic_array<LightProbeProxyVolumeRecord> m_Records{kMemRenderer};
    bool m_Enabled = false;
};

LightProbeProxyVolumeManager& GetLightProbeProxyVolumeManager();
// Null before the start-up made the manager and after its clean-up.
LightProbeProxyVolumeManager* GetLightProbeProxyVolumeManagerPtr();

// The volume's bounds and grid for this update (exposed for tests); true when they changed.
void UpdateProxyVolumeBoundsAndResolution(LightProbeProxyVolume& volume);
// Components of a texel of group 0-2 (x, y, z linear terms and the constant minus the quadratic one, as the SH
// shader vectors hold them) in the order the texture stores them: the ARGB float format puts the fourth first.
Vector4f ProxyVolumeTexelOrder(const Vector4f& value, bool argbFloat);

// The engine's update for the camera being prepared: the active light probes, the frame's enabled state.
void UpdateLightProbeProxyVolumes(bool enabled);
// The selection's volume lookup and the lighting-changed callback (done at start-up).
void InstallLightProbeProxyVolumeServices();
