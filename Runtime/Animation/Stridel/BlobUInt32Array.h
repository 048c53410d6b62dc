#pragma once
// A uint32 array inside a blob (a count, then a relative pointer to the elements) and its stored forms: the
// type tree ("vector" of "Array" with "data" elements of "unsigned int"), the converting read, the binary write
// and the constant-blob write.
#include <cstdint>

#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

class StreamWriteTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;
class BlobWriter;

namespace stridel
{
// Stores the new count and points at a new zero-filled array of it (alignment 4); a count of 0 stores null. The
// old elements belong to the allocator (blobs are released as a whole). False, with nothing changed, when the
// allocation failed.
bool ResizeBlobUInt32Array(uint32_t& count, OffsetPtr<uint32_t>& data, uint32_t newCount, RuntimeBaseAllocator& alloc);

void TransferBlobUInt32ArrayTypeTree(TypeTreeBuilderTransfer& transfer, const char* name);
// The stored count, a resize, then each element (byte-swapped from a foreign-endian stream; read at once when the
// stored elements are of the same type). An absent field keeps the array; false when the stored array is
// damaged (no element list, a count the data cannot hold) or could not be allocated.
bool TransferBlobUInt32ArrayConvertingRead(uint32_t& count, OffsetPtr<uint32_t>& data, ConvertingReadTransfer& transfer, const char* name,
    RuntimeBaseAllocator& alloc);
// The count, then the elements as they are.
void TransferBlobUInt32ArrayBinaryWrite(uint32_t count, const OffsetPtr<uint32_t>& data, StreamWriteTransfer& transfer);
// The count, the 8-byte relative pointer at 8, and the elements in an allocation of their own at 4.
void TransferBlobUInt32ArrayBlob(uint32_t count, const OffsetPtr<uint32_t>& data, BlobWriter& writer);
}
