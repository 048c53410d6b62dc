#pragma once
// Stored forms of the avatar records: an xform as ten floats in a stream (t x, y, z; q x, y, z, w; s x, y, z), and
// the avatar state as a constant blob laid out as in memory (three xforms, the pivot, its weight, two flag bytes).
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/Xform.h"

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
void TransferXformBinaryWrite(const xform& x, StreamWriteTransfer& transfer);
// False when the stream ended early (x keeps what was read).
bool TransferXformBinaryRead(xform& x, StreamReadTransfer& transfer);
// "t" "float3", "q" "float4", "s" "float3", each of "float" fields "x", "y", "z" (and "w").
void TransferXformTypeTree(TypeTreeBuilderTransfer& transfer);
// Each part read by name when stored; a part the stored tree lacks keeps its value.
void TransferXformConvertingRead(xform& x, ConvertingReadTransfer& transfer);
void TransferAvatarStateBlob(const AvatarState& state, BlobWriter& writer);
// The size pass of that blob: three transforms, the pivot as a float3, its weight at 4, then the two flag bytes.
void BlobSizeOfAvatarState(BlobSize& size);
}
