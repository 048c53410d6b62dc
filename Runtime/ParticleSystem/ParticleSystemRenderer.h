#pragma once
// The renderer of a particle system: its stored settings, the four meshes of mesh particles, the
// bounds of the particles, and the hand-over of the particles to the geometry stage and the
// render-node queue every camera pass.
#include <cstdint>

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"

class Mesh;
class ComputeBuffer;
struct CameraRenderInfo;
class LightProbeContext;
struct VisibleRendererItem;

enum ParticleSystemSortMode : uint16_t
{
    kSortNone = 0,
    kSortByDistance = 1,
    kSortOldestInFront = 2,
    kSortYoungestInFront = 3,
};

enum ParticleMaskInteraction : int32_t
{
    kParticleMaskNone = 0,
    kParticleMaskVisibleInside = 1,
    kParticleMaskVisibleOutside = 2,
};

// One of the four mesh references with what the renderer keeps for it.
struct ParticleMeshSlot
{
    Mesh* cached = nullptr;
    ListNode<Object> userNode;
    // The triangle-list form of a mesh drawn as a strip; empty otherwise.
    dynamic_array<uint32_t> stripTriangles;
};

class ParticleSystemRenderer final : public Renderer, public ParticleGeometryRenderer
{
    ORVAN_DECLARE_OBJECT_CLASS(ParticleSystemRenderer)
public:
    static constexpr int kMeshSlots = ParticleMeshData::kMaxMeshes;

    ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    void Reset() override;
    void ResetWithContext() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;
    // The system on the game object leaves the frame update while it cannot be seen (by its
    // culling mode) and comes back, or is caught up, when it can.
    void BecameVisible() override;
    void BecameInvisible() override;
    void SetMaterialID(int32_t id, int32_t index) override;

    // Settings block (fields 1-17, the stream list and the layout derived from it).
    ParticleRenderSettings& Settings() { return m_Settings; }
    const ParticleRenderSettings& Settings() const { return m_Settings; }
    void SetRenderMode(uint16_t mode);
    void SetEnableGPUInstancing(bool on);
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int32_t value);
    int32_t GetMeshReference(int slot) const { return m_MeshReferences[slot]; }
    void SetMeshReference(int slot, int32_t instanceID) { m_MeshReferences[slot] = instanceID; }
    const ParticleMeshSlot& GetMeshSlot(int slot) const { return m_MeshSlots[slot]; }
    const AABB& GetMeshBounds() const { return m_MeshBounds; }
    bool HasMeshBounds() const { return m_HasMeshBounds; }

    // The references that resolve to an existing object, gaps counted.
    int32_t GetMeshCount() const;
    // Repacks the usable meshes to the front of the cached slots and relinks the user nodes.
    void UpdateCachedMeshes();
    void OnMeshDeleted(Mesh* mesh);
    void UpdateMaskInteractionProperty();
    // World and local bounds from the particle system on the game object.
    void UpdateRendererBounds(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame);

    // ParticleGeometryRenderer.
    GameObject* GetParticleGameObject() override { return GetGameObjectPtr(); }
    int32_t GetParticleRendererInstanceID() override { return GetInstanceID(); }
    ParticleDrawRecord& GetParticleDrawRecord() override { return m_Draw; }
    ParticleRenderSettings& GetParticleRenderSettings() override { return m_Settings; }
    void RefreshParticleVertexLayout(bool force) override;
    bool HasUsableParticleMesh() override { return m_MeshSlots[0].cached != nullptr; }
    bool UsesGPUInstancing() override;
    uint32_t GetInstanceStride() override;
    bool CheckParticleMeshes(ParticleMeshData& meshData, ParticleSystem& system, ParticleRenderData& data, const ParticleRenderSettings& settings) override;
    void FillParticleRenderData(ParticleSystem& system, const ParticleRenderContext& context, const ParticleBuffer& buffer, ParticleRenderData& data,
        ParticleRenderSettings& settings, bool shadowCaster) override;
    ParticleMeshGeometryWriter GetParticleMeshWriter() override;

    // The layout's channels, for the draw's vertex declaration.
    const VertexChannelsInfo& GetVertexChannels() const { return m_Channels; }
    uint32_t GetVertexLayoutKey() const { return m_Settings.vertexLayoutKey; }
    // The key of the render nodes: the layout key with the trail flag.
    uint32_t GetBatchingKey() const { return m_Settings.vertexLayoutKey ^ m_Settings.trailLightingMask; }
    const ParticleDrawRecord& GetDrawRecord() const { return m_Draw; }

    // The node fill shared with the per-type preparation passes.
    void FillNodeSheets(RenderNode& node, PagedLinearBuffer& buffer) const { SetNodePerMaterialSheets(node, buffer); }
    void SetupNodeLightProbes(RenderNode& node, const LightProbeContext* lightProbes);
    // The per-node block, callbacks, sorting bias, key and flags; false without room.
    bool SetParticleNodeData(RenderNode& node, PagedLinearBuffer& buffer) const;

    static void InitializeClass();
    static void CleanupClass();

    // The instanced branch of the mesh check: draw records of the meshes, instances per mesh, the
    // instance buffer (kept while it fits) and the UV shift values.
    bool PrepareInstancedMeshParticles(ParticleMeshData& meshData, ParticleSystem& system, const ParticleRenderData& data, int meshCount,
        const uint32_t* particleMesh = nullptr);
    const ComputeBuffer* GetInstanceBuffer() const { return m_InstanceBuffer; }

private:
    friend struct ParticleSystemRendererTransferAccess;
    void ClearMeshSlot(int slot);
    void ReleaseInstancedMeshes();

    ParticleRenderSettings m_Settings;
    int32_t m_MaskInteraction = kParticleMaskNone;
    int32_t m_MeshReferences[kMeshSlots] = {};
    ParticleMeshSlot m_MeshSlots[kMeshSlots];
    AABB m_MeshBounds;
    bool m_HasMeshBounds = false;
    uint32_t m_UVStreamCount = 0;
    uint32_t m_ExtraBytes = 0;
    VertexChannelsInfo m_Channels{};
    ParticleDrawRecord m_Draw;
    ComputeBuffer* m_InstanceBuffer = nullptr;
    MeshRenderingData m_InstancedMeshes[kMeshSlots];
};

// The per-camera hand-over of the visible particle renderers to the geometry stage.
void PrepareParticleRendererGeometry(const VisibleRendererItem* items, int count, const CameraRenderInfo& info);
// The stream list of data older than layout 3, from its stream mask.
void BuildParticleStreamsFromLegacyMask(int32_t mask, uint8_t* streams);
// After the frame's particle update: every renderer of a playing system takes its particles' bounds.
void RefreshParticleRendererBounds();
