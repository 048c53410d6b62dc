/*
 * Moves the external forces module through one Transfer template, built for type tree building,
 * converting read, stream read, stream write and reference remapping. Transfer handles the scalar
 * fields itself and passes the mask and the list to two helpers that pick their branch at compile
 * time. The plain streams carry no field names to search by, so the reading and writing branches
 * must keep the same order and alignment: enabled, multiplier, influenceFilter, mask, list.
 */
#include <algorithm>
#include <type_traits>

#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace external_forces_transfer_detail
{
constexpr int kInfluenceMaskVersion = 2;
constexpr uint32_t kInfluenceMaskBitsFlags = 0x400001u;
constexpr const char* kInfluenceElementType = "PPtr<ParticleSystemForceField>";
// A stored reference: 4-byte file ID and 8-byte path ID.
constexpr size_t kStoredReferenceBytes = 12;

template<class TTransfer>
void TransferInfluenceMask(BitField& mask, TTransfer& transfer)
{
    // The type tree wraps the bits in a versioned BitField, while the plain streams below carry
    // the bits alone.
    if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        transfer.BeginField("influenceMask", "BitField", &mask, 0);
        transfer.SetVersion(kInfluenceMaskVersion);
        transfer.Transfer(mask.m_Bits, "m_Bits", kInfluenceMaskBitsFlags);
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
    {
        // An absent field leaves the mask as it was and returns before EndField, which pairs only
        // with a field that was opened.
        if (transfer.BeginField("influenceMask", "BitField", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        TransferBitFieldConvertingRead(mask, transfer);
        transfer.EndField();
    }
    else if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        // The mask holds no references, so a remap pass falls through all branches and does
        // nothing.
        transfer.Transfer(mask.m_Bits, "m_Bits");
    }
}

template<class TTransfer>
void TransferInfluenceList(dynamic_array<int32_t>& list, TTransfer& transfer)
{
    // Remapping visits the IDs by reference, so they can be rewritten in place; the list keeps its
    // length.
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        for (int32_t& field : list)
            transfer.TransferReference(field, 0);
    }
    else if constexpr (std::is_same_v<TTransfer, TypeTreeBuilderTransfer>)
    {
        // The type tree needs the shape of one element, not the contents, so the callback
        // describes a dummy reference.
        transfer.TransferContainer("influenceList", "vector", &list, 0, [&transfer]() {
            int32_t field = 0;
            TransferPPtr(transfer, field, "data", kInfluenceElementType);
        });
    }
    else if constexpr (std::is_same_v<TTransfer, StreamWriteTransfer>)
    {
        // The count goes first because the reader checks it and sizes the list before it reads an
        // element.
        int32_t count = int32_t(list.size());
        transfer.Transfer(count, "size");
        for (int32_t& field : list)
            TransferPPtr(transfer, field, "data", kInfluenceElementType);
        transfer.Align();
    }
    else if constexpr (std::is_same_v<TTransfer, StreamReadTransfer>)
    {
        // With 30 bytes left, a count of 2 needs 24 and passes, while 3 needs 36 and fails. The
        // sign is tested first, so a negative count never reaches the cast to size_t.
        int32_t count = 0;
        transfer.Transfer(count, "size");
        // A count the stream cannot hold is damage, not a list to allocate.
        if (count < 0 || size_t(count) * kStoredReferenceBytes > transfer.GetCachedReader().BytesLeft())
        {
            transfer.MarkFailed();
            // The list keeps its former contents on failure.
            return;
        }
        list.resize_initialized(size_t(count), 0);
        for (int32_t& field : list)
            TransferPPtr(transfer, field, "data", kInfluenceElementType);
        // Matches the Align of the writer; without it the next field would be read from the wrong
        // place.
        transfer.Align();
    }
    else
    {
        if (transfer.BeginField("influenceList", "vector", true) == ConvertingReadTransfer::kFieldAbsent)
            return;
        int32_t count = 0;
        if (transfer.BeginArray("Array", "Array", count))
        {
            if (count >= 0)
            {
                // A count of 0 empties the list, while a negative one leaves it untouched and
                // still reaches EndArray.
                list.resize_initialized(size_t(count), 0);
                for (int32_t i = 0; i < count; ++i)
                {
                    // The index has to be set before the transfer, so that the data lands in the
                    // matching list slot.
                    transfer.SetArrayElementIndex(i);
                    TransferPPtr(transfer, list[size_t(i)], "data", kInfluenceElementType);
                }
            }
            transfer.EndArray();
        }
        transfer.EndField();
    }
}
}

template<class TTransfer>
void ExternalForcesModule::Transfer(TTransfer& transfer)
{
    using namespace external_forces_transfer_detail;
    TransferEnabled(enabled, transfer);
    if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        transfer.Transfer(multiplier, "multiplier");
        transfer.Transfer(influenceFilter, "influenceFilter");
    }
    TransferInfluenceMask(influenceMask, transfer);
    TransferInfluenceList(influenceList, transfer);
    // The clamp comes after the transfer, so a filter read as 7 ends as 1 and one read as -3 ends
    // as 0.
    influenceFilter = std::clamp(influenceFilter, 0, 1);
}

// The template body lives in this source file, so a further transfer kind needs its own line here
// to link.
template void ExternalForcesModule::Transfer(TypeTreeBuilderTransfer&);
template void ExternalForcesModule::Transfer(ConvertingReadTransfer&);
template void ExternalForcesModule::Transfer(StreamReadTransfer&);
template void ExternalForcesModule::Transfer(StreamWriteTransfer&);
template void ExternalForcesModule::Transfer(ReferenceRemapTransfer&);
