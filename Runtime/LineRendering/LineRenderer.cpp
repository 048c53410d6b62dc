/*
 * Keeps a line's shared parameters and positions, derives its bounds from them and turns its
 * geometry into render nodes. Setters that change positions or the space mark the transform info
 * dirty; the transform job recomputes the boxes through UpdateLineTransformInfo. For a view,
 * PrepareLineRendererGeometry gathers the visible lines and hands them to the geometry
 * preparation, and BuildRenderNode copies the geometry record into the node buffer. The parameters
 * can be shared between owners, so code that writes them calls Unshare first.
 */
#include "Runtime/LineRendering/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Cameras/CameraRenderInfo.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Graphics/Lines/LineScriptingValues.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/LineRendering/LineWidthAnimationBinding.h"
#include "Runtime/LineRendering/LineGeometryNodes.h"
#include "Runtime/LineRendering/LineNodePreparation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

ORVAN_IMPLEMENT_CLASS(LineRenderer, &LineRenderer::InitializeClass, nullptr, &LineRenderer::CleanupClass)

namespace line_renderer_detail
{
// The node's word C: lighting byte with the line kind's bits.
constexpr uint32_t kLineNodeKindBits = 0xC;

RendererUpdateRecord* CreateLineJobData(void* argument, bool) { return CreateRendererUpdateRecord(argument, kMemRenderer); }
RendererUpdateRecord* CreateLineJobDataForOne(void* argument, RendererUpdateTarget&, bool) { return CreateRendererUpdateRecord(argument, kMemRenderer); }
// Frees with the same memory label that both create callbacks allocate with.
void FinishLineJob(RendererUpdateRecord* data, bool) { FreeRendererUpdateRecord(data, kMemRenderer); }
void RunLineTransformJob(RendererUpdateRecord* data, uint32_t, const TransformAccess* transforms, const uint64_t*, uint32_t count)
{
    UpdateLineRendererTransforms(transforms, count, data != nullptr ? data->frame : 0);
}

const RendererUpdateCallbacks& LineRendererUpdateCallbacks()
{
    static const RendererUpdateCallbacks callbacks{&CreateLineJobData, &CreateLineJobDataForOne, &FinishLineJob, &RunLineTransformJob};
    return callbacks;
}

// The box through a matrix: the centre through it, the extent as the sum of absolute columns.
AABB TransformBox(const AABB& box, const Matrix4x4f& m)
{
    Vector3f extent;
    // Absolute values keep the extent positive under rotation: a quarter turn about z takes the
    // extent (2, 1, 0) to (1, 2, 0).
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(m.Get(r, 0)) * box.m_Extent.x + std::fabs(m.Get(r, 1)) * box.m_Extent.y + std::fabs(m.Get(r, 2)) * box.m_Extent.z;
    return AABB(m.MultiplyPoint3(box.m_Center), extent);
}
}

LineRenderer::LineRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererLine)
{
    // Lines write no motion vectors and use no probes.
    m_RendererData.flags &= ~(kRendererMotionVectorsMask | kRendererReflectionProbeUsageMask | kRendererLightProbeUsageMask);
    m_Parameters = LineParameters::Create(label);
    m_Positions = SharedLinePositions::Create(label);
}

LineRenderer::~LineRenderer() { ReleaseSharedData(); }

void LineRenderer::ReleaseSharedData()
{
    LineParameters::Release(m_Parameters);
    m_Parameters = nullptr;
    SharedLinePositions::Release(m_Positions);
    m_Positions = nullptr;
}

void LineRenderer::Reset()
{
    Renderer::Reset();
    m_UseWorldSpace = 1;
    ResetLinePositions(m_Positions);
    // Unsharing comes before the defaults are written, so other holders of the parameters keep
    // their values.
    m_Parameters = LineParameters::Unshare(m_Parameters);
    m_Parameters->SetDefaults();
}

void LineRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    m_Parameters = LineParameters::Unshare(m_Parameters);
    m_Parameters->Validate();
}

void LineRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    MarkTransformInfoDirty();
}

LineParameters& LineRenderer::GetWritableParameters()
{
    // Unshare may return a different object, so a pointer to the parameters taken before this call
    // may no longer be the one in use.
    m_Parameters = LineParameters::Unshare(m_Parameters);
    return *m_Parameters;
}

void LineRenderer::SetPositionCount(int32_t count)
{
    SetLinePositionCount(m_Positions, count, GetInstanceID());
    // The bounds are computed from the positions, so a new count makes them stale.
    MarkTransformInfoDirty();
}

void LineRenderer::SetPosition(int32_t index, const Vector3f& position)
{
    SetLinePosition(m_Positions, index, position, GetInstanceID());
    MarkTransformInfoDirty();
}

Vector3f LineRenderer::GetPosition(int32_t index) const { return GetLinePosition(*m_Positions, index, GetInstanceID()); }

void LineRenderer::SetUseWorldSpace(bool worldSpace)
{
    m_UseWorldSpace = worldSpace ? 1 : 0;
    MarkTransformInfoDirty();
}

float LineRenderer::GetLineLargestWorldExtent() const
{
    const Vector3f& e = GetTransformInfo().worldAABB.m_Extent;
    // Extents are half sizes: a box 4 long, 2 high and 1 deep gives 2.
    return std::max(std::max(e.x, e.y), e.z);
}

void LineRenderer::UpdateLineTransformInfo(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame)
{
    using namespace line_renderer_detail;
    // The positions are in world space or in the transform's own space depending on
    // m_UseWorldSpace, and so is this box.
    const AABB box = ComputeLinePositionsBox(*m_Positions, m_Parameters->widthMultiplier, worldMatrix.GetPosition());
    TransformInfo& info = m_RendererData.transformInfo;
    if (m_UseWorldSpace == 0)
    {
        info.localAABB = box;
        ApplyWorldMatrix(worldMatrix, transformType, frame, true);
        return;
    }
    Matrix4x4f worldToLocal;
    // A matrix that can't be inverted, such as one with zero scale on an axis, gives a local box
    // collapsed to the origin.
    if (!worldMatrix.InvertFull(worldToLocal))
        worldToLocal.SetZero();
    info.localAABB = TransformBox(box, worldToLocal);
    ApplyWorldMatrix(worldMatrix, transformType, frame, true);
    // Written after ApplyWorldMatrix so that the box taken straight from the positions is the one
    // that stays. Going through local space loosens it: with a 45 degree turn, a flat extent of 1
    // by 1 becomes about 1.41 by 1.41 and comes back as 2 by 2.
    info.worldAABB = box;
    // The culling scene holds its own bounds for a registered renderer, so they get the same box.
    if (IsRegistered())
        if (CullingScene* scene = GetCullingScene())
            scene->GetNodeBounds(GetCullingSceneHandle()) = box;
}

uint32_t LineRenderer::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    using namespace line_renderer_detail;
    if (m_Geometry.vertexCount == 0 || context.buffer == nullptr)
        return kNoRenderNode;
    // Allocated before the base class builds the node, so running out of buffer returns without a
    // node.
    auto* record = static_cast<LineGeometryRecord*>(AllocateFromNodeBuffer(*context.buffer, sizeof(LineGeometryRecord)));
    if (record == nullptr)
        return kNoRenderNode;
    const uint32_t index = Renderer::BuildRenderNode(nodes, context);
    if (index == kNoRenderNode)
        return index;
    // The node points at this copy in the buffer, not at m_Geometry, so later changes to the
    // member don't alter the node.
    new (record) LineGeometryRecord(m_Geometry);
    SetStripNodeCallbacks(nodes[index], record);
    return index;
}

void LineRenderer::SetStripNodeCallbacks(RenderNode& node, LineGeometryRecord* record) const
{
    SetLineGeometryNodeCallbacks(node, record, line_renderer_detail::kLineNodeKindBits);
}

void LineRenderer::SetupNodeLightProbes(RenderNode& node, const LightProbeContext* lightProbes)
{
    // Proxy volumes are not built: every renderer is without one.
    SetupRenderNodeLightProbes(m_ProbeAnchor, m_CachedTetrahedronIndex, -1, lightProbes, node);
}

void UpdateLineRendererTransforms(const TransformAccess* transforms, uint32_t count, int32_t frame)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        TransformHierarchy* hierarchy = transforms[i].hierarchy;
        const uint32_t index = transforms[i].index;
        Transform* transform = hierarchy != nullptr ? hierarchy->transforms[index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        LineRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<LineRenderer>() : nullptr;
        // A renderer is found only through a non-null hierarchy, so this one test also covers
        // dereferencing the hierarchy below.
        if (renderer != nullptr)
            renderer->UpdateLineTransformInfo(GetLocalToWorldMatrix(*hierarchy, index), GetWorldTransformType(*hierarchy, index), frame);
    }
}

void PrepareLineRendererGeometry(const VisibleRendererItem* items, int count, const CameraRenderInfo& info)
{
    if (items == nullptr || count <= 0)
        return;
    // With 8-byte pointers this is 250 entries: up to 250 items use the stack, 251 take a
    // temporary allocation.
    constexpr int kStackSources = 2000 / sizeof(LineGeometrySource*);
    LineGeometrySource* stackSources[kStackSources];
    LineGeometrySource** sources =
        count <= kStackSources ? stackSources : static_cast<LineGeometrySource**>(ORVAN_MALLOC(kMemTempAlloc, sizeof(LineGeometrySource*) * size_t(count)));
    if (sources == nullptr)
        return;
    int n = 0;
    // Other renderer types are skipped, so n can end below count but not above it. The type test
    // must come before the cast.
    for (int i = 0; i < count; ++i)
        if (items[i].renderer != nullptr && items[i].renderer->GetRendererType() == kRendererLine)
            sources[n++] = static_cast<LineRenderer*>(items[i].renderer);
    LineGeometryView view;
    view.worldToView = info.worldToCamera;
    view.shadowCaster = info.shadowCaster;
    PrepareLineGeometryJobs(sources, n, view);
    // The array goes away here, so the preparation call must not keep a pointer to it.
    if (sources != stackSources)
        ORVAN_FREE(kMemTempAlloc, sources);
}

void LineRenderer::InitializeClass()
{
    RegisterLineNodePreparation();
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    RegisterRendererUpdateType(kRendererLine, 0, line_renderer_detail::LineRendererUpdateCallbacks());
    CallbackArray<const VisibleRendererItem*, int, const CameraRenderInfo&>& pass = GetGlobalCallbacks().rendererTypeCallbacks[kRendererLine];
    // The check keeps a repeated initialisation from adding the pass twice.
    if (!pass.Contains(&PrepareLineRendererGeometry))
        pass.Register(&PrepareLineRendererGeometry);
    RegisterLineWidthBinding();
}

void LineRenderer::CleanupClass()
{
    GetGlobalCallbacks().rendererTypeCallbacks[kRendererLine].Unregister(&PrepareLineRendererGeometry);
    UnregisterLineWidthBinding();
}
