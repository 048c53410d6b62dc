#pragma once
// The stored form of a clip's run-time constant ("m_MuscleClip"): fields in memory order, xforms as 10 floats,
// float3 as 3, staticvectors as their capacity count and elements, vectors as count and elements, the eleven
// bools as bytes, then align. A read goes into the clip's chained allocator after one reservation of the stored
// "m_MuscleClipSize", so a correct size gives one block holding the constant and all its arrays; the constant read
// is checked before anyone samples it and dropped (with a logged error) when it would read outside its data.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

class BlobWriter;
class StreamWriteTransfer;
class StreamReadTransfer;

namespace stridel
{
// Current stored versions.
inline constexpr int kClipMuscleConstantVersion = 3;
inline constexpr int kHumanPoseVersion = 2;

void TransferHumanPoseBinaryWrite(const HumanPose& pose, StreamWriteTransfer& transfer);
// Staticvector counts above the capacity keep the capacity's elements and skip the rest. False when damaged;
// storedTDoFCount receives the stored translation DoF count.
bool TransferHumanPoseBinaryRead(HumanPose& pose, StreamReadTransfer& transfer, uint32_t* storedTDoFCount = nullptr);

// A constant without a clip is written with an empty one.
void TransferClipMuscleConstantBinaryWrite(const ClipMuscleConstant& constant, StreamWriteTransfer& transfer);
// Reserves muscleClipSize bytes (nothing for 0), then reads the constant into the allocator. Null, with the error
// logged, when the stream is damaged or the constant does not agree with its own data.
ClipMuscleConstant* TransferClipMuscleConstantBinaryRead(StreamReadTransfer& transfer, uint32_t muscleClipSize,
    memory::ChainedAllocator& alloc, int32_t clipInstanceID = 0);

// The constant as one relocatable blob: the constant first (16-aligned), then what its offsets point at in
// field order, each at its own alignment, every offset relative to itself; a copy of the bytes is the constant.
void TransferClipMuscleConstantBlob(const ClipMuscleConstant& constant, BlobWriter& writer);
// The blob's size: the bytes one block must hold for the constant and everything it points at, as a read
// allocates them (the same order and alignments), which a clip stores as its "m_MuscleClipSize".
size_t MeasureClipMuscleConstant(const ClipMuscleConstant& constant);

// Data stored by older versions: a constant of version 1 or lower loops when it loop-blends; version 2 or lower
// had 3 fewer muscle entries before index 51; a pose of version 1 or lower had 20 or fewer translation entries
// in an older order.
void ConvertOldClipMuscleConstant(ClipMuscleConstant& constant, int storedVersion);
void ConvertOldHumanPose(HumanPose& pose, int storedVersion, uint32_t storedTDoFCount);
}
