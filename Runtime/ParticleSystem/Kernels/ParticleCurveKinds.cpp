/*
 * Classifies min-max curves by how they can be evaluated, evaluates them for four particles at a
 * time and supplies the random values that blend min with max. A kind is chosen first from the
 * state word and then passed to the evaluator, which relies on it to know which curve records
 * exist. Random values depend only on seed, offset and position in the sequence, so nothing needs
 * storing per particle. The scalar reference functions repeat the vector arithmetic step by step,
 * so a change to one side has to be made on the other.
 */
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"

namespace
{
constexpr uint32_t kSeedMultiplier = 0x6C078965u;
// Three seeding steps folded: x·m³ + (m² + m + 1).
constexpr uint32_t kFoldedMultiplier = 0x6AB51B9Du;
constexpr uint32_t kFoldedIncrement = 0x714ACB3Fu;
// Keeps 23 bits, which a float holds exactly, so the conversion does not round.
constexpr uint32_t kMantissaMask = 0x7FFFFFu;
// One step above 2^-23, so the largest 23-bit value gives exactly 1.0.
inline const float kMantissaToUnit = std::bit_cast<float>(0x34000001u);

// Horner form with the cubic coefficient first and the constant last.
float PolynomialSegmentValue(const float c[4], float u)
{
    return c[3] + u * (c[2] + u * (c[1] + u * c[0]));
}

// A missing record evaluates to 0. The scalar multiplies the curve's value here, unlike in the
// polynomial path, which uses its coefficients as they stand.
float GenericRecordValue(const MinMaxCurveRecord* record, float scalar, float t, AnimationCurve::CacheType& cache)
{
    if (record == nullptr)
        return 0.0f;
    return record->curve.Evaluate(t, &cache) * scalar;
}
}

// One kind serves the whole group, with the state taken from its first curve. Constants are tested
// first, so the polynomial flag matters only for curves; two curves that are not all polynomial
// pass both later tests and end up generic.
CurveEvalKind SelectGroupKind(uint32_t firstStateWord, bool allPolynomial)
{
    const uint32_t state = firstStateWord & 0xFFFFu;
    if (state == kMinMaxStateTwoConstants)
        return CurveEvalKind::TwoConstants;
    if (state == kMinMaxStateConstant)
        return CurveEvalKind::Constant;
    if (state == kMinMaxStateTwoCurves && allPolynomial)
        return CurveEvalKind::TwoCurvesPolynomial;
    if (allPolynomial)
        return CurveEvalKind::CurvePolynomial;
    return CurveEvalKind::CurveGeneric;
}

// The group must hold at least one curve, since the first is dereferenced. One curve without a
// polynomial form sends the whole group to the generic path.
CurveEvalKind SelectGroupKind(std::initializer_list<const MinMaxCurve*> group)
{
    bool allPolynomial = true;
    for (const MinMaxCurve* curve : group)
        allPolynomial = allPolynomial && curve->IsPolynomial();
    return SelectGroupKind(CurveStateWord(**group.begin()), allPolynomial);
}

// The low 16 bits hold the state and bit 16 marks a polynomial form. With that bit set, a state
// that is neither constant nor a single curve counts as two curves.
CurveEvalKind SelectCurveKind(uint32_t stateWord)
{
    const uint32_t state = stateWord & 0xFFFFu;
    if (state == kMinMaxStateTwoConstants)
        return CurveEvalKind::TwoConstants;
    if (state == kMinMaxStateConstant)
        return CurveEvalKind::Constant;
    if ((stateWord & 0x10000u) != 0)
        return state == kMinMaxStateCurve ? CurveEvalKind::CurvePolynomial : CurveEvalKind::TwoCurvesPolynomial;
    return CurveEvalKind::CurveGeneric;
}

// Fills four state words from the seed, each derived from the one before. Unsigned wraparound is
// part of the sequence, and a different offset gives the same particle a different sequence.
ParticleRandom4::ParticleRandom4(const UInt4& seeds, uint32_t offset)
{
    const UInt4 m = UInt4::Broadcast(kSeedMultiplier);
    const UInt4 one = UInt4::Broadcast(1u);
    x = seeds + UInt4::Broadcast(offset);
    y = x * m + one;
    z = y * m + one;
    w = z * m + one;
}

// Shifts the state along by one word and mixes the oldest word into the newest. The result lies in
// [0, 1] with both ends possible.
Lane4 ParticleRandom4::Next()
{
    const UInt4 s = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ s ^ (s >> 8);
    return ToFloat4(w & UInt4::Broadcast(kMantissaMask)) * Lane4::Broadcast(kMantissaToUnit);
}

// Gives the same value as the first Next() for these seeds. That step needs only the first and
// last state words, so the last is computed directly and the two between are skipped.
Lane4 ParticleRandomFirst4(const UInt4& seeds, uint32_t offset)
{
    const UInt4 x = seeds + UInt4::Broadcast(offset);
    const UInt4 seeded = x * UInt4::Broadcast(kFoldedMultiplier) + UInt4::Broadcast(kFoldedIncrement);
    const UInt4 s = x ^ (x << 11);
    const UInt4 w = seeded ^ (seeded >> 19) ^ s ^ (s >> 8);
    return ToFloat4(w & UInt4::Broadcast(kMantissaMask)) * Lane4::Broadcast(kMantissaToUnit);
}

// n counts from 0: n = 0 matches ParticleRandomFirst4 and n = 2 the third call to Next().
float ParticleRandomReference(uint32_t seed, uint32_t offset, int n)
{
    uint32_t x = seed + offset;
    uint32_t y = x * kSeedMultiplier + 1u;
    uint32_t z = y * kSeedMultiplier + 1u;
    uint32_t w = z * kSeedMultiplier + 1u;
    for (int i = 0; i <= n; ++i)
    {
        const uint32_t s = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ s ^ (s >> 8);
    }
    return static_cast<float>(w & kMantissaMask) * kMantissaToUnit;
}

// The second segment measures time from the split: with a split at 0.5, t = 0.75 evaluates seg1 at
// 0.25. A time exactly at the split belongs to the first segment.
float EvaluatePolynomialReference(const TwoSegmentPolynomial& form, float t)
{
    const float a = PolynomialSegmentValue(form.seg0, t);
    const float b = PolynomialSegmentValue(form.seg1, t - form.splitTime);
    return t > form.splitTime ? b : a;
}

// Computes both segments for all lanes and selects per lane, as lanes may fall on different sides
// of the split. The operations follow the reference's order, because regrouping them could change
// the rounding.
Lane4 EvaluatePolynomial4(const TwoSegmentPolynomial& form, const Lane4& t)
{
    const Lane4 split = Lane4::Broadcast(form.splitTime);
    const Lane4 u = t - split;
    const Lane4 a = Lane4::Broadcast(form.seg0[3]) +
                    t * (Lane4::Broadcast(form.seg0[2]) + t * (Lane4::Broadcast(form.seg0[1]) + t * Lane4::Broadcast(form.seg0[0])));
    const Lane4 b = Lane4::Broadcast(form.seg1[3]) +
                    u * (Lane4::Broadcast(form.seg1[2]) + u * (Lane4::Broadcast(form.seg1[1]) + u * Lane4::Broadcast(form.seg1[0])));
    return Select(t > split, b, a);
}

// Min and max have separate caches because they are different curves; sharing one would mix their
// cached state. The caches belong to the caller and carry over between calls.
Lane4 EvaluateCurveGeneric4(const MinMaxCurve& curve, const Lane4& t, const Lane4& r, CurveGenericCaches& caches)
{
    Lane4 result;
    for (int i = 0; i < 4; ++i)
        result[i] = GenericRecordValue(curve.maxCurve, curve.scalar, t[i], caches.max);
    if (curve.minMaxState != kMinMaxStateTwoCurves)
        return result;
    Lane4 low;
    for (int i = 0; i < 4; ++i)
        low[i] = GenericRecordValue(curve.minCurve, curve.scalar, t[i], caches.min);
    return Blend4(low, result, r);
}

// Turns the runtime kind into the matching template instance. The generic case leaves the switch,
// so a value without a case of its own also ends in generic evaluation.
Lane4 EvaluateCurveKind4(CurveEvalKind kind, const MinMaxCurve& curve, const Lane4& t, const Lane4& r, CurveGenericCaches& caches)
{
    switch (kind)
    {
        case CurveEvalKind::Constant: return EvaluateCurve4<CurveEvalKind::Constant>(curve, t, r, caches);
        case CurveEvalKind::TwoConstants: return EvaluateCurve4<CurveEvalKind::TwoConstants>(curve, t, r, caches);
        case CurveEvalKind::TwoCurvesPolynomial: return EvaluateCurve4<CurveEvalKind::TwoCurvesPolynomial>(curve, t, r, caches);
        case CurveEvalKind::CurvePolynomial: return EvaluateCurve4<CurveEvalKind::CurvePolynomial>(curve, t, r, caches);
        case CurveEvalKind::CurveGeneric: break;
    }
    return EvaluateCurve4<CurveEvalKind::CurveGeneric>(curve, t, r, caches);
}

// The polynomial cases dereference their records without a null test, so the kind must come from
// the curve itself. Only the generic path tolerates a missing record.
float EvaluateCurveReference(CurveEvalKind kind, const MinMaxCurve& curve, float t, float r)
{
    switch (kind)
    {
        case CurveEvalKind::Constant: return curve.scalar;
        case CurveEvalKind::TwoConstants: return BlendReference(curve.minScalar, curve.scalar, r);
        case CurveEvalKind::CurvePolynomial: return EvaluatePolynomialReference(curve.maxCurve->polynomial, t);
        case CurveEvalKind::TwoCurvesPolynomial:
            return BlendReference(EvaluatePolynomialReference(curve.minCurve->polynomial, t), EvaluatePolynomialReference(curve.maxCurve->polynomial, t), r);
        case CurveEvalKind::CurveGeneric: break;
    }
    // The cache is fresh for each call, so the result does not depend on earlier evaluations.
    AnimationCurve::CacheType cache;
    const float high = GenericRecordValue(curve.maxCurve, curve.scalar, t, cache);
    if (curve.minMaxState != kMinMaxStateTwoCurves)
        return high;
    AnimationCurve::CacheType minCache;
    return BlendReference(GenericRecordValue(curve.minCurve, curve.scalar, t, minCache), high, r);
}
