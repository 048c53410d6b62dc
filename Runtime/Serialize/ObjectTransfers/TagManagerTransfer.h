#pragma once
// The stored form of the tag manager (version 2): "tags" (the names of tags 20000 to 30000 in
// number order), "layers" (the 32 layer names), "m_SortingLayers" (each "name" then "uniqueID").
// Version-1 data stored the layers as 32 string fields "Builtin Layer %d" (0 to 7) and
// "User Layer %d" (8 to 31). Reading always starts from the built-in content and takes only the
// user layers (8 and up) from the data.
#include <cstdio>
#include <vector>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Serialize/CoreTypes/DynamicArrayTransfer.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Objects/TagManager.h"

using TagManagerStringVector = std::vector<core::string, stl_allocator<core::string>>;

// Transfer options bit 0 (the data belongs to a serialized file) leaves empty tag names out.
template<class TTransfer>
void TransferTagManagerWrite(const TagManager& tags, TTransfer& transfer, bool leaveOutEmptyTags)
{
    dynamic_array<const core::string*> userTags = tags.GetUserTagsForWriting(leaveOutEmptyTags);
    transfer.WriteInt32(static_cast<int32_t>(userTags.size()));
    for (const core::string* name : userTags)
        TransferStringBinaryWrite(*name, transfer);
    transfer.WriteInt32(static_cast<int32_t>(kLayerCount));
    for (uint32_t i = 0; i < kLayerCount; ++i)
        TransferStringBinaryWrite(tags.LayerToName(i), transfer);
    transfer.WriteInt32(static_cast<int32_t>(tags.GetSortingLayerCount()));
    for (size_t i = 0; i < tags.GetSortingLayerCount(); ++i)
    {
        TransferStringBinaryWrite(tags.GetSortingLayer(i).name, transfer);
        transfer.WriteInt32(static_cast<int32_t>(tags.GetSortingLayer(i).uniqueID));
    }
}

// False when the data is damaged; the manager then keeps its built-in content.
template<class TTransfer>
bool TransferTagManagerRead(TagManager& tags, TTransfer& transfer)
{
    TagManagerStringVector userTags{stl_allocator<core::string>(kMemTempAlloc)};
    TagManagerStringVector layers{stl_allocator<core::string>(kMemTempAlloc)};
    std::vector<SortingLayerEntry, stl_allocator<SortingLayerEntry>> sortingLayers{stl_allocator<SortingLayerEntry>(kMemTempAlloc)};
    bool read = TransferStringVectorBinaryRead(userTags, transfer) && TransferStringVectorBinaryRead(layers, transfer);
    int32_t count = 0;
    read = read && transfer.ReadInt32(count) && CheckStoredCount(transfer, count, 8);
    if (read)
    {
        sortingLayers.resize(static_cast<size_t>(count));
        for (SortingLayerEntry& entry : sortingLayers)
        {
            int32_t uniqueID = 0;
            read = TransferStringBinaryRead(entry.name, transfer);
            transfer.Align();
            read = read && transfer.ReadInt32(uniqueID);
            entry.uniqueID = static_cast<uint32_t>(uniqueID);
            if (!read)
                break;
        }
    }
    if (!read)
    {
        tags.Reset();
        return false;
    }
    tags.ApplyStoredContent(userTags.data(), userTags.size(), layers.data(), layers.size(), sortingLayers.data(), sortingLayers.size());
    return true;
}

template<class TTransfer>
void TransferTagManagerConvertingRead(TagManager& tags, TTransfer& transfer)
{
    using transfer_detail::ReadStoredField;
    TagManagerStringVector userTags{stl_allocator<core::string>(kMemTempAlloc)};
    TagManagerStringVector layers{stl_allocator<core::string>(kMemTempAlloc)};
    std::vector<SortingLayerEntry, stl_allocator<SortingLayerEntry>> sortingLayers{stl_allocator<SortingLayerEntry>(kMemTempAlloc)};

    ReadStoredField(transfer, "tags", "vector", [&] { TransferStringVectorConvertingRead(userTags, transfer); });
    if (!ReadStoredField(transfer, "layers", "vector", [&] { TransferStringVectorConvertingRead(layers, transfer); }))
    {
        // Version-1 data: one string field per layer.
        layers.resize(kLayerCount);
        for (uint32_t i = 0; i < kLayerCount; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", static_cast<int>(i));
            ReadStoredField(transfer, name, "string", [&] { TransferStringConvertingRead(layers[i], transfer); });
        }
    }

    ReadStoredField(transfer, "m_SortingLayers", "vector", [&] {
        transfer_detail::ConvertingReadArray(
            transfer, 0, "SortingLayerEntry", 0,
            [&](size_t n) {
                sortingLayers.resize(n);
                return true;
            },
            [&](int32_t i) -> void* { return &sortingLayers[static_cast<size_t>(i)]; },
            [&](int32_t i) {
                SortingLayerEntry& entry = sortingLayers[static_cast<size_t>(i)];
                ReadStoredField(transfer, "name", "string", [&] { TransferStringConvertingRead(entry.name, transfer); });
                ReadStoredField(transfer, "uniqueID", "unsigned int",
                                [&] { transfer_detail::ReadFieldInPlace(transfer, &entry.uniqueID, sizeof(entry.uniqueID)); });
            });
    });

    tags.ApplyStoredContent(userTags.data(), userTags.size(), layers.data(), layers.size(), sortingLayers.data(), sortingLayers.size());
}
