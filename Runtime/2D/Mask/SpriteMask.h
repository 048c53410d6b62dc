#pragma once
// A renderer that counts its sprite's shape into the stencil buffer: a back node adds 1 where the
// sprite's pixels pass the alpha cutoff and a front node takes it away again, so renderers sorted
// between the two (by default every renderer of the queue) see the mask, and overlapping masks
// add up. Sprite renderers with a mask interaction draw only inside or only outside it.
#include <cstdint>

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

class GfxDevice;
struct PagedLinearBuffer;
struct RenderNodePreparationContext;
struct TransformAccess;

class SpriteMask final : public Renderer, public SpriteUser
{
    ORVAN_DECLARE_OBJECT_CLASS(SpriteMask)
public:
    static constexpr int32_t kBackRange = 0;
    static constexpr int32_t kFrontRange = 1;

    SpriteMask(MemLabelId label, ObjectCreationMode mode);
    ~SpriteMask() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetWithContext() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The single-renderer entry: the front node only.
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;
    void UpdateSortingKey() override;

    // Two sorting ranges: 0 the back point, 1 the front point.
    int32_t GetSortingRangeCount() const override { return 2; }
    uint32_t GetSortingGroupID(int32_t range) const override;
    void SetSortingGroupID(uint32_t id, int32_t range) override;
    uint32_t GetSortingGroupOrder(int32_t range) const override;
    void SetSortingGroupOrder(uint32_t order, int32_t range) override;
    uint64_t GetSortingData(int32_t range) const override;
    void SetSortingData(uint64_t value, int32_t range) override;

    // Sprite user.
    void OnSpriteDestroyed(Sprite&) override { ClearCachedSprite(); }
    void OnSpriteRenderDataChanged(Sprite&) override { OnSpriteChanged(); }
    void ClearCachedSprite() { m_CachedSprite = nullptr; }
    void OnSpriteChanged();
    void RefreshCachedSprite(bool updateBounds);

    void SetSprite(int32_t spriteInstanceID);
    int32_t GetSprite() const { return m_Sprite; }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    float GetAlphaCutoff() const { return m_MaskAlphaCutoff; }
    void SetAlphaCutoff(float cutoff) { m_MaskAlphaCutoff = cutoff; }
    bool IsCustomRangeActive() const { return m_IsCustomRangeActive != 0; }
    void SetCustomRangeActive(bool active);
    int32_t GetSpriteSortPoint() const { return m_SpriteSortPoint; }
    void SetSpriteSortPoint(int32_t point) { m_SpriteSortPoint = point; }
    int16_t GetRangeSortingLayer(int32_t range) const { return range == kFrontRange ? m_FrontSortingLayer : m_BackSortingLayer; }
    int16_t GetRangeSortingOrder(int32_t range) const { return range == kFrontRange ? m_FrontSortingOrder : m_BackSortingOrder; }
    // Range 1 is the front point, any other the back point.
    void SetRangeSortingLayerID(int32_t range, int32_t uniqueID);
    void SetRangeSortingOrder(int32_t range, int16_t order);
    // The back point never sorts after the front point: it is pulled down to it.
    void ClampSortingRange();

    void UpdatePropertySheet();
    AABB CalculateLocalBounds() const;
    // The mask's part of one node: geometry record, sort point bounds, range sorting data, callbacks.
    // False when no record could be had.
    bool FillRenderNode(RenderNode& node, PagedLinearBuffer& buffer, int32_t range) const;
    using Renderer::UpdateTransformInfo;
    void UpdateTransformInfo(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame);
    void FillNodeSheets(RenderNode& node, PagedLinearBuffer& buffer) const { SetNodePerMaterialSheets(node, buffer); }

    static void InitializeClass();
    static void CleanupClass();

private:
    friend struct SpriteMaskTransferAccess;

    struct SortingRange
    {
        uint32_t sortingKey = 0x80008000u;
        uint32_t sortingGroupWord = 0xFFFFF000u;
    };
    const SortingRange& Range(int32_t range) const { return m_Ranges[range == kFrontRange ? 1 : 0]; }
    SortingRange& Range(int32_t range) { return m_Ranges[range == kFrontRange ? 1 : 0]; }

    Sprite* m_CachedSprite = nullptr;
    int32_t m_Sprite = 0;
    float m_MaskAlphaCutoff = 0.2f;
    uint8_t m_IsCustomRangeActive = 0;
    int32_t m_SpriteSortPoint = 0;
    int16_t m_FrontSortingOrder = 0;
    int16_t m_FrontSortingLayer = 0;
    int16_t m_BackSortingOrder = 0;
    int16_t m_BackSortingLayer = 0;
    SortingRange m_Ranges[2];
};

// The shared mask state: the hidden material on "Sprites/Mask" (the error shader when that is
// missing; 0 before graphics start) and the increment and decrement stencil states (null before
// the device exists). Made once per device.
int32_t GetSpriteMaskMaterialID();
const DeviceStencilState* GetSpriteMaskIncrementState();
const DeviceStencilState* GetSpriteMaskDecrementState();
// The descriptions of the two states: pass operation 3 (increment) or 4 (decrement), always passing.
GfxStencilState MakeSpriteMaskStencilDescription(bool increment);
void CreateSpriteMaskDeviceState(GfxDevice& device);
// Before the device goes: its states go with it.
void ForgetSpriteMaskDeviceState();
void CreateSpriteMaskMaterial();

// The node passes and callbacks of the mask type.
void PrepareSpriteMaskNodesMainThread(RenderNodePreparationContext& context);
void HandBackSpriteMaskNodes(RenderNodePreparationContext& context);
void DrawSpriteMaskNode(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh);
void UpdateSpriteMaskTransforms(const TransformAccess* transforms, uint32_t count, int32_t frame);
