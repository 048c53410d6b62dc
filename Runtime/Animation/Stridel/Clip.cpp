/*
 * Builds the constant that wraps an animation clip and checks stored clips before they are
 * sampled. Creation goes from the inside out: the clip and its curve counts must be ready before
 * the constant is made, since the delta array is sized from them once. Validation nests the same
 * way, from the constant to its clip and on to the streamed, dense and constant parts, and stops
 * at the first failure with its reason. The total curve count ties the parts together, as the
 * per-curve arrays and the muscle indices are checked against it.
 */
#include "Runtime/Animation/Stridel/Clip.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Core/StringFormat.h"

namespace stridel
{
ClipMuscleConstant* CreateDefaultClipMuscleConstant(void* memory)
{
    if (memory == nullptr)
        return nullptr;
    // Placement new, so the memory must already have the size and 16-byte alignment of the type.
    auto* constant = new (memory) ClipMuscleConstant();
    HumanPoseInit(constant->m_DeltaPose);
    // The index array has no default of its own. It needs -1 for "no curve", since 0 would name
    // the clip's first curve.
    for (int32_t& index : constant->m_IndexArray)
        index = -1;
    return constant;
}

Clip* CreateClip(RuntimeBaseAllocator& alloc)
{
    void* memory = alloc.Allocate(sizeof(Clip), alignof(Clip));
    return memory == nullptr ? nullptr : new (memory) Clip();
}

ClipMuscleConstant* ClipMuscleConstantCreate(Clip* clip, RuntimeBaseAllocator& alloc)
{
    ClipMuscleConstant* constant = CreateDefaultClipMuscleConstant(alloc.Allocate(sizeof(ClipMuscleConstant), alignof(ClipMuscleConstant)));
    if (constant == nullptr)
        return nullptr;
    constant->m_Clip.Set(clip);
    // A null clip is allowed and gives a constant with no deltas.
    const uint32_t count = clip == nullptr ? 0 : GetClipCurveCount(*clip);
    if (count > 0)
    {
        auto* deltas = static_cast<ValueDelta*>(alloc.Allocate(sizeof(ValueDelta) * count, alignof(ValueDelta)));
        if (deltas == nullptr)
        {
            // A constant without its deltas would read past them: nothing is handed out.
            constant->~ClipMuscleConstant();
            // Only the constant is released here; the clip stays with the caller.
            alloc.Deallocate(constant);
            return nullptr;
        }
        for (uint32_t i = 0; i < count; ++i)
            new (&deltas[i]) ValueDelta();
        constant->m_ValueArrayDelta.Set(deltas);
        constant->m_ValueArrayCount = count;
    }
    return constant;
}

uint32_t GetClipCurveCount(const Clip& clip)
{
    // A plain 32-bit sum, which is sure not to wrap only for a clip that has passed ValidateClip.
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.curveCount;
}

bool ClipHasHumanCurves(const ClipMuscleConstant& constant)
{
    for (int i = kFirstHumanMuscleCurve; i < kMuscleCurveCount; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}

namespace
{
bool ValidateStreamedWords(const StreamedClip& streamed, core::string& reason)
{
    const uint32_t* words = streamed.data.Get();
    const uint32_t size = streamed.dataSize;
    // An empty clip, as a constant without one is stored, has no stream at all.
    if (size == 0 && streamed.curveCount == 0)
        return true;
    if (size == 0 || words == nullptr)
    {
        reason = "the key stream has no end frame";
        return false;
    }
    uint32_t position = 0;
    float previousTime = -std::numeric_limits<float>::infinity();
    while (true)
    {
        // Position never exceeds size, so this subtraction cannot wrap, whereas position plus the
        // frame size could.
        if (size - position < kStreamedFrameWords)
        {
            reason = FormatString("a key frame at word %u runs past the stream's %u words", position, size);
            return false;
        }
        StreamedClipFrame frame;
        std::memcpy(&frame, words + position, sizeof(frame));
        // Written as a negation so that a NaN time fails as well. Equal times pass.
        if (!(frame.time >= previousTime))
        {
            reason = FormatString("the key frame at word %u is not in ascending time", position);
            return false;
        }
        previousTime = frame.time;
        position += kStreamedFrameWords;
        // Dividing the remaining words avoids an overflow in the product: 858993460 keys times 5
        // words would wrap to 4 and seem to fit. With 12 words left, 12 / 5 allows 2 keys.
        if (frame.keyCount > (size - position) / kStreamedKeyWords)
        {
            reason = FormatString("the %u keys of the frame at word %u run past the stream", frame.keyCount, position - kStreamedFrameWords);
            return false;
        }
        for (uint32_t k = 0; k < frame.keyCount; ++k)
        {
            const uint32_t curve = words[position + k * kStreamedKeyWords];
            if (curve >= streamed.curveCount)
            {
                reason = FormatString("a key names streamed curve %u of %u", curve, streamed.curveCount);
                return false;
            }
        }
        position += frame.keyCount * kStreamedKeyWords;
        // The infinite time is the only successful way out of the loop. One frame with one key
        // takes 2 + 5 words and the end frame 2 more, so position must be 9 here and size 9 too.
        if (frame.time == std::numeric_limits<float>::infinity())
        {
            if (frame.keyCount != 0 || position != size)
            {
                reason = "the key stream's end frame is not its last, empty frame";
                return false;
            }
            return true;
        }
    }
}

bool ValidateDense(const DenseClip& dense, core::string& reason)
{
    if (dense.m_CurveCount == 0)
        return true;
    // Also keeps a negative frame count out of the unsigned conversion below.
    if (dense.m_FrameCount < 1)
    {
        reason = FormatString("%u dense curves have %d frames", dense.m_CurveCount, dense.m_FrameCount);
        return false;
    }
    // Multiplied in 64 bits so that large counts cannot wrap to a matching size; 30 frames of 4
    // curves need 120 samples.
    const uint64_t expected = static_cast<uint64_t>(dense.m_FrameCount) * dense.m_CurveCount;
    if (expected != dense.m_SampleArraySize || dense.m_SampleArray.IsNull())
    {
        reason = FormatString("the dense samples hold %u values where %d frames of %u curves need %llu", dense.m_SampleArraySize,
            dense.m_FrameCount, dense.m_CurveCount, static_cast<unsigned long long>(expected));
        return false;
    }
    if (!(dense.m_SampleRate > 0.0f) || !std::isfinite(dense.m_SampleRate) || !std::isfinite(dense.m_BeginTime))
    {
        reason = "the dense sample rate or begin time is not usable";
        return false;
    }
    return true;
}
}

bool ValidateClip(const Clip& clip, core::string& reason)
{
    if (!ValidateStreamedWords(clip.m_StreamedClip, reason) || !ValidateDense(clip.m_DenseClip, reason))
        return false;
    if (clip.m_ConstantClip.curveCount > 0 && clip.m_ConstantClip.data.IsNull())
    {
        reason = "the constant curves have no values";
        return false;
    }
    // Summed in 64 bits, so three huge counts cannot wrap to a small total and pass the limit.
    const uint64_t total = static_cast<uint64_t>(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.curveCount;
    if (total > kMaxClipCurveCount)
    {
        reason = FormatString("the clip has %llu curves, more than %u", static_cast<unsigned long long>(total), kMaxClipCurveCount);
        return false;
    }
    return true;
}

bool ValidateClipMuscleConstant(const ClipMuscleConstant& constant, core::string& reason)
{
    const Clip* clip = constant.m_Clip.Get();
    if (clip == nullptr)
    {
        reason = "the clip data is missing";
        return false;
    }
    if (!ValidateClip(*clip, reason))
        return false;
    // Taken after ValidateClip has capped the total, so the 32-bit sum is exact.
    const uint32_t curves = GetClipCurveCount(*clip);
    if (constant.m_ValueArrayCount != curves || (curves > 0 && constant.m_ValueArrayDelta.IsNull()))
    {
        reason = FormatString("%u start and stop values for %u curves", constant.m_ValueArrayCount, curves);
        return false;
    }
    // The reference pose is optional: a count of 0 passes, but any other count must cover every
    // curve.
    if (constant.m_ValueArrayReferencePoseCount != 0
        && (constant.m_ValueArrayReferencePoseCount != curves || constant.m_ValueArrayReferencePose.IsNull()))
    {
        reason = FormatString("%u reference values for %u curves", constant.m_ValueArrayReferencePoseCount, curves);
        return false;
    }
    for (int i = 0; i < kMuscleCurveCount; ++i)
    {
        const int32_t index = constant.m_IndexArray[i];
        // The sign is tested before the cast, as -1 would become a huge unsigned value. With 10
        // curves, -1 to 9 pass.
        if (index < -1 || (index >= 0 && static_cast<uint32_t>(index) >= curves))
        {
            reason = FormatString("muscle curve %d names clip curve %d of %u", i, index, curves);
            return false;
        }
    }
    return true;
}
}
