/*
 * Records the path of a moving object as timed points, keeps the bounds around them current and
 * passes them on to be drawn as a strip. Transform changes arrive in
 * UpdateTrailRendererTransforms, which records points for one change system and refreshes bounds
 * for another. For each view a callback hands the visible trails to the geometry jobs, and
 * BuildRenderNode then copies the prepared record into the node buffer. InitializeClass has to
 * register the add-point system before the renderer update type, which takes that system's bit.
 * The remaining code stores and loads the settings, including the version 1 layout.
 */
#include "Runtime/LineRendering/TrailRenderer.h"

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
#include "Runtime/LineRendering/TrailWidthAnimationBinding.h"
#include "Runtime/LineRendering/LineGeometryNodes.h"
#include "Runtime/LineRendering/LineNodePreparation.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

ORVAN_IMPLEMENT_CLASS(TrailRenderer, &TrailRenderer::InitializeClass, nullptr, &TrailRenderer::CleanupClass)

namespace trail_renderer_detail
{
// The node's word C: lighting byte with the trail kind's bits.
constexpr uint32_t kTrailNodeKindBits = 0xA;
// Destruction through the delayed-call path at once.
constexpr float kTrailDestroyDelay = -100.0f;
// Recorded in the type tree. A converting read of data at version 1 or lower also runs
// ConvertVersionOneFields.
constexpr int kTrailRendererVersion = 2;

// Maps 0..255 to 0..1, so 255 becomes 1.0 and 51 becomes 0.2.
ColorRGBAf TrailColorFromBytes(const ColorRGBA32& c) { return ColorRGBAf(c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, c.a() / 255.0f); }

// Version 1 kept a start and an end width and five colours at the quarters of the trail.
void ConvertVersionOneFields(ConvertingReadTransfer& transfer, LineParameters& params)
{
    float startWidth = 1.0f, endWidth = 1.0f;
    transfer.Transfer(startWidth, "m_StartWidth");
    transfer.Transfer(endWidth, "m_EndWidth");
    // The multiplier is the larger width but at least 1, which keeps the curve keys at or below 1
    // and the divisor away from zero. Widths 2 and 0.5 give multiplier 2 with keys 1 and 0.25;
    // widths 0.5 and 0.2 keep multiplier 1 and become the keys themselves.
    const float larger = std::max(startWidth, endWidth);
    params.widthMultiplier = larger > 1.0f ? larger : 1.0f;
    // The curve already holds keys from the defaults or the regular read, and they would mix with
    // the two added here.
    params.widthCurve.RemoveKeys(0, params.widthCurve.GetKeyCount());
    params.widthCurve.AddKey(Keyframe(0.0f, startWidth / params.widthMultiplier));
    params.widthCurve.AddKey(Keyframe(1.0f, endWidth / params.widthMultiplier));
    // Without stored colours the gradient stays as it is. No field was opened on this path, so
    // EndField is skipped.
    if (transfer.BeginField("m_Colors", "DeprecatedColors", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    GradientColorKey colors[5];
    GradientAlphaKey alphas[5];
    for (int i = 0; i < 5; ++i)
    {
        char name[] = "m_Color[0]";
        // Index 8 is the digit between the brackets, so i = 3 gives "m_Color[3]". This works for
        // single digits only.
        name[8] = char('0' + i);
        ColorRGBA32 stored(255, 255, 255, 255);
        TransferColorRGBA32(transfer, stored, name);
        // Five keys spread evenly over the trail: 0, 0.25, 0.5, 0.75 and 1. Colour and alpha are
        // separate key lists that share these times.
        const float time = float(i) * 0.25f;
        colors[i] = GradientColorKey{TrailColorFromBytes(stored), time};
        alphas[i] = GradientAlphaKey{colors[i].color.a, time};
    }
    transfer.EndField();
    params.colorGradient.SetColorKeys(colors, 5);
    params.colorGradient.SetAlphaKeys(alphas, 5);
}

float CurrentGameTime()
{
    // Without a time manager the time is 0.
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetCurrentTime()) : 0.0f;
}

RendererUpdateRecord* CreateTrailJobData(void* argument, bool) { return CreateRendererUpdateRecord(argument, kMemRenderer); }
RendererUpdateRecord* CreateTrailJobDataForOne(void* argument, RendererUpdateTarget&, bool) { return CreateRendererUpdateRecord(argument, kMemRenderer); }
void FinishTrailJob(RendererUpdateRecord* data, bool) { FreeRendererUpdateRecord(data, kMemRenderer); }
// Without job data the frame is 0 and all system bits are set, so a transform with any change bit
// gets its bounds refreshed.
void RunTrailTransformJob(RendererUpdateRecord* data, uint32_t, const TransformAccess* transforms, const uint64_t* changedBits,
                          uint32_t count)
{
    UpdateTrailRendererTransforms(transforms, changedBits, count, data != nullptr ? data->frame : 0,
                                  data != nullptr ? data->systemBit : ~0ull);
}

constexpr const char* kAddPointSystemName = "gTrailRendererAddPointSystem";
// Moving, rotating or scaling the transform each counts as a change for the add-point system.
constexpr uint32_t kAddPointChangeKinds =
    (1u << kTransformChangeTranslation) | (1u << kTransformChangeRotation) | (1u << kTransformChangeScale);

const RendererUpdateCallbacks& TrailRendererUpdateCallbacks()
{
    static const RendererUpdateCallbacks callbacks{&CreateTrailJobData, &CreateTrailJobDataForOne, &FinishTrailJob, &RunTrailTransformJob};
    return callbacks;
}

// Computes the axis-aligned box around the transformed box. Absolute matrix entries make each axis
// add its full reach whatever its sign: a quarter turn about z takes extent (2, 1, 0) to (1, 2,
// 0).
AABB TransformTrailBox(const AABB& box, const Matrix4x4f& m)
{
    Vector3f extent;
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(m.Get(r, 0)) * box.m_Extent.x + std::fabs(m.Get(r, 1)) * box.m_Extent.y + std::fabs(m.Get(r, 2)) * box.m_Extent.z;
    return AABB(m.MultiplyPoint3(box.m_Center), extent);
}
}

TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererTrail), TrailGeometrySource(label)
{
    // A new trail starts with both probe usage fields cleared to zero.
    m_RendererData.flags &= ~(kRendererReflectionProbeUsageMask | kRendererLightProbeUsageMask);
    m_Parameters = LineParameters::Create(label);
}

TrailRenderer::~TrailRenderer()
{
    LineParameters::Release(m_Parameters);
    m_Parameters = nullptr;
}

// The parameters are made private before the defaults are written, or other renderers sharing the
// block would be reset too. The recorded points are dropped as well.
void TrailRenderer::Reset()
{
    Renderer::Reset();
    m_Points.Clear();
    m_Parameters = LineParameters::Unshare(m_Parameters);
    m_Parameters->SetDefaults();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
}

void TrailRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // Validate works on the block in place, so it must not run on one that other renderers share.
    m_Parameters = LineParameters::Unshare(m_Parameters);
    m_Parameters->Validate();
}

LineParameters& TrailRenderer::GetWritableParameters()
{
    m_Parameters = LineParameters::Unshare(m_Parameters);
    return *m_Parameters;
}

// Acts only during play and with autodestruct on. It destroys the whole game object, not just this
// component.
void TrailRenderer::OnTrailDiedOut()
{
    if (m_Autodestruct == 0 || !IsGamePlaying())
        return;
    if (GameObject* gameObject = GetGameObjectPtr())
        DestroyObjectDelayed(gameObject, trail_renderer_detail::kTrailDestroyDelay);
}

// Does both steps for one transform. The points come first because the bounds are computed from
// them.
void TrailRenderer::UpdateTrailTransformInfo(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame, float time)
{
    RecordTrailPoints(worldMatrix.GetPosition(), time);
    UpdateTrailBounds(worldMatrix, transformType, frame);
}

// Adds the new point, drops points older than m_Time and then updates the point bounds, so expired
// points do not widen the box. A frame of -1 means no transform has been applied yet, so there is
// no earlier position to start from. This has to run before UpdateTrailBounds, which replaces the
// stored matrix that supplies that position.
void TrailRenderer::RecordTrailPoints(const Vector3f& position, float time)
{
    // A trail starting from rest begins where it was at the last update.
    if (m_Points.Count() == 0 && m_LastTransformUpdateFrame != -1)
        m_Points.AddPoint(GetTransformInfo().worldMatrix.GetPosition(), time, m_Emitting != 0);
    m_Points.AddPointIfMoved(position, time, m_Emitting != 0, m_MinVertexDistance);
    m_Points.RemoveExpiredPoints(time, m_Time);
    m_Points.UpdateBounds(position);
}

// The points lie in world space, so the world box is computed first and the local box is derived
// from it, the reverse of a renderer with a fixed local shape.
void TrailRenderer::UpdateTrailBounds(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame)
{
    const Vector3f position = worldMatrix.GetPosition();
    const AABB world = ComputeTrailWorldBox(m_Points, position, m_Parameters->widthMultiplier);
    Matrix4x4f worldToLocal;
    // A transform with a zero scale has no inverse. The zero matrix then collapses the local box
    // to a point at the origin, while the world box keeps its size.
    if (!worldMatrix.InvertFull(worldToLocal))
        worldToLocal.SetZero();
    TransformInfo& info = m_RendererData.transformInfo;
    info.localAABB = trail_renderer_detail::TransformTrailBox(world, worldToLocal);
    ApplyWorldMatrix(worldMatrix, transformType, frame, true);
    // Written after ApplyWorldMatrix so that the box computed from the points stands, whatever
    // that call stored. Going through the local box could only give a looser one.
    info.worldAABB = world;
    // The culling scene keeps bounds of its own for a registered renderer, and these have to
    // follow or the trail would be culled by its old box.
    if (IsRegistered())
        if (CullingScene* scene = GetCullingScene())
            scene->GetNodeBounds(GetCullingSceneHandle()) = world;
}

uint32_t TrailRenderer::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    using namespace trail_renderer_detail;
    if (m_Geometry.vertexCount == 0 || context.buffer == nullptr)
        return kNoRenderNode;
    // The record is allocated before the base builds the node, so a failed allocation returns
    // without a node that lacks its strip data.
    auto* record = static_cast<LineGeometryRecord*>(AllocateFromNodeBuffer(*context.buffer, sizeof(LineGeometryRecord)));
    if (record == nullptr)
        return kNoRenderNode;
    const uint32_t index = Renderer::BuildRenderNode(nodes, context);
    if (index == kNoRenderNode)
        return index;
    // The node gets its own copy, so preparing m_Geometry again does not change a node already
    // built.
    new (record) LineGeometryRecord(m_Geometry);
    SetStripNodeCallbacks(nodes[index], record);
    return index;
}

void TrailRenderer::SetStripNodeCallbacks(RenderNode& node, LineGeometryRecord* record) const
{
    SetLineGeometryNodeCallbacks(node, record, trail_renderer_detail::kTrailNodeKindBits);
}

void TrailRenderer::SetupNodeLightProbes(RenderNode& node, const LightProbeContext* lightProbes)
{
    // Proxy volumes are not built: every renderer is without one.
    SetupRenderNodeLightProbes(m_ProbeAnchor, m_CachedTetrahedronIndex, -1, lightProbes, node);
}

// Called at the end of both reads, once m_Autodestruct has its loaded value, since that value
// decides whether the had-points state is cleared.
void TrailRenderer::AfterRead()
{
    if (m_Autodestruct == 0)
        m_Points.ClearHadPoints();
}

// The order of these calls is the stored layout, and TransferRead follows it step by step.
void TrailRenderer::TransferWrite(StreamWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    transfer.Transfer(m_Time, "m_Time");
    m_Parameters->Transfer(transfer);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Transfer(m_Emitting, "m_Emitting");
}

void TrailRenderer::TransferRead(StreamReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    if (transfer.HadError())
        return;
    // The parameters are read directly into the block, so it has to be private first.
    m_Parameters = LineParameters::Unshare(m_Parameters);
    // These four settings go through locals and are stored together only if no error occurred, so
    // a broken stream cannot leave them half updated. The parameters are not held back this way.
    float time = m_Time, minDistance = m_MinVertexDistance;
    uint8_t autodestruct = m_Autodestruct, emitting = m_Emitting;
    transfer.Transfer(time, "m_Time");
    m_Parameters->Transfer(transfer);
    transfer.Transfer(minDistance, "m_MinVertexDistance");
    transfer.Transfer(autodestruct, "m_Autodestruct");
    transfer.Transfer(emitting, "m_Emitting");
    if (!transfer.HadError())
    {
        m_Time = time;
        m_MinVertexDistance = minDistance;
        m_Autodestruct = autodestruct != 0 ? 1 : 0;
        m_Emitting = emitting != 0 ? 1 : 0;
    }
    AfterRead();
}

void TrailRenderer::TransferRemap(ReferenceRemapTransfer& transfer) { Renderer::TransferRemap(transfer); }

void TrailRenderer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    transfer.SetVersion(trail_renderer_detail::kTrailRendererVersion);
    transfer.Transfer(m_Time, "m_Time");
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.TransferValue("m_Autodestruct", "bool", &m_Autodestruct, 1, 0);
    transfer.TransferValue("m_Emitting", "bool", &m_Emitting, 1, 0);
}

// Fields are looked up by name here, which lets data with another layout be read.
void TrailRenderer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Renderer::TransferConvertingRead(transfer);
    m_Parameters = LineParameters::Unshare(m_Parameters);
    transfer.Transfer(m_Time, "m_Time");
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.TransferValue(m_Autodestruct, "m_Autodestruct", "bool");
    transfer.TransferValue(m_Emitting, "m_Emitting", "bool");
    // Runs after the regular fields so that the converted widths and colours replace what the
    // parameters held until then.
    if (transfer.StoredVersionAtMost(1))
        trail_renderer_detail::ConvertVersionOneFields(transfer, *m_Parameters);
    AfterRead();
}

// Handles a batch of transforms for two change systems at once. The add-point bit records points
// and the caller's own bit refreshes bounds; a transform may carry either or both.
void UpdateTrailRendererTransforms(const TransformAccess* transforms, const uint64_t* changedBits, uint32_t count, int32_t frame,
                                   uint64_t ownSystemBit)
{
    const float time = trail_renderer_detail::CurrentGameTime();
    const int addPointSystem = TrailRenderer::GetAddPointSystem();
    // An unregistered system gives an empty mask, so no points are recorded, whereas shifting by
    // -1 would be undefined.
    const uint64_t addPointBit = addPointSystem >= 0 ? 1ull << addPointSystem : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Without change bits every transform counts as changed for both systems.
        const uint64_t changed = changedBits != nullptr ? changedBits[i] : ~0ull;
        TransformHierarchy* hierarchy = transforms[i].hierarchy;
        const uint32_t index = transforms[i].index;
        // Each step of the lookup may come back null, and a transform that leads to no trail
        // renderer is skipped.
        Transform* transform = hierarchy != nullptr ? hierarchy->transforms[index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        TrailRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<TrailRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        const Matrix4x4f world = GetLocalToWorldMatrix(*hierarchy, index);
        // Recording precedes the bounds update, which needs the new points and overwrites the
        // matrix from which a resting trail takes its first point.
        if ((changed & addPointBit) != 0)
            renderer->RecordTrailPoints(world.GetPosition(), time);
        if ((changed & ownSystemBit) != 0)
            renderer->UpdateTrailBounds(world, GetWorldTransformType(*hierarchy, index), frame);
    }
}

void PrepareTrailRendererGeometry(const VisibleRendererItem* items, int count, const CameraRenderInfo& info)
{
    if (items == nullptr || count <= 0)
        return;
    // The stack list is limited to 2000 bytes, which is 250 pointers of 8 bytes; a count of 251
    // goes to temporary memory.
    constexpr int kStackSources = 2000 / sizeof(TrailGeometrySource*);
    TrailGeometrySource* stackSources[kStackSources];
    TrailGeometrySource** sources = count <= kStackSources
        ? stackSources
        : static_cast<TrailGeometrySource**>(ORVAN_MALLOC(kMemTempAlloc, sizeof(TrailGeometrySource*) * size_t(count)));
    if (sources == nullptr)
        return;
    int n = 0;
    // Items that are null or of another type are left out, so n can be smaller than count. The
    // cast goes through TrailRenderer because TrailGeometrySource is a separate base whose address
    // may differ from Renderer's.
    for (int i = 0; i < count; ++i)
        if (items[i].renderer != nullptr && items[i].renderer->GetRendererType() == kRendererTrail)
            sources[n++] = static_cast<TrailRenderer*>(items[i].renderer);
    LineGeometryView view;
    view.worldToView = info.worldToCamera;
    view.shadowCaster = info.shadowCaster;
    PrepareTrailGeometryJobs(sources, n, view, trail_renderer_detail::CurrentGameTime());
    // Only the heap list is freed. In both cases the pointer list ends with this function, though
    // the trails it points to do not.
    if (sources != stackSources)
        ORVAN_FREE(kMemTempAlloc, sources);
}

// Number of the change system shared by all trails, or -1 while it is not registered.
int TrailRenderer::s_AddPointSystem = -1;

// The transform reports changes to the add-point system only while the trail is in the scene;
// RemoveFromScene withdraws the interest again.
void TrailRenderer::AddToScene()
{
    Renderer::AddToScene();
    SetAddPointInterest(true);
}

void TrailRenderer::RemoveFromScene()
{
    Renderer::RemoveFromScene();
    SetAddPointInterest(false);
}

// Does nothing while the system is unregistered or the object has no real transform. The interest
// is set on the transform's slot in its hierarchy, not on this component.
void TrailRenderer::SetAddPointInterest(bool on)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    GameObject* gameObject = GetGameObjectPtr();
    // Only a real transform takes part in the change systems.
    Transform* transform = gameObject != nullptr ? dynamic_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
    if (dispatch == nullptr || s_AddPointSystem < 0 || transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, s_AddPointSystem, on);
}

void TrailRenderer::InitializeClass()
{
    // The test for a negative number keeps a second call from registering the system again.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch(); dispatch != nullptr && s_AddPointSystem < 0)
        s_AddPointSystem = dispatch->RegisterSystem(trail_renderer_detail::kAddPointSystemName, trail_renderer_detail::kAddPointChangeKinds);
    RegisterTrailNodePreparation();
    // Must follow the registration above. System 5, for example, gives the mask 32, and no system
    // gives 0.
    const uint64_t addPointBit = s_AddPointSystem >= 0 ? 1ull << s_AddPointSystem : 0;
    RegisterRendererUpdateType(kRendererTrail, addPointBit, trail_renderer_detail::TrailRendererUpdateCallbacks());
    CallbackArray<const VisibleRendererItem*, int, const CameraRenderInfo&>& pass = GetGlobalCallbacks().rendererTypeCallbacks[kRendererTrail];
    // The check keeps the geometry pass from being registered, and so run, twice per view.
    if (!pass.Contains(&PrepareTrailRendererGeometry))
        pass.Register(&PrepareTrailRendererGeometry);
    RegisterTrailWidthMultiplierBinding();
}

void TrailRenderer::CleanupClass()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch(); dispatch != nullptr)
        dispatch->UnregisterSystem(s_AddPointSystem);
    // With -1 restored, SetAddPointInterest returns early and a later InitializeClass can register
    // the system anew.
    s_AddPointSystem = -1;
    GetGlobalCallbacks().rendererTypeCallbacks[kRendererTrail].Unregister(&PrepareTrailRendererGeometry);
    UnregisterTrailWidthMultiplierBinding();
}
