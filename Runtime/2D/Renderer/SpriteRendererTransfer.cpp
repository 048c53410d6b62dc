// The stored form of SpriteRenderer in every transfer kind: the renderer fields, then the eleven
// sprite renderer fields.
#include "Runtime/2D/Renderer/SpriteRenderer.h"

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
constexpr uint32_t kSizeNodeMeta = 0x200000;
constexpr uint32_t kWasSpriteAssignedMeta = 0x800001;
constexpr uint32_t kSortPointMeta = 0x800000;
}

// Reads and writes the fields in their stored order; a read fills a copy first.
struct SpriteRendererStoredFields
{
    int32_t sprite;
    ColorRGBAf color;
    uint8_t flipX, flipY;
    int32_t drawMode;
    Vector2f size;
    float adaptiveModeThreshold;
    int32_t spriteTileMode;
    uint8_t wasSpriteAssigned;
    int32_t maskInteraction;
    int32_t spriteSortPoint;

    template<class TTransfer>
    void TransferBinary(TTransfer& transfer)
    {
        TransferPPtr(transfer, sprite, "m_Sprite", "PPtr<Sprite>");
        TransferColorRGBA(transfer, color, "m_Color");
        transfer.Align();
        transfer.Transfer(flipX, "m_FlipX");
        transfer.Transfer(flipY, "m_FlipY");
        transfer.Align();
        transfer.Transfer(drawMode, "m_DrawMode");
        TransferVector2f(transfer, size, "m_Size");
        transfer.Transfer(adaptiveModeThreshold, "m_AdaptiveModeThreshold");
        transfer.Transfer(spriteTileMode, "m_SpriteTileMode");
        transfer.Transfer(wasSpriteAssigned, "m_WasSpriteAssigned");
        transfer.Align();
        transfer.Transfer(maskInteraction, "m_MaskInteraction");
        transfer.Transfer(spriteSortPoint, "m_SpriteSortPoint");
    }
};

struct SpriteRendererTransferAccess
{
    static SpriteRendererStoredFields Gather(const SpriteRenderer& r)
    {
        return SpriteRendererStoredFields{r.m_Sprite, r.m_Color, r.m_FlipX, r.m_FlipY, r.m_DrawMode, r.m_Size, r.m_AdaptiveModeThreshold,
            r.m_SpriteTileMode, r.m_WasSpriteAssigned, r.m_MaskInteraction, r.m_SpriteSortPoint};
    }
    static void Commit(SpriteRenderer& r, const SpriteRendererStoredFields& f)
    {
        r.m_Sprite = f.sprite;
        r.m_Color = f.color;
        r.m_FlipX = f.flipX != 0 ? 1 : 0;
        r.m_FlipY = f.flipY != 0 ? 1 : 0;
        r.m_DrawMode = f.drawMode;
        r.m_Size = f.size;
        r.m_AdaptiveModeThreshold = f.adaptiveModeThreshold;
        r.m_SpriteTileMode = f.spriteTileMode;
        r.m_WasSpriteAssigned = f.wasSpriteAssigned != 0 ? 1 : 0;
        r.m_MaskInteraction = f.maskInteraction;
        r.m_SpriteSortPoint = f.spriteSortPoint;
    }
};

void SpriteRenderer::TransferWrite(StreamWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    SpriteRendererStoredFields f = SpriteRendererTransferAccess::Gather(*this);
    f.TransferBinary(transfer);
}

void SpriteRenderer::TransferRead(StreamReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    if (transfer.HadError())
        return;
    SpriteRendererStoredFields f = SpriteRendererTransferAccess::Gather(*this);
    f.TransferBinary(transfer);
    if (!transfer.HadError())
        SpriteRendererTransferAccess::Commit(*this, f);
}

void SpriteRenderer::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Renderer::TransferRemap(transfer);
    transfer.TransferReference(m_Sprite, 0, GetClassType(kClassRow_Sprite));
}

void SpriteRenderer::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferPPtr(transfer, m_Sprite, "m_Sprite", "PPtr<Sprite>");
    TransferColorRGBA(transfer, m_Color, "m_Color");
    transfer.Align();
    transfer.TransferValue("m_FlipX", "bool", &m_FlipX, 1, 0);
    transfer.TransferValue("m_FlipY", "bool", &m_FlipY, 1, 0);
    transfer.Align();
    transfer.Transfer(m_DrawMode, "m_DrawMode");
    TransferVector2f(transfer, m_Size, "m_Size", kSizeNodeMeta);
    transfer.Transfer(m_AdaptiveModeThreshold, "m_AdaptiveModeThreshold");
    transfer.Transfer(m_SpriteTileMode, "m_SpriteTileMode");
    transfer.TransferValue("m_WasSpriteAssigned", "bool", &m_WasSpriteAssigned, 1, kWasSpriteAssignedMeta);
    transfer.Align();
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
    transfer.Transfer(m_SpriteSortPoint, "m_SpriteSortPoint", kSortPointMeta);
}

void SpriteRenderer::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Renderer::TransferConvertingRead(transfer);
    SpriteRendererStoredFields f = SpriteRendererTransferAccess::Gather(*this);
    TransferPPtr(transfer, f.sprite, "m_Sprite", "PPtr<Sprite>");
    TransferColorRGBA(transfer, f.color, "m_Color");
    transfer.TransferValue(f.flipX, "m_FlipX", "bool");
    transfer.TransferValue(f.flipY, "m_FlipY", "bool");
    transfer.Transfer(f.drawMode, "m_DrawMode");
    TransferVector2f(transfer, f.size, "m_Size");
    transfer.Transfer(f.adaptiveModeThreshold, "m_AdaptiveModeThreshold");
    transfer.Transfer(f.spriteTileMode, "m_SpriteTileMode");
    transfer.TransferValue(f.wasSpriteAssigned, "m_WasSpriteAssigned", "bool");
    transfer.Transfer(f.maskInteraction, "m_MaskInteraction");
    transfer.Transfer(f.spriteSortPoint, "m_SpriteSortPoint");
    SpriteRendererTransferAccess::Commit(*this, f);
}
