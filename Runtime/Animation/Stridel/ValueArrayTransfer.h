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

namespace stridel
{
void TransferValueArrayBinaryWrite(const ValueArray& values, StreamWriteTransfer& transfer);
// False when the stream was damaged (groups read so far keep their values).
bool TransferValueArrayBinaryRead(ValueArray& values, StreamReadTransfer& transfer, RuntimeBaseAllocator& alloc);
void TransferValueArrayTypeTree(const ValueArray& values, TypeTreeBuilderTransfer& transfer);
// Absent fields leave their group as it was.
void TransferValueArrayConvertingRead(ValueArray& values, ConvertingReadTransfer& transfer, RuntimeBaseAllocator& alloc);
}
