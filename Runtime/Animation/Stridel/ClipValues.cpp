/*
 * Turns one flat array of curve samples into typed values. Each group walks its own map from value
 * index to curve number, reads one, three or four consecutive floats from there and sets a mask
 * flag; an undriven entry takes its default and the caller's flag instead. The same maps address
 * the clip's start, stop and reference floats, so the delta functions mirror the sampling ones.
 * Rotations look for a quaternion curve first and an Euler curve second. Where value arrays are
 * written, an entry that a write mask excludes keeps its content. No state is held between calls,
 * so the samples must be filled beforehand.
 */
#include "Runtime/Animation/Stridel/ClipValues.h"

#include <cmath>

namespace stridel
{
namespace clip_values_detail
{
// The six orders use the same eight half-angle products and differ only in the signs, so one row
// of plus and minus ones stands for a whole order.
struct EulerOrderSigns
{
    // a goes with the cos(y/2) terms and b with the sin(y/2) terms, component by component in x,
    // y, z, w.
    float4 a;
    float4 b;
};
// q = SA ⊙ U · cos(y/2) + SB ⊙ V · sin(y/2), which is the order's product of the three axis rotations.
constexpr EulerOrderSigns kEulerRotationOrderTable[6] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}}, // z y x
    {{1, 1, 1, 1}, {1, 1, -1, -1}}, // y z x
    {{1, -1, 1, 1}, {-1, 1, 1, 1}}, // x z y
    {{1, 1, 1, 1}, {-1, 1, 1, -1}}, // z x y
    {{1, -1, 1, 1}, {1, 1, -1, 1}}, // y x z
    {{1, -1, 1, 1}, {1, 1, 1, -1}}, // x y z
};

// Reads f[k] to f[k + 2], so k must be a real curve number with two more floats behind it. The
// fourth lane is zero, and scales go through here as well.
inline float4 Position3(const float* f, int k)
{
    return float4{f[k], f[k + 1], f[k + 2], 0.0f};
}
// Takes the four floats as stored. Sampled curves are interpolated per component and may drift
// from unit length, so callers that need a rotation normalise the result.
inline float4 Quaternion4(const float* f, int k)
{
    return float4{f[k], f[k + 1], f[k + 2], f[k + 3]};
}
// A null flag array allows every entry, which lets callers without a write mask share the same
// loops.
inline bool Allowed(const uint8_t* flags, uint32_t i)
{
    return flags == nullptr || flags[i] != 0;
}

// Truncated toward zero inside the int range; not a number gives 0.
inline int32_t SampleToInt(float value)
{
    // Only a NaN differs from itself. It has to be caught here because it would fail both range
    // tests below and reach the cast.
    if (!(value == value))
        return 0;
    // Casting a float outside the int range is undefined, so the ends are clamped first.
    // 2147483520 is the largest float below 2^31; it and everything above give the largest int.
    if (value >= 2147483520.0f)
        return 2147483647;
    // -2^31 is exactly representable as a float. The result is written as a subtraction because
    // 2147483648 does not fit an int literal.
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

// The table entry the sample numbers, or -1 when the sample lies outside the table.
inline bool ReadReference(const ClipValueBinding& binding, float sample, int32_t& out)
{
    // The sample tests are negated comparisons so that a NaN is rejected too. 4294967040 is the
    // largest float below 2^32, which keeps the cast to uint32_t in range.
    if (binding.pptrTable == nullptr || binding.pptrStride == 0 || !(sample >= 0.0f) || !(sample < 4294967040.0f))
        return false;
    // The fraction is dropped and the product is taken in 64 bits so it cannot wrap. Sample 3.7
    // with stride 8 gives 3 * 8 = 24 bytes, which is entry 6.
    const uint64_t offset = static_cast<uint64_t>(static_cast<uint32_t>(sample)) * binding.pptrStride;
    const uint64_t entry = offset / sizeof(int32_t);
    // An offset that falls between two ints is refused: with stride 6, sample 1 gives byte 6 and
    // fails, while sample 2 gives byte 12 and reads entry 3. On failure out is left untouched.
    if (offset % sizeof(int32_t) != 0 || entry >= binding.pptrTableCount)
        return false;
    out = binding.pptrTable[entry];
    return true;
}

// Reports through driven whether a curve was found. The identity returned otherwise is only a
// placeholder, which QuaternionEntry replaces with the default value.
float4 QuaternionFromCurves(const ClipValueBinding& binding, uint32_t i, const float* f, bool& driven)
{
    const int k = binding.quaternionIndex == nullptr ? -1 : binding.quaternionIndex[i];
    driven = true;
    // When an entry has both kinds of curve, the quaternion wins and the Euler map is not
    // consulted.
    if (k != -1)
        return QuatNormalize(Quaternion4(f, k));
    const int e = binding.eulerIndex == nullptr ? -1 : binding.eulerIndex[i];
    if (e != -1)
        return EulerToQuaternion(f[e], f[e + 1], f[e + 2], binding.eulerOrder == nullptr ? 0 : binding.eulerOrder[i]);
    driven = false;
    return float4{0.0f, 0.0f, 0.0f, 1.0f};
}

// Serves positions and scales alike, and also single root entries with a count of 1. A null map
// means that no entry is driven, so the allowed ones all take their defaults.
void PositionsFromClip(const ValueArray& defaults, const int16_t* map, const float* f, uint32_t count, float4* out, uint8_t* mask,
    const float4* defaultValues, bool defaultFlag, const uint8_t* allowed)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!Allowed(allowed, i))
            continue;
        const int k = map == nullptr ? -1 : map[i];
        if (k == -1)
        {
            out[i] = defaultValues[i];
            // An undriven entry is flagged with the caller's choice, so the caller decides whether
            // defaults count as written.
            mask[i] = defaultFlag;
        }
        else
        {
            out[i] = Position3(f, k);
            mask[i] = 1;
        }
    }
    (void)defaults;
}

// Gives each allowed float its sample or its default, with the matching flag. With map {4, -1},
// value 0 becomes f[4] with flag 1, and value 1 becomes fallback[1] with defaultFlag.
void FloatsFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* f, ValueArray& values, ValueArrayMask& mask,
    bool defaultFlag, const ValueArrayMask* writeMask)
{
    const uint8_t* allowed = writeMask == nullptr ? nullptr : writeMask->m_FloatValues.Get();
    float* out = values.m_FloatValues.Get();
    uint8_t* flags = mask.m_FloatValues.Get();
    const float* fallback = defaults.m_FloatValues.Get();
    // Read once: the stores below could otherwise alias the count and the map for the compiler.
    const uint32_t count = values.m_FloatCount;
    const auto* map = binding.floatIndex;
    const uint8_t driven = 1;
    // Without a map there is nothing to sample, so this path never touches f.
    if (map == nullptr)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (Allowed(allowed, i))
            {
                out[i] = fallback[i];
                flags[i] = defaultFlag;
            }
        return;
    }
    auto entry = [&](uint32_t i) {
        const int k = map[i];
        // The test for -1 guards the read: f[k] is evaluated only for a real curve.
        out[i] = k == -1 ? fallback[i] : f[k];
        flags[i] = k == -1 ? static_cast<uint8_t>(defaultFlag) : driven;
    };
    // The mask is tested once outside the loop, so the common unmasked case runs without a check
    // per entry.
    if (allowed == nullptr)
        for (uint32_t i = 0; i < count; ++i)
            entry(i);
    else
        for (uint32_t i = 0; i < count; ++i)
            if (allowed[i] != 0)
                entry(i);
}

// Writes one rotation and its flag without looking at a write mask; callers that have one test it
// first.
void QuaternionEntry(const ValueArray& defaults, const ClipValueBinding& binding, const float* f, uint32_t i, ValueArray& values,
    ValueArrayMask& mask, bool defaultFlag)
{
    bool driven;
    const float4 q = QuaternionFromCurves(binding, i, f, driven);
    values.m_QuaternionValues[i] = driven ? q : defaults.m_QuaternionValues[i];
    mask.m_QuaternionValues[i] = driven ? 1 : defaultFlag;
}

inline float StartOf(const ClipMuscleConstant& c, int k)
{
    return c.m_ValueArrayDelta[k].m_Start;
}
inline float StopOf(const ClipMuscleConstant& c, int k)
{
    return c.m_ValueArrayDelta[k].m_Stop;
}
// Without a reference pose the start value stands in, so a difference taken against the reference
// is then measured from the clip's start.
inline float ReferenceOf(const ClipMuscleConstant& c, int k)
{
    return c.m_ValueArrayReferencePoseCount > 0 ? c.m_ValueArrayReferencePose[k] : c.m_ValueArrayDelta[k].m_Start;
}

// Read is one of StartOf, StopOf or ReferenceOf, so a single gather serves all three sets of
// values. The curve number indexes them just as it indexes the samples.
template<class Read>
float4 Gather3(const ClipMuscleConstant& c, int k, Read read)
{
    return float4{read(c, k), read(c, k + 1), read(c, k + 2), 0.0f};
}
template<class Read>
float4 Gather4(const ClipMuscleConstant& c, int k, Read read)
{
    return float4{read(c, k), read(c, k + 1), read(c, k + 2), read(c, k + 3)};
}

// Start, stop and reference of one rotation entry: quaternion curves unnormalised, Euler ones converted.
bool RotationDeltas(const ClipMuscleConstant& c, const ClipValueBinding& binding, uint32_t i, float4& start, float4& stop, float4& reference)
{
    const int k = binding.quaternionIndex == nullptr ? -1 : binding.quaternionIndex[i];
    if (k != -1)
    {
        start = Gather4(c, k, StartOf);
        stop = Gather4(c, k, StopOf);
        reference = Gather4(c, k, ReferenceOf);
        return true;
    }
    const int e = binding.eulerIndex == nullptr ? -1 : binding.eulerIndex[i];
    if (e == -1)
        return false;
    const int order = binding.eulerOrder == nullptr ? 0 : binding.eulerOrder[i];
    start = EulerToQuaternion(StartOf(c, e), StartOf(c, e + 1), StartOf(c, e + 2), order);
    stop = EulerToQuaternion(StopOf(c, e), StopOf(c, e + 1), StopOf(c, e + 2), order);
    reference = EulerToQuaternion(ReferenceOf(c, e), ReferenceOf(c, e + 1), ReferenceOf(c, e + 2), order);
    return true;
}

// Positions and scales share this loop. Unlike the sampling functions it writes no default, so
// undriven entries keep what the arrays held.
void VectorDeltas(const ClipMuscleConstant& c, const int16_t* map, uint32_t count, const uint8_t* allowed, float4* start, float4* stop,
    float4* reference)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int k = map == nullptr ? -1 : map[i];
        if (k == -1 || !Allowed(allowed, i))
            continue;
        start[i] = Gather3(c, k, StartOf);
        stop[i] = Gather3(c, k, StopOf);
        reference[i] = Gather3(c, k, ReferenceOf);
    }
}
}

// Builds the quaternion directly from half angles, without multiplying three quaternions. The
// result has unit length up to rounding, so callers do not normalise it.
float4 EulerToQuaternion(float x, float y, float z, int order)
{
    using namespace clip_values_detail;
    // Degrees to radians, halved because a quaternion holds half the rotation angle. For x = 90
    // and y = z = 0, ax is about 0.785 and the result is about (0.707, 0, 0, 0.707) in all six
    // orders.
    constexpr float kHalfRadians = 0.017453292f * 0.5f;
    const float ax = x * kHalfRadians, ay = y * kHalfRadians, az = z * kHalfRadians;
    const float cx = std::cos(ax), sx = std::sin(ax);
    const float cy = std::cos(ay), sy = std::sin(ay);
    const float cz = std::cos(az), sz = std::sin(az);
    // u and v hold the products of the x and z half angles; the y angle enters only in the return
    // expression.
    const float4 u{sx * cz, sx * sz, cx * sz, cx * cz};
    const float4 v{cx * sz, cx * cz, sx * cz, sx * sz};
    // An order outside 0 to 5 falls back to row 0, so the table is never read out of bounds.
    const EulerOrderSigns& signs = kEulerRotationOrderTable[order >= 0 && order < 6 ? order : 0];
    return float4{signs.a.x * u.x * cy + signs.b.x * v.x * sy, signs.a.y * u.y * cy + signs.b.y * v.y * sy,
        signs.a.z * u.z * cy + signs.b.z * v.z * sy, signs.a.w * u.w * cy + signs.b.w * v.w * sy};
}

void ValuesFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* samples, ValueArray& values,
    ValueArrayMask& mask, bool defaultFlag, const ValueArrayMask* writeMask)
{
    NonFloatValuesFromClip(defaults, binding, samples, values, mask, defaultFlag, writeMask);
    clip_values_detail::FloatsFromClip(defaults, binding, samples, values, mask, defaultFlag, writeMask);
}

void NonFloatValuesFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* samples, ValueArray& values,
    ValueArrayMask& mask, bool defaultFlag, const ValueArrayMask* writeMask)
{
    using namespace clip_values_detail;
    // The OR of the counts is zero only when all four are zero, so an array with nothing but
    // floats leaves after one test.
    if ((values.m_PositionCount | values.m_QuaternionCount | values.m_ScaleCount | values.m_IntCount) == 0)
        return;
    if (values.m_PositionCount != 0)
        PositionsFromClip(defaults, binding.positionIndex, samples, values.m_PositionCount, values.m_PositionValues.Get(),
            mask.m_PositionValues.Get(), defaults.m_PositionValues.Get(), defaultFlag,
            writeMask == nullptr ? nullptr : writeMask->m_PositionValues.Get());
    const uint8_t* allowedRotations = writeMask == nullptr ? nullptr : writeMask->m_QuaternionValues.Get();
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
        if (Allowed(allowedRotations, i))
            QuaternionEntry(defaults, binding, samples, i, values, mask, defaultFlag);
    if (values.m_ScaleCount != 0)
        PositionsFromClip(defaults, binding.scaleIndex, samples, values.m_ScaleCount, values.m_ScaleValues.Get(), mask.m_ScaleValues.Get(),
            defaults.m_ScaleValues.Get(), defaultFlag, writeMask == nullptr ? nullptr : writeMask->m_ScaleValues.Get());

    const uint8_t* allowedInts = writeMask == nullptr ? nullptr : writeMask->m_IntValues.Get();
    int32_t* ints = values.m_IntValues.Get();
    uint8_t* intFlags = mask.m_IntValues.Get();
    for (uint32_t i = 0; i < values.m_IntCount; ++i)
    {
        if (!Allowed(allowedInts, i))
            continue;
        const int k = binding.intIndex == nullptr ? -1 : binding.intIndex[i];
        int32_t reference = 0;
        const bool isReference = binding.pptrFlags != nullptr && binding.pptrFlags[i] != 0;
        // A sample that numbers no entry of the reference table counts as not driven.
        if (k == -1 || (isReference && !ReadReference(binding, samples[k], reference)))
        {
            ints[i] = defaults.m_IntValues[i];
            intFlags[i] = defaultFlag;
            continue;
        }
        // References are copied as whole ints from the table; only plain ints are converted from
        // the float sample.
        ints[i] = isReference ? reference : SampleToInt(samples[k]);
        intFlags[i] = 1;
    }
}

void FloatValuesFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* samples, ValueArray& values,
    ValueArrayMask& mask, bool defaultFlag, const ValueArrayMask* writeMask)
{
    clip_values_detail::FloatsFromClip(defaults, binding, samples, values, mask, defaultFlag, writeMask);
}

// Takes no write mask: each root entry whose index is in range is written, whether from its curve
// or from its default.
void RootValuesFromClip(const ValueArray& defaults, const ClipValueBinding& binding, const float* samples, int32_t positionIndex,
    int32_t quaternionIndex, int32_t scaleIndex, ValueArray& values, ValueArrayMask& mask, bool defaultFlag)
{
    using namespace clip_values_detail;
    if (positionIndex >= 0 && static_cast<uint32_t>(positionIndex) < values.m_PositionCount)
        PositionsFromClip(defaults, binding.positionIndex + positionIndex, samples, 1, values.m_PositionValues.Get() + positionIndex,
            mask.m_PositionValues.Get() + positionIndex, defaults.m_PositionValues.Get() + positionIndex, defaultFlag, nullptr);
    if (quaternionIndex >= 0 && static_cast<uint32_t>(quaternionIndex) < values.m_QuaternionCount)
        QuaternionEntry(defaults, binding, samples, static_cast<uint32_t>(quaternionIndex), values, mask, defaultFlag);
    if (scaleIndex >= 0 && static_cast<uint32_t>(scaleIndex) < values.m_ScaleCount)
        PositionsFromClip(defaults, binding.scaleIndex + scaleIndex, samples, 1, values.m_ScaleValues.Get() + scaleIndex,
            mask.m_ScaleValues.Get() + scaleIndex, defaults.m_ScaleValues.Get() + scaleIndex, defaultFlag, nullptr);
}

void DeltasFromClip(const ClipMuscleConstant& constant, const ClipValueBinding& binding, const ValueArrayMask& writeMask, ValueArray& start,
    ValueArray& stop, ValueArray& reference)
{
    using namespace clip_values_detail;
    // All three sets of values can come from the delta array, so without it nothing is written.
    if (constant.m_ValueArrayDelta.IsNull())
        return;
    // The loops run to start's counts only, so stop and reference must have at least as many
    // entries in each group.
    VectorDeltas(constant, binding.positionIndex, start.m_PositionCount, writeMask.m_PositionValues.Get(), start.m_PositionValues.Get(),
        stop.m_PositionValues.Get(), reference.m_PositionValues.Get());
    const uint8_t* allowedRotations = writeMask.m_QuaternionValues.Get();
    for (uint32_t i = 0; i < start.m_QuaternionCount; ++i)
    {
        if (!Allowed(allowedRotations, i))
            continue;
        // The values go through locals so that the arrays are written only once a curve has been
        // found.
        float4 a, b, r;
        if (RotationDeltas(constant, binding, i, a, b, r))
        {
            start.m_QuaternionValues[i] = a;
            stop.m_QuaternionValues[i] = b;
            reference.m_QuaternionValues[i] = r;
        }
    }
    VectorDeltas(constant, binding.scaleIndex, start.m_ScaleCount, writeMask.m_ScaleValues.Get(), start.m_ScaleValues.Get(),
        stop.m_ScaleValues.Get(), reference.m_ScaleValues.Get());
    FloatDeltasFromClip(constant, binding, writeMask, start, stop, reference);
}

void FloatDeltasFromClip(const ClipMuscleConstant& constant, const ClipValueBinding& binding, const ValueArrayMask& writeMask,
    ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    using namespace clip_values_detail;
    // The null test is repeated because this function can also be called on its own.
    if (constant.m_ValueArrayDelta.IsNull() || binding.floatIndex == nullptr)
        return;
    const uint8_t* allowed = writeMask.m_FloatValues.Get();
    for (uint32_t i = 0; i < start.m_FloatCount; ++i)
    {
        const int k = binding.floatIndex[i];
        if (k == -1 || !Allowed(allowed, i))
            continue;
        start.m_FloatValues[i] = StartOf(constant, k);
        stop.m_FloatValues[i] = StopOf(constant, k);
        reference.m_FloatValues[i] = ReferenceOf(constant, k);
    }
}

void RootDeltasFromClip(const ClipMuscleConstant& constant, const ClipValueBinding& binding, int32_t positionIndex, int32_t quaternionIndex,
    int32_t scaleIndex, const ValueArrayMask* writeMask, xform& start, xform& stop, xform& reference)
{
    using namespace clip_values_detail;
    // The reset comes first, so each part skipped below, whether undriven, masked or without
    // deltas, keeps its neutral value.
    start = stop = reference = xform{};
    const bool hasDeltas = !constant.m_ValueArrayDelta.IsNull();
    // Takes a pointer to the mask member so that one test serves three groups. It indexes the mask
    // directly, so callers must rule out a negative index first.
    auto allowed = [writeMask](const OffsetPtr<uint8_t> ValueArrayMask::*group, int32_t index) {
        return writeMask == nullptr || (writeMask->*group)[index] != 0;
    };
    const int p = positionIndex < 0 || binding.positionIndex == nullptr ? -1 : binding.positionIndex[positionIndex];
    // p differs from -1 only when positionIndex is not negative, so testing it first protects the
    // mask lookup.
    if (hasDeltas && p != -1 && allowed(&ValueArrayMask::m_PositionValues, positionIndex))
    {
        start.t = Gather3(constant, p, StartOf);
        stop.t = Gather3(constant, p, StopOf);
        reference.t = Gather3(constant, p, ReferenceOf);
    }
    // The returned bool can be ignored, since an undriven rotation leaves the identities in place.
    if (hasDeltas && quaternionIndex >= 0 && allowed(&ValueArrayMask::m_QuaternionValues, quaternionIndex))
        RotationDeltas(constant, binding, static_cast<uint32_t>(quaternionIndex), start.q, stop.q, reference.q);
    const int s = scaleIndex < 0 || binding.scaleIndex == nullptr ? -1 : binding.scaleIndex[scaleIndex];
    if (hasDeltas && s != -1 && allowed(&ValueArrayMask::m_ScaleValues, scaleIndex))
    {
        start.s = Gather3(constant, s, StartOf);
        stop.s = Gather3(constant, s, StopOf);
        reference.s = Gather3(constant, s, ReferenceOf);
    }
}

// Collects what root motion between two sample times needs: first from the previous samples,
// second from the current ones, plus the clip's start and stop. Each sample array must cover the
// root curves.
void ComputeClipRootMotionSample(const ClipMuscleConstant& constant, const ClipValueBinding& binding, const float* previousSamples,
    const float* currentSamples, int32_t positionIndex, int32_t rotationIndex, ClipRootMotionSample& out)
{
    using namespace clip_values_detail;
    out = ClipRootMotionSample{};
    const bool hasDeltas = !constant.m_ValueArrayDelta.IsNull();
    const int p = positionIndex < 0 || binding.positionIndex == nullptr ? -1 : binding.positionIndex[positionIndex];
    const int q = rotationIndex < 0 || binding.quaternionIndex == nullptr ? -1 : binding.quaternionIndex[rotationIndex];
    const int e = rotationIndex < 0 || binding.eulerIndex == nullptr ? -1 : binding.eulerIndex[rotationIndex];
    // Both flags require the delta array, because start and stop are filled together with the
    // samples. When a flag is false, its parts keep their reset values.
    out.hasTranslation = p != -1 && hasDeltas;
    out.hasRotation = (q != -1 || e != -1) && hasDeltas;
    if (out.hasTranslation)
    {
        out.first.t = Position3(previousSamples, p);
        out.second.t = Position3(currentSamples, p);
        out.start.t = Gather3(constant, p, StartOf);
        out.stop.t = Gather3(constant, p, StopOf);
    }
    if (!out.hasRotation)
        return;
    if (q != -1)
    {
        // The sampled rotations are normalised, while start and stop are passed on exactly as the
        // clip stores them.
        out.first.q = QuatNormalize(Quaternion4(previousSamples, q));
        out.second.q = QuatNormalize(Quaternion4(currentSamples, q));
        out.start.q = Gather4(constant, q, StartOf);
        out.stop.q = Gather4(constant, q, StopOf);
        return;
    }
    // Reached only when there is no quaternion curve, so e is a real curve number here.
    const int order = binding.eulerOrder == nullptr ? 0 : binding.eulerOrder[rotationIndex];
    out.first.q = EulerToQuaternion(previousSamples[e], previousSamples[e + 1], previousSamples[e + 2], order);
    out.second.q = EulerToQuaternion(currentSamples[e], currentSamples[e + 1], currentSamples[e + 2], order);
    out.start.q = EulerToQuaternion(StartOf(constant, e), StartOf(constant, e + 1), StartOf(constant, e + 2), order);
    out.stop.q = EulerToQuaternion(StopOf(constant, e), StopOf(constant, e + 1), StopOf(constant, e + 2), order);
}
}
