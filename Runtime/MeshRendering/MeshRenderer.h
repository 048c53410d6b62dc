#pragma once
// The component that draws the mesh its game object's filter (or another mesh owner) assigns,
// optionally with the vertex streams of a second mesh. It follows both meshes through their user
// lists, keeps its local bounds in step with the mesh and its static batch, and emits one render
// node per visible frame.
#include <cstdint>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Objects/ListNode.h"

class Mesh;

class MeshRenderer final : public Renderer
{
    ORVAN_DECLARE_OBJECT_CLASS(MeshRenderer)
public:
    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Counted: the number of mesh renderers in the culling scene.
    void AddProbeAnchorReference() override;
    void ReleaseProbeAnchorReference() override;
    // No mesh: no node. A dirty mesh is uploaded first.
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;

    void SetSharedMesh(int32_t meshInstanceID);
    int32_t GetSharedMeshID() const { return m_SharedMeshID; }
    // The cached mesh's instance ID while the renderer is statically batched, else 0.
    int32_t GetStaticBatchMeshID() const override;
    void UpdateCachedMeshes();
    void UpdateLocalBounds();
    // "OnDidModifyMeshDelete": both meshes are forgotten.
    void ForgetCachedMeshes();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedAdditionalMesh() const { return m_CachedAdditionalMesh; }
    int32_t GetAdditionalVertexStreams() const { return m_AdditionalVertexStreams; }
    void SetAdditionalVertexStreams(int32_t meshInstanceID);

    // The common node part of the bulk preparation: settings, sheets, LOD mask, instance ID, light
    // probes when asked and materials (the threaded form never loads a material).
    void FillPreparedNode(RenderNode& node, PagedLinearBuffer& buffer, float lodFade, uint8_t lodMask, const LightProbeContext* lightProbes,
        bool threaded);

    static int32_t GetSceneMeshRendererCount();
    static void InitializeClass();

private:
    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedAdditionalMesh = nullptr;
    ListNode<Object> m_MeshUserNode;
    ListNode<Object> m_AdditionalUserNode;
    int32_t m_SharedMeshID = 0;
    int32_t m_AdditionalVertexStreams = 0;
};
