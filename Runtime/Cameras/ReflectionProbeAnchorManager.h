#pragma once
// Per probe-anchor transform, the number of renderers that sample probes from it and its cached
// world position, kept current through two transform change systems: moves update the position,
// hierarchy changes make the anchor pending until the next update. Instance ID 0 (no anchor) is
// never tracked, and removing an ID that is not tracked does nothing, so a stray release cannot
// unbalance the counts. Main thread only.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Transform/TransformChangeKinds.h"

class Transform;
struct TransformAccess;

// A cube reflection probe on an anchor's game object, as the sample bounds need it.
struct AnchorProbeInfo
{
    int32_t type = 0;
    int16_t importance = 0;
    // -1 while not registered with the probe registry.
    int64_t probeIndex = -1;
};

class ReflectionProbeAnchorManager
{
public:
    static constexpr const char* kChangeSystemName = "ReflectionProbeAnchorManager::kChangeSystem";
    static constexpr const char* kHierarchyChangeSystemName = "ReflectionProbeAnchorManager::kHierarchyChangeSystem";
    static constexpr uint32_t kChangeKinds = 1;
    // A parent change, a move to other slots or destruction makes an anchor pending.
    static constexpr uint32_t kHierarchyChangeKinds = kTransformHierarchyMoved | kTransformHierarchyParentChanged | kTransformHierarchyDestroyed;

    ~ReflectionProbeAnchorManager();

    // Registers and unregisters the two change systems (start-up and shutdown).
    void Create();
    void Destroy();

    void AddAnchor(int32_t anchorInstanceID);
    void RemoveAnchor(int32_t anchorInstanceID);
    // Resolves the pending anchors, then recomputes the positions of the anchors that moved.
    void UpdateCachedAnchors();

    int32_t GetAnchorCount(int32_t anchorInstanceID) const;
    size_t GetTrackedAnchorCount() const { return m_Anchors.size(); }
    size_t GetPendingAnchorCount() const { return m_Pending.size(); }
    bool HasAnchor(int32_t anchorInstanceID) const { return m_Anchors.count(anchorInstanceID) != 0; }
    Vector3f GetAnchorPosition(int32_t anchorInstanceID) const;

    // The bounds probes are sampled for: the renderer's own with no anchor or when the anchor is
    // itself a registered cube probe (whose index and importance are returned), else the renderer
    // extents around the anchor's cached position.
    void GetProbeSampleBounds(const Transform* anchor, const AABB& rendererBounds, AABB& outBounds, int16_t& outProbeIndex,
        int16_t& outImportance) const;

    // The probe registry's view of a game object's reflection probe; null: no probes exist.
    using ProbeLookup = bool (*)(const Transform& anchor, AnchorProbeInfo& out);
    void SetProbeLookup(ProbeLookup lookup) { m_ProbeLookup = lookup; }

    void OnHierarchyChanged(const TransformAccess* transforms, uint32_t count);

private:
    struct Anchor
    {
        int32_t count = 0;
        Vector3f position = Vector3f(0, 0, 0);
    };
    void RegisterInterest(Transform& transform, bool on) const;
    bool IsInterested(Transform& transform) const;

    std::unordered_map<int32_t, Anchor> m_Anchors;
    std::unordered_set<int32_t> m_Pending;
    int m_ChangeSystem = -1;
    int m_HierarchyChangeSystem = -1;
    ProbeLookup m_ProbeLookup = nullptr;
};

ReflectionProbeAnchorManager& GetReflectionProbeAnchorManager();
