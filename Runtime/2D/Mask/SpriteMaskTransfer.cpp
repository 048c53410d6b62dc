// The stored form of SpriteMask in every transfer kind: the renderer fields, then the sprite, the
// cutoff, the four range fields, the custom-range flag and the sort point.
#include "Runtime/2D/Mask/SpriteMask.h"

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace sprite_mask_transfer_detail
{
// These flags go into the type tree alone; the binary read and write pass none.
constexpr uint32_t kRangeFieldMeta = 1;
constexpr uint32_t kMaskFlagMeta = 0x800000;
}

// Reads and writes the fields in their stored order; a read fills a copy first.
struct SpriteMaskStoredFields
{
    // The fields have no defaults, so a set is obtained through Gather, which fills all of them.
    int32_t sprite;
    float cutoff;
    int16_t frontLayer, backLayer, frontOrder, backOrder;
    uint8_t customRange;
    int32_t sortPoint;

    template<class TTransfer>
    void TransferBinary(TTransfer& transfer)
    {
        // The order of these calls is the stored layout. A field moved, added or dropped here must
        // change the same way in Describe, or the type tree no longer matches the bytes.
        TransferPPtr(transfer, sprite, "m_Sprite", "PPtr<Sprite>");
        transfer.Transfer(cutoff, "m_MaskAlphaCutoff");
        transfer.Transfer(frontLayer, "m_FrontSortingLayer");
        transfer.Transfer(backLayer, "m_BackSortingLayer");
        transfer.Transfer(frontOrder, "m_FrontSortingOrder");
        transfer.Transfer(backOrder, "m_BackSortingOrder");
        transfer.Transfer(customRange, "m_IsCustomRangeActive");
        // Pads after the one-byte flag, so the 32-bit sort point does not start at an odd
        // position.
        transfer.Align();
        transfer.Transfer(sortPoint, "m_SpriteSortPoint");
        transfer.Align();
    }
};

struct SpriteMaskTransferAccess
{
    static SpriteMaskStoredFields Gather(const SpriteMask& m)
    {
        // The values are matched by position: both layers, then both orders. Swapping two of the
        // 16-bit values would still compile and would silently mix up the ranges.
        return SpriteMaskStoredFields{m.m_Sprite, m.m_MaskAlphaCutoff, m.m_FrontSortingLayer, m.m_BackSortingLayer, m.m_FrontSortingOrder,
            m.m_BackSortingOrder, m.m_IsCustomRangeActive, m.m_SpriteSortPoint};
    }
    static void Commit(SpriteMask& m, const SpriteMaskStoredFields& f)
    {
        m.m_Sprite = f.sprite;
        m.m_MaskAlphaCutoff = f.cutoff;
        m.m_FrontSortingLayer = f.frontLayer;
        m.m_BackSortingLayer = f.backLayer;
        m.m_FrontSortingOrder = f.frontOrder;
        m.m_BackSortingOrder = f.backOrder;
        // Any nonzero stored byte becomes 1, so 7 is kept as 1. The cutoff and the ranges are
        // taken as read; CheckConsistency is where they are limited.
        m.m_IsCustomRangeActive = f.customRange != 0 ? 1 : 0;
        m.m_SpriteSortPoint = f.sortPoint;
    }
    static void Describe(SpriteMask& m, TypeTreeBuilderTransfer& transfer)
    {
        using namespace sprite_mask_transfer_detail;
        TransferPPtr(transfer, m.m_Sprite, "m_Sprite", "PPtr<Sprite>");
        transfer.Transfer(m.m_MaskAlphaCutoff, "m_MaskAlphaCutoff");
        transfer.Transfer(m.m_FrontSortingLayer, "m_FrontSortingLayer", kRangeFieldMeta);
        transfer.Transfer(m.m_BackSortingLayer, "m_BackSortingLayer", kRangeFieldMeta);
        transfer.Transfer(m.m_FrontSortingOrder, "m_FrontSortingOrder", kRangeFieldMeta);
        transfer.Transfer(m.m_BackSortingOrder, "m_BackSortingOrder", kRangeFieldMeta);
        // The member is a uint8_t, so the type name "bool" and the size 1 are given by hand.
        transfer.TransferValue("m_IsCustomRangeActive", "bool", &m.m_IsCustomRangeActive, 1, kMaskFlagMeta);
        transfer.Align();
        transfer.Transfer(m.m_SpriteSortPoint, "m_SpriteSortPoint", kMaskFlagMeta);
        transfer.Align();
    }
};

void SpriteMask::TransferWrite(StreamWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    SpriteMaskStoredFields f = SpriteMaskTransferAccess::Gather(*this);
    f.TransferBinary(transfer);
}

void SpriteMask::TransferRead(StreamReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    // After an error in the renderer's fields the stream position means nothing for the mask's
    // fields, so they are not read.
    if (transfer.HadError())
        return;
    // Reading goes into a copy. If the stream fails halfway, for example after the cutoff, Commit
    // is skipped and the mask keeps all its former values instead of a mixture.
    SpriteMaskStoredFields f = SpriteMaskTransferAccess::Gather(*this);
    f.TransferBinary(transfer);
    if (!transfer.HadError())
        SpriteMaskTransferAccess::Commit(*this, f);
}

void SpriteMask::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Renderer::TransferRemap(transfer);
    // The sprite is the one object reference among the mask's own fields; the others are plain
    // numbers and need no remapping.
    transfer.TransferReference(m_Sprite, 0, GetClassType(kClassRow_Sprite));
}

void SpriteMask::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    SpriteMaskTransferAccess::Describe(*this, transfer);
}

void SpriteMask::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Renderer::TransferConvertingRead(transfer);
    // Starting from the present values means that a field the transfer leaves untouched is
    // committed back unchanged.
    SpriteMaskStoredFields f = SpriteMaskTransferAccess::Gather(*this);
    TransferPPtr(transfer, f.sprite, "m_Sprite", "PPtr<Sprite>");
    transfer.Transfer(f.cutoff, "m_MaskAlphaCutoff");
    transfer.Transfer(f.frontLayer, "m_FrontSortingLayer");
    transfer.Transfer(f.backLayer, "m_BackSortingLayer");
    transfer.Transfer(f.frontOrder, "m_FrontSortingOrder");
    transfer.Transfer(f.backOrder, "m_BackSortingOrder");
    // The type name is given because the uint8_t field is described as "bool" in the type tree.
    transfer.TransferValue(f.customRange, "m_IsCustomRangeActive", "bool");
    transfer.Transfer(f.sortPoint, "m_SpriteSortPoint");
    SpriteMaskTransferAccess::Commit(*this, f);
}
