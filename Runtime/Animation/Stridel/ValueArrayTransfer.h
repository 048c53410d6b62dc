#pragma once
// The stored forms of a ValueArray (inside the controller constant's default values): the binary
// stream, the type tree and the converting read. Counts are not fields of their own: each group is a
// "vector" whose size is the count. A read that meets a different count places a new group of that
// size from the allocator; the old group belongs to the allocator (blobs are released as a whole).
#include "Runtime/Animation/Stridel/ValueArray.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;
class BlobWriter;

namespace stridel
{
class BlobSize;
}

namespace stridel
{
void TransferValueArrayBinaryWrite(const ValueArray& values, StreamWriteTransfer& transfer);
// False when the stream was damaged (groups read so far keep their values).
bool TransferValueArrayBinaryRead(ValueArray& values, StreamReadTransfer& transfer, RuntimeBaseAllocator& alloc);
void TransferValueArrayTypeTree(const ValueArray& values, TypeTreeBuilderTransfer& transfer);
// Absent fields leave their group as it was.
void TransferValueArrayConvertingRead(ValueArray& values, ConvertingReadTransfer& transfer, RuntimeBaseAllocator& alloc);
// The constant-blob form: the header as in memory (counts, then each group's 8-byte relative pointer aligned to
// 8), each group in an allocation of its own (vectors 16-aligned, floats and ints 4, bools 1). Copied to a
// 16-aligned address, the bytes read as a ValueArray.
void TransferValueArrayBlob(const ValueArray& values, BlobWriter& writer);
// The size pass of that blob.
void BlobSizeOfValueArray(const ValueArray& values, BlobSize& size);
}
