/*
 * Gives a counted uint32 array its storage and carries it through four serialized forms. The
 * converting read sizes the array through the resize function before it fills any element, while
 * the other three forms leave the array as it is. Count and pointer are passed separately but must
 * stay matched, because each writer trusts the count when it reads the elements.
 */
#include "Runtime/Animation/Stridel/BlobUInt32Array.h"

#include <cstring>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace stridel
{
bool ResizeBlobUInt32Array(uint32_t& count, OffsetPtr<uint32_t>& data, uint32_t newCount, RuntimeBaseAllocator& alloc)
{
    uint32_t* elements = nullptr;
    if (newCount != 0)
    {
        elements = static_cast<uint32_t*>(alloc.Allocate(sizeof(uint32_t) * newCount, alignof(uint32_t)));
        if (elements == nullptr)
            return false;
        std::memset(elements, 0, sizeof(uint32_t) * newCount);
    }
    // Stored only once the allocation has succeeded, so the count never promises elements that the
    // pointer lacks.
    count = newCount;
    data.Set(elements);
    return true;
}

void TransferBlobUInt32ArrayTypeTree(TypeTreeBuilderTransfer& transfer, const char* name)
{
    transfer.BeginField(name, "vector", nullptr, 0);
    transfer.BeginArray("Array", "Array", nullptr, 0);
    transfer.TransferValue("data", "unsigned int", nullptr, 4, 0);
    transfer.EndArray();
    transfer.EndField();
}

bool TransferBlobUInt32ArrayConvertingRead(uint32_t& count, OffsetPtr<uint32_t>& data, ConvertingReadTransfer& transfer, const char* name,
    RuntimeBaseAllocator& alloc)
{
    if (transfer.BeginField(name, "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return true;
    // Starts true because the resize callback may not run; it turns false only when an allocation
    // fails.
    bool resized = true;
    const bool read = transfer_detail::ConvertingReadArray(
        transfer, count, "unsigned int", sizeof(uint32_t),
        [&](size_t n) { return resized = ResizeBlobUInt32Array(count, data, static_cast<uint32_t>(n), alloc); },
        [&](int32_t i) -> void* { return &data[static_cast<uint32_t>(i)]; },
        [&](int32_t i) { transfer_detail::ReadFieldInPlace(transfer, &data[static_cast<uint32_t>(i)], sizeof(uint32_t)); });
    // Reached on failure too, so the field opened above is closed before the result is judged.
    transfer.EndField();
    if (!resized)
        transfer.MarkFailed();
    return read && resized;
}

void TransferBlobUInt32ArrayBinaryWrite(uint32_t count, const OffsetPtr<uint32_t>& data, StreamWriteTransfer& transfer)
{
    transfer.WriteInt32(static_cast<int32_t>(count));
    // A count of 0 goes with a null pointer, so the stored form is then the count alone.
    if (count != 0)
        transfer.WriteBytes(data.Get(), sizeof(uint32_t) * count);
}

void TransferBlobUInt32ArrayBlob(uint32_t count, const OffsetPtr<uint32_t>& data, BlobWriter& writer)
{
    writer.AlignCurrentAllocation(alignof(uint32_t));
    writer.Write(&count, sizeof(count));
    writer.WriteArray(data.Get(), count, sizeof(uint32_t), alignof(uint32_t));
}
}
