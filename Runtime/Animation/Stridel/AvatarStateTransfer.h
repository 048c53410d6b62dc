#pragma once
// Stored forms of the avatar records: an xform as ten floats in a stream (t x, y, z; q x, y, z, w; s x, y, z), and
// the avatar state as a constant blob laid out as in memory (three xforms, the pivot, its weight, two flag bytes).
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/Xform.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class BlobWriter;

namespace stridel
{
void TransferXformBinaryWrite(const xform& x, StreamWriteTransfer& transfer);
// False when the stream ended early (x keeps what was read).
bool TransferXformBinaryRead(xform& x, StreamReadTransfer& transfer);
void TransferAvatarStateBlob(const AvatarState& state, BlobWriter& writer);
}
