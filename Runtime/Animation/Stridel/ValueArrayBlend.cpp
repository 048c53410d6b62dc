/*
 * Mixes animated values in two ways, as a weighted sum and as stacked layers, and also takes and
 * adds differences between poses. The output mask links the calls: a zero byte means that the
 * output value and its weight hold nothing usable yet. For a weighted sum the mask starts cleared,
 * ValueArrayBlendWeighted runs once per input, and ValueArrayBlendDefaults then runs once to fill
 * in missing weight and normalize quaternions. For layers, the first write to a value mixes with
 * the base and later writes mix with the output. The float loops for sums and layers take sixteen
 * or four values at a time with SSE2.
 */
#include "Runtime/Animation/Stridel/ValueArrayBlend.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>

namespace stridel
{
namespace blend_detail
{
// The sign bit of the dot product, so that -0 counts as the other hemisphere too.
inline bool OppositeHemisphere(const float4& a, const float4& b)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // While the running sum is still all zeros, a contribution with four negative components gives
    // a dot of -0 and is flipped: (-0.5, -0.5, -0.5, -0.5) is stored as (0.5, 0.5, 0.5, 0.5),
    // which is the same rotation.
    return std::signbit(dot);
}

// q and -q are the same rotation, so the sign can be chosen freely. Without the flip, two nearly
// equal rotations of opposite sign would cancel each other in a sum.
inline float4 AlignedTo(const float4& reference, const float4& q)
{
    return OppositeHemisphere(reference, q) ? Scale(q, -1.0f) : q;
}

inline float4 Lerp(const float4& b, const float4& source, float w)
{
    return Add(b, Scale(Sub(source, b), w));
}

// One float4 value of a weighted sum (positions, scales; quaternions when hemisphere is set).
inline void WeightedValue(float4& out, float& accumulated, uint8_t& outFlag, const float4& source, float w, bool hemisphere)
{
    // The flag decides, not the old contents: an unset byte makes this contribution start from
    // zero, so between blends just the mask needs clearing, not the output or the weights.
    if (!outFlag)
    {
        accumulated = 0.0f;
        out = float4{0.0f, 0.0f, 0.0f, 0.0f};
        outFlag = 1;
    }
    // The sum is not divided by the weight. Inputs of 0.5 and 0.25 leave 0.75 here, from which
    // DefaultValue works out what is missing.
    accumulated += w;
    const float4 contribution = Scale(source, w);
    // A quaternion is aligned with the sum so far, not with the first input, so the order of the
    // inputs can affect the result.
    out = Add(out, hemisphere ? AlignedTo(out, contribution) : contribution);
}

inline void WeightedFloat(float& out, float& accumulated, uint8_t& outFlag, float source, float w)
{
    if (!outFlag)
    {
        accumulated = 0.0f;
        out = 0.0f;
        outFlag = 1;
    }
    accumulated += w;
    out += w * source;
}

// Ints are not averaged: the source with the largest weight wins, and accumulated holds that
// largest weight instead of a sum.
inline void WeightedInt(int32_t& out, float& accumulated, uint8_t& outFlag, int32_t source, float w)
{
    if (!outFlag)
    {
        // Starting at -1 lets a first input of weight 0 win as well; starting at 0 would leave the
        // output at 0 instead of taking the source.
        accumulated = -1.0f;
        out = 0;
        outFlag = 1;
    }
    // Strictly greater, so on equal weights the earlier input stays: weights 0.4, 0.4 and 0.6 take
    // the first, keep it, then take the third.
    if (w > accumulated)
    {
        accumulated = w;
        out = source;
    }
}

// The default takes the share that the inputs left open: with 0.75 accumulated it is added at
// 0.25. A total of 1 or more gets no default and is not scaled back, so positions summed to a
// weight of 1.5 keep that size.
inline void DefaultValue(float4& out, float accumulated, const float4* def, bool quaternion)
{
    if (def != nullptr && accumulated < 1.0f)
    {
        const float4 contribution = Scale(*def, 1.0f - accumulated);
        out = Add(out, quaternion ? AlignedTo(out, contribution) : contribution);
    }
    // Needed even without a default or at full weight, since a weighted sum of unit quaternions is
    // in general not of unit length.
    if (quaternion)
        out = QuatNormalize(out);
}

// Scales go through here too, so an additive scale layer adds to the base instead of multiplying
// it.
inline float4 LayerVector(const float4& b, const float4& source, bool additive, float w)
{
    if (additive)
        return Add(b, Scale(source, w));
    // At full weight the source is returned as it is, without the rounding of b + (source - b),
    // and a weight above 1 does not overshoot.
    return w < 1.0f ? Lerp(b, source, w) : source;
}

inline float LayerFloat(float b, float source, bool additive, float w)
{
    if (additive)
        return w * source + b;
    return w < 1.0f ? w * source + (1.0f - w) * b : source;
}

inline float4 LayerQuaternion(const float4& b, const float4& source, bool additive, float w)
{
    // Scaling the vector part and normalizing approximates a fraction of the rotation. For 90
    // degrees about z, (0, 0, 0.707, 0.707) at weight 0.5 becomes (0, 0, 0.354, 0.707) before
    // normalizing, which is about 53 degrees and not 45.
    if (additive)
        return QuatMul(b, QuatNormalize(float4{w * source.x, w * source.y, w * source.z, source.w}));
    // The source keeps its own sign and length on this path; it is neither aligned nor normalized.
    if (w >= 1.0f)
        return source;
    // Without the alignment the mix could turn the long way round, or pass so close to zero length
    // that normalizing has no stable direction.
    return QuatNormalize(Lerp(b, AlignedTo(b, source), w));
}

inline float4 WeightedRelativeRotation(const float4& a, const float4& b, float w)
{
    // The difference belongs on the right of the value it is applied to: for unit quaternions b *
    // conj(b) * a is a, so an output equal to b lands on a at weight 1. The callers multiply in
    // that order and must keep to it.
    const float4 d = QuatMul(QuatConj(b), a);
    return QuatNormalize(float4{w * d.x, w * d.y, w * d.z, d.w});
}

// Four mask bytes, and each of them widened to a lane of all ones (non-zero byte) or all zeros. Masks, weights
// and values may share storage (a layer written over its own base), so each group of four is read before it is
// written.
inline __m128i BlendMaskBytes(const uint8_t* flags)
{
    int32_t bytes;
    // memcpy because the four bytes need not be aligned for an int32_t. The upper twelve bytes of
    // the returned vector are zero.
    std::memcpy(&bytes, flags, sizeof(bytes));
    return _mm_cvtsi32_si128(bytes);
}

inline void BlendStoreMaskBytes(uint8_t* flags, __m128i value)
{
    const int32_t bytes = _mm_cvtsi128_si32(value);
    std::memcpy(flags, &bytes, sizeof(bytes));
}

inline __m128 BlendLanesFromBytes(__m128i byteMask)
{
    // Doubling the bytes and then the 16-bit halves repeats each byte four times, so 0xFF fills a
    // lane. The input must already be 0x00 or 0xFF: a raw mask byte of 1 would become 0x01010101
    // and pick stray bits in BlendSelect.
    const __m128i half = _mm_unpacklo_epi8(byteMask, byteMask);
    return _mm_castsi128_ps(_mm_unpacklo_epi16(half, half));
}

inline __m128i BlendNonZeroBytes(__m128i bytes)
{
    // The compare marks the zero bytes and the xor turns that round: 0, 1, 0, 5 becomes 0x00,
    // 0xFF, 0x00, 0xFF. A non-zero byte counts as set whatever its value, as in the scalar loops.
    return _mm_xor_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_set1_epi8(-1));
}

inline __m128 BlendSelect(__m128 mask, __m128 whenSet, __m128 otherwise)
{
    return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, otherwise));
}

// The four byte-mask lanes of each group of four in sixteen mask bytes.
struct BlendLanes16
{
    __m128 lanes[4];
    explicit BlendLanes16(__m128i byteMask)
    {
        // Unpacking keeps the order, so lanes[0] covers bytes 0 to 3 and lanes[3] bytes 12 to 15;
        // callers pair lanes[k] with the values from i + 4 * k on.
        const __m128i low = _mm_unpacklo_epi8(byteMask, byteMask);
        const __m128i high = _mm_unpackhi_epi8(byteMask, byteMask);
        lanes[0] = _mm_castsi128_ps(_mm_unpacklo_epi16(low, low));
        lanes[1] = _mm_castsi128_ps(_mm_unpackhi_epi16(low, low));
        lanes[2] = _mm_castsi128_ps(_mm_unpacklo_epi16(high, high));
        lanes[3] = _mm_castsi128_ps(_mm_unpackhi_epi16(high, high));
    }
};

// A first contribution (fresh) starts from zero: the same sums as one value at a time.
inline void WeightedFloatGroup(float* out, float* acc, const float* in, __m128 take, __m128 fresh, __m128 w4)
{
    const __m128 o = _mm_loadu_ps(out);
    const __m128 a = _mm_loadu_ps(acc);
    // Clearing by bit mask drops whatever a fresh lane held, even a NaN, which a multiplication by
    // zero would keep.
    const __m128 summed = _mm_add_ps(_mm_andnot_ps(fresh, o), _mm_mul_ps(w4, _mm_loadu_ps(in)));
    const __m128 accumulated = _mm_add_ps(_mm_andnot_ps(fresh, a), w4);
    // All four lanes are stored, so a lane that is not taken must get its old value back; its sum
    // was computed but is thrown away.
    _mm_storeu_ps(out, BlendSelect(take, summed, o));
    _mm_storeu_ps(acc, BlendSelect(take, accumulated, a));
}

void FloatsWeighted(const ValueArray* source, const ValueArrayMask* inputMask, ValueArray* output, ValueArrayMask* outputMask,
    ValueArrayWeight* weights, float w)
{
    const float* in = source->m_FloatValues.Get();
    const uint8_t* inMask = inputMask->m_FloatValues.Get();
    float* out = output->m_FloatValues.Get();
    uint8_t* outMask = outputMask->m_FloatValues.Get();
    float* acc = weights->m_FloatValues.Get();
    // The output's count sets the range, so the source, both masks and the weights must hold at
    // least that many floats.
    const uint32_t count = output->m_FloatCount;
    const __m128 w4 = _mm_set1_ps(w);
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    uint32_t i = 0;
    // Written as i + 16 <= count because count - 16 would wrap round for a count below 16. A count
    // of 23 runs one group of sixteen, one group of four and three single values.
    for (; i + 16 <= count; i += 16)
    {
        const __m128i takeBytes = BlendNonZeroBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(inMask + i)));
        const __m128i outBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(outMask + i));
        // Values taken now whose output byte is still zero. This uses the bytes loaded before the
        // store at the end of the loop; after that store no taken value would look fresh.
        const __m128i freshBytes = _mm_and_si128(takeBytes, _mm_cmpeq_epi8(outBytes, zero));
        const BlendLanes16 take(takeBytes);
        const BlendLanes16 fresh(freshBytes);
        WeightedFloatGroup(out + i, acc + i, in + i, take.lanes[0], fresh.lanes[0], w4);
        WeightedFloatGroup(out + i + 4, acc + i + 4, in + i + 4, take.lanes[1], fresh.lanes[1], w4);
        WeightedFloatGroup(out + i + 8, acc + i + 8, in + i + 8, take.lanes[2], fresh.lanes[2], w4);
        WeightedFloatGroup(out + i + 12, acc + i + 12, in + i + 12, take.lanes[3], fresh.lanes[3], w4);
        // Sets the fresh bytes to 1 and leaves the others as they were, so an output byte with
        // another non-zero value keeps it.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outMask + i), _mm_or_si128(outBytes, _mm_and_si128(freshBytes, one)));
    }
    for (; i + 4 <= count; i += 4)
    {
        const __m128i takeBytes = BlendNonZeroBytes(BlendMaskBytes(inMask + i));
        const __m128i outBytes = BlendMaskBytes(outMask + i);
        const __m128i freshBytes = _mm_and_si128(takeBytes, _mm_cmpeq_epi8(outBytes, zero));
        WeightedFloatGroup(out + i, acc + i, in + i, BlendLanesFromBytes(takeBytes), BlendLanesFromBytes(freshBytes), w4);
        BlendStoreMaskBytes(outMask + i, _mm_or_si128(outBytes, _mm_and_si128(freshBytes, one)));
    }
    for (; i < count; ++i)
        if (inMask[i])
            WeightedFloat(out[i], acc[i], outMask[i], in[i], w);
}

void VectorsWeighted(uint32_t count, const float4* in, const uint8_t* inMask, float4* out, uint8_t* outMask, float* acc, float w, bool hemisphere)
{
    for (uint32_t i = 0; i < count; ++i)
        if (inMask[i])
            WeightedValue(out[i], acc[i], outMask[i], in[i], w, hemisphere);
}

void FloatsDefaults(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* output)
{
    // Floats need no normalizing, so without defaults nothing is left to do here, unlike in
    // VectorsDefaults.
    if (defaults == nullptr)
        return;
    const float* def = defaults->m_FloatValues.Get();
    const uint8_t* flags = mask->m_FloatValues.Get();
    const float* acc = weights->m_FloatValues.Get();
    float* out = output->m_FloatValues.Get();
    // The flag is tested first because an unwritten value may hold an old weight and an old
    // output; it gets no default at all. With a weight of 0.6, an output of 3 and a default of 10,
    // the result is 3 + 0.4 * 10 = 7.
    for (uint32_t i = 0; i < output->m_FloatCount; ++i)
        if (flags[i] && acc[i] < 1.0f)
            out[i] += (1.0f - acc[i]) * def[i];
}

void VectorsDefaults(uint32_t count, const float4* def, const uint8_t* flags, const float* acc, float4* out, bool quaternion)
{
    // A null def is passed on for each value instead of ending the loop, since quaternions still
    // have to be normalized.
    for (uint32_t i = 0; i < count; ++i)
        if (flags[i])
            DefaultValue(out[i], acc[i], def != nullptr ? &def[i] : nullptr, quaternion);
}

// mix4 runs on all four lanes, taken or not, and the last select keeps its result just where the
// layer has a value. written chooses what lies below: the output where an earlier layer wrote it,
// otherwise the base.
template<class Mix4>
inline void LayerFloatGroup(float* out, const float* below, const float* in, __m128 take, __m128 written, Mix4 mix4)
{
    const __m128 o = _mm_loadu_ps(out);
    const __m128 b = BlendSelect(written, o, _mm_loadu_ps(below));
    _mm_storeu_ps(out, BlendSelect(take, mix4(b, _mm_loadu_ps(in)), o));
}

// Mix and Mix4 must be the same formula, for one value and for four, because a value's place in
// the array decides which of them handles it. As template parameters they let the mode be chosen
// once per array instead of once per value.
template<class Mix, class Mix4>
void FloatsLayerWith(uint32_t count, const float* in, const float* below, const uint8_t* inMask, float* out, uint8_t* outMask, Mix mix, Mix4 mix4)
{
    const __m128i one = _mm_set1_epi8(1);
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16)
    {
        const __m128i takeBytes = BlendNonZeroBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(inMask + i)));
        const __m128i outBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(outMask + i));
        const BlendLanes16 take(takeBytes);
        const BlendLanes16 written(BlendNonZeroBytes(outBytes));
        LayerFloatGroup(out + i, below + i, in + i, take.lanes[0], written.lanes[0], mix4);
        LayerFloatGroup(out + i + 4, below + i + 4, in + i + 4, take.lanes[1], written.lanes[1], mix4);
        LayerFloatGroup(out + i + 8, below + i + 8, in + i + 8, take.lanes[2], written.lanes[2], mix4);
        LayerFloatGroup(out + i + 12, below + i + 12, in + i + 12, take.lanes[3], written.lanes[3], mix4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outMask + i), _mm_or_si128(outBytes, _mm_and_si128(takeBytes, one)));
    }
    for (; i + 4 <= count; i += 4)
    {
        const __m128i takeBytes = BlendNonZeroBytes(BlendMaskBytes(inMask + i));
        const __m128i outBytes = BlendMaskBytes(outMask + i);
        LayerFloatGroup(out + i, below + i, in + i, BlendLanesFromBytes(takeBytes), BlendLanesFromBytes(BlendNonZeroBytes(outBytes)), mix4);
        BlendStoreMaskBytes(outMask + i, _mm_or_si128(outBytes, _mm_and_si128(takeBytes, one)));
    }
    for (; i < count; ++i)
    {
        const bool take = inMask[i] != 0;
        const float b = outMask[i] != 0 ? out[i] : below[i];
        out[i] = take ? mix(b, in[i]) : out[i];
        outMask[i] = static_cast<uint8_t>(outMask[i] | (take ? 1 : 0));
    }
}

void FloatsLayer(const ValueArray* base, const ValueArray* source, const ValueArrayMask* inputMask, bool additive, ValueArray* output,
    ValueArrayMask* outputMask, float w)
{
    const float* in = source->m_FloatValues.Get();
    const float* below = base->m_FloatValues.Get();
    const uint8_t* inMask = inputMask->m_FloatValues.Get();
    float* out = output->m_FloatValues.Get();
    uint8_t* outMask = outputMask->m_FloatValues.Get();
    // Layers count by the source, while the weighted sums count by the output. Base, output and
    // both masks must hold at least this many floats, as the groups load from them even where the
    // input mask is unset.
    const uint32_t count = source->m_FloatCount;
    const __m128 w4 = _mm_set1_ps(w);
    const __m128 rest4 = _mm_set1_ps(1.0f - w);
    // Additive is tested first, so its weight still scales the source at 1 and above, whereas an
    // override at 1 or more ignores what lies below. With b = 2, v = 6 and w = 0.25, additive
    // gives 3.5 and override gives 3.
    if (additive)
        FloatsLayerWith(count, in, below, inMask, out, outMask, [w](float b, float v) { return w * v + b; },
            [w4](__m128 b, __m128 v) { return _mm_add_ps(_mm_mul_ps(w4, v), b); });
    else if (w < 1.0f)
        FloatsLayerWith(count, in, below, inMask, out, outMask, [w](float b, float v) { return w * v + (1.0f - w) * b; },
            [w4, rest4](__m128 b, __m128 v) { return _mm_add_ps(_mm_mul_ps(w4, v), _mm_mul_ps(rest4, b)); });
    else
        FloatsLayerWith(count, in, below, inMask, out, outMask, [](float, float v) { return v; }, [](__m128, __m128 v) { return v; });
}

void VectorsLayer(uint32_t count, const float4* below, const float4* in, const uint8_t* inMask, bool additive, float4* out, uint8_t* outMask,
    float w, bool quaternion)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // A value the layer lacks is left alone. The base is not copied into the output for it, so
        // a reader has to consult the output mask.
        if (!inMask[i])
            continue;
        // Layers stack: over a base of 0, a layer of 10 at weight 0.5 gives 5 and sets the mask; a
        // second layer of 20 at 0.5 then mixes with 5, not with 0, and gives 12.5.
        const float4 b = outMask[i] ? out[i] : below[i];
        out[i] = quaternion ? LayerQuaternion(b, in[i], additive, w) : LayerVector(b, in[i], additive, w);
        outMask[i] = 1;
    }
}

void FloatsSubtract(const ValueArray* reference, const ValueArrayMask* inputMask, ValueArray* output)
{
    const float* ref = reference->m_FloatValues.Get();
    const uint8_t* flags = inputMask->m_FloatValues.Get();
    float* out = output->m_FloatValues.Get();
    // Works in place: a flagged output value goes in as a pose value and comes out as its
    // difference from the reference.
    for (uint32_t i = 0; i < output->m_FloatCount; ++i)
        if (flags[i])
            out[i] -= ref[i];
}

void FloatsDifference(const ValueArray* a, const ValueArray* b, const ValueArrayMask* inputMask, ValueArray* output, float w)
{
    const float* va = a->m_FloatValues.Get();
    const float* vb = b->m_FloatValues.Get();
    const uint8_t* flags = inputMask->m_FloatValues.Get();
    float* out = output->m_FloatValues.Get();
    // Adds to what the output already holds: an output of 1 with a = 5, b = 3 and w = 0.5 becomes
    // 2.
    for (uint32_t i = 0; i < output->m_FloatCount; ++i)
        if (flags[i])
            out[i] += w * (va[i] - vb[i]);
}
}


// Adds one input to the running blend. The output's counts drive the loops of all five groups
// handled here; bools are not blended.
void ValueArrayBlendWeighted(const ValueArray* source, const ValueArrayMask* inputMask, ValueArray* output, ValueArrayMask* outputMask,
    ValueArrayWeight* weights, float w)
{
    blend_detail::VectorsWeighted(output->m_PositionCount, source->m_PositionValues.Get(), inputMask->m_PositionValues.Get(), output->m_PositionValues.Get(),
        outputMask->m_PositionValues.Get(), weights->m_PositionValues.Get(), w, false);
    // Quaternions are the one group that passes true, which turns on the hemisphere alignment in
    // WeightedValue.
    blend_detail::VectorsWeighted(output->m_QuaternionCount, source->m_QuaternionValues.Get(), inputMask->m_QuaternionValues.Get(),
        output->m_QuaternionValues.Get(), outputMask->m_QuaternionValues.Get(), weights->m_QuaternionValues.Get(), w, true);
    blend_detail::VectorsWeighted(output->m_ScaleCount, source->m_ScaleValues.Get(), inputMask->m_ScaleValues.Get(), output->m_ScaleValues.Get(),
        outputMask->m_ScaleValues.Get(), weights->m_ScaleValues.Get(), w, false);
    blend_detail::FloatsWeighted(source, inputMask, output, outputMask, weights, w);
    const int32_t* in = source->m_IntValues.Get();
    const uint8_t* inMask = inputMask->m_IntValues.Get();
    int32_t* out = output->m_IntValues.Get();
    uint8_t* outMask = outputMask->m_IntValues.Get();
    float* acc = weights->m_IntValues.Get();
    for (uint32_t i = 0; i < output->m_IntCount; ++i)
        if (inMask[i])
            blend_detail::WeightedInt(out[i], acc[i], outMask[i], in[i], w);
}

// Leaves the masks and weights of the other groups as they were, so just the floats may then be
// given defaults, through FloatValuesBlendDefaults.
void FloatValuesBlendWeighted(const ValueArray* source, const ValueArrayMask* inputMask, ValueArray* output, ValueArrayMask* outputMask,
    ValueArrayWeight* weights, float w)
{
    blend_detail::FloatsWeighted(source, inputMask, output, outputMask, weights, w);
}

// Call once, after the last input: the weights are not raised to 1, so a second call would add the
// default's share again. Ints are left out, since their weight is the largest one seen and not a
// share of 1.
void ValueArrayBlendDefaults(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* output)
{
    blend_detail::VectorsDefaults(output->m_PositionCount, defaults ? defaults->m_PositionValues.Get() : nullptr, mask->m_PositionValues.Get(),
        weights->m_PositionValues.Get(), output->m_PositionValues.Get(), false);
    blend_detail::VectorsDefaults(output->m_QuaternionCount, defaults ? defaults->m_QuaternionValues.Get() : nullptr, mask->m_QuaternionValues.Get(),
        weights->m_QuaternionValues.Get(), output->m_QuaternionValues.Get(), true);
    blend_detail::VectorsDefaults(output->m_ScaleCount, defaults ? defaults->m_ScaleValues.Get() : nullptr, mask->m_ScaleValues.Get(),
        weights->m_ScaleValues.Get(), output->m_ScaleValues.Get(), false);
    blend_detail::FloatsDefaults(defaults, mask, weights, output);
}

void FloatValuesBlendDefaults(const ValueArray* defaults, const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* output)
{
    blend_detail::FloatsDefaults(defaults, mask, weights, output);
}

// Call from the lowest layer to the highest, as each call mixes over what earlier calls marked in
// the output mask.
void ValueArrayBlendLayer(const ValueArray* base, const ValueArray* source, const ValueArrayMask* inputMask, bool additive, ValueArray* output,
    ValueArrayMask* outputMask, float w)
{
    blend_detail::VectorsLayer(source->m_PositionCount, base->m_PositionValues.Get(), source->m_PositionValues.Get(), inputMask->m_PositionValues.Get(), additive,
        output->m_PositionValues.Get(), outputMask->m_PositionValues.Get(), w, false);
    blend_detail::VectorsLayer(source->m_QuaternionCount, base->m_QuaternionValues.Get(), source->m_QuaternionValues.Get(), inputMask->m_QuaternionValues.Get(),
        additive, output->m_QuaternionValues.Get(), outputMask->m_QuaternionValues.Get(), w, true);
    blend_detail::VectorsLayer(source->m_ScaleCount, base->m_ScaleValues.Get(), source->m_ScaleValues.Get(), inputMask->m_ScaleValues.Get(), additive,
        output->m_ScaleValues.Get(), outputMask->m_ScaleValues.Get(), w, false);
    blend_detail::FloatsLayer(base, source, inputMask, additive, output, outputMask, w);
    const int32_t* in = source->m_IntValues.Get();
    const int32_t* below = base->m_IntValues.Get();
    const uint8_t* inMask = inputMask->m_IntValues.Get();
    int32_t* out = output->m_IntValues.Get();
    uint8_t* outMask = outputMask->m_IntValues.Get();
    for (uint32_t i = 0; i < source->m_IntCount; ++i)
    {
        if (!inMask[i])
            continue;
        // Ints are chosen, not mixed, and additive has no effect on them. The weight must be above
        // one half, so a layer at exactly 0.5 does not replace the value.
        if (w > 0.5f)
        {
            out[i] = in[i];
            outMask[i] = 1;
        }
        else
        {
            // The layer is too weak to choose: what lies below stays, and the value counts as not written here.
            out[i] = outMask[i] ? out[i] : below[i];
            outMask[i] = 0;
        }
    }
}

void FloatValuesBlendLayer(const ValueArray* base, const ValueArray* source, const ValueArrayMask* inputMask, bool additive, ValueArray* output,
    ValueArrayMask* outputMask, float w)
{
    blend_detail::FloatsLayer(base, source, inputMask, additive, output, outputMask, w);
}

void ValueArraySubtractReference(const ValueArray* reference, const ValueArrayMask* inputMask, ValueArray* output)
{
    for (uint32_t i = 0; i < output->m_PositionCount; ++i)
        if (inputMask->m_PositionValues[i])
            output->m_PositionValues[i] = Sub(output->m_PositionValues[i], reference->m_PositionValues[i]);
    // The conjugate goes on the left because LayerQuaternion has the base on the left: for unit
    // quaternions, a base equal to the reference gets the full rotation back at weight 1.
    for (uint32_t i = 0; i < output->m_QuaternionCount; ++i)
        if (inputMask->m_QuaternionValues[i])
            output->m_QuaternionValues[i] = QuatNormalize(QuatMul(QuatConj(reference->m_QuaternionValues[i]), output->m_QuaternionValues[i]));
    for (uint32_t i = 0; i < output->m_ScaleCount; ++i)
        if (inputMask->m_ScaleValues[i])
            output->m_ScaleValues[i] = Sub(output->m_ScaleValues[i], reference->m_ScaleValues[i]);
    blend_detail::FloatsSubtract(reference, inputMask, output);
}

void FloatValuesSubtractReference(const ValueArray* reference, const ValueArrayMask* inputMask, ValueArray* output)
{
    blend_detail::FloatsSubtract(reference, inputMask, output);
}

// The input mask just selects values and no output mask is set, so the selected output values must
// already hold a pose. Repeated calls add up.
void ValueArrayAddDifference(const ValueArray* a, const ValueArray* b, const ValueArrayMask* inputMask, ValueArray* output, float w)
{
    for (uint32_t i = 0; i < output->m_PositionCount; ++i)
        if (inputMask->m_PositionValues[i])
            output->m_PositionValues[i] = Add(output->m_PositionValues[i], Scale(Sub(a->m_PositionValues[i], b->m_PositionValues[i]), w));
    // The weighted rotation is applied on the right, as WeightedRelativeRotation requires, and
    // normalizing stops repeated calls from drifting away from unit length.
    for (uint32_t i = 0; i < output->m_QuaternionCount; ++i)
        if (inputMask->m_QuaternionValues[i])
            output->m_QuaternionValues[i] = QuatNormalize(
                QuatMul(output->m_QuaternionValues[i], blend_detail::WeightedRelativeRotation(a->m_QuaternionValues[i], b->m_QuaternionValues[i], w)));
    for (uint32_t i = 0; i < output->m_ScaleCount; ++i)
        if (inputMask->m_ScaleValues[i])
            output->m_ScaleValues[i] = Add(output->m_ScaleValues[i], Scale(Sub(a->m_ScaleValues[i], b->m_ScaleValues[i]), w));
    blend_detail::FloatsDifference(a, b, inputMask, output, w);
}

void FloatValuesAddDifference(const ValueArray* a, const ValueArray* b, const ValueArrayMask* inputMask, ValueArray* output, float w)
{
    blend_detail::FloatsDifference(a, b, inputMask, output, w);
}

// Does for one node what ValueArrayBlendWeighted does for whole groups, with the same mask and
// weights, so TransformBlendDefaults has to follow once the node's inputs are in.
void TransformBlendWeighted(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* source,
    const ValueArrayMask* inputMask, ValueArray* output, ValueArrayMask* outputMask, ValueArrayWeight* weights, float w)
{
    // -1 has to be ruled out first, or the mask would be read before its start. Any other index
    // must lie inside its group.
    if (positionIndex != -1 && inputMask->m_PositionValues[positionIndex])
        blend_detail::WeightedValue(output->m_PositionValues[positionIndex], weights->m_PositionValues[positionIndex], outputMask->m_PositionValues[positionIndex],
            source->m_PositionValues[positionIndex], w, false);
    if (quaternionIndex != -1 && inputMask->m_QuaternionValues[quaternionIndex])
        blend_detail::WeightedValue(output->m_QuaternionValues[quaternionIndex], weights->m_QuaternionValues[quaternionIndex],
            outputMask->m_QuaternionValues[quaternionIndex], source->m_QuaternionValues[quaternionIndex], w, true);
    if (scaleIndex != -1 && inputMask->m_ScaleValues[scaleIndex])
        blend_detail::WeightedValue(output->m_ScaleValues[scaleIndex], weights->m_ScaleValues[scaleIndex], outputMask->m_ScaleValues[scaleIndex],
            source->m_ScaleValues[scaleIndex], w, false);
}

// A defaults array without values of a kind (no stored scale, say) adds no default for that kind.
void TransformBlendDefaults(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* defaults,
    const ValueArrayMask* mask, const ValueArrayWeight* weights, ValueArray* output)
{
    // IsNull has to be asked before indexing: the address of element 5 of a null array would not
    // compare as null, and DefaultValue would read through it.
    if (positionIndex != -1 && mask->m_PositionValues[positionIndex])
        blend_detail::DefaultValue(output->m_PositionValues[positionIndex], weights->m_PositionValues[positionIndex],
            defaults && !defaults->m_PositionValues.IsNull() ? &defaults->m_PositionValues[positionIndex] : nullptr, false);
    // The call is made even when there is no default, since it also normalizes the rotation.
    if (quaternionIndex != -1 && mask->m_QuaternionValues[quaternionIndex])
        blend_detail::DefaultValue(output->m_QuaternionValues[quaternionIndex], weights->m_QuaternionValues[quaternionIndex],
            defaults && !defaults->m_QuaternionValues.IsNull() ? &defaults->m_QuaternionValues[quaternionIndex] : nullptr, true);
    if (scaleIndex != -1 && mask->m_ScaleValues[scaleIndex])
        blend_detail::DefaultValue(output->m_ScaleValues[scaleIndex], weights->m_ScaleValues[scaleIndex], defaults && !defaults->m_ScaleValues.IsNull() ? &defaults->m_ScaleValues[scaleIndex] : nullptr,
            false);
}

// w comes before outputMask here, the other way round from ValueArrayBlendLayer. VectorsLayer
// tests the input mask itself, so just -1 is ruled out here.
void TransformBlendLayer(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* base, const ValueArray* source,
    const ValueArrayMask* inputMask, bool additive, ValueArray* output, float w, ValueArrayMask* outputMask)
{
    if (positionIndex != -1)
        blend_detail::VectorsLayer(1, &base->m_PositionValues[positionIndex], &source->m_PositionValues[positionIndex],
            &inputMask->m_PositionValues[positionIndex], additive, &output->m_PositionValues[positionIndex],
            &outputMask->m_PositionValues[positionIndex], w, false);
    if (quaternionIndex != -1)
        blend_detail::VectorsLayer(1, &base->m_QuaternionValues[quaternionIndex], &source->m_QuaternionValues[quaternionIndex],
            &inputMask->m_QuaternionValues[quaternionIndex], additive, &output->m_QuaternionValues[quaternionIndex],
            &outputMask->m_QuaternionValues[quaternionIndex], w, true);
    if (scaleIndex != -1)
        blend_detail::VectorsLayer(1, &base->m_ScaleValues[scaleIndex], &source->m_ScaleValues[scaleIndex], &inputMask->m_ScaleValues[scaleIndex],
            additive, &output->m_ScaleValues[scaleIndex], &outputMask->m_ScaleValues[scaleIndex], w, false);
}

// No mask is consulted: a part is changed whenever its index is not -1, so a caller leaves a part
// out by passing -1. The reference is one node's transform and is not indexed.
void TransformSubtractReference(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const xform& reference, ValueArray* output)
{
    if (positionIndex != -1)
        output->m_PositionValues[positionIndex] = Sub(output->m_PositionValues[positionIndex], reference.t);
    if (quaternionIndex != -1)
        output->m_QuaternionValues[quaternionIndex] = QuatNormalize(QuatMul(QuatConj(reference.q), output->m_QuaternionValues[quaternionIndex]));
    if (scaleIndex != -1)
        output->m_ScaleValues[scaleIndex] = Sub(output->m_ScaleValues[scaleIndex], reference.s);
}

// Unmasked like TransformSubtractReference. When a and b are equal, position and scale stay as
// they are and the rotation is multiplied by an identity, which leaves it unchanged apart from the
// normalizing.
void TransformAddDifference(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const xform& a, const xform& b,
    ValueArray* output, float w)
{
    if (positionIndex != -1)
        output->m_PositionValues[positionIndex] = Add(output->m_PositionValues[positionIndex], Scale(Sub(a.t, b.t), w));
    if (quaternionIndex != -1)
        output->m_QuaternionValues[quaternionIndex] =
            QuatNormalize(QuatMul(output->m_QuaternionValues[quaternionIndex], blend_detail::WeightedRelativeRotation(a.q, b.q, w)));
    if (scaleIndex != -1)
        output->m_ScaleValues[scaleIndex] = Add(output->m_ScaleValues[scaleIndex], Scale(Sub(a.s, b.s), w));
}
}
