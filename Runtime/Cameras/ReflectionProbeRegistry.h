#pragma once
// The process's reflection-probe registry: the enabled probes, the bounds and data arrays of the
// cube probes that renderers pick from, the two default reflection entries that cover everything
// else, and the managed events raised as probes come and go or the default reflection changes.
#include <cstdint>
#include <memory>
#include <mutex>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

class RealtimeProbeRefresher;
class RealtimeProbeRefreshSteps;
class ReflectionProbe;
class ReflectionProbeRegistry;

struct ReflectionProbeEntry
{
    int32_t texture = 0;
    Vector4f hdrDecode = Vector4f(0, 0, 0, 0);
    Vector3f boxOffset = Vector3f(0, 0, 0);
    float blendDistance = 0.0f;
    Matrix4x4f transform;
    int32_t importance = 0;
    int32_t textureInstanceID = 0;
    bool boxProjection = false;
    bool anchor = false;
    int32_t probeInstanceID = 0;
    int64_t sceneHandle = -1;
    uint32_t cullingMask = 0;
};

struct DefaultReflectionData
{
    Vector3f center = Vector3f(0, 0, 0);
    Vector3f extents = Vector3f(0, 0, 0);
    int32_t texture = 0;
    Vector4f hdrDecode = Vector4f(0, 0, 0, 0);
    uint8_t reserved[16] = {};
};

// The managed events; a null entry (the managed class is absent) is skipped silently.
struct ReflectionProbeEventServices
{
    // "CallReflectionProbeEvent": event 0 added, 1 removed.
    void (*callReflectionProbeEvent)(ReflectionProbe& probe, int32_t event) = nullptr;
    // "CallSetDefaultReflection" with the default texture.
    void (*callSetDefaultReflection)(int32_t textureInstanceID) = nullptr;
};
ReflectionProbeEventServices& GetReflectionProbeEventServices();

// What renders realtime probes: the steps (face rendering, convolution, the copy) the registry's
// refresher drives. Without it a realtime probe shows its baked texture, said once.
struct ReflectionProbeRefreshServices
{
    std::unique_ptr<RealtimeProbeRefreshSteps> (*makeSteps)(ReflectionProbeRegistry& registry) = nullptr;
};
ReflectionProbeRefreshServices& GetReflectionProbeRefreshServices();

class ReflectionProbeRegistry
{
public:
    ReflectionProbeRegistry();
    ~ReflectionProbeRegistry();
    ReflectionProbeRegistry(const ReflectionProbeRegistry&) = delete;
    ReflectionProbeRegistry& operator=(const ReflectionProbeRegistry&) = delete;

    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    // Rebuilds the arrays and the default entries under the mutex; card probes get index 0 and
    // no entries.
    void RebuildReflectionProbeData();
    void SetDefaultReflection(int32_t textureInstanceID, float intensity);
    Vector4f GetDefaultReflectionHDRDecode(int32_t textureInstanceID) const;

    const dynamic_array<ReflectionProbe*>& GetEnabledProbes() const { return m_Probes; }
    const dynamic_array<AABB>& GetProbeBounds() const { return m_Bounds; }
    const dynamic_array<ReflectionProbeEntry>& GetProbeData() const { return m_Data; }
    const DefaultReflectionData* GetDefaultReflections() const { return m_Defaults; }
    int32_t GetDefaultReflectionTexture() const { return m_DefaultTexture; }
    float GetDefaultReflectionIntensity() const { return m_DefaultIntensity; }
    std::mutex& GetMutex() { return m_Mutex; }
    bool IsEnabled(const ReflectionProbe& probe) const;

    // The realtime refresher, made on first use from the refresh services; null without them.
    RealtimeProbeRefresher* GetRealtimeRefresher();
    // The per-frame realtime update: true when a probe finished this frame.
    bool UpdateRealtimeProbes();
    // While set, every probe's record points at the black cube, so probes rendering their faces do
    // not see one another.
    void SetProbesShowBlack(bool black) { m_ProbesShowBlack = black; }
    // Raised for the duration of each probe render.
    int32_t& ProbeRendersInProgress() { return m_ProbeRendersInProgress; }

private:
    void FillProbeData(ReflectionProbe& probe, ReflectionProbeEntry& data) const;
    void UpdateDefaultReflections();

    int32_t m_DefaultTexture = 0;
    float m_DefaultIntensity = 1.0f;
    dynamic_array<ReflectionProbe*> m_Probes{kMemRenderer};
    dynamic_array<AABB> m_Bounds{kMemRenderer};
    dynamic_array<ReflectionProbeEntry> m_Data{kMemRenderer};
    DefaultReflectionData m_Defaults[2];
    std::mutex m_Mutex;
    std::unique_ptr<RealtimeProbeRefreshSteps> m_RefreshSteps;
    std::unique_ptr<RealtimeProbeRefresher> m_Refresher;
    bool m_ProbesShowBlack = false;
    int32_t m_ProbeRendersInProgress = 0;
};

// Null before the render settings' class start-up made it and after its clean-up.
ReflectionProbeRegistry* GetReflectionProbeRegistry();
void CreateReflectionProbeRegistry();
void DestroyReflectionProbeRegistry();

// The registry's arrays and default entries, as a camera's render data keeps them.
struct ReflectionProbeSnapshot
{
    dynamic_array<AABB> bounds{kMemTempJobAlloc};
    dynamic_array<ReflectionProbeEntry> data{kMemTempJobAlloc};
    DefaultReflectionData defaults[2];
};
void CopyReflectionProbeSnapshot(ReflectionProbeSnapshot& destination, ReflectionProbeRegistry& registry);
