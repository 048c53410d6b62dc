/*
 * Keeps the registered renderers in parallel arrays of nodes, bounds and visibility bytes, and
 * turns camera culling results into became-visible and became-invisible calls. While the scene is
 * unlocked, adds and removals change the arrays at once; while it is locked they queue up, and
 * ApplyPendingChanges carries them out later. Finished culling arrives through a global callback
 * that marks the visible nodes and notifies the new ones. NotifyBecameInvisible then closes the
 * frame by shifting the visibility bits and applying the queue. Intermediate renderers live in
 * separate arrays and belong to the scene until they are cleared.
 */
#include "Runtime/Cameras/CullingScene.h"

#include <algorithm>

#include "Runtime/Cameras/IntermediateRenderer.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
CullingScene* s_CullingScene = nullptr;

// Scenes carry no culling masks of their own here: a node is in every scene a camera culls.
constexpr uint64_t kAllScenesMask = ~uint64_t(0);

// The scene comes back as the user pointer given at registration, hence the const_cast. Both the
// static and the dynamic list are needed, so an output with fewer than two lists marks nothing.
void HandleCullingFinished(const void* scene, SceneCullingResults&, CullingOutput& output)
{
    if (output.visibleLists == nullptr || output.listCount < 2)
        return;
    const_cast<CullingScene*>(static_cast<const CullingScene*>(scene))->NotifyBecameVisible(output.visibleLists[0], output.visibleLists[1]);
}

void InitializeCullingScene(void*)
{
    CreateCullingScene();
}

void CleanupCullingScene(void*)
{
    DestroyCullingScene();
}

RuntimeInitRegistration s_CullingSceneRegistration(&InitializeCullingScene, &CleanupCullingScene, kRuntimeInitOrderDefault);

// Scene nodes of registered renderers always belong to renderer components.
Renderer* AsRenderer(BaseRenderer* renderer)
{
    return static_cast<Renderer*>(renderer);
}
}

CullingScene::CullingScene()
{
    GetGlobalCallbacks().cullingFinished.Register(nullptr, &HandleCullingFinished, this);
}

CullingScene::~CullingScene()
{
    GetGlobalCallbacks().cullingFinished.Unregister(&HandleCullingFinished, this);
    // No occlusion data is ever active, so the static range holds nothing to drop.
    m_StaticCount = 0;
    // Intermediate renderers still held at this point are owned by the scene and are deleted with
    // it.
    ClearIntermediateRenderers();
}

int32_t CullingScene::AddRenderer(Renderer& renderer)
{
    if (m_CallbackLock == 0)
        return AddNode(&renderer, static_cast<uint32_t>(renderer.GetLayer()));

    // A renderer has at most one live entry: a repeated add while locked reuses it, so the
    // renderer is not registered twice later.
    PendingRendererAdd* entry = nullptr;
    for (size_t i = m_PendingAdds.size(); i-- > 0;)
    {
        if (m_PendingAdds[i].renderer == &renderer)
        {
            entry = &m_PendingAdds[i];
            break;
        }
    }
    if (entry == nullptr)
    {
        m_PendingAdds.push_back(PendingRendererAdd());
        entry = &m_PendingAdds.back();
    }
    entry->renderer = &renderer;
    entry->addBeforeRemovals = true;
    BaseRenderer* base = &renderer;
    // If a node queued for removal still holds this renderer, the add has to wait until that node
    // is gone; otherwise it can run first.
    for (int32_t handle : m_PendingRemovals)
    {
        if (m_Nodes[static_cast<size_t>(handle)].renderer == base)
            entry->addBeforeRemovals = false;
    }
    return -1;
}

// All three arrays grow together, so one position serves for each of them. The box stays empty at
// the origin until real bounds are written. Nodes are later cast back to Renderer without a check,
// so the argument must really be one.
int32_t CullingScene::AddNode(BaseRenderer* renderer, uint32_t layer)
{
    const int32_t position = GetNodeCount();
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    node.sceneMask = kAllScenesMask;
    m_Nodes.push_back(node);
    m_Bounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    m_Visibility.push_back(0);
    return position;
}

Renderer* CullingScene::RemoveRenderer(int32_t handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    if (m_CallbackLock != 0)
    {
        SceneNode& node = m_Nodes[static_cast<size_t>(handle)];
        // A queued add of the renderer that still reports this handle is cancelled, so the later
        // removal wins over the earlier add.
        for (PendingRendererAdd& add : m_PendingAdds)
        {
            if (add.renderer != nullptr && add.renderer->GetCullingSceneHandle() == handle)
            {
                add.renderer = nullptr;
                break;
            }
        }
        node.flagsWord |= kNodeDisabled;
        // The renderer may be destroyed before the removal is applied: no notification may reach
        // it through this node any more.
        m_Visibility[static_cast<size_t>(handle)] = 0;
        // A handle may be queued only once: with 5 nodes and handle 2 queued twice, the first
        // removal moves node 4 into slot 2 and the second would remove that unrelated node.
        if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
            m_PendingRemovals.push_back(handle);
        return node.renderer != nullptr ? AsRenderer(node.renderer) : nullptr;
    }
    BaseRenderer* removed = RemoveNodeNow(handle);
    return removed != nullptr ? AsRenderer(removed) : nullptr;
}

// Static positions must not shift, so a static node is only emptied and still counts. A dynamic
// hole is filled by the last node: removing handle 1 from A B C D gives A D C, and D is told that
// its handle is now 1.
BaseRenderer* CullingScene::RemoveNodeNow(int32_t handle)
{
    const size_t hole = static_cast<size_t>(handle);
    BaseRenderer* removed = m_Nodes[hole].renderer;
    if (handle < m_StaticCount)
    {
        m_Visibility[hole] = 0;
        m_Nodes[hole].renderer = nullptr;
        return removed;
    }
    const size_t last = m_Nodes.size() - 1;
    if (hole != last)
    {
        m_Nodes[hole] = m_Nodes[last];
        m_Bounds[hole] = m_Bounds[last];
        m_Visibility[hole] = m_Visibility[last];
        if (m_Nodes[hole].renderer != nullptr)
            AsRenderer(m_Nodes[hole].renderer)->SetCullingSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return removed;
}

// The entry is nulled, not erased, because ApplyPendingChanges may be walking the list by index.
void CullingScene::CancelPendingAdd(Renderer& renderer)
{
    for (PendingRendererAdd& add : m_PendingAdds)
    {
        if (add.renderer == &renderer)
        {
            add.renderer = nullptr;
            return;
        }
    }
}

void CullingScene::ApplyPendingChanges()
{
    if (m_CallbackLock != 0)
        return;
    // Entries are cancelled by nulling, never removed, while the renderers re-register: a
    // re-registration may append or cancel entries meanwhile.
    for (size_t i = 0; i < m_PendingAdds.size(); ++i)
    {
        // Works on a copy, since the re-registration may append to the list and move its storage.
        // The entry is nulled before the call so that it counts as done.
        PendingRendererAdd add = m_PendingAdds[i];
        if (add.addBeforeRemovals && add.renderer != nullptr)
        {
            m_PendingAdds[i].renderer = nullptr;
            add.renderer->UpdateAfterChange();
        }
    }
    if (!m_PendingRemovals.empty())
    {
        dynamic_array<int32_t> removals(kMemDynamicArray);
        removals.swap(m_PendingRemovals);
        // With 5 nodes and handles 1 and 4 queued, 4 is dropped first and node 3 then fills slot
        // 1. In the other order node 4 would move into slot 1 and escape its removal.
        std::sort(removals.begin(), removals.end());
        // From the back: the last node moving forward never lands on a handle still to remove.
        for (size_t i = removals.size(); i-- > 0;)
        {
            if (removals[i] < GetNodeCount())
                RemoveNodeNow(removals[i]);
        }
        removals.clear_dealloc();
    }
    for (size_t i = 0; i < m_PendingAdds.size(); ++i)
    {
        PendingRendererAdd add = m_PendingAdds[i];
        if (!add.addBeforeRemovals && add.renderer != nullptr)
        {
            m_PendingAdds[i].renderer = nullptr;
            add.renderer->UpdateAfterChange();
        }
    }
    m_PendingAdds.clear_dealloc();
}

void CullingScene::NotifyBecameVisible(const IndexList& staticList, const IndexList& dynamicList)
{
    const int32_t nodeCount = GetNodeCount();
    for (int32_t i = 0; i < staticList.size; ++i)
    {
        const int32_t position = staticList.indices[i];
        if (position >= 0 && position < nodeCount)
            m_Visibility[static_cast<size_t>(position)] |= kNodeVisibleThisFrame;
    }
    for (int32_t i = 0; i < dynamicList.size; ++i)
    {
        // Dynamic indices count from the end of the static range: with 10 static nodes, index 3
        // means position 13.
        const int32_t position = dynamicList.indices[i] + m_StaticCount;
        if (position >= 0 && position < nodeCount)
            m_Visibility[static_cast<size_t>(position)] |= kNodeVisibleThisFrame;
    }
    SetLocked(true);
    // Removals are deferred while locked, so the arrays keep their size during the callbacks.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const SceneNode& node = m_Nodes[i];
        // Only a byte of exactly 1 qualifies: 3 means the node was also seen last frame, 5 that it
        // was already notified. Sending turns 1 into 5, so a second camera in the same frame does
        // not notify again.
        if (m_Visibility[i] != kNodeVisibleThisFrame || node.renderer == nullptr || node.IsDisabled())
            continue;
        m_Visibility[i] |= kNodeBecameVisibleSent;
        AsRenderer(node.renderer)->BecameVisible();
    }
    SetLocked(false);
}

void CullingScene::NotifyBecameInvisible()
{
    SetLocked(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        const SceneNode& node = m_Nodes[i];
        // A byte of exactly 2 means seen last frame and by no camera in this one; a node seen
        // again holds 3 and is skipped.
        if (m_Visibility[i] != kNodeVisibleLastFrame || node.renderer == nullptr || node.IsDisabled())
            continue;
        AsRenderer(node.renderer)->BecameInvisible();
    }
    // Starts the next frame: 1, 3 and 5 become 2, while 2 and 0 become 0, which also clears the
    // sent bit.
    for (uint8_t& visibility : m_Visibility)
        visibility = (visibility & kNodeVisibleThisFrame) != 0 ? kNodeVisibleLastFrame : 0;
    SetLocked(false);
    // Must follow the unlock, because the call does nothing while a lock is held. Under an outer
    // lock the changes stay queued.
    ApplyPendingChanges();
}

// The locks are counters, so they nest; each lock needs its matching unlock before changes apply
// directly again.
void CullingScene::SetLocked(bool lock)
{
    const int32_t step = lock ? 1 : -1;
    m_CallbackLock += step;
    m_IntermediateLock += step;
}

bool CullingScene::AddIntermediateRenderer(IntermediateRenderer* renderer, const AABB& worldBounds, uint32_t layer)
{
    if (renderer == nullptr || m_IntermediateLock != 0)
        return false;
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    node.sceneMask = kAllScenesMask;
    if (!m_IntermediateNodes.push_back(node))
        return false;
    // If the bounds cannot be stored, the node is taken back so that both arrays stay the same
    // length and the caller keeps the renderer.
    if (!m_IntermediateBounds.push_back(worldBounds))
    {
        m_IntermediateNodes.pop_back();
        return false;
    }
    return true;
}

void CullingScene::ClearIntermediateRenderers()
{
    for (SceneNode& node : m_IntermediateNodes)
        delete static_cast<IntermediateRenderer*>(node.renderer);
    m_IntermediateNodes.clear();
    m_IntermediateBounds.clear();
}

bool CullingScene::TakeOcclusionDataChanged()
{
    const bool changed = m_OcclusionDataChanged;
    m_OcclusionDataChanged = false;
    return changed;
}

CullingScene* GetCullingScene()
{
    return s_CullingScene;
}

void CreateCullingScene()
{
    if (s_CullingScene == nullptr)
        s_CullingScene = ORVAN_NEW(CullingScene, kMemRenderer);
}

void DestroyCullingScene()
{
    CullingScene* scene = s_CullingScene;
    // Cleared before the delete, so GetCullingScene already returns null while the destructor
    // runs.
    s_CullingScene = nullptr;
    ORVAN_DELETE(scene, kMemRenderer);
}

void UpdateCullingScene()
{
    CullingScene* scene = GetCullingScene();
    if (scene == nullptr)
        return;
    scene->ApplyPendingChanges();
    // The static range comes from baked occlusion data, which no module provides here: a change
    // request only clears the flag and the static range stays empty.
    scene->TakeOcclusionDataChanged();
}

void SetCullingSceneLocked(bool lock)
{
    if (CullingScene* scene = GetCullingScene())
        scene->SetLocked(lock);
}

void SendWillRenderObject(BaseRenderer* const* renderers, size_t count)
{
    if (count == 0)
        return;
    // A callback may destroy a later renderer of the list: each is found again by its instance
    // ID right before its call.
    dynamic_array<int32_t> ids(kMemTempAlloc);
    if (!ids.resize_uninitialized(count))
        return;
    // The IDs are collected before the first callback, while the pointers are still valid; 0 marks
    // an empty slot.
    for (size_t i = 0; i < count; ++i)
        ids[i] = renderers[i] != nullptr ? AsRenderer(renderers[i])->GetInstanceID() : 0;
    SetCullingSceneLocked(true);
    for (size_t i = 0; i < count; ++i)
    {
        Object* object = ids[i] != 0 ? FindLiveObject(ids[i]) : nullptr;
        // Skips an ID that no longer resolves, or that resolves to an object which is not a
        // renderer.
        if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(Renderer::GetClassTypeStatic()))
            continue;
        MessageData data;
        static_cast<Renderer*>(object)->SendMessage(kOnWillRenderObject, data);
    }
    SetCullingSceneLocked(false);
}
