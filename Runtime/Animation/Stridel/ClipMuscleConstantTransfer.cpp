/*
 * Moves the clip constant through three forms: a compact binary stream that is written and read
 * field by field, a blob laid out like the structs in memory, and upgrades of old data in place.
 * The stream carries no field names, so the write and read functions must agree step by step in
 * order and size. The binary read creates the constant and its clip in the chained allocator,
 * fills them straight from the stream and validates them before returning. The two conversions at
 * the end are not part of that path; they work on data already loaded into run-time structs.
 */
#include "Runtime/Animation/Stridel/ClipMuscleConstantTransfer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"

namespace stridel
{
namespace muscle_transfer_detail
{
// The six playback floats are stored and read as one run.
static_assert(offsetof(ClipMuscleConstant, m_AverageAngularSpeed) - offsetof(ClipMuscleConstant, m_StartTime) == 5 * sizeof(float));

void WriteFloats(StreamWriteTransfer& transfer, const float* values, size_t count)
{
    transfer.WriteBytes(values, sizeof(float) * count);
}
// Takes the components as consecutive floats from x on, so components may be at most 4. With 3, w
// is not stored.
void WriteVector(StreamWriteTransfer& transfer, const float4& v, int components)
{
    WriteFloats(transfer, &v.x, static_cast<size_t>(components));
}
void WriteXform(StreamWriteTransfer& transfer, const xform& x)
{
    WriteVector(transfer, x.t, 3);
    WriteVector(transfer, x.q, 4);
    WriteVector(transfer, x.s, 3);
}
// Writes the count even for an empty array, so the reader finds it at the same place, and touches
// values only when there is something to write.
void WriteFloatVector(StreamWriteTransfer& transfer, const float* values, uint32_t count)
{
    transfer.WriteInt32(static_cast<int32_t>(count));
    if (count > 0)
        WriteFloats(transfer, values, count);
}

bool ReadFloats(StreamReadTransfer& transfer, float* values, size_t count)
{
    return transfer.ReadBytes(values, sizeof(float) * count);
}
// With 3 components w is not touched and keeps its value from before the read, so the target has
// to be initialised by then.
bool ReadVector(StreamReadTransfer& transfer, float4& v, int components)
{
    return ReadFloats(transfer, &v.x, static_cast<size_t>(components));
}
bool ReadXform(StreamReadTransfer& transfer, xform& x)
{
    return ReadVector(transfer, x.t, 3) && ReadVector(transfer, x.q, 4) && ReadVector(transfer, x.s, 3);
}

// A staticvector: the stored count, at most capacity elements kept, the others read past.
template<class ReadElement>
bool ReadStaticVector(StreamReadTransfer& transfer, uint32_t capacity, size_t elementBytes, uint32_t& stored, ReadElement&& read)
{
    // The count comes from the data, so it is checked while still signed and against the element
    // size, before it is cast and drives the loop.
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, elementBytes))
        return false;
    stored = static_cast<uint32_t>(count);
    for (uint32_t i = 0; i < stored; ++i)
    {
        if (i < capacity)
        {
            if (!read(i))
                return false;
            continue;
        }
        // Holds one skipped element, so elementBytes may be at most 64. The goals reach that limit
        // exactly: 16 floats of 4 bytes. Larger elements would need a larger buffer.
        uint8_t skipped[64];
        if (!transfer.ReadBytes(skipped, elementBytes))
            return false;
    }
    return true;
}

bool ReadFloatStaticVector(StreamReadTransfer& transfer, float* values, uint32_t capacity)
{
    uint32_t stored = 0;
    return ReadStaticVector(transfer, capacity, sizeof(float), stored, [&](uint32_t i) { return ReadFloats(transfer, values + i, 1); });
}

void WriteHandPose(StreamWriteTransfer& transfer, const HandPose& hand)
{
    WriteXform(transfer, hand.m_GrabX);
    WriteFloatVector(transfer, hand.m_DoFArray, kHandDoFCount);
    WriteFloats(transfer, &hand.m_Override, 1);
    WriteFloats(transfer, &hand.m_CloseOpen, 1);
    WriteFloats(transfer, &hand.m_InOut, 1);
    WriteFloats(transfer, &hand.m_Grab, 1);
}

// The chain follows the order of WriteHandPose and stops at the first failure. If fewer finger
// values are stored than the hand has, the remaining ones keep what the hand held.
bool ReadHandPose(StreamReadTransfer& transfer, HandPose& hand)
{
    return ReadXform(transfer, hand.m_GrabX) && ReadFloatStaticVector(transfer, hand.m_DoFArray, kHandDoFCount)
        && ReadFloats(transfer, &hand.m_Override, 1) && ReadFloats(transfer, &hand.m_CloseOpen, 1) && ReadFloats(transfer, &hand.m_InOut, 1)
        && ReadFloats(transfer, &hand.m_Grab, 1);
}

// A vector of 4-byte elements into a new array of the allocator; null for 0 elements.
template<class T>
bool ReadArray(StreamReadTransfer& transfer, RuntimeBaseAllocator& alloc, uint32_t& count, OffsetPtr<T>& values)
{
    int32_t stored = 0;
    if (!transfer.ReadInt32(stored) || !CheckStoredCount(transfer, stored, sizeof(T)))
        return false;
    count = static_cast<uint32_t>(stored);
    // Cleared before the empty case returns, so a count of 0 goes with a null pointer and takes no
    // memory.
    values.Set(nullptr);
    if (count == 0)
        return true;
    T* data = static_cast<T*>(alloc.Allocate(sizeof(T) * count, alignof(T)));
    // The stream itself has not failed here, so the error is marked by hand for callers that ask
    // HadError.
    if (data == nullptr)
    {
        transfer.MarkFailed();
        return false;
    }
    // If the read below ends early, the array already set in the constant then holds zeros and not
    // uninitialised memory.
    std::memset(static_cast<void*>(data), 0, sizeof(T) * count);
    values.Set(data);
    return transfer.ReadBytes(data, sizeof(T) * count);
}

// Goes through a byte because the stored value may be other than 0 or 1, which a bool must not
// hold; a stored 2 becomes true.
bool ReadBool(StreamReadTransfer& transfer, bool& value)
{
    uint8_t byte = 0;
    const bool read = transfer.ReadBytes(&byte, 1);
    value = byte != 0;
    return read;
}
}

// The field order here is the format, and TransferHumanPoseBinaryRead must change together with
// it. Arrays of fixed size still get a count in front, which lets a reader with another capacity
// keep what fits and skip the rest.
void TransferHumanPoseBinaryWrite(const HumanPose& pose, StreamWriteTransfer& transfer)
{
    using namespace muscle_transfer_detail;
    WriteXform(transfer, pose.m_RootX);
    WriteVector(transfer, pose.m_LookAtPosition, 3);
    WriteVector(transfer, pose.m_LookAtWeight, 4);
    transfer.WriteInt32(kHumanGoalCount);
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        WriteXform(transfer, goal.m_X);
        WriteFloats(transfer, &goal.m_WeightT, 1);
        WriteFloats(transfer, &goal.m_WeightR, 1);
        WriteVector(transfer, goal.m_HintT, 3);
        WriteFloats(transfer, &goal.m_HintWeightT, 1);
    }
    WriteHandPose(transfer, pose.m_LeftHandPose);
    WriteHandPose(transfer, pose.m_RightHandPose);
    WriteFloatVector(transfer, pose.m_DoFArray, kHumanMuscleCount);
    transfer.WriteInt32(kHumanTranslationDoFCount);
    for (const float4& tdof : pose.m_TDoFArray)
        WriteVector(transfer, tdof, 3);
}

// Array elements the data lacks keep what the pose held, so the pose should be initialised first.
// storedTDoFCount may be null; otherwise it receives the count found in the data, even above the
// capacity, or 0 if the read failed before that point. ConvertOldHumanPose takes such a count.
bool TransferHumanPoseBinaryRead(HumanPose& pose, StreamReadTransfer& transfer, uint32_t* storedTDoFCount)
{
    using namespace muscle_transfer_detail;
    uint32_t goals = 0, translations = 0;
    const bool read = ReadXform(transfer, pose.m_RootX) && ReadVector(transfer, pose.m_LookAtPosition, 3)
        && ReadVector(transfer, pose.m_LookAtWeight, 4)
        && ReadStaticVector(transfer, kHumanGoalCount, 16 * sizeof(float), goals,
            [&](uint32_t i) {
                // One goal is 10 + 1 + 1 + 3 + 1 = 16 floats. This has to match the element size
                // passed to ReadStaticVector, which uses it to skip surplus goals; a new goal
                // field changes both.
                HumanGoal& goal = pose.m_GoalArray[i];
                return ReadXform(transfer, goal.m_X) && ReadFloats(transfer, &goal.m_WeightT, 1) && ReadFloats(transfer, &goal.m_WeightR, 1)
                    && ReadVector(transfer, goal.m_HintT, 3) && ReadFloats(transfer, &goal.m_HintWeightT, 1);
            })
        && ReadHandPose(transfer, pose.m_LeftHandPose) && ReadHandPose(transfer, pose.m_RightHandPose)
        && ReadFloatStaticVector(transfer, pose.m_DoFArray, kHumanMuscleCount)
        && ReadStaticVector(transfer, kHumanTranslationDoFCount, 3 * sizeof(float), translations,
            [&](uint32_t i) { return ReadVector(transfer, pose.m_TDoFArray[i], 3); });
    if (storedTDoFCount != nullptr)
        *storedTDoFCount = translations;
    return read && !transfer.HadError();
}

void TransferClipMuscleConstantBinaryWrite(const ClipMuscleConstant& constant, StreamWriteTransfer& transfer)
{
    using namespace muscle_transfer_detail;
    TransferHumanPoseBinaryWrite(constant.m_DeltaPose, transfer);
    WriteXform(transfer, constant.m_StartX);
    WriteXform(transfer, constant.m_StopX);
    WriteXform(transfer, constant.m_LeftFootStartX);
    WriteXform(transfer, constant.m_RightFootStartX);
    WriteVector(transfer, constant.m_AverageSpeed, 3);
    // A constant without a clip is written as an empty clip, so the stream has the same fields in
    // both cases and the reader needs no special case.
    const Clip empty;
    const Clip& clip = constant.m_Clip.IsNull() ? empty : *constant.m_Clip;
    transfer.WriteInt32(static_cast<int32_t>(clip.m_StreamedClip.dataSize));
    if (clip.m_StreamedClip.dataSize > 0)
        transfer.WriteBytes(clip.m_StreamedClip.data.Get(), sizeof(uint32_t) * clip.m_StreamedClip.dataSize);
    transfer.WriteInt32(static_cast<int32_t>(clip.m_StreamedClip.curveCount));
    transfer.WriteInt32(clip.m_DenseClip.m_FrameCount);
    transfer.WriteInt32(static_cast<int32_t>(clip.m_DenseClip.m_CurveCount));
    WriteFloats(transfer, &clip.m_DenseClip.m_SampleRate, 1);
    WriteFloats(transfer, &clip.m_DenseClip.m_BeginTime, 1);
    WriteFloatVector(transfer, clip.m_DenseClip.m_SampleArray.Get(), clip.m_DenseClip.m_SampleArraySize);
    WriteFloatVector(transfer, clip.m_ConstantClip.data.Get(), clip.m_ConstantClip.curveCount);
    // Writes m_StartTime and the five floats after it in one go, up to m_AverageAngularSpeed. The
    // assertion on their offsets guards this, so a member put between them breaks the build and
    // not the data.
    WriteFloats(transfer, &constant.m_StartTime, 6);
    transfer.WriteInt32(kMuscleCurveCount);
    transfer.WriteBytes(constant.m_IndexArray, sizeof(constant.m_IndexArray));
    transfer.WriteInt32(static_cast<int32_t>(constant.m_ValueArrayCount));
    if (constant.m_ValueArrayCount > 0)
        transfer.WriteBytes(constant.m_ValueArrayDelta.Get(), sizeof(ValueDelta) * constant.m_ValueArrayCount);
    WriteFloatVector(transfer, constant.m_ValueArrayReferencePose.Get(), constant.m_ValueArrayReferencePoseCount);
    // Must list the flags in the same order as the pointer table in the binary read; with nothing
    // but a byte for each, a swap would go unnoticed.
    const bool flags[] = {constant.m_Mirror, constant.m_LoopTime, constant.m_LoopBlend, constant.m_LoopBlendOrientation,
        constant.m_LoopBlendPositionY, constant.m_LoopBlendPositionXZ, constant.m_StartAtOrigin, constant.m_KeepOriginalOrientation,
        constant.m_KeepOriginalPositionY, constant.m_KeepOriginalPositionXZ, constant.m_HeightFromFeet};
    for (bool flag : flags)
    {
        const uint8_t byte = flag ? 1 : 0;
        transfer.WriteBytes(&byte, 1);
    }
    transfer.Align();
}

// Expects data in the current layout: the stream holds no version and no conversion runs here. Old
// data has to take the converting read. On success the constant lies in the allocator's memory; on
// failure the result is null.
ClipMuscleConstant* TransferClipMuscleConstantBinaryRead(StreamReadTransfer& transfer, uint32_t muscleClipSize, memory::ChainedAllocator& alloc,
    int32_t clipInstanceID)
{
    using namespace muscle_transfer_detail;
    alloc.Reserve(muscleClipSize);
    ClipMuscleConstant* constant =
        CreateDefaultClipMuscleConstant(alloc.Allocate(sizeof(ClipMuscleConstant), alignof(ClipMuscleConstant)));
    // The clip is created before the first field is read because its arrays are read directly into
    // it, in the middle of the stream. The test also covers a failed constant, for which no clip
    // is tried.
    Clip* clip = constant == nullptr ? nullptr : CreateClip(alloc);
    if (clip == nullptr)
    {
        transfer.MarkFailed();
        return nullptr;
    }
    constant->m_Clip.Set(clip);
    uint32_t indexCount = 0;
    int32_t streamedCurves = 0, frameCount = 0, denseCurves = 0;
    // One chain in the order of the write function. It stops at the first failure, as later fields
    // would be taken from the wrong position. The arrays are allocated while reading, each right
    // after its count is known.
    bool read = TransferHumanPoseBinaryRead(constant->m_DeltaPose, transfer) && ReadXform(transfer, constant->m_StartX)
        && ReadXform(transfer, constant->m_StopX) && ReadXform(transfer, constant->m_LeftFootStartX)
        && ReadXform(transfer, constant->m_RightFootStartX) && ReadVector(transfer, constant->m_AverageSpeed, 3)
        && ReadArray(transfer, alloc, clip->m_StreamedClip.dataSize, clip->m_StreamedClip.data) && transfer.ReadInt32(streamedCurves)
        && transfer.ReadInt32(frameCount) && transfer.ReadInt32(denseCurves) && ReadFloats(transfer, &clip->m_DenseClip.m_SampleRate, 1)
        && ReadFloats(transfer, &clip->m_DenseClip.m_BeginTime, 1)
        && ReadArray(transfer, alloc, clip->m_DenseClip.m_SampleArraySize, clip->m_DenseClip.m_SampleArray)
        && ReadArray(transfer, alloc, clip->m_ConstantClip.curveCount, clip->m_ConstantClip.data)
        && ReadFloats(transfer, &constant->m_StartTime, 6)
        && ReadStaticVector(transfer, kMuscleCurveCount, sizeof(int32_t), indexCount,
            [&](uint32_t i) { return transfer.ReadBytes(&constant->m_IndexArray[i], sizeof(int32_t)); })
        && ReadArray(transfer, alloc, constant->m_ValueArrayCount, constant->m_ValueArrayDelta)
        && ReadArray(transfer, alloc, constant->m_ValueArrayReferencePoseCount, constant->m_ValueArrayReferencePose);
    bool* flags[] = {&constant->m_Mirror, &constant->m_LoopTime, &constant->m_LoopBlend, &constant->m_LoopBlendOrientation,
        &constant->m_LoopBlendPositionY, &constant->m_LoopBlendPositionXZ, &constant->m_StartAtOrigin, &constant->m_KeepOriginalOrientation,
        &constant->m_KeepOriginalPositionY, &constant->m_KeepOriginalPositionXZ, &constant->m_HeightFromFeet};
    // Testing read first means that no flag is taken from the stream after an earlier failure.
    for (bool* flag : flags)
        read = read && ReadBool(transfer, *flag);
    transfer.Align();
    clip->m_StreamedClip.curveCount = static_cast<uint32_t>(streamedCurves);
    clip->m_DenseClip.m_FrameCount = frameCount;
    clip->m_DenseClip.m_CurveCount = static_cast<uint32_t>(denseCurves);
    // Align returns no result that is looked at, so the stream's own error state is asked as well
    // as the outcome of the chain.
    if (!read || transfer.HadError())
    {
        ErrorStringObject("The animation clip's run-time data could not be read; the clip is empty.", clipInstanceID);
        return nullptr;
    }
    core::string reason;
    // A complete read can still bring values that do not fit together, so the constant is handed
    // out only after this check.
    if (!ValidateClipMuscleConstant(*constant, reason))
    {
        ErrorStringObject(FormatString("The animation clip's run-time data is damaged (%s); the clip is empty.", reason.c_str()).c_str(),
            clipInstanceID);
        return nullptr;
    }
    return constant;
}

namespace muscle_blob_detail
{
// A field at its own alignment, as it sits in memory (records without offsets are written as their bytes).
template<class T>
void WriteBlobField(BlobWriter& writer, const T& field)
{
    // The padding has to come before the bytes: with an alignment of 4, a field due at offset 9
    // starts at 12, just as the compiler places it in the struct.
    writer.AlignCurrentAllocation(alignof(T));
    writer.Write(&field, sizeof(T));
}

// A count field followed by the offset of its array.
template<class T>
void WriteBlobCountedArray(BlobWriter& writer, uint32_t count, const OffsetPtr<T>& items)
{
    WriteBlobField(writer, count);
    writer.WriteArray(items.Get(), items.IsNull() ? 0 : count, sizeof(T), alignof(T));
}

// Writes the members in the order they have in memory, within an allocation of the size of Clip. A
// member added to the struct has to be added here at the same position, or the ones after it
// shift.
void WriteClipBlob(BlobWriter& writer, const Clip& clip)
{
    writer.BeginAllocation(sizeof(Clip), alignof(Clip));
    WriteBlobCountedArray(writer, clip.m_StreamedClip.dataSize, clip.m_StreamedClip.data);
    WriteBlobField(writer, clip.m_StreamedClip.curveCount);
    // Each part starts at its own alignment, as in memory.
    writer.AlignCurrentAllocation(alignof(DenseClip));
    WriteBlobField(writer, clip.m_DenseClip.m_FrameCount);
    WriteBlobField(writer, clip.m_DenseClip.m_CurveCount);
    WriteBlobField(writer, clip.m_DenseClip.m_SampleRate);
    WriteBlobField(writer, clip.m_DenseClip.m_BeginTime);
    WriteBlobCountedArray(writer, clip.m_DenseClip.m_SampleArraySize, clip.m_DenseClip.m_SampleArray);
    writer.AlignCurrentAllocation(alignof(ConstantClip));
    WriteBlobCountedArray(writer, clip.m_ConstantClip.curveCount, clip.m_ConstantClip.data);
    writer.EndAllocation();
}
}

void TransferClipMuscleConstantBlob(const ClipMuscleConstant& constant, BlobWriter& writer)
{
    using namespace muscle_blob_detail;
    writer.BeginAllocation(sizeof(ClipMuscleConstant), alignof(ClipMuscleConstant));
    WriteBlobField(writer, constant.m_DeltaPose);
    WriteBlobField(writer, constant.m_StartX);
    WriteBlobField(writer, constant.m_StopX);
    WriteBlobField(writer, constant.m_LeftFootStartX);
    WriteBlobField(writer, constant.m_RightFootStartX);
    WriteBlobField(writer, constant.m_AverageSpeed);
    writer.AlignCurrentAllocation(alignof(OffsetPtr<Clip>));
    BlobWriter::ReduceCopyData reduce;
    // The pointer field belongs to the constant, while its target is written right after it as a
    // nested allocation. WriteClipBlob ends that allocation, so the fields below continue in the
    // constant's own one. For a null clip only the pointer field is written.
    writer.WriteOffsetPtr(!constant.m_Clip.IsNull(), reduce, alignof(Clip));
    if (const Clip* clip = constant.m_Clip.Get())
        WriteClipBlob(writer, *clip);
    const float playback[] = {constant.m_StartTime, constant.m_StopTime, constant.m_OrientationOffsetY, constant.m_Level,
        constant.m_CycleOffset, constant.m_AverageAngularSpeed};
    for (float value : playback)
        WriteBlobField(writer, value);
    // The type is deduced as the array itself, so sizeof covers the whole table and not a pointer
    // to it.
    WriteBlobField(writer, constant.m_IndexArray);
    WriteBlobCountedArray(writer, constant.m_ValueArrayCount, constant.m_ValueArrayDelta);
    WriteBlobCountedArray(writer, constant.m_ValueArrayReferencePoseCount, constant.m_ValueArrayReferencePose);
    const bool flags[] = {constant.m_Mirror, constant.m_LoopTime, constant.m_LoopBlend, constant.m_LoopBlendOrientation,
        constant.m_LoopBlendPositionY, constant.m_LoopBlendPositionXZ, constant.m_StartAtOrigin, constant.m_KeepOriginalOrientation,
        constant.m_KeepOriginalPositionY, constant.m_KeepOriginalPositionXZ, constant.m_HeightFromFeet};
    for (bool flag : flags)
        WriteBlobField(writer, flag);
    writer.EndAllocation();
}

// Builds the complete blob in a temporary array and takes its length. Padding and nested arrays
// are thus counted, and the result follows changes of the layout by itself, at the price of
// writing the clip once.
size_t MeasureClipMuscleConstant(const ClipMuscleConstant& constant)
{
    dynamic_array<uint8_t> blob(kMemDynamicArray);
    BlobWriter writer(blob);
    TransferClipMuscleConstantBlob(constant, writer);
    return blob.size();
}

// The steps add up: version 1 data gets both, version 2 only the shift, and newer data is left
// alone. Run it once per constant, since a second run would shift the table again.
void ConvertOldClipMuscleConstant(ClipMuscleConstant& constant, int storedVersion)
{
    if (storedVersion <= 1)
        constant.m_LoopTime = constant.m_LoopBlend;
    // Moves the entries from 48 on up by three, starting at the top so that each is read before it
    // is overwritten: 196 goes to 199 first and 48 to 51 last. Going upward, 48 would replace 51
    // before that had moved to 54.
    if (storedVersion <= 2)
        for (int i = 196; i >= 48; --i)
            constant.m_IndexArray[i + 3] = constant.m_IndexArray[i];
}

// Rearranges the translation entries of a version 1 pose in place. The count must be the one from
// the stored data, as it separates entries that were read from those that only hold earlier
// contents.
void ConvertOldHumanPose(HumanPose& pose, int storedVersion, uint32_t storedTDoFCount)
{
    if (storedVersion > 1 || storedTDoFCount > 20)
        return;
    // Entries that were not stored are zeroed first, so the moves below carry zeros and not
    // leftovers. With 6 stored entries, 6 and 7 are cleared, and 13 and 17 therefore become zero
    // too.
    for (uint32_t i = storedTDoFCount; i <= 20; ++i)
        pose.m_TDoFArray[i] = float4{0.0f, 0.0f, 0.0f, 0.0f};
    pose.m_TDoFArray[17] = pose.m_TDoFArray[7];
    pose.m_TDoFArray[13] = pose.m_TDoFArray[6];
    // Entry 5 has to be saved to 9 before 4 is copied over it; the other way round, 9 would end up
    // with the value of 4.
    pose.m_TDoFArray[9] = pose.m_TDoFArray[5];
    pose.m_TDoFArray[5] = pose.m_TDoFArray[4];
}
}
