#pragma once
// The component base of every drawable: joins the engine-object side (game object, enable flag,
// stored form) with the drawing side (BaseRenderer). It owns the material list, the optional
// per-material property sheets, the sorting layer and order and the probe anchor.
#include <atomic>
#include <cstdint>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/RendererLocalBounds.h"
#include "Runtime/Objects/Component.h"

class LODGroup;
struct SceneNode;
struct PagedLinearBuffer;
class Material;
class Transform;

// The global scene-move callback: every registered renderer in the moved hierarchy takes the new
// scene's culling mask.
void OnGameObjectMovedToSceneForRenderers(GameObject& gameObject);

class Renderer : public Orvan::Component, public BaseRenderer, public RendererBoundsSource
{
    ORVAN_DECLARE_OBJECT_CLASS(Renderer)
public:
    Renderer(MemLabelId label, ObjectCreationMode mode, RendererType type);
    ~Renderer() override;

    // Object and component operations.
    void CheckConsistency() override;
    // Leaves the LOD group.
    void CleanupBeforeDestroy() override;
    void ResetWithContext() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateReason reason) override;
    void HandledMessageMaskChanged(uint32_t mask) override;
    bool HasEnabledFlag() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool value) override;

    // The stored form after the component's fields: the 21 renderer fields.
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Drawing-side slots. Subclasses call BuildRenderNode first, then add their part.
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;
    int32_t GetLayer() const override;
    int32_t GetMaterialCount() const override { return static_cast<int32_t>(m_Materials.size()); }
    // index below the material count.
    int32_t GetMaterialID(int32_t index) const override { return m_Materials[static_cast<size_t>(index)]; }
    // index below the material count (callers size the list first).
    virtual void SetMaterialID(int32_t id, int32_t index) { m_Materials[static_cast<size_t>(index)] = id; }
    virtual void SetVisibleInScene(uint8_t visible);
    // Whether the renderer has something to draw; one without content leaves the culling scene.
    // Renderers have content unless their owner says otherwise.
    void SetHasContent(bool hasContent);
    bool HasContent() const { return m_HasContent != 0; }
    virtual void UpdateSortingKey();
    // Visibility as culling reports it; only meaningful while registered.
    virtual void BecameVisible();
    virtual void BecameInvisible();
    virtual void AddProbeAnchorReference();
    virtual void ReleaseProbeAnchorReference();

    // Scene membership: registered exactly while enabled, visible in the scene, with content,
    // attached and active in the hierarchy.
    void UpdateSceneMembership();
    // Membership, the sorting key, then the node's shadow and occludee bits. The culling scene
    // calls it for renderers whose registration it deferred.
    void UpdateAfterChange();
    bool IsRegistered() const { return m_SceneHandle != -1; }
    // The texture streaming manager moves renderers between slots when one leaves.
    int32_t GetTextureStreamingSlot() const { return m_TextureStreamingSlot; }
    void SetTextureStreamingSlot(int32_t slot) { m_TextureStreamingSlot = slot; }
    bool IsVisible() const { return (m_RendererData.flags & kRendererVisibleBit) != 0 && IsRegistered(); }
    // While registered: the transform changed for the type's change system.
    void MarkTransformInfoDirty();
    // "OnLayersChanged": the node takes the game object's layer.
    void RefreshNodeLayer();
    // While registered: the node takes the culling mask of the game object's scene.
    void RefreshNodeSceneMask();
    void ClearStaticBatchInfo();
    // The group the renderer draws a level of, null without one. LODGroup::AddRenderer and
    // RemoveRenderer set it; the node follows while registered.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group);
    // While registered: the node takes the group's record index and this renderer's level mask.
    void RefreshNodeLODData();
    // Registered renderers of the game object.
    static int32_t GetRegisteredRendererCount(int32_t gameObjectInstanceID);

    // Resizes the material list (new entries 0), drops the per-material sheets past the count and
    // clamps the static-batch submesh count.
    void SetMaterialCount(int32_t count);
    const dynamic_array<int32_t>& GetMaterials() const { return m_Materials; }
    // The renderer's own copy of the material in the slot (named "<name> (Instance)"), made on
    // first use and stored in the slot, which is added when missing; an empty slot copies the
    // default material. Null when there is nothing to copy.
    Material* GetInstantiatedMaterial(int32_t index, bool allowInEditMode = false);

    // The transform the renderer is drawn with: a statically batched renderer's batch root (the
    // identity transform while the root is not loaded), else its game object's Transform; null
    // for a renderer without a game object. The matrix is the identity then.
    Transform* GetRenderingTransform() const;
    Matrix4x4f GetRenderingMatrix() const;

    // Sorting. An unknown unique ID is refused with an error; the stored m_SortingLayerID keeps the
    // value last read from data.
    void SetSortingLayerID(int32_t uniqueID);
    int32_t GetSortingLayerID() const;
    void SetSortingLayerName(const char* name);
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    int16_t GetSortingLayerValue() const { return m_SortingLayer; }
    int32_t GetStoredSortingLayerID() const { return m_SortingLayerID; }

    // Each brings the transform info up to date first (the type's transform job runs for this
    // renderer when its transform changed).
    TransformInfo GetUpdatedTransformInfo();
    AABB GetWorldAABB();
    AABB GetLocalAABB();
    void UpdateTransformInfo() override;

    // What colliders and joints fit themselves to: the cached transform info (current after
    // UpdateTransformInfo) and the world-to-local matrix of the rendering transform, the
    // identity without one.
    const Matrix4x4f& GetWorldMatrix() const override { return m_RendererData.transformInfo.worldMatrix; }
    const AABB& GetLocalBounds() const override { return m_RendererData.transformInfo.localAABB; }
    Matrix4x4f GetWorldToLocalMatrix() const override;

    void SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount);
    int32_t GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(int32_t transformInstanceID) { m_StaticBatchRoot = transformInstanceID; }
    int32_t GetProbeAnchor() const { return m_ProbeAnchor; }
    int32_t GetPreviousProbeAnchor() const { return m_PreviousProbeAnchor; }
    int32_t GetLightProbeVolumeOverride() const { return m_LightProbeVolumeOverride; }
    // A game object's instance ID, 0 for none.
    void SetLightProbeVolumeOverride(int32_t gameObjectID) { m_LightProbeVolumeOverride = gameObjectID; }
    uint8_t GetVisibleInScene() const { return m_VisibleInScene; }
    int32_t GetCullingSceneHandle() const { return m_SceneHandle; }
    // The culling scene moved the renderer's node (a packed scene fills holes).
    void SetCullingSceneHandle(int32_t handle) { m_SceneHandle = handle; }

    // The renderer's writable custom sheet: a new one when there is none, a private copy when
    // queued frames still share it. Null only when memory runs out (the old sheet stays).
    ShaderPropertySheet* GetOrCreatePropertyBlock();
    void ClearCustomProperties();
    // A sheet of the material at the index (one reference taken; null clears it). index below
    // the material count.
    void SetMaterialPropertySheet(int32_t index, ShaderPropertySheet* sheet);
    int32_t GetCachedTetrahedronIndex() const { return m_CachedTetrahedronIndex.load(std::memory_order_relaxed); }

    void SetShadowCastingMode(uint32_t mode);
    void SetReceiveShadows(bool receive);

    // The transform info from a world matrix: previous matrix on the first update of a frame,
    // the matrix with its last row cleared, the transform type (with its mirrored bit only when
    // asked), the world bounds, and the culling scene's copy of them.
    void ApplyWorldMatrix(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame, bool keepMirroredBit);

protected:
    friend struct RendererTransferAccess;
    // Overridden by renderers that follow more of their transform while in the scene.
    virtual void AddToScene();
    virtual void RemoveFromScene();
    // The node bits that follow the renderer's settings.
    void WriteNodeSettings(SceneNode& node) const;
    // Bits 0-27 of the flag word: the group's record index; the LOD data index: its manager's data
    // set; the LOD mask byte: the levels that list this renderer. All 0 without a group.
    void WriteNodeLODData(SceneNode& node) const;
    // The levels of the renderer's group that list it, 0 without a group.
    uint8_t GetLODMask() const;
    // The renderer's node while it is registered, else null.
    SceneNode* RegisteredNode() const;
    void ReleasePerMaterialSheets(size_t from);
    // The node's sheets: one per material (the shared sheet where a material has none), or the
    // shared sheet alone.
    void SetNodePerMaterialSheets(RenderNode& node, PagedLinearBuffer& buffer) const;

    dynamic_array<int32_t> m_Materials;
    int32_t m_SceneHandle = -1;
    dynamic_array<ShaderPropertySheet*> m_PerMaterialSheets;
    int32_t m_StaticBatchRoot = 0;
    // Written by node builds on worker threads.
    std::atomic<int32_t> m_CachedTetrahedronIndex{-1};
    int32_t m_ProbeAnchor = 0;
    int32_t m_PreviousProbeAnchor = 0;
    int32_t m_LightProbeVolumeOverride = 0;
    LODGroup* m_LODGroup = nullptr;
    int32_t m_TextureStreamingSlot = -1;
    uint8_t m_Enabled = 1;
    uint8_t m_VisibleInScene = 1;
    uint8_t m_HasContent = 1;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;
    int32_t m_LastTransformUpdateFrame = -1;
};
