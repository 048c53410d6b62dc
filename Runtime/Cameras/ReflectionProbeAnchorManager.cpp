/*
 * Counts the users of each anchor transform and caches its world position, so that sample bounds
 * can be computed without asking the transform. An anchor is either resolved, with interest
 * registered in the change systems, or pending, waiting in a set for the next UpdateCachedAnchors.
 * Hierarchy changes send resolved anchors back to pending, while moves only refresh the cached
 * position. UpdateCachedAnchors therefore has to run after transforms change and before
 * GetProbeSampleBounds is relied on.
 */
#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"

#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// Null when the ID has no live object or the object is not a Transform; callers then treat the
// anchor as unresolved.
Transform* ResolveAnchor(int32_t instanceID)
{
    return dynamic_object_cast<Transform>(FindLiveObject(instanceID));
}

void HandleAnchorHierarchyChange(const TransformAccess* transforms, uint32_t count)
{
    GetReflectionProbeAnchorManager().OnHierarchyChanged(transforms, count);
}

void InitializeAnchorManager(void*) { GetReflectionProbeAnchorManager().Create(); }
void CleanupAnchorManager(void*) { GetReflectionProbeAnchorManager().Destroy(); }
RuntimeInitRegistration s_AnchorManagerRegistration(&InitializeAnchorManager, &CleanupAnchorManager, kRuntimeInitOrderDefault);
}

ReflectionProbeAnchorManager::~ReflectionProbeAnchorManager()
{
    // The dispatches may already be gone at exit: the systems are left to Destroy.
}

// Can be called repeatedly: a system is registered only while its index is negative, and one whose
// dispatch does not exist yet is left for a later call.
void ReflectionProbeAnchorManager::Create()
{
    if (m_ChangeSystem < 0)
        if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
            m_ChangeSystem = dispatch->RegisterSystem(kChangeSystemName, kChangeKinds);
    if (m_HierarchyChangeSystem < 0)
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            m_HierarchyChangeSystem = dispatch->RegisterSystem(kHierarchyChangeSystemName, kHierarchyChangeKinds, &HandleAnchorHierarchyChange);
}

void ReflectionProbeAnchorManager::Destroy()
{
    m_Anchors.clear();
    m_Pending.clear();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->UnregisterSystem(m_ChangeSystem);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        dispatch->UnregisterSystem(m_HierarchyChangeSystem);
    // Back to -1 so that a later Create registers both systems again.
    m_ChangeSystem = -1;
    m_HierarchyChangeSystem = -1;
}

// Interest is kept per hierarchy and slot index, not per Transform object, so it has to be
// registered anew once a transform sits in another slot.
void ReflectionProbeAnchorManager::RegisterInterest(Transform& transform, bool on) const
{
    const TransformAccess access = transform.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch(); dispatch != nullptr && m_ChangeSystem >= 0)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, m_ChangeSystem, on);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch(); dispatch != nullptr && m_HierarchyChangeSystem >= 0)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, m_HierarchyChangeSystem, on);
}

// Tells a resolved anchor from a pending one: interest is switched on when an anchor is resolved
// and off when a hierarchy change makes it pending.
bool ReflectionProbeAnchorManager::IsInterested(Transform& transform) const
{
    const TransformAccess access = transform.GetTransformAccess();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    return access.hierarchy != nullptr && dispatch != nullptr && m_ChangeSystem >= 0 &&
           dispatch->IsSystemInterested(*access.hierarchy, access.index, m_ChangeSystem);
}

void ReflectionProbeAnchorManager::AddAnchor(int32_t anchorInstanceID)
{
    if (anchorInstanceID == 0)
        return;
    // The transform dispatches may start after the manager: the systems are registered on use.
    Create();
    // A new entry starts with count 0, which marks the first user. Adding ID 7 twice resolves it
    // once and leaves count 2; the first removal then only lowers the count and the second drops
    // the entry.
    Anchor& anchor = m_Anchors[anchorInstanceID];
    if (anchor.count == 0)
    {
        if (Transform* transform = ResolveAnchor(anchorInstanceID))
        {
            RegisterInterest(*transform, true);
            // Cached at once, so the position can be read before the next update.
            anchor.position = transform->GetPosition();
        }
        else
            m_Pending.insert(anchorInstanceID);
    }
    ++anchor.count;
}

void ReflectionProbeAnchorManager::RemoveAnchor(int32_t anchorInstanceID)
{
    auto it = m_Anchors.find(anchorInstanceID);
    if (anchorInstanceID == 0 || it == m_Anchors.end())
        return;
    if (--it->second.count > 0)
        return;
    // From here only the change systems or the pending set can still refer to the anchor. It must
    // leave whichever holds it, or a later update would make a new entry for it through
    // m_Anchors[id].
    m_Anchors.erase(it);
    Transform* transform = ResolveAnchor(anchorInstanceID);
    if (transform == nullptr)
        m_Pending.erase(anchorInstanceID);
    else if (IsInterested(*transform))
        RegisterInterest(*transform, false);
    else
        // Pending after a hierarchy change: nobody uses it any more.
        m_Pending.erase(anchorInstanceID);
}

// The user counts and the last cached positions stay as they are; only the tracking is suspended
// until UpdateCachedAnchors resolves the anchor again. Several changes before that leave one
// pending entry, since the set ignores duplicates.
void ReflectionProbeAnchorManager::OnHierarchyChanged(const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        if (transform == nullptr)
            continue;
        RegisterInterest(*transform, false);
        m_Pending.insert(transform->GetInstanceID());
    }
}

void ReflectionProbeAnchorManager::UpdateCachedAnchors()
{
    if (m_Anchors.empty() && m_Pending.empty())
        return;
    Create();
    // Resolved IDs are collected and erased after the loop, because erasing from the set while
    // iterating over it would invalidate the iterator in use. IDs that do not resolve stay pending
    // for the next update.
    std::vector<int32_t> resolved;
    for (int32_t id : m_Pending)
    {
        Transform* transform = ResolveAnchor(id);
        if (transform == nullptr)
            continue;
        RegisterInterest(*transform, true);
        m_Anchors[id].position = transform->GetPosition();
        resolved.push_back(id);
    }
    for (int32_t id : resolved)
        m_Pending.erase(id);

    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr || !dispatch->HasPendingChanges(m_ChangeSystem))
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetChangedTransforms(m_ChangeSystem, changed);
    for (const TransformAccess& access : changed)
    {
        Transform* transform = access.hierarchy->transforms[access.index];
        if (transform == nullptr)
            continue;
        // Looked up with find rather than operator[], so a change to a transform that is not
        // tracked adds no entry.
        auto it = m_Anchors.find(transform->GetInstanceID());
        if (it != m_Anchors.end())
            it->second.position = transform->GetPosition();
    }
}

int32_t ReflectionProbeAnchorManager::GetAnchorCount(int32_t anchorInstanceID) const
{
    auto it = m_Anchors.find(anchorInstanceID);
    return it != m_Anchors.end() ? it->second.count : 0;
}

Vector3f ReflectionProbeAnchorManager::GetAnchorPosition(int32_t anchorInstanceID) const
{
    auto it = m_Anchors.find(anchorInstanceID);
    return it != m_Anchors.end() ? it->second.position : Vector3f(0, 0, 0);
}

void ReflectionProbeAnchorManager::GetProbeSampleBounds(const Transform* anchor, const AABB& rendererBounds, AABB& outBounds,
    int16_t& outProbeIndex, int16_t& outImportance) const
{
    // These defaults are the complete answer without an anchor: the renderer's own bounds, and -1
    // for no probe chosen.
    outBounds = rendererBounds;
    outProbeIndex = -1;
    outImportance = -1;
    if (anchor == nullptr)
        return;
    AnchorProbeInfo probe;
    if (m_ProbeLookup != nullptr && m_ProbeLookup(*anchor, probe) && probe.type == 0 && probe.probeIndex != -1)
    {
        outProbeIndex = static_cast<int16_t>(probe.probeIndex & 0xFFFF);
        outImportance = probe.importance;
        return;
    }
    // Only the centre moves; the extents stay the renderer's. With the anchor cached at (5, 0, 0)
    // and extents (1, 1, 1), the box spans x from 4 to 6. The anchor must have been added before,
    // since an untracked one reads as the origin.
    outBounds = AABB(GetAnchorPosition(anchor->GetInstanceID()), rendererBounds.m_Extent);
}

ReflectionProbeAnchorManager& GetReflectionProbeAnchorManager()
{
    static ReflectionProbeAnchorManager manager;
    return manager;
}
