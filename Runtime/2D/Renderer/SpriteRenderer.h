#pragma once
// The component that draws one sprite at its game object's transform: the sprite's own mesh in
// simple mode, or a mesh generated at the renderer's size in sliced and tiled modes. It keeps its
// local bounds current, emits one render node per visible frame and follows its sprite through
// the sprite's user list.
#include <cstdint>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/2D/Renderer/SpriteTilingProperty.h"

class SpriteRenderData;
struct SpriteNodeRecord;

class SpriteRenderer final : public Renderer, public SpriteUser
{
    ORVAN_DECLARE_OBJECT_CLASS(SpriteRenderer)
public:
    SpriteRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SpriteRenderer() override;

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

    // The per-renderer node: the common part, then the sprite record and callbacks (flags 1).
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;

    // Sprite user.
    void OnSpriteDestroyed(Sprite&) override { ClearCachedSprite(); }
    void OnSpriteRenderDataChanged(Sprite&) override { OnSpriteChanged(); }
    void RefreshCachedSprite(bool updateBounds);
    void ClearCachedSprite();
    void OnSpriteChanged();

    // The managed sprite setter: nothing when the ID is the current one.
    void SetSprite(int32_t spriteInstanceID);
    int32_t GetSprite() const { return m_Sprite; }
    Sprite* GetCachedSprite() const { return m_CachedSprite; }
    // The resolved sprite, or null.
    Sprite* ResolveSpriteObject() const;

    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    bool GetFlipX() const { return m_FlipX != 0; }
    bool GetFlipY() const { return m_FlipY != 0; }
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    int32_t GetDrawMode() const { return m_DrawMode; }
    void SetDrawMode(int32_t mode);
    Vector2f GetSize() const { return m_Size; }
    void SetSize(Vector2f size);
    float GetAdaptiveModeThreshold() const { return m_AdaptiveModeThreshold; }
    int32_t GetSpriteTileMode() const { return m_SpriteTileMode; }
    bool GetWasSpriteAssigned() const { return m_WasSpriteAssigned != 0; }
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int32_t interaction);
    int32_t GetSpriteSortPoint() const { return m_SpriteSortPoint; }
    void SetSpriteSortPoint(int32_t point) { m_SpriteSortPoint = point; }

    AABB CalculateLocalBounds(bool useSize) const;
    // The render data to draw: the sprite's own in simple mode, the generated one in sliced and
    // tiled modes once a generation has run. Null without a sprite.
    SpriteRenderData* SelectRenderData();
    // query false: make the selected data's buffers current (false when the sprite cannot be
    // prepared). query true: whether it can be drawn without further work.
    bool PrepareForDraw(bool query);
    void GetTilingProperty(SpriteTilingProperty& property) const;
    void UpdateGeometry(bool keepWorldSize);
    void UpdatePropertySheet();
    // The transform step of the type's job: matrices, world box, and the culling scene's copy.
    using Renderer::UpdateTransformInfo;
    void UpdateTransformInfo(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame);

    // The node fill shared by the preparation passes: sheets, light probes and the record; false
    // when the record cannot be had from the buffer.
    void FillNodeSheets(RenderNode& node, PagedLinearBuffer& buffer) const { SetNodePerMaterialSheets(node, buffer); }
    void SetupNodeLightProbes(RenderNode& node, const LightProbeContext* lightProbes);
    void FillNodeRecord(SpriteNodeRecord& record, SpriteRenderData& data) const;

    const SpriteRenderData& GetSlicedRenderData() const { return *m_SlicedRenderData; }
    const JobGroupHandle& GetSlicedGenerationFence() const { return m_SlicedFence; }

    static void InitializeClass();
    static void CleanupClass();
    // Device clean-up: every generated mesh drops its device buffers and uploads again later.
    static void ReleaseAllGeneratedBuffers();

private:
    void AdjustScaleForDrawMode();
    void SendTilingPropertyChange();
    void ReplaceSlicedRenderData();
    void ReportBoundsChanged();
    friend struct SpriteRendererTransferAccess;

    Sprite* m_CachedSprite = nullptr;
    int32_t m_Sprite = 0;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t m_FlipX = 0;
    uint8_t m_FlipY = 0;
    int32_t m_MaskInteraction = 0;
    int32_t m_SpriteSortPoint = 0;
    JobGroupHandle m_SlicedFence;
    SpriteRenderData* m_SlicedRenderData = nullptr;
    Vector2f m_Size{1.0f, 1.0f};
    int32_t m_DrawMode = 0;
    float m_AdaptiveModeThreshold = 0.5f;
    int32_t m_SpriteTileMode = 0;
    int32_t m_PreviousDrawMode = 0;
    uint8_t m_WasSpriteAssigned = 0;
};

// The sliced/tiled render data of every live sprite renderer.
int32_t GetNineSliceRenderDataCount();
bool IsInNineSliceRenderDataList(const SpriteRenderData* data);
