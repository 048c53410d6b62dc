/*
 * Supplies what is needed to cull and draw a particle system: its bounds, meshes, vertex layout,
 * per-camera render data and render nodes. Mesh references are resolved into packed slots, and
 * user nodes tell the renderer when one of those meshes goes away. For each camera the visible
 * particle renderers are collected and passed to the geometry jobs together, and the node builder
 * then copies the current draw into a render node. A vertexLayoutKey of 0 is the shared mark for a
 * stale layout: changes of render mode, instancing, material 0 or meshes set it, and
 * RefreshParticleVertexLayout rebuilds on seeing it. Class initialisation registers the callbacks
 * that drive all this.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Cameras/CameraRenderInfo.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Graphics/TriangleStripConversion.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemCulling.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemTransformInterest.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/ParticleSystem/Geometry/MeshParticleGeometryPass.h"
#include "Runtime/ParticleSystem/Rendering/ParticleInstancing.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMeshPreparation.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMaskStencilStates.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderNodes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSheetSprites.h"
#include "Runtime/ParticleSystem/Rendering/ParticleVertexLayout.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

ORVAN_IMPLEMENT_CLASS(ParticleSystemRenderer, &ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass)

namespace particle_renderer_detail
{
const uint8_t kDefaultStreams[] = {kStreamPosition, kStreamNormal, kStreamColor, kStreamTexCoord0, kStreamEnd};

// The extent of minus infinity puts the minimum at plus infinity and the maximum at minus
// infinity, so no point lies inside. Check m_HasMeshBounds before using such a box as numbers.
AABB EmptyBounds() { return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(-INFINITY, -INFINITY, -INFINITY)); }

// (M x c, |M| x e).
AABB TransformParticleBox(const Vector3f& centre, const Vector3f& extent, const Matrix4x4f& m)
{
    // The absolute values keep the extent positive and the result axis-aligned. Under a quarter
    // turn about z an extent of (2, 1, 0) becomes (1, 2, 0); with signed entries one component
    // would come out negative. Translation moves the centre and has no part in the extent.
    Vector3f e;
    for (int r = 0; r < 3; ++r)
        e[r] = std::fabs(m.Get(r, 0)) * extent.x + std::fabs(m.Get(r, 1)) * extent.y + std::fabs(m.Get(r, 2)) * extent.z;
    return AABB(m.MultiplyPoint3(centre), e);
}

void OnParticleRendererMeshDeleted(Object* receiver, int, MessageData& data)
{
    // The mesh pointer travels in the message as an integer. Data of another type gives null,
    // which OnMeshDeleted takes to mean all slots.
    auto* mesh = data.type == Mesh::GetClassTypeStatic() ? reinterpret_cast<Mesh*>(static_cast<intptr_t>(data.data)) : nullptr;
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(mesh);
}

// The records made by these two callbacks are freed in FinishParticleBoundsJob, so the memory
// label has to be the same in all three.
RendererUpdateRecord* CreateParticleBoundsJobData(void* argument, bool) { return CreateRendererUpdateRecord(argument, kMemRenderer); }
RendererUpdateRecord* CreateParticleBoundsJobDataForOne(void* argument, RendererUpdateTarget&, bool) { return CreateRendererUpdateRecord(argument, kMemRenderer); }
void FinishParticleBoundsJob(RendererUpdateRecord* data, bool) { FreeRendererUpdateRecord(data, kMemRenderer); }
void RunParticleBoundsJob(RendererUpdateRecord* data, uint32_t, const TransformAccess* transforms, const uint64_t*, uint32_t count)
{
    // A missing record is allowed and counts as frame 0.
    const int32_t frame = data != nullptr ? data->frame : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Goes from the transform through its game object to the renderer. A null at any step
        // skips the entry, so transforms without a particle renderer cost only the lookup.
        TransformHierarchy* hierarchy = transforms[i].hierarchy;
        const uint32_t index = transforms[i].index;
        Transform* transform = hierarchy != nullptr ? hierarchy->transforms[index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        auto* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
        if (renderer != nullptr)
            renderer->UpdateRendererBounds(GetLocalToWorldMatrix(*hierarchy, index), GetWorldTransformType(*hierarchy, index), frame);
    }
}

const RendererUpdateCallbacks& ParticleBoundsCallbacks()
{
    // Being static, the table is built on the first call and the returned reference stays valid
    // afterwards.
    static const RendererUpdateCallbacks callbacks{&CreateParticleBoundsJobData, &CreateParticleBoundsJobDataForOne, &FinishParticleBoundsJob,
        &RunParticleBoundsJob};
    return callbacks;
}

int32_t CurrentRendererFrame()
{
    static int32_t s_Frame = 0;
    // Incremented before it is returned, so the first pass gets 1 and not the 0 that the bounds
    // job uses when it has no record.
    return ++s_Frame;
}
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererParticleSystem)
{
    for (ParticleMeshSlot& slot : m_MeshSlots)
    {
        // The node has to know its owner before it joins a mesh's user list, since the deletion
        // handler receives the renderer and nothing else to find it by.
        slot.userNode.SetData(this);
    }
    // Inside the constructor this runs this class's Reset. It comes before the flags are cleared,
    // so whatever the base reset writes there cannot bring the bits back.
    Reset();
    // Particles neither cast nor receive shadows and use no probes unless asked.
    m_RendererData.flags &= ~(kRendererShadowCastingMask | kRendererReceiveShadowsBit | kRendererReflectionProbeUsageMask | kRendererLightProbeUsageMask);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // These steps match those in CleanupBeforeDestroy. When both run on one object each release
    // happens twice, so each has to accept something already released.
    for (ParticleMeshSlot& slot : m_MeshSlots)
        slot.userNode.RemoveFromList();
    ReleaseParticleInstanceData(m_Draw);
    ReleaseInstancedMeshes();
    ReleaseParticleInstanceBuffer(m_InstanceBuffer, GetGfxDeviceInstancePointer());
}

void ParticleSystemRenderer::ReleaseInstancedMeshes()
{
    // Goes over the whole array, not just the entries in use, so Release also has to accept an
    // entry that was never initialised.
    for (MeshRenderingData& mesh : m_InstancedMeshes)
        mesh.Release();
}

void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    ParticleRenderSettings fresh;
    // Only the leading bytes are replaced; kStreamEnd closes the list, and the rest of the array
    // keeps its initial content.
    std::memcpy(fresh.m_VertexStreams, particle_renderer_detail::kDefaultStreams, sizeof(particle_renderer_detail::kDefaultStreams));
    // Assigning a whole fresh struct returns every setting to its initial value, so a newly added
    // setting needs no line here.
    m_Settings = fresh;
    m_Settings.vertexLayoutKey = 0;
    m_MaskInteraction = kParticleMaskNone;
    // This clears the references alone. The cached slots and their user nodes change when
    // UpdateCachedMeshes runs next.
    for (int32_t& reference : m_MeshReferences)
        reference = 0;
    m_MeshBounds = particle_renderer_detail::EmptyBounds();
    m_HasMeshBounds = false;
}

void ParticleSystemRenderer::ResetWithContext()
{
    Renderer::ResetWithContext();
    Reset();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    ParticleRenderSettings& s = m_Settings;
    // Written so that a NaN minimum becomes 0.
    s.m_MinParticleSize = s.m_MinParticleSize > 0.0f ? s.m_MinParticleSize : 0.0f;
    // The minimum is settled first because the maximum is measured against it: 0.5 and 0.2 become
    // 0.5 and 0.5. A NaN maximum fails the comparison and also takes the minimum.
    s.m_MaxParticleSize = s.m_MinParticleSize < s.m_MaxParticleSize ? s.m_MaxParticleSize : s.m_MinParticleSize;
    auto unit = [](float& v) { v = v < 0.0f ? 0.0f : std::min(v, 1.0f); };
    unit(s.m_NormalDirection);
    unit(s.m_Flip.x);
    unit(s.m_Flip.y);
    unit(s.m_Flip.z);
}

void ParticleSystemRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    // Slot 1 holds the trail material.
    if (GetMaterialCount() <= 1)
        SetMaterialCount(2);
    // Resolves the mesh references into slots and marks the vertex layout stale, so the first
    // refresh after loading builds it from the loaded settings.
    UpdateCachedMeshes();
    // m_MaskInteraction can change without SetMaskInteraction, as it does in Reset, so the shader
    // property is brought into line with it here.
    UpdateMaskInteractionProperty();
}

void ParticleSystemRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    GameObject* gameObject = GetGameObjectPtr();
    // A game object may have no particle system, and a system may have no state; in both cases
    // there is nothing to bring back from culling.
    if (ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr; system != nullptr && system->state != nullptr)
        UncullParticleSystem(*system, GatherParticleFrameTimes());
}

void ParticleSystemRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    GameObject* gameObject = GetGameObjectPtr();
    // Whether the renderer is still registered is passed along, as the culling decision is made in
    // the callee and not here.
    if (ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr; system != nullptr && system->state != nullptr)
        MaybeCullParticleSystem(*system, IsRegistered(), GatherParticleFrameTimes());
}

void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    // A node left in a mesh's user list would let a later mesh deletion call into a destroyed
    // renderer.
    for (ParticleMeshSlot& slot : m_MeshSlots)
        slot.userNode.RemoveFromList();
    ReleaseInstancedMeshes();
    ReleaseParticleInstanceData(m_Draw);
    // The device may still read the instance buffer for queued draws.
    ReleaseParticleInstanceBuffer(m_InstanceBuffer, GetGfxDeviceInstancePointer());
    // The base cleanup comes last, so this class's resources are gone before the base part is
    // taken down.
    Renderer::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::SetMaterialID(int32_t id, int32_t index)
{
    Renderer::SetMaterialID(id, index);
    // Material 0's shader decides whether instancing can be used.
    if (index == 0)
        m_Settings.vertexLayoutKey = 0;
}

void ParticleSystemRenderer::SetRenderMode(uint16_t mode)
{
    // The comparison has to come before the assignment. Setting the same mode again keeps the
    // built layout, while a new mode makes the next refresh rebuild it.
    if (mode != m_Settings.m_RenderMode)
        m_Settings.vertexLayoutKey = 0;
    m_Settings.m_RenderMode = mode;
}

void ParticleSystemRenderer::SetEnableGPUInstancing(bool on)
{
    // The bool is turned into 0 or 1 first so that it compares equal to the stored byte; an
    // unchanged setting costs no rebuild.
    if (uint8_t(on ? 1 : 0) != m_Settings.m_EnableGPUInstancing)
        m_Settings.vertexLayoutKey = 0;
    m_Settings.m_EnableGPUInstancing = on ? 1 : 0;
}

void ParticleSystemRenderer::SetMaskInteraction(int32_t value)
{
    m_MaskInteraction = value;
    UpdateMaskInteractionProperty();
}

// Counts references that still resolve to an object, not cached slots. With three references, one
// of them to a mesh of two sub meshes, this gives 3 while UpdateCachedMeshes fills only two slots.
int32_t ParticleSystemRenderer::GetMeshCount() const
{
    int32_t count = 0;
    for (int32_t reference : m_MeshReferences)
        if (reference != 0 && InstanceIdToObject(reference) != nullptr)
            ++count;
    return count;
}

void ParticleSystemRenderer::ClearMeshSlot(int slot)
{
    m_MeshSlots[slot].cached = nullptr;
    m_MeshSlots[slot].userNode.RemoveFromList();
    // An empty list is how CheckParticleMeshes knows that a mesh is not a strip, so an old list
    // must not stay behind when the slot gets another mesh.
    m_MeshSlots[slot].stripTriangles.clear();
}

void ParticleSystemRenderer::UpdateCachedMeshes()
{
    // Every node leaves its list first: after repacking, node n must be in the list of cached
    // mesh n and no node may stay in the list of a mesh this renderer no longer holds.
    for (int i = 0; i < kMeshSlots; ++i)
        ClearMeshSlot(i);
    m_MeshBounds = particle_renderer_detail::EmptyBounds();
    m_HasMeshBounds = false;
    Vector3f lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
    // Counts the usable meshes and is the next slot to fill. With references A, none, B the slots
    // become A, B, which lets readers stop at the first empty slot.
    int n = 0;
    for (int i = 0; i < kMeshSlots; ++i)
    {
        // A deleted object and an object of another type both end as null here and are skipped
        // without a message.
        Mesh* mesh = m_MeshReferences[i] != 0 ? dynamic_cast<Mesh*>(InstanceIdToObject(m_MeshReferences[i])) : nullptr;
        if (mesh == nullptr)
            continue;
        const SharedMeshData& data = mesh->GetSharedMeshData();
        if (data.vertexData.GetVertexCount() == 0)
        {
            WarningStringObject(FormatString("No mesh data available for mesh %s on particle system %s. Make sure Read/Write Enabled is set in the importer to work "
                                             "on the particle system renderer",
                                    mesh->GetName(), GetName())
                                    .c_str(),
                GetInstanceID());
            // Dropping the reference keeps the warning from coming back on the next update. The
            // sub mesh error below leaves its reference in place, so that one repeats.
            m_MeshReferences[i] = 0;
            continue;
        }
        if (mesh->GetSubMeshCount() != 1)
        {
            ErrorStringObject("Particle system meshes will only work with exactly one (1) sub mesh", GetInstanceID());
            continue;
        }
        ParticleMeshSlot& slot = m_MeshSlots[n];
        slot.cached = mesh;
        const SubMesh& subMesh = data.m_SubMeshes[0];
        // The particle index code works on triangle lists, so a strip is expanded once here and
        // kept with the slot: a strip of 4 indices describes 2 triangles and becomes a list of 6.
        // If the indices cannot be fetched the list stays empty.
        if (subMesh.topology == kMeshTopologyTriangleStrip)
        {
            dynamic_array<uint32_t> strip(kMemTempAlloc);
            if (mesh->GetIndices(strip, 0, false))
                AppendStripAsTriangles32(strip.data(), uint32_t(strip.size()), slot.stripTriangles);
        }
        // From here on the mesh's deletion message reaches this renderer. ClearMeshSlot took the
        // node out of its former list at the start.
        mesh->AddObjectUser(slot.userNode);
        const AABB& bounds = mesh->GetLocalAABB();
        // The box covers all accepted meshes together. Rejected ones have already left the loop
        // and do not widen it.
        lo = Min(lo, bounds.GetMin());
        hi = Max(hi, bounds.GetMax());
        m_HasMeshBounds = true;
        ++n;
    }
    // Turns the corners back into centre and extent: from -1 to 3 on an axis gives centre 1 and
    // extent 2. Without a mesh the corners are still infinite and the sums would be NaN, hence the
    // condition.
    if (m_HasMeshBounds)
        m_MeshBounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    // The layout depends on the channels of the first cached mesh, which may now be a different
    // one.
    m_Settings.vertexLayoutKey = 0;
}

void ParticleSystemRenderer::OnMeshDeleted(Mesh* mesh)
{
    // A null mesh clears all slots. Otherwise each slot holding the mesh is cleared, since several
    // references may name the same one.
    for (ParticleMeshSlot& slot : m_MeshSlots)
        if (mesh == nullptr || slot.cached == mesh)
        {
            slot.cached = nullptr;
            slot.userNode.RemoveFromList();
        }
    m_Settings.vertexLayoutKey = 0;
}

void ParticleSystemRenderer::UpdateMaskInteractionProperty()
{
    ShaderPropertySheet* sheet = GetOrCreatePropertyBlock();
    if (sheet == nullptr)
        return;
    // The name is set up once, on the first call, and shared by all particle renderers.
    static const FastPropertyName kMaskInteractionEnabled = [] {
        FastPropertyName name;
        InitFastPropertyName(name, "_MaskInteractionEnabled");
        return name;
    }();
    // The shader learns only whether masking is on. Which kind of masking applies travels in the
    // node record filled by SetParticleNodeData.
    sheet->SetFloat(kMaskInteractionEnabled, m_MaskInteraction != kParticleMaskNone ? 1.0f : 0.0f);
    // The hash has to follow the change, or the sheet would still be identified by its old
    // content.
    sheet->ComputeHash();
}

void ParticleSystemRenderer::RefreshParticleVertexLayout(bool force)
{
    // A key other than 0 means the layout is current, so repeated calls cost one comparison; force
    // rebuilds it all the same.
    if (m_Settings.vertexLayoutKey != 0 && !force)
        return;
    ParticleVertexLayoutInput in;
    in.userStreams = m_Settings.m_VertexStreams;
    in.customStreams = m_Settings.m_UseCustomVertexStreams != 0;
    in.renderMode = m_Settings.m_RenderMode;
    // The first slot's mesh decides the channels for the whole renderer, even when particles
    // choose among several meshes.
    if (const Mesh* mesh = m_MeshSlots[0].cached)
    {
        const VertexData& vertices = mesh->GetSharedMeshData().vertexData;
        in.hasMesh = true;
        // The count is the highest set present plus one, so a mesh with sets 0 and 2 gives 3 and
        // set 1 counts although it is absent.
        for (uint32_t s = 0; s < 4; ++s)
            if (vertices.HasChannel(kShaderChannelTexCoord0 + int(s)))
                in.meshUVSets = s + 1;
        in.meshNormals = vertices.HasChannel(kShaderChannelNormal);
        in.meshTangents = vertices.HasChannel(kShaderChannelTangent);
    }
    // Instancing changes the layout, which is why SetEnableGPUInstancing and a change of material
    // 0 both clear the key.
    in.instancing = UsesGPUInstancing();
    ParticleVertexLayout layout;
    BuildParticleVertexLayout(in, layout);
    std::memcpy(m_Settings.streams, layout.activeStreams, sizeof(m_Settings.streams));
    m_Settings.vertexStride = layout.stride;
    // Stays 0 for the built-in streams. The local stride below only satisfies the call; the stride
    // kept is the one from the built layout.
    m_Settings.rowSize = 0;
    if (in.customStreams)
    {
        uint32_t stride = 0;
        ComputeParticleStreamLayout(m_Settings.streams, stride, m_Settings.rowSize);
    }
    m_Channels = layout.channels;
    m_UVStreamCount = layout.uvStreamCount;
    m_ExtraBytes = layout.extraBytes;
    // Stored last, once the fields it vouches for are in place.
    m_Settings.vertexLayoutKey = layout.key;
}

ParticleMeshGeometryWriter ParticleSystemRenderer::GetParticleMeshWriter() { return &MeshParticleGeometryPass; }

bool ParticleSystemRenderer::UsesGPUInstancing()
{
    // The player's particle shader has no procedural instancing pass: on GLES 3.0 mesh particles
    // take the CPU path.
    if (m_Settings.m_EnableGPUInstancing == 0 || !GetGraphicsCaps().hasInstancing || GetMaterialCount() == 0)
        return false;
    // An id of 0 means no material and skips the lookup. An id whose object is gone or is not a
    // material also ends in false.
    const int32_t id = GetMaterialID(0);
    const Material* material = id != 0 ? dynamic_cast<const Material*>(InstanceIdToObject(id)) : nullptr;
    return material != nullptr && ShaderSupportsProceduralInstancing(material->GetShader());
}

// Reads the streams written by RefreshParticleVertexLayout, so the layout has to be current before
// the stride is asked for.
uint32_t ParticleSystemRenderer::GetInstanceStride()
{
    uint32_t extra = 0;
    return ComputeParticleInstanceStride(m_Settings.streams, extra);
}

bool ParticleSystemRenderer::PrepareInstancedMeshParticles(ParticleMeshData& meshData, ParticleSystem& system, const ParticleRenderData& data, int meshCount,
    const uint32_t* particleMesh)
{
    // Lets go of the meshes held for the preceding draw before the same array is initialised
    // again.
    ReleaseInstancedMeshes();
    for (int k = 0; k < meshCount; ++k)
        m_InstancedMeshes[k].Init(*m_MeshSlots[k].cached, nullptr);
    const uint32_t n = uint32_t(system.particles->GetParticleCount());
    meshData.instanced = 1;
    meshData.meshCount = meshCount;
    // Points into this renderer's own array, so the draws are valid until ReleaseInstancedMeshes
    // runs, at the latest with the next preparation.
    meshData.meshDraws = m_InstancedMeshes;
    // The same choice the instance pass makes for each particle.
    CountParticlesPerMesh(particleMesh, n, meshCount, meshData.instanceCounts);
    uint32_t extra = 0;
    const uint32_t stride = ComputeParticleInstanceStride(m_Settings.streams, extra);
    // The buffer belongs to the renderer and is released in its cleanup; the mesh data merely
    // borrows it.
    meshData.instanceBuffer = EnsureParticleInstanceBuffer(m_InstanceBuffer, n, stride, GetGfxDeviceInstancePointer());
    meshData.instanceStride = stride;
    const VertexData& vertices = m_MeshSlots[0].cached->GetSharedMeshData().vertexData;
    // The first mesh answers for all of them, for colours here and for texture coordinates below.
    meshData.useMeshColors = vertices.HasChannel(kShaderChannelColor) ? 1 : 0;
    // One texture coordinate set out of the four is enough.
    bool meshUVs = false;
    for (int s = 0; s < 4; ++s)
        meshUVs = meshUVs || vertices.HasChannel(kShaderChannelTexCoord0 + s);
    meshData.uvShift = ParticleUVShiftData(system.modules->uv.enabled, data.flags, meshUVs);
    return true;
}

bool ParticleSystemRenderer::CheckParticleMeshes(ParticleMeshData& meshData, ParticleSystem& system, ParticleRenderData& data, const ParticleRenderSettings&)
{
    // Starts from an empty record, so nothing from an earlier call is left when one of the paths
    // below returns early.
    meshData = ParticleMeshData();
    ParticleMeshSource sources[kMeshSlots];
    int count = 0;
    // UpdateCachedMeshes packs the slots from 0, so the first empty one ends the list.
    for (; count < kMeshSlots && m_MeshSlots[count].cached != nullptr; ++count)
    {
        const ParticleMeshSlot& slot = m_MeshSlots[count];
        // Hides the render data parameter of the same name for the length of this loop.
        const SharedMeshData& data = slot.cached->GetSharedMeshData();
        sources[count].vertexCount = data.vertexData.GetVertexCount();
        // An expanded strip is stored as 32-bit indices whatever format its mesh uses, so format
        // and count both have to come from the list.
        sources[count].index32 = !slot.stripTriangles.empty() || data.indexFormat == kMeshIndexFormat32;
        sources[count].indexCount = !slot.stripTriangles.empty() ? uint32_t(slot.stripTriangles.size()) : data.GetIndexCount();
    }
    // Leaves before any mesh data is acquired, so this early return holds no references.
    if (count == 0 || system.particles == nullptr)
        return false;
    ParticleBuffer& particles = *system.particles;
    const uint32_t n = uint32_t(particles.GetParticleCount());
    // Mesh particles turn about their rotation axes.
    ParticleBufferEnsureRotationAxis(particles);
    // The job holds each mesh's geometry until it ends; the strip's list form stays with the slot.
    for (int k = 0; k < count; ++k)
    {
        const ParticleMeshSlot& slot = m_MeshSlots[k];
        ParticleMeshEntry& entry = meshData.entries[k];
        meshData.references[k] = slot.cached->AcquireSharedMeshData();
        entry.indexFormat = sources[k].index32 ? 1 : 0;
        entry.indexCount = sources[k].indexCount;
        // The pointer leads into the slot or into the acquired mesh data. The slot's list must
        // therefore not be cleared or rebuilt while a job still reads it.
        entry.indices = !slot.stripTriangles.empty() ? static_cast<const void*>(slot.stripTriangles.data())
                                                     : static_cast<const void*>(meshData.references[k]->m_IndexBuffer.data());
    }
    meshData.meshCount = count;
    // Without mesh bounds the box is a point at the origin, which keeps the infinities of the
    // empty box out of the job.
    meshData.boundsMin = m_HasMeshBounds ? m_MeshBounds.GetMin() : Vector3f(0.0f, 0.0f, 0.0f);
    meshData.boundsMax = m_HasMeshBounds ? m_MeshBounds.GetMax() : Vector3f(0.0f, 0.0f, 0.0f);
    dynamic_array<uint32_t> choices(kMemTempAlloc);
    if (count > 1)
    {
        // The entries start without a value, so PickParticleMeshes has to write all n of them
        // before they are read.
        choices.resize_uninitialized(n);
        PickParticleMeshes(count, particles, choices.data());
    }
    // Null stands for a single mesh, where there is nothing to choose. The array is temporary and
    // ends with this call, so it must not be kept in the mesh data.
    const uint32_t* particleMesh = count > 1 ? choices.data() : nullptr;
    // Instancing draws the meshes' own buffers and needs no combined vertex and index counts, so
    // it branches off before they are worked out.
    if (UsesGPUInstancing())
        return PrepareInstancedMeshParticles(meshData, system, data, count, particleMesh);
    const bool supports32 = GetGraphicsCaps().has32BitIndexBuffer;
    const ParticleMeshCounts counts = PrepareMeshParticleCounts(sources, count, particleMesh, n, supports32, GetInstanceID());
    // The totals are compared as 64-bit values, since they grow with particles times vertices.
    // 70,000 particles of 70,000 vertices make 4,900,000,000, which a plain cast would wrap to
    // 605,032,704; the limit gives 4,294,967,295 instead.
    meshData.vertexCount = uint32_t(std::min<uint64_t>(counts.keptVertices, UINT32_MAX));
    meshData.indexCount = uint32_t(std::min<uint64_t>(counts.keptIndices, UINT32_MAX));
    meshData.indexFormat = counts.useIndex32 ? 1 : 0;
    return counts.drawable;
}

void ParticleSystemRenderer::FillParticleRenderData(ParticleSystem& system, const ParticleRenderContext& context, const ParticleBuffer&,
    ParticleRenderData& data, ParticleRenderSettings& settings, bool shadowCaster)
{
    data = ParticleRenderData();
    // Legacy mirror values of the sheet module move into the renderer's flip.
    UVModule& uv = system.modules->uv;
    if (uv.flipU != 0.0f || uv.flipV != 0.0f)
    {
        // Both copies are written: m_Settings keeps the flip for later frames, and the caller's
        // settings apply it to this one. Zeroing the module's values afterwards makes the move
        // happen once, so a flip set later on the renderer is not overwritten.
        m_Settings.m_Flip.x = settings.m_Flip.x = uv.flipU;
        m_Settings.m_Flip.y = settings.m_Flip.y = uv.flipV;
        uv.flipU = uv.flipV = 0.0f;
    }
    const ParticleSystemReadOnlyState& readOnly = *system.readOnlyState;
    const ParticleSystemState& state = *system.state;
    Matrix4x4f simulationToWorld;
    simulationToWorld.SetIdentity();
    // In mode 1 the particles are already simulated in world space and the matrix stays identity.
    // The other modes need the system's matrix.
    if (readOnly.moveWithTransform != 1)
        simulationToWorld = state.localToWorld;
    data.worldToCamera = context.worldToCamera;
    data.cameraToWorld = context.cameraToWorld;
    data.cameraRotation = context.cameraRotation;
    data.systemMatrix = simulationToWorld;
    if (auto* transform = dynamic_cast<Transform*>(system.GetGameObject().GetTransformComponent()))
        data.systemRotation = transform->GetRotation();
    // Applied to a point, the product goes from simulation space to world and then to the camera;
    // the reverse order would be a different transform.
    Matrix4x4f toView = context.worldToCamera;
    toView.MultiplyInPlace(simulationToWorld);
    // The third row alone gives the view-space z of a simulation-space point as a dot product with
    // (x, y, z, 1). With the row (0, 0, 1, -3) the point (0, 0, 8) has depth 5.
    data.depthPlane = Vector4f(toView.Get(2, 0), toView.Get(2, 1), toView.Get(2, 2), toView.Get(2, 3));
    data.cameraVelocity = context.cameraVelocity;
    data.renderScale = state.emitterScale;
    data.emitterScale = state.particleScale;
    data.nearClip = context.nearClip;
    if (settings.m_ApplyActiveColorSpace != 0 && GetActiveColorSpace() == kLinearColorSpace)
        data.flags |= kParticleFlagLinearColor;
    if (shadowCaster)
        data.flags |= kParticleFlagShadowCaster;
    // Screen-size limits: world sizes at a view depth t are t x slope + offset.
    const float scale = std::max(state.emitterScale.x, 1e-5f);
    // The floor of 1e-5 above keeps this division away from zero; a negative x scale is raised to
    // it as well. Only the x scale counts.
    float lo = settings.m_MinParticleSize / scale, hi = settings.m_MaxParticleSize / scale;
    data.minSlope = data.maxSlope = data.minOffset = data.maxOffset = 0.0f;
    if (context.orthographic)
    {
        // An orthographic view is equally wide at every depth, so the limits are pure offsets.
        // With a view width of 20, a maximum of 0.5 and a scale of 2 the limit is 0.5 / 2 x 20 =
        // 5.
        lo *= context.viewWidth;
        hi *= context.viewWidth;
        data.minOffset = std::isfinite(lo) ? lo : 0.0f;
        // An infinite maximum is passed on as -1, a value that a finite limit cannot reach because
        // the size and the width are not negative. An infinite minimum becomes 0.
        data.maxOffset = std::isfinite(hi) ? hi : -1.0f;
    }
    else
    {
        // viewWidth is measured at the far plane, so dividing by the far distance gives the width
        // per unit of depth. The minus sign makes sizes positive for the negative depths in front
        // of the camera: width 200 at distance 100 gives -2, a maximum of 0.5 at scale 1 gives
        // slope -1, and at depth -10 the limit is 10, half of the 20 visible there.
        const float perDepth = context.farClip != 0.0f ? -context.viewWidth / context.farClip : 0.0f;
        lo *= perDepth;
        hi *= perDepth;
        data.minSlope = std::isfinite(lo) ? lo : 0.0f;
        if (std::isfinite(hi))
            data.maxSlope = hi;
        else
            data.maxOffset = -1.0f;
    }
    // The module's sprites are brought up to date before its sheet layout is read just below.
    UVModuleUpdateSprites(system.modules->uv, *this);
    uint32_t tilesX = 1, tilesY = 1, channelMask = 0;
    bool sheet = false;
    UVModuleSheetLayout(system.modules->uv, tilesX, tilesY, data.sheetFrameCount, sheet, channelMask);
    // Tile counts and channel mask share one word with the flag bits, so each value has to fit its
    // own field or it would spill into the next. The starting counts of 1 x 1 describe a texture
    // without tiles.
    data.flags |= (tilesX << kParticleFlagTilesXShift) | (tilesY << kParticleFlagTilesYShift) | (channelMask << kParticleFlagUVMaskShift);
    if (sheet)
        data.flags |= kParticleFlagSheet;
    // Looks at the settings after the legacy flip was moved in above, so that flip sets the flag
    // in the same frame.
    if (settings.m_Flip.x != 0.0f || settings.m_Flip.y != 0.0f || settings.m_Flip.z != 0.0f)
        data.flags |= kParticleFlagFlip;
    if (readOnly.scalingMode == 0)
        data.flags |= kParticleFlagScaledLocal;
}

void ParticleSystemRenderer::UpdateRendererBounds(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame)
{
    using namespace particle_renderer_detail;
    GameObject* gameObject = GetGameObjectPtr();
    ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
    // The fallback is a box without size at the transform's position. It stays when there is no
    // usable system or no particle to enclose.
    AABB world(worldMatrix.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    AABB local(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (system != nullptr && system->state != nullptr && system->readOnlyState != nullptr)
    {
        // The particle job has to be finished before its state is read here.
        SyncParticleJobs(*system, false);
        // A culled system takes no snapshot of its own, yet its particles move with the emitter:
        // without this its box would stay where it was culled and never be seen again.
        if (system->state->isCulled)
            RefreshTransformSnapshot(*system);
        const ParticleSystemState& state = *system->state;
        const Vector3f lo = state.boundsMin, hi = state.boundsMax;
        // Bounds with a minimum above the maximum hold no particles and leave the fallback in
        // place. A NaN fails these comparisons and does the same.
        if (lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)
        {
            const Vector3f c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
            // The stored bounds are in simulation space. In mode 1 that is the world, so the local
            // box is the derived one; in the other modes the roles are swapped.
            if (system->readOnlyState->moveWithTransform == 1)
            {
                world = AABB(c, e);
                local = TransformParticleBox(c, e, state.worldToLocal);
            }
            else
            {
                Matrix4x4f m = state.localToWorld;
                if (m_Settings.m_RenderAlignment == kAlignView)
                {
                    // View-facing quads keep their size on every axis: widen the box by the largest scale.
                    const Vector3f s = state.emitterScale;
                    const float largest = std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
                    for (int axis = 0; axis < 3; ++axis)
                    {
                        const float sk = std::fabs(s[axis]);
                        // With scales (1, 2, 4) the factors are 4, 2 and 1, so each axis ends up
                        // with a scale of 4. An axis of almost no scale keeps factor 1, as
                        // dividing by it would blow up the box.
                        const float factor = sk > 1e-9f ? largest / sk : 1.0f;
                        // An axis is one column of the matrix; scaling its three rows lengthens
                        // the axis without turning it, and the translation is left alone.
                        for (int r = 0; r < 3; ++r)
                            m.Get(r, axis) *= factor;
                    }
                }
                world = TransformParticleBox(c, e, m);
                local = AABB(c, e);
            }
        }
    }
    ApplyWorldMatrix(worldMatrix, transformType, frame, true);
    TransformInfo& info = m_RendererData.transformInfo;
    // Written after ApplyWorldMatrix, so nothing that call does to the transform info can replace
    // these two boxes.
    info.worldAABB = world;
    info.localAABB = local;
    // The culling scene holds its own copy of the world box, which would go stale without this.
    // The handle is used only while the renderer is registered.
    if (IsRegistered())
        if (CullingScene* scene = GetCullingScene())
            scene->GetNodeBounds(GetCullingSceneHandle()) = world;
}

void ParticleSystemRenderer::SetupNodeLightProbes(RenderNode& node, const LightProbeContext* lightProbes)
{
    SetupRenderNodeLightProbes(m_ProbeAnchor, m_CachedTetrahedronIndex, -1, lightProbes, node);
}

uint32_t ParticleSystemRenderer::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    // The particle record below is placed through this buffer, so without one no node is built at
    // all.
    if (context.buffer == nullptr)
        return kNoRenderNode;
    const uint32_t index = Renderer::BuildRenderNode(nodes, context);
    if (index == kNoRenderNode)
        return index;
    if (!SetParticleNodeData(nodes[index], *context.buffer))
        nodes[index].customData = nullptr;
    return index;
}

bool ParticleSystemRenderer::SetParticleNodeData(RenderNode& node, PagedLinearBuffer& buffer) const
{
    // Channels, render mode and mask setting are copied as they are now; a change made after this
    // call shows up in the next node built.
    ParticleNodeRecord record;
    record.draw = m_Draw;
    record.channels = m_Channels;
    record.renderMode = m_Settings.m_RenderMode;
    record.maskInteraction = m_MaskInteraction;
    return SetParticleRenderNode(node, buffer, record, m_Settings.m_SortingFudge, GetBatchingKey(), m_Settings.m_EnableGPUInstancing != 0);
}

void PrepareParticleRendererGeometry(const VisibleRendererItem* items, int count, const CameraRenderInfo& info)
{
    if (items == nullptr || count <= 0)
        return;
    dynamic_array<ParticleGeometryRenderer*> renderers(kMemTempAlloc);
    renderers.reserve(size_t(count));
    // The type test has to precede the cast in the line below, which does no check of its own.
    // Skipped items are left out here and cost no geometry work.
    for (int i = 0; i < count; ++i)
        if (items[i].renderer != nullptr && items[i].renderer->GetRendererType() == kRendererParticleSystem && (items[i].flags & kVisibleItemSkip) == 0)
            renderers.push_back(static_cast<ParticleSystemRenderer*>(items[i].renderer));
    if (renderers.empty())
        return;
    ParticleRenderContext context;
    context.worldToCamera = info.worldToCamera;
    // A camera matrix without an inverse falls back to identity, so the context never carries a
    // half-computed result.
    if (!info.worldToCamera.InvertFull(context.cameraToWorld))
        context.cameraToWorld.SetIdentity();
    context.cameraRotation = info.rotation;
    context.cameraVelocity = info.velocity;
    context.nearClip = info.nearClip;
    context.farClip = info.farClip;
    // The width at the far plane is what FillParticleRenderData divides by the far distance. For
    // an orthographic camera it is the width at every depth.
    context.viewWidth = info.farPlaneWidth;
    context.orthographic = info.orthographic;
    // All renderers share one context and are passed on together. The list is temporary memory
    // that ends with this function.
    PrepareParticleGeometryJobs(renderers.data(), int(renderers.size()), context);
}

void RefreshParticleRendererBounds()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr)
        return;
    // Taken once per pass, so all boxes refreshed in this loop carry the same frame number.
    const int32_t frame = particle_renderer_detail::CurrentRendererFrame();
    // A system culled while its job completes leaves the list, yet still takes this update's box.
    dynamic_array<ParticleSystem*> listed(kMemTempAlloc);
    listed.assign(manager->activeSystems.begin(), manager->activeSystems.end());
    for (ParticleSystem* system : listed)
    {
        GameObject* gameObject = system != nullptr ? system->GetGameObjectPtr() : nullptr;
        auto* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
        auto* transform = gameObject != nullptr ? dynamic_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
        // An unregistered renderer has no box in a culling scene to refresh, and without a
        // transform there is no matrix to place one with.
        if (renderer == nullptr || transform == nullptr || !renderer->IsRegistered())
            continue;
        const TransformAccess access = transform->GetTransformAccess();
        if (access.hierarchy == nullptr)
            continue;
        // The same method the bounds job calls for moved transforms. This pass is needed as well
        // because particles move while their transform stands still.
        renderer->UpdateRendererBounds(GetLocalToWorldMatrix(*access.hierarchy, access.index), GetWorldTransformType(*access.hierarchy, access.index), frame);
    }
}

void ParticleSystemRenderer::InitializeClass()
{
    using namespace particle_renderer_detail;
    GetMessageHandlers().RegisterMessageHandler(GetClassTypeStatic(), kOnDidModifyMeshDelete, &OnParticleRendererMeshDeleted, Mesh::GetClassTypeStatic());
    RegisterParticleNodePreparation();
    // Enters the bounds job for changes of position, rotation or scale, so a moved emitter gets
    // its box through RunParticleBoundsJob.
    RegisterRendererUpdateType(kRendererParticleSystem, GetTRSInterestMask(), ParticleBoundsCallbacks());
    auto& pass = GetGlobalCallbacks().rendererTypeCallbacks[kRendererParticleSystem];
    // The check keeps the pass from being registered twice when initialisation runs again, which
    // would prepare the geometry twice for each camera.
    if (!pass.Contains(&PrepareParticleRendererGeometry))
        pass.Register(&PrepareParticleRendererGeometry);
    RegisterParticleMaskStencilCallbacks();
}

void ParticleSystemRenderer::CleanupClass()
{
    GetGlobalCallbacks().rendererTypeCallbacks[kRendererParticleSystem].Unregister(&PrepareParticleRendererGeometry);
    // The callbacks go first, so none of them can run after the stencil states have been
    // forgotten.
    UnregisterParticleMaskStencilCallbacks();
    ForgetParticleMaskStencilStates();
}
