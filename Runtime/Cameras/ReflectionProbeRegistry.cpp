/*
 * Keeps the list of enabled probes and turns it into the arrays that renderers read. AddProbe and
 * RemoveProbe change the list but not the arrays; RebuildReflectionProbeData later refills bounds,
 * entries and defaults together under the mutex, and CopyReflectionProbeSnapshot copies them out
 * under the same mutex. Realtime probes also go through a refresher that is made on demand from
 * the refresh services. The accessors take no lock themselves, so a reader on another thread must
 * hold GetMutex().
 */
#include "Runtime/Cameras/ReflectionProbeRegistry.h"

#include <atomic>
#include <limits>

#include "Runtime/Cameras/RealtimeProbeRefresh.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
ReflectionProbeRegistry* s_Registry = nullptr;
ReflectionProbeEventServices s_EventServices;
ReflectionProbeRefreshServices s_RefreshServices;
constexpr int32_t kRegistryEveryFrameRefresh = 1;

// The texture's GPU ID, or the built-in black cube's without one.
int32_t GpuTextureOf(int32_t textureInstanceID)
{
    // An ID of 0, an ID that finds no object and an object that is not a texture all end at the
    // black cube.
    const Texture* texture = textureInstanceID != 0 ? dynamic_object_cast<Texture>(InstanceIdToObject(textureInstanceID)) : nullptr;
    return texture != nullptr ? int32_t(texture->GetTextureID()) : int32_t(GetBlackCubeTextureID());
}
}

ReflectionProbeEventServices& GetReflectionProbeEventServices()
{
    return s_EventServices;
}

ReflectionProbeRefreshServices& GetReflectionProbeRefreshServices()
{
    return s_RefreshServices;
}

ReflectionProbeRegistry::ReflectionProbeRegistry() = default;

// The refresher goes first (its pairs' textures with it): it drives the steps.
ReflectionProbeRegistry::~ReflectionProbeRegistry()
{
    // The cache knows its textures by instance ID alone, so the callback does the deleting; it
    // passes over 0 and IDs that no longer find an object.
    if (m_Refresher != nullptr)
        m_Refresher->GetTargetCache().ReleaseFreePairs(true, [](int32_t texture) {
            if (Object* object = texture != 0 ? FindLiveObject(texture) : nullptr)
                DeleteObject(object);
        });
    m_Refresher.reset();
    m_RefreshSteps.reset();
}

bool ReflectionProbeRegistry::IsEnabled(const ReflectionProbe& probe) const
{
    // Compares addresses without dereferencing the stored pointers; the cost is linear in the
    // enabled probes.
    for (const ReflectionProbe* enabled : m_Probes)
        if (enabled == &probe)
            return true;
    return false;
}

RealtimeProbeRefresher* ReflectionProbeRegistry::GetRealtimeRefresher()
{
    // Services installed after the registry was created are still picked up, and a makeSteps that
    // returned null is tried again on the next call. The refresher is built on a reference to the
    // steps, so m_RefreshSteps must outlive it.
    if (m_Refresher == nullptr && s_RefreshServices.makeSteps != nullptr)
    {
        m_RefreshSteps = s_RefreshServices.makeSteps(*this);
        if (m_RefreshSteps != nullptr)
            m_Refresher = std::make_unique<RealtimeProbeRefresher>(*m_RefreshSteps);
    }
    return m_Refresher.get();
}

bool ReflectionProbeRegistry::UpdateRealtimeProbes()
{
    RealtimeProbeRefresher* refresher = GetRealtimeRefresher();
    return refresher != nullptr && refresher->Update(m_Probes);
}

// Does not check for duplicates: a probe is to be added once, since RemoveProbe takes out a single
// occurrence.
void ReflectionProbeRegistry::AddProbe(ReflectionProbe& probe)
{
    RealtimeProbeRefresher* refresher = probe.m_Mode == ReflectionProbe::kModeRealtime ? GetRealtimeRefresher() : nullptr;
    // Without the refresh services a realtime probe shows its baked texture, said once per run.
    static std::atomic<bool> s_RealtimeReported{false};
    // The exchange stands last so that the flag is used up only when a warning is really due.
    if (probe.m_Mode == ReflectionProbe::kModeRealtime && refresher == nullptr && !s_RealtimeReported.exchange(true))
        WarningStringObject("Realtime reflection probes are not supported in this build: the probe shows its baked texture.", probe.GetInstanceID());
    m_Probes.push_back(&probe);
    if (s_EventServices.callReflectionProbeEvent != nullptr)
        s_EventServices.callReflectionProbeEvent(probe, 0);
    // The probe has no array entry yet; the next rebuild gives it one and clears the flag for cube
    // probes.
    probe.m_DataDirty = true;
    if (refresher != nullptr && probe.m_RefreshMode == kRegistryEveryFrameRefresh)
        refresher->ScheduleRefresh(kRefreshAllAtOnce, probe, kAllCubeFaces);
}

// The removed event is raised while the probe is still in the list. The arrays keep its entry
// until the next rebuild.
void ReflectionProbeRegistry::RemoveProbe(ReflectionProbe& probe)
{
    if (s_EventServices.callReflectionProbeEvent != nullptr)
        s_EventServices.callReflectionProbeEvent(probe, 1);
    probe.m_DataIndex = -1;
    for (size_t i = 0; i < m_Probes.size(); ++i)
    {
        if (m_Probes[i] != &probe)
            continue;
        // Filling the hole with the last probe avoids shifting but changes the order: {A, B, C, D}
        // without B becomes {A, D, C}. No index needs fixing, as m_DataIndex refers to m_Data and
        // not to this list.
        m_Probes[i] = m_Probes.back();
        m_Probes.pop_back();
        break;
    }
    // Uses the member, not GetRealtimeRefresher, so that a removal never creates a refresher. The
    // probe is forgotten before its texture is deleted below.
    if (m_Refresher != nullptr)
        m_Refresher->ForgetProbe(probe);
    if (Object* own = probe.m_RealtimeTexture != 0 ? FindLiveObject(probe.m_RealtimeTexture) : nullptr)
        DeleteObject(own);
    probe.m_RealtimeTexture = 0;
    probe.m_RealtimeTextureValid = false;
}

void ReflectionProbeRegistry::FillProbeData(ReflectionProbe& probe, ReflectionProbeEntry& data) const
{
    // ID 0 makes GpuTextureOf return the black cube, and the entry's textureInstanceID becomes 0
    // as well.
    const int32_t texture = m_ProbesShowBlack ? 0 : probe.GetCurrentTexture();
    data.texture = GpuTextureOf(texture);
    data.hdrDecode = GetReflectionTextureHDRDecode(texture, probe.m_IntensityMultiplier);
    data.boxOffset = probe.m_BoxOffset;
    data.blendDistance = probe.m_BlendDistance;
    const GameObject* gameObject = probe.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr<Transform>() : nullptr;
    if (transform != nullptr)
        data.transform = transform->GetLocalToWorldMatrix();
    else
        data.transform.SetIdentity();
    data.importance = probe.m_Importance;
    data.textureInstanceID = texture;
    data.boxProjection = probe.m_BoxProjection;
    // Renderers that name the probe's transform as their anchor sample this probe first.
    data.anchor = transform != nullptr && GetReflectionProbeAnchorManager().HasAnchor(transform->GetInstanceID());
    data.probeInstanceID = probe.GetInstanceID();
    data.sceneHandle = gameObject != nullptr ? gameObject->GetSceneHandle() : -1;
    data.cullingMask = probe.m_CullingMask;
}

void ReflectionProbeRegistry::UpdateDefaultReflections()
{
    // Infinite extents put every finite position inside the default entries, so there is always
    // something to fall back on.
    const float infinity = std::numeric_limits<float>::infinity();
    for (DefaultReflectionData& entry : m_Defaults)
    {
        entry = DefaultReflectionData();
        entry.extents = Vector3f(infinity, infinity, infinity);
        entry.texture = GpuTextureOf(m_DefaultTexture);
        entry.hdrDecode = GetDefaultReflectionHDRDecode(m_DefaultTexture);
    }
}

// m_Bounds and m_Data run in parallel: the same index means the same probe. Enabled probes {cube
// A, card B, cube C} get the indices 0, 0 and 1 with two entries, so a card's 0 does not name an
// entry of its own.
void ReflectionProbeRegistry::RebuildReflectionProbeData()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Bounds.clear();
    m_Data.clear();
    m_Bounds.reserve(m_Probes.size());
    m_Data.reserve(m_Probes.size());
    // Runs inside the lock and must not take it again, because std::mutex is not recursive.
    UpdateDefaultReflections();
    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->m_Type == ReflectionProbe::kTypeCard)
        {
            probe->m_DataIndex = 0;
            continue;
        }
        probe->m_DataIndex = int32_t(m_Data.size());
        m_Bounds.push_back(probe->GetWorldBounds());
        m_Data.push_back(ReflectionProbeEntry());
        FillProbeData(*probe, m_Data.back());
        probe->m_DataDirty = false;
    }
}

void ReflectionProbeRegistry::SetDefaultReflection(int32_t textureInstanceID, float intensity)
{
    // Texture and intensity are set before the rebuild, which derives the default entries from
    // both. The event comes last, when the mutex is free again, so a handler may lock it or
    // rebuild.
    m_DefaultTexture = textureInstanceID;
    m_DefaultIntensity = intensity;
    RebuildReflectionProbeData();
    if (s_EventServices.callSetDefaultReflection != nullptr)
        s_EventServices.callSetDefaultReflection(textureInstanceID);
}

Vector4f ReflectionProbeRegistry::GetDefaultReflectionHDRDecode(int32_t textureInstanceID) const
{
    return GetReflectionTextureHDRDecode(textureInstanceID, m_DefaultIntensity);
}

ReflectionProbeRegistry* GetReflectionProbeRegistry()
{
    return s_Registry;
}

// A second call keeps the existing registry.
void CreateReflectionProbeRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = ORVAN_NEW(ReflectionProbeRegistry, kMemRenderer);
}

void DestroyReflectionProbeRegistry()
{
    ORVAN_DELETE(s_Registry, kMemRenderer);
    s_Registry = nullptr;
}

// One lock spans all the copies, so bounds, data and defaults come from the same rebuild. The
// caller must not already hold the registry's mutex.
void CopyReflectionProbeSnapshot(ReflectionProbeSnapshot& destination, ReflectionProbeRegistry& registry)
{
    std::lock_guard<std::mutex> lock(registry.GetMutex());
    destination.bounds.assign(registry.GetProbeBounds().begin(), registry.GetProbeBounds().end());
    destination.data.assign(registry.GetProbeData().begin(), registry.GetProbeData().end());
    destination.defaults[0] = registry.GetDefaultReflections()[0];
    destination.defaults[1] = registry.GetDefaultReflections()[1];
}
