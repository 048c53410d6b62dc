/*
 * Keeps a renderer's place in the culling scene in step with its own state. The setters, loading
 * and deferred registrations lead to UpdateSceneMembership, which compares the wanted state with
 * m_SceneHandle (-1 while unregistered) and calls AddToScene or RemoveFromScene when they differ.
 * Joining takes a scene node, a streaming slot, a place in the transform system and a probe anchor
 * reference, and leaving gives them back. While registered, changed settings are copied into the
 * node through RegisteredNode. A count per game object, shared by its renderers, decides when
 * changes of its parents are followed.
 */
#include "Runtime/Cameras/Renderer.h"

#include <algorithm>

#include <unordered_map>

#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/LODGroup.h"
#include "Runtime/Cameras/RendererAnimationBindings.h"
#include "Runtime/Cameras/RendererIdentityTransform.h"
#include "Runtime/Cameras/RendererParentHierarchy.h"
#include "Runtime/Cameras/RendererRegistrationServices.h"
#include "Runtime/Cameras/SortingGroupManager.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
void HandleLayersChanged(Object* receiver, int, MessageData&)
{
    // Stand-in renderer classes of other areas are registered as renderers without being one.
    if (auto* renderer = dynamic_cast<Renderer*>(receiver))
        renderer->RefreshNodeLayer();
}

void InitializeRendererClass()
{
    // The scene-move callback and the animation bindings registered below are undone in
    // CleanupRendererClass; keep the two functions in step.
    GetMessageHandlers().RegisterMessageHandler(Renderer::GetClassTypeStatic(), kOnLayersChanged, &HandleLayersChanged, nullptr);
    GetGlobalCallbacks().gameObjectMovedToScene.Register(&OnGameObjectMovedToSceneForRenderers);
    RegisterRendererAnimationBindings();
}

void CleanupRendererClass()
{
    ForgetRendererIdentityTransform();
    UnregisterRendererParentHierarchySystem();
    GetGlobalCallbacks().gameObjectMovedToScene.Unregister(&OnGameObjectMovedToSceneForRenderers);
    UnregisterRendererAnimationBindings();
}
}

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Renderer, &InitializeRendererClass, nullptr, &CleanupRendererClass)

void Renderer::RefreshNodeLayer()
{
    if (SceneNode* node = RegisteredNode())
        node->layer = static_cast<uint32_t>(GetLayer());
}

namespace
{
// Registered renderers per game object instance ID.
std::unordered_map<int32_t, int32_t>& RegisteredRenderersPerGameObject()
{
    static std::unordered_map<int32_t, int32_t> counts;
    return counts;
}
}

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, RendererType type)
    : Orvan::Component(label, mode)
    , BaseRenderer(type)
    , m_Materials(label)
    , m_PerMaterialSheets(label)
{
    m_RendererData.flags |= (1u << kRendererMotionVectorsShift) | (1u << kRendererReflectionProbeUsageShift) | (1u << kRendererLightProbeUsageShift);
}

Renderer::~Renderer()
{
    // A renderer deleted without being deactivated must not stay behind in the scene.
    if (m_SceneHandle != -1)
    {
        // Takes the entries back directly instead of calling RemoveFromScene, which could also
        // send the became-invisible message from an object that is being destroyed.
        if (CullingScene* scene = GetCullingScene())
            scene->RemoveRenderer(m_SceneHandle);
        if (RendererRegistrationServices* services = GetRendererRegistrationServices())
        {
            services->RemoveFromTransformSystem(*this);
            if (m_TextureStreamingSlot != -1)
                services->RemoveStreamingRenderer(m_TextureStreamingSlot);
        }
        m_SceneHandle = -1;
        GetReflectionProbeAnchorManager().RemoveAnchor(m_ProbeAnchor);
    }
    else if (CullingScene* scene = GetCullingScene(); scene != nullptr && IsMainThread())
    {
        // The deletion thread frees only renderers the main thread deactivated, which cancelled any
        // queued add; the scene belongs to the main thread.
        scene->CancelPendingAdd(*this);
    }
    // A renderer deleted without its clean-up must not stay listed in its group.
    if (m_LODGroup != nullptr)
        RemoveRenderer(*m_LODGroup, *this);
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = nullptr;
    ReleasePerMaterialSheets(0);
}

// Drops one reference per sheet from the given index on and nulls the slots, but keeps the list's
// length. With four sheets and from = 2, slots 2 and 3 are released. SetMaterialCount must call it
// before shrinking, since the list holds raw pointers and cutting it would lose the references.
void Renderer::ReleasePerMaterialSheets(size_t from)
{
    for (size_t i = from; i < m_PerMaterialSheets.size(); ++i)
    {
        if (m_PerMaterialSheets[i] != nullptr)
            m_PerMaterialSheets[i]->Release();
        m_PerMaterialSheets[i] = nullptr;
    }
}

void Renderer::CheckConsistency()
{
    Orvan::Component::CheckConsistency();
    StaticBatchInfo& info = m_RendererData.staticBatchInfo;
    info.subMeshCount = static_cast<uint16_t>(std::min<size_t>(info.subMeshCount, m_Materials.size()));
}

void Renderer::ResetWithContext()
{
    // A list that already has one entry is left alone, material ID included; an empty one gets a
    // single entry of 0.
    SetMaterialCount(1);
}

void Renderer::SetEnabled(bool value)
{
    // The byte must change first, because UpdateSceneMembership reads it to decide whether to join
    // or leave.
    m_Enabled = value ? 1 : 0;
    UpdateSceneMembership();
}

void Renderer::SetVisibleInScene(uint8_t visible)
{
    m_VisibleInScene = visible;
    UpdateSceneMembership();
}

void Renderer::SetHasContent(bool hasContent)
{
    m_HasContent = hasContent ? 1 : 0;
    UpdateSceneMembership();
}

void Renderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    // The anchor reference follows a read only for a renderer that was registered before it;
    // one registered by this call takes its reference when it joins the scene.
    if (IsRegistered() && m_PreviousProbeAnchor != m_ProbeAnchor)
    {
        // The read has already replaced m_ProbeAnchor, so the reference taken earlier can be given
        // back only through the remembered previous ID.
        GetReflectionProbeAnchorManager().RemoveAnchor(m_PreviousProbeAnchor);
        AddProbeAnchorReference();
    }
    m_PreviousProbeAnchor = m_ProbeAnchor;
    UpdateAfterChange();
}

void Renderer::Deactivate(DeactivateReason)
{
    // An unregistered renderer may still be waiting in the scene's queue of adds; cancelling keeps
    // it from being registered after it was deactivated.
    if (IsRegistered())
        RemoveFromScene();
    else if (CullingScene* scene = GetCullingScene())
        scene->CancelPendingAdd(*this);
}

void Renderer::HandledMessageMaskChanged(uint32_t mask)
{
    // Without a node there is nothing to update: AddToScene reads the supported messages itself
    // when the renderer joins.
    SceneNode* node = RegisteredNode();
    if (node == nullptr)
        return;
    const bool wants = (mask & (1u << kOnWillRenderObject.messageIndex)) != 0;
    node->flagsWord = wants ? (node->flagsWord | kNodeWantsWillRenderObject) : (node->flagsWord & ~kNodeWantsWillRenderObject);
}

void Renderer::UpdateSceneMembership()
{
    const bool should = m_Enabled != 0 && m_VisibleInScene != 0 && m_HasContent != 0 && GetGameObjectPtr() != nullptr && IsActive();
    // Acts only on a difference, so repeated calls do nothing more. If the scene refused the add,
    // the renderer stays unregistered and the next call tries again.
    if (should && !IsRegistered())
        AddToScene();
    else if (!should && IsRegistered())
        RemoveFromScene();
}

void Renderer::UpdateAfterChange()
{
    // Membership comes first so that the node lookup below finds a node added by this very call.
    // The settings are written again there for renderers that were registered before.
    UpdateSceneMembership();
    UpdateSortingKey();
    if (SceneNode* node = RegisteredNode())
        WriteNodeSettings(*node);
}

SceneNode* Renderer::RegisteredNode() const
{
    CullingScene* scene = GetCullingScene();
    // Look the node up anew for each use instead of keeping the pointer, because the scene can
    // move nodes and then changes the handle.
    return IsRegistered() && scene != nullptr ? &scene->GetNode(m_SceneHandle) : nullptr;
}

void Renderer::WriteNodeSettings(SceneNode& node) const
{
    // The two-bit field is cleared before the new mode is put in; without that, going from mode 1
    // to mode 2 would leave 3.
    node.flagsWord = (node.flagsWord & ~(3u << kNodeShadowCastingShift)) | (GetShadowCastingMode() << kNodeShadowCastingShift);
    const uint32_t occludee = (m_RendererData.flags & kRendererDynamicOccludeeBit) != 0 ? 1u : 0u;
    node.lodWord = (node.lodWord & ~(0xFFu << kAllowOcclusionShift)) | (occludee << kAllowOcclusionShift);
}

void Renderer::AddToScene()
{
    CullingScene* scene = GetCullingScene();
    if (scene == nullptr)
        return;
    // A handle of -1 means the scene did not take the renderer now, so none of the steps below may
    // run; UpdateAfterChange goes through here again for a deferred one.
    const int32_t handle = scene->AddRenderer(*this);
    if (handle == -1)
        return;
    m_SceneHandle = handle;
    GameObject& gameObject = GetGameObject();
    // These are the cached bounds, which may be out of date; marking the transform changed further
    // down asks for fresh ones.
    scene->GetNodeBounds(handle) = m_RendererData.transformInfo.worldAABB;
    SceneNode& node = scene->GetNode(handle);
    const bool wantsWillRender = (gameObject.GetSupportedMessages() & (1u << kOnWillRenderObject.messageIndex)) != 0;
    // Assigns the whole word, so it has to come before the two calls below, which fill in the
    // shadow bits and the LOD record index.
    node.flagsWord = wantsWillRender ? kNodeWantsWillRenderObject : 0u;
    WriteNodeSettings(node);
    WriteNodeLODData(node);
    RendererRegistrationServices* services = GetRendererRegistrationServices();
    if (services != nullptr)
        m_TextureStreamingSlot = services->AddStreamingRenderer(*this);
    m_LastTransformUpdateFrame = -1;
    if (services != nullptr)
    {
        services->AddToTransformSystem(*this);
        services->MarkTransformChanged(*this);
    }
    // The first registered renderer of the game object makes its parent changes of interest.
    if (++RegisteredRenderersPerGameObject()[gameObject.GetInstanceID()] == 1)
        SetRendererParentHierarchyInterest(gameObject, true);
    AddProbeAnchorReference();
    RefreshNodeSceneMask();
}

void Renderer::RemoveFromScene()
{
    if (RendererRegistrationServices* services = GetRendererRegistrationServices())
    {
        if (m_TextureStreamingSlot != -1)
            services->RemoveStreamingRenderer(m_TextureStreamingSlot);
        services->RemoveFromTransformSystem(*this);
    }
    m_TextureStreamingSlot = -1;
    // The handle is saved and the member reset before BecameInvisible, so handlers of that message
    // already see an unregistered renderer.
    const int32_t handle = m_SceneHandle;
    if (CullingScene* scene = GetCullingScene())
        scene->RemoveRenderer(handle);
    m_SceneHandle = -1;
    if ((m_RendererData.flags & kRendererVisibleBit) != 0 && handle != -1)
        BecameInvisible();
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        auto& counts = RegisteredRenderersPerGameObject();
        auto it = counts.find(gameObject->GetInstanceID());
        // The count drops inside the condition. With two registered renderers the first to leave
        // takes it to 1 and parent changes stay of interest; the second takes it to 0, which
        // erases the entry and ends the interest.
        if (it != counts.end() && --it->second <= 0)
        {
            counts.erase(it);
            SetRendererParentHierarchyInterest(*gameObject, false);
        }
    }
    ReleaseProbeAnchorReference();
}

int32_t Renderer::GetRegisteredRendererCount(int32_t gameObjectInstanceID)
{
    const auto& counts = RegisteredRenderersPerGameObject();
    // Uses find rather than the index operator, so asking does not create an entry.
    auto it = counts.find(gameObjectInstanceID);
    return it != counts.end() ? it->second : 0;
}

void Renderer::BecameVisible()
{
    m_RendererData.flags |= kRendererVisibleBit;
    InvokeObjectEvent(*this, 0);
    MessageData data;
    SendMessage(kOnBecameVisible, data);
}

void Renderer::BecameInvisible()
{
    // Cleared before the handlers run, so IsVisible is already false in them. The order mirrors
    // BecameVisible: event then message there, message then event here.
    m_RendererData.flags &= ~kRendererVisibleBit;
    MessageData data;
    SendMessage(kOnBecameInvisible, data);
    InvokeObjectEvent(*this, 1);
}

void Renderer::AddProbeAnchorReference()
{
    GetReflectionProbeAnchorManager().AddAnchor(m_ProbeAnchor);
}

void Renderer::ReleaseProbeAnchorReference()
{
    GetReflectionProbeAnchorManager().RemoveAnchor(m_ProbeAnchor);
}

void Renderer::MarkTransformInfoDirty()
{
    // A change made while unregistered needs no mark, because AddToScene marks the transform
    // itself when the renderer joins.
    if (!IsRegistered())
        return;
    if (RendererRegistrationServices* services = GetRendererRegistrationServices())
        services->MarkTransformChanged(*this);
}

void Renderer::UpdateTransformInfo()
{
    if (RendererRegistrationServices* services = GetRendererRegistrationServices())
        services->UpdateTransformInfo(*this);
}

TransformInfo Renderer::GetUpdatedTransformInfo()
{
    UpdateTransformInfo();
    return m_RendererData.transformInfo;
}

AABB Renderer::GetWorldAABB()
{
    UpdateTransformInfo();
    return m_RendererData.transformInfo.worldAABB;
}

AABB Renderer::GetLocalAABB()
{
    UpdateTransformInfo();
    return m_RendererData.transformInfo.localAABB;
}

void Renderer::ClearStaticBatchInfo()
{
    SetStaticBatchInfo(0, 0);
    // SetStaticBatchInfo alone does not mark the transform info; clearing does, so a registered
    // renderer has it brought up to date.
    MarkTransformInfoDirty();
}

int32_t Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int32_t>(gameObject->GetLayer()) : 0;
}

void Renderer::SetMaterialCount(int32_t count)
{
    const size_t n = static_cast<size_t>(std::max(count, 0));
    if (n == m_Materials.size())
        return;
    m_Materials.resize_initialized(n);
    // An empty sheet list means no per-material sheets are in use and stays empty; otherwise its
    // length follows the material count.
    if (!m_PerMaterialSheets.empty() && m_PerMaterialSheets.size() != n)
    {
        ReleasePerMaterialSheets(n);
        m_PerMaterialSheets.resize_initialized(n);
    }
    StaticBatchInfo& info = m_RendererData.staticBatchInfo;
    // Shrinking from 4 materials to 2 with a submesh count of 3 leaves 2. Growing the list later
    // does not restore the old count.
    info.subMeshCount = static_cast<uint16_t>(std::min<size_t>(info.subMeshCount, n));
    MarkTransformInfoDirty();
}

void Renderer::UpdateSortingKey()
{
    m_RendererData.sortingKey = ComputeSortingKey(m_SortingLayer, m_SortingOrder);
    // A renderer in a sorting group tells the group its key changed.
    if (GetSortingGroupID(0) != kNoSortingGroupID)
    {
        // The key must be stored before this call, since the group is told about the renderer as
        // it now stands.
        if (SortingGroupManager* groups = GetSortingGroupManager())
            groups->UpdateRendererSortingGroup(*this, GetGameObjectPtr());
    }
}

void Renderer::SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount)
{
    m_RendererData.staticBatchInfo.firstSubMesh = firstSubMesh;
    m_RendererData.staticBatchInfo.subMeshCount = subMeshCount;
}

void Renderer::SetShadowCastingMode(uint32_t mode)
{
    // Only the low two bits count, so 5 is stored as 1. The node has its own copy, updated below
    // so that a registered renderer need not wait for UpdateAfterChange.
    m_RendererData.flags = (m_RendererData.flags & ~kRendererShadowCastingMask) | ((mode & 3u) << kRendererShadowCastingShift);
    if (SceneNode* node = RegisteredNode())
        node->flagsWord = (node->flagsWord & ~(3u << kNodeShadowCastingShift)) | ((mode & 3u) << kNodeShadowCastingShift);
}

void Renderer::SetReceiveShadows(bool receive)
{
    m_RendererData.flags = receive ? (m_RendererData.flags | kRendererReceiveShadowsBit) : (m_RendererData.flags & ~kRendererReceiveShadowsBit);
}
