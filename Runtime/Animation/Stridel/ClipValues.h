#pragma once
// A sampled clip's floats scattered into a ValueArray through the clip's per-value curve maps: positions,
// quaternions (stored, or made from Euler degrees in one of six rotation orders), scales, ints, object
// references and floats; entries the clip does not drive take the default values. Also the clip's start, stop
// and reference values, and the root-motion sample of a clip. Single passes, no allocation.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Animation/Stridel/Xform.h"

namespace stridel
{
// The curve maps of one clip: for each value of the value array the clip curve that drives it, -1 for none.
// Map lengths are the value array's group counts (ints and object references share the int group).
struct ClipValueBinding
{
    const int16_t* positionIndex = nullptr;
    const int16_t* quaternionIndex = nullptr;
    const int16_t* eulerIndex = nullptr;
    const uint16_t* eulerOrder = nullptr;
    const int16_t* scaleIndex = nullptr;
    const int16_t* floatIndex = nullptr;
    const int16_t* intIndex = nullptr;
    // Non-zero where the int's sample is an object's number in the reference table.
    const int16_t* pptrFlags = nullptr;
    const int32_t* pptrTable = nullptr;
    uint32_t pptrTableCount = 0;
    uint32_t pptrStride = 4; // bytes per table entry
};

// Degrees about x, y and z in rotation order 0-5 (0: z·y·x) as a quaternion.
float4 EulerToQuaternion(float x, float y, float z, int order);

// Every group; only entries whose write-mask flag is set when a write mask is given.
void ValuesFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* samples, ValueArray& values,
    ValueArrayMask& mask, bool defaultFlag, const ValueArrayMask* writeMask = nullptr);
void FloatValuesFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* samples, ValueArray& values,
    ValueArrayMask& mask, bool defaultFlag, const ValueArrayMask* writeMask = nullptr);
// ValuesFromClip's groups but the floats.
void NonFloatValuesFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* samples, ValueArray& values,
    ValueArrayMask& mask, bool defaultFlag, const ValueArrayMask* writeMask = nullptr);
// A float value the sampler did not store straight into the value array: its index and the clip curve that
// drives it, -1 for none.
struct ClipFloatLeftover
{
    uint32_t value;
    int32_t curve;
};
// Whether none of the first count flags is zero. Sixteen at a time without a call (the last block overlapping
// the one before), memchr below sixteen.
inline bool NoFlagClear(const uint8_t* flags, uint32_t count)
{
#if defined(__SSE2__)
    if (count >= 16)
    {
        __m128i least = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + count - 16));
        for (uint32_t i = 0; i + 16 < count; i += 16)
            least = _mm_min_epu8(least, _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + i)));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(least, _mm_setzero_si128())) == 0;
    }
#endif
    return count == 0 || std::memchr(flags, 0, count) == nullptr;
}
// The float group as FloatValuesFromClip writes it with every float allowed, when the sampler stores each driven
// float but the leftovers straight into the values: every flag set and the undriven leftovers given their defaults
// (these read no sample, so they come before the sampling), then the driven leftovers read from the samples.
inline void FloatMaskBeforeTargetedSampling(const ValueArray& values, ValueArrayMask& mask)
{
    const uint32_t count = values.m_FloatCount;
    uint8_t* flags = mask.m_FloatValues.Get();
#if defined(__SSE2__)
    // Sixteen at a time, the last block overlapping: a call and its size dispatch cost more than these stores.
    if (count >= 16)
    {
        const __m128i ones = _mm_set1_epi8(1);
        for (uint32_t i = 0; i + 16 < count; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(flags + i), ones);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(flags + count - 16), ones);
        return;
    }
#endif
    if (count != 0)
        std::memset(flags, 1, count);
}
inline void FloatDefaultsBeforeTargetedSampling(const ValueArray& defaults, const ClipFloatLeftover* leftovers, uint32_t leftoverCount,
    ValueArray& values, ValueArrayMask& mask, bool defaultFlag)
{
    float* out = values.m_FloatValues.Get();
    uint8_t* flags = mask.m_FloatValues.Get();
    const float* fallback = defaults.m_FloatValues.Get();
    for (uint32_t l = 0; l < leftoverCount; ++l)
    {
        const uint32_t i = leftovers[l].value;
        out[i] = fallback[i];
        flags[i] = defaultFlag;
    }
}
inline void FloatSamplesAfterTargetedSampling(const ClipFloatLeftover* leftovers, uint32_t leftoverCount, const float* samples,
    ValueArray& values)
{
    float* out = values.m_FloatValues.Get();
    for (uint32_t l = 0; l < leftoverCount; ++l)
        out[leftovers[l].value] = samples[leftovers[l].curve];
}

// One position, quaternion and scale entry by value index (-1 skips that group).
void RootValuesFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* samples, int32_t positionIndex,
    int32_t quaternionIndex, int32_t scaleIndex, ValueArray& values, ValueArrayMask& mask, bool defaultFlag);

// Start, stop and reference values (the start values when the clip has no reference pose) of the driven entries
// whose write-mask flag is set; the others are left as they are.
void DeltasFromClip(const ClipMuscleConstant& constant, const ClipValueBinding& binding, const ValueArrayMask& writeMask, ValueArray& start,
    ValueArray& stop, ValueArray& reference);
void FloatDeltasFromClip(const ClipMuscleConstant& constant, const ClipValueBinding& binding, const ValueArrayMask& writeMask,
    ValueArray& start, ValueArray& stop, ValueArray& reference);
// The root entries as xforms: zero translations, identity rotations and unit scales where not driven.
void RootDeltasFromClip(const ClipMuscleConstant& constant, const ClipValueBinding& binding, int32_t positionIndex, int32_t quaternionIndex,
    int32_t scaleIndex, const ValueArrayMask* writeMask, xform& start, xform& stop, xform& reference);

struct ClipRootMotionSample
{
    xform first;
    xform second;
    xform stop;
    xform start;
    bool hasTranslation = false;
    bool hasRotation = false;
};
// From the samples at the previous and at the current time and the clip's start and stop values.
void ComputeClipRootMotionSample(const ClipMuscleConstant& constant, const ClipValueBinding& binding, const float* previousSamples,
    const float* currentSamples, int32_t positionIndex, int32_t rotationIndex, ClipRootMotionSample& out);
}
