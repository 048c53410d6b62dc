#pragma once
// The engine-wide registry of the renderers cameras cull. Three parallel arrays hold one scene
// node, one world bounds box and one visibility byte per registered renderer; a renderer's
// position in them is its scene handle (-1: not registered), which it keeps and the scene
// rewrites whenever a node moves. Adds and removals requested while the scene is locked (culling
// results or callbacks in use) are deferred until ApplyPendingChanges.
//
// Main thread only, except that culling jobs read the node and bounds arrays.
#include <cstdint>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Core/DynamicArray.h"

class BaseRenderer;
class IntermediateRenderer;
class Renderer;
struct CullResults;

// What the culling callback list hands its handlers (the lists are owned by the culling results).
struct SceneCullingResults
{
    CullResults* results = nullptr;
};

struct CullingOutput
{
    // The camera's visible lists; the first two index the scene's static and dynamic ranges.
    IndexList* visibleLists = nullptr;
    int32_t listCount = 0;
};

// A renderer's position in the scene's arrays; -1: not registered (or waiting to be added).
using SceneHandle = int32_t;
inline constexpr SceneHandle kInvalidSceneHandle = -1;

struct PendingRendererAdd
{
    // Null: cancelled.
    Renderer* renderer = nullptr;
    // False when the renderer's previous node is itself waiting for removal.
    bool addBeforeRemovals = true;
};

// Bits of the per-node visibility byte.
inline constexpr uint8_t kNodeVisibleThisFrame = 1u << 0;
inline constexpr uint8_t kNodeVisibleLastFrame = 1u << 1;
inline constexpr uint8_t kNodeBecameVisibleSent = 1u << 2;

class CullingScene
{
public:
    // Registers the became-visible handler on the culling callback list; the destructor removes it.
    CullingScene();
    ~CullingScene();
    CullingScene(const CullingScene&) = delete;
    CullingScene& operator=(const CullingScene&) = delete;

    // The new handle; -1 when the scene is locked (the add waits in the pending list).
    SceneHandle AddRenderer(Renderer& renderer);
    // Appends a default node with the renderer, the layer and the renderer's scene mask; returns
    // its position.
    SceneHandle AddNode(BaseRenderer* renderer, uint32_t layer);
    // Null after logging "Invalid SceneHandle" for a handle out of range. Locked: disables the
    // node at once and queues the removal. Unlocked: the last node moves into the hole.
    Renderer* RemoveRenderer(SceneHandle handle);
    void CancelPendingAdd(Renderer& renderer);
    void ApplyPendingChanges();

    // Marks the listed positions visible this frame and sends became-visible once per frame.
    void NotifyBecameVisible(const IndexList& staticList, const IndexList& dynamicList);
    // Became-invisible for the nodes seen last frame and not this one, shifts the visibility
    // bits, then applies the pending changes.
    void NotifyBecameInvisible();

    // Adds +1 (lock) or -1 to both lock counters.
    void SetLocked(bool lock);
    bool IsLocked() const { return m_CallbackLock != 0; }
    bool IsIntermediateLocked() const { return m_IntermediateLock != 0; }

    // The frame's intermediate renderers: false (the renderer stays with the caller) while the
    // frame's culling results are in use. The scene deletes them in ClearIntermediateRenderers.
    bool AddIntermediateRenderer(IntermediateRenderer* renderer, const AABB& worldBounds, uint32_t layer);
    void ClearIntermediateRenderers();
    int32_t GetIntermediateCount() const { return static_cast<int32_t>(m_IntermediateNodes.size()); }
    const SceneNode* GetIntermediateNodes() const { return m_IntermediateNodes.data(); }
    const AABB* GetIntermediateBounds() const { return m_IntermediateBounds.data(); }

    // Without baked occlusion data the static range is empty.
    int32_t GetStaticCount() const { return m_StaticCount; }
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    int32_t GetDynamicCount() const { return GetNodeCount() - m_StaticCount; }
    SceneNode* GetNodes() { return m_Nodes.data(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    SceneNode* GetDynamicNodes() { return m_Nodes.data() + m_StaticCount; }
    AABB* GetBounds() { return m_Bounds.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    AABB* GetDynamicBounds() { return m_Bounds.data() + m_StaticCount; }
    // handle below the node count.
    SceneNode& GetNode(int32_t handle) { return m_Nodes[static_cast<size_t>(handle)]; }
    AABB& GetNodeBounds(int32_t handle) { return m_Bounds[static_cast<size_t>(handle)]; }
    uint8_t GetVisibility(int32_t handle) const { return m_Visibility[static_cast<size_t>(handle)]; }

    const dynamic_array<PendingRendererAdd>& GetPendingAdds() const { return m_PendingAdds; }
    const dynamic_array<int32_t>& GetPendingRemovals() const { return m_PendingRemovals; }

    // Requests a rebuild of the static range on the next UpdateCullingScene.
    void SetOcclusionDataChanged() { m_OcclusionDataChanged = true; }
    bool TakeOcclusionDataChanged();

private:
    BaseRenderer* RemoveNodeNow(int32_t handle);

    dynamic_array<SceneNode> m_IntermediateNodes{kMemDynamicArray};
    dynamic_array<AABB> m_IntermediateBounds{kMemDynamicArray};
    int32_t m_IntermediateLock = 0;
    dynamic_array<PendingRendererAdd> m_PendingAdds{kMemDynamicArray};
    dynamic_array<int32_t> m_PendingRemovals{kMemDynamicArray};
    dynamic_array<SceneNode> m_Nodes{kMemDynamicArray};
    dynamic_array<AABB> m_Bounds{kMemDynamicArray};
    dynamic_array<uint8_t> m_Visibility{kMemDynamicArray};
    int32_t m_StaticCount = 0;
    int32_t m_CallbackLock = 0;
    bool m_OcclusionDataChanged = false;
};

// Null before start-up creates it and after shutdown destroys it.
CullingScene* GetCullingScene();
// The runtime initialiser and cleanup call these; tests may too. Creating twice keeps the first.
void CreateCullingScene();
void DestroyCullingScene();

// Applies the pending changes, then rebuilds the static range when the occlusion data changed.
void UpdateCullingScene();
void SetCullingSceneLocked(bool lock);
// Locks the scene and sends "OnWillRenderObject" to each renderer in order. A renderer destroyed
// by an earlier callback of the same call is skipped.
void SendWillRenderObject(BaseRenderer* const* renderers, size_t count);

// After a camera's node culling: the will-render-object list and the per-type lists of the
// culling results, built in jobs after the culling job and kept in visible-list order. The
// results' visibleRendererListsJob completes when they are filled.
void ScheduleVisibleRendererLists(CullResults& results);
