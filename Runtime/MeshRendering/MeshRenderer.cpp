/*
 * Keeps a renderer tied to up to two meshes and turns them into local bounds and a render node.
 * Setters and loading store instance IDs; UpdateCachedMeshes resolves these to pointers, moves the
 * list nodes into the new meshes' user lists and recomputes the bounds. Messages from a mesh come
 * back through the handlers registered in InitializeClass, which refresh the bounds or drop the
 * pointers. Drawing goes through BuildRenderNode for a single renderer or FillPreparedNode for
 * bulk preparation. The cached pointers are not owned, so they must be dropped when a mesh is
 * deleted.
 */
#include "Runtime/MeshRendering/MeshRenderer.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/MeshRendering/MeshNodePreparation.h"
#include "Runtime/MeshRendering/MeshRenderNodes.h"
#include "Runtime/MeshRendering/MeshRendererTransformJob.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"

ORVAN_IMPLEMENT_CLASS(MeshRenderer, &MeshRenderer::InitializeClass, nullptr, nullptr)

namespace
{
// Raised and lowered by the probe anchor reference pair below. The transform job sizes its
// deferred list from it. Relaxed order is enough for a bare number that publishes no other data.
std::atomic<int32_t> s_SceneMeshRendererCount{0};

// An ID of 0 means no mesh and skips the registry lookup.
Mesh* ResolveMesh(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_object_cast<Mesh>(InstanceIdToObject(instanceID)) : nullptr;
}

void OnMeshBoundsOrDataChanged(Object* receiver, int, MessageData&)
{
    // The unchecked cast holds because InitializeClass registers these handlers for the
    // MeshRenderer type.
    static_cast<MeshRenderer*>(receiver)->UpdateLocalBounds();
}

void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(receiver);
    // The pointers go first: UpdateLocalBounds reads the cached mesh, which is being deleted. With
    // no mesh left, the bounds collapse to zero size at the origin.
    renderer.ForgetCachedMeshes();
    renderer.UpdateLocalBounds();
}

// Unlinks the node and, with a mesh, links it into the mesh's users.
void Relink(ListNode<Object>& node, Mesh* mesh)
{
    // A node sits in one list at a time, so it leaves the old mesh's list before joining the new
    // one. RemoveFromList must accept a node that was never linked, as on the first assignment.
    node.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(node);
}
}

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererMesh), m_MeshUserNode(this), m_AdditionalUserNode(this)
{
    // No mesh is cached yet, so this sets zero bounds and marks the transform info dirty.
    UpdateLocalBounds();
}

MeshRenderer::~MeshRenderer()
{
    // Repeats the unlinking of CleanupBeforeDestroy, so a renderer destroyed without that call
    // leaves no dangling node in a mesh's user list.
    m_MeshUserNode.RemoveFromList();
    m_AdditionalUserNode.RemoveFromList();
}

void MeshRenderer::CleanupBeforeDestroy()
{
    // Leaving the user lists before the base cleanup means neither mesh still links to a renderer
    // that is being torn down.
    m_MeshUserNode.RemoveFromList();
    m_AdditionalUserNode.RemoveFromList();
    Renderer::CleanupBeforeDestroy();
}

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    // Reading stores only the ID of the additional mesh, so the pointers, list links and bounds
    // are brought up to date here, after the base class has finished its part.
    UpdateCachedMeshes();
}

void MeshRenderer::AddProbeAnchorReference()
{
    Renderer::AddProbeAnchorReference();
    s_SceneMeshRendererCount.fetch_add(1, std::memory_order_relaxed);
}

void MeshRenderer::ReleaseProbeAnchorReference()
{
    // Mirrors AddProbeAnchorReference in reverse order; the two must stay paired or the count
    // drifts.
    s_SceneMeshRendererCount.fetch_sub(1, std::memory_order_relaxed);
    Renderer::ReleaseProbeAnchorReference();
}

int32_t MeshRenderer::GetSceneMeshRendererCount()
{
    return s_SceneMeshRendererCount.load(std::memory_order_relaxed);
}

void MeshRenderer::SetSharedMesh(int32_t meshInstanceID)
{
    // The ID is kept even if it resolves to nothing; the cached pointer is then null and a later
    // UpdateCachedMeshes tries again.
    m_SharedMeshID = meshInstanceID;
    UpdateCachedMeshes();
}

void MeshRenderer::SetAdditionalVertexStreams(int32_t meshInstanceID)
{
    m_AdditionalVertexStreams = meshInstanceID;
    UpdateCachedMeshes();
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    if (m_CachedMesh == nullptr || m_RendererData.staticBatchInfo.subMeshCount == 0)
        return 0;
    return m_CachedMesh->GetInstanceID();
}

void MeshRenderer::UpdateCachedMeshes()
{
    Mesh* mesh = ResolveMesh(m_SharedMeshID);
    // Pointers are compared, not IDs, so the links and the batch are touched only on a real
    // change. Batch info survives the step from no mesh to a first mesh, which keeps what was set
    // before the mesh was resolved.
    if (mesh != m_CachedMesh)
    {
        // The batch was made for the old mesh's sub-meshes.
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
        Relink(m_MeshUserNode, mesh);
    }
    Mesh* additional = ResolveMesh(m_AdditionalVertexStreams);
    if (additional != m_CachedAdditionalMesh)
    {
        m_CachedAdditionalMesh = additional;
        Relink(m_AdditionalUserNode, additional);
    }
    // Runs even when both pointers are unchanged, so a caller can rely on fresh bounds after every
    // call.
    UpdateLocalBounds();
}

void MeshRenderer::ForgetCachedMeshes()
{
    // The instance IDs stay, so UpdateCachedMeshes can find the meshes again if the IDs still
    // resolve. This also unlinks a mesh that was not deleted.
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    m_MeshUserNode.RemoveFromList();
    m_AdditionalUserNode.RemoveFromList();
}

// Picks the whole mesh's box without a batch, one sub-mesh's box for a batch of one, and otherwise
// the union over the batch range. Without a mesh, or with a range that starts past the last
// sub-mesh, the zero box remains.
void MeshRenderer::UpdateLocalBounds()
{
    AABB bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (m_CachedMesh != nullptr)
    {
        const StaticBatchInfo& batch = m_RendererData.staticBatchInfo;
        const dynamic_array<SubMesh>& subMeshes = m_CachedMesh->GetSharedMeshData().m_SubMeshes;
        if (batch.subMeshCount == 0)
            bounds = m_CachedMesh->GetLocalAABB();
        else if (batch.subMeshCount == 1)
        {
            if (batch.firstSubMesh < subMeshes.size())
                bounds = subMeshes[batch.firstSubMesh].localAABB;
        }
        else
        {
            // Inverted infinities make the first box replace both corners. Boxes spanning x 0 to 2
            // and x 4 to 10 give corners 0 and 10, hence centre 5 and half-size 5.
            constexpr float kInf = std::numeric_limits<float>::infinity();
            Vector3f mn(kInf, kInf, kInf), mx(-kInf, -kInf, -kInf);
            // A batch range past the mesh's sub-meshes contributes only what exists.
            const size_t end = std::min<size_t>(size_t(batch.firstSubMesh) + batch.subMeshCount, subMeshes.size());
            for (size_t s = batch.firstSubMesh; s < end; ++s)
            {
                const Vector3f lo = subMeshes[s].localAABB.GetMin(), hi = subMeshes[s].localAABB.GetMax();
                mn = Vector3f(std::min(mn.x, lo.x), std::min(mn.y, lo.y), std::min(mn.z, lo.z));
                mx = Vector3f(std::max(mx.x, hi.x), std::max(mx.y, hi.y), std::max(mx.z, hi.z));
            }
            // With no sub-mesh visited the corners are still infinite and their sum would be NaN,
            // so the zero box is kept.
            if (end > batch.firstSubMesh)
                bounds = AABB((mn + mx) * 0.5f, (mx - mn) * 0.5f);
        }
    }
    m_RendererData.transformInfo.localAABB = bounds;
    MarkTransformInfoDirty();
}

uint32_t MeshRenderer::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    if (m_CachedMesh == nullptr || context.buffer == nullptr)
        return kNoRenderNode;
    // Either dirty flag is enough to trigger the upload, which comes before the node is filled
    // from the mesh.
    if ((m_CachedMesh->GetUploadFlags() & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0)
        m_CachedMesh->CreateMesh();
    // Allocated before the base class builds its node, so running out of buffer memory returns
    // without a half-filled node.
    auto* data = static_cast<MeshRenderingData*>(AllocateFromNodeBuffer(*context.buffer, sizeof(MeshRenderingData)));
    if (data == nullptr)
        return kNoRenderNode;
    const uint32_t index = Renderer::BuildRenderNode(nodes, context);
    if (index == kNoRenderNode)
        return index;
    // Constructed only once a node exists; if the base class declines, the reserved bytes stay
    // unused and need no destructor call.
    new (data) MeshRenderingData();
    // The single-renderer path keeps the additional streams even for a batched renderer.
    FillMeshRenderNode(nodes[index], *data, *m_CachedMesh, m_CachedAdditionalMesh);
    return index;
}

// Fills a node the caller supplies and leaves out the mesh part, which BuildRenderNode adds
// through FillMeshRenderNode. A null lightProbes skips the probe setup.
void MeshRenderer::FillPreparedNode(RenderNode& node, PagedLinearBuffer& buffer, float lodFade, uint8_t lodMask, const LightProbeContext* lightProbes,
    bool threaded)
{
    InitRenderNodeFromRenderer(*this, node, lodFade);
    SetNodePerMaterialSheets(node, buffer);
    node.lodMask = lodMask;
    node.instanceID = GetInstanceID();
    if (lightProbes != nullptr)
        SetupRenderNodeLightProbes(m_ProbeAnchor, m_CachedTetrahedronIndex, -1, lightProbes, node);
    if (threaded)
        SetRenderNodeMaterialsThreaded(*this, buffer, node);
    else
        SetRenderNodeMaterials(*this, buffer, node);
}

void MeshRenderer::InitializeClass()
{
    MessageHandlers& handlers = GetMessageHandlers();
    const TypeDescriptor* type = GetClassTypeStatic();
    // Bounds and data changes share one handler, since both only call for new bounds. Deletion has
    // its own, because the pointers must go too.
    handlers.RegisterMessageHandler(type, kOnDidModifyMeshBounds, &OnMeshBoundsOrDataChanged, nullptr);
    handlers.RegisterMessageHandler(type, kOnDidModifyMeshDelete, &OnMeshDeleted, GetClassType(kClassRow_Mesh));
    handlers.RegisterMessageHandler(type, kOnDidModifyMesh, &OnMeshBoundsOrDataChanged, nullptr);
    RegisterRendererUpdateType(kRendererMesh, 0, GetMeshRendererUpdateCallbacks());
    RegisterMeshNodePreparation();
}
