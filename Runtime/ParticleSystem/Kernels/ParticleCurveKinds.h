#pragma once
// How the particle kernels evaluate MinMaxCurve parameters four particles at a time: the five
// evaluation kinds, the choice of a kind for a group of curves, the per-particle random
// sequence the random kinds blend with, and the walk over a block in groups of four. Each kind
// has a one-particle reference (EvaluateCurveReference) that the four-lane form equals bit for bit.
//
//     const CurveEvalKind kind = SelectGroupKind({&x, &y, &z});
//     ForEachParticleGroup(first, end, count, [&](size_t i) { ... EvaluateCurve4<kKind>(x, t, r, cache) ... });
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"

enum class CurveEvalKind : uint8_t
{
    Constant = 0,
    TwoConstants = 1,
    TwoCurvesPolynomial = 2,
    CurvePolynomial = 3,
    CurveGeneric = 4,
};
enum { kCurveEvalKindCount = 5 };

// The state in the low 16 bits, the polynomial bit in bit 16.
inline uint32_t CurveStateWord(const MinMaxCurve& curve)
{
    return uint32_t(curve.minMaxState) | (curve.IsPolynomial() ? 0x10000u : 0u);
}
// A group's kind from its first curve's state word and whether every curve of the group has a
// valid polynomial form.
CurveEvalKind SelectGroupKind(uint32_t firstStateWord, bool allPolynomial);
CurveEvalKind SelectGroupKind(std::initializer_list<const MinMaxCurve*> group);
// One curve's kind from its own state word (for kernels that choose per curve).
CurveEvalKind SelectCurveKind(uint32_t stateWord);

// Per-particle random numbers in [0, 1]: a xorshift sequence seeded from seed + stage offset.
struct ParticleRandom4
{
    UInt4 x, y, z, w;

    ParticleRandom4(const UInt4& seeds, uint32_t offset);
    Lane4 Next();
};
// The first value of the sequence alone (the three seeding steps folded into one multiply-add).
Lane4 ParticleRandomFirst4(const UInt4& seeds, uint32_t offset);
// The one-particle reference: value n (from 0) of the sequence.
float ParticleRandomReference(uint32_t seed, uint32_t offset, int n);

// Full evaluation state for the CurveGeneric kind: one cache per animation curve, owned by the
// kernel call so that no curve's own cache is written during an update.
struct CurveGenericCaches
{
    AnimationCurve::CacheType max;
    AnimationCurve::CacheType min;
};

// (b − a)·r + a.
inline Lane4 Blend4(const Lane4& a, const Lane4& b, const Lane4& r)
{
    return (b - a) * r + a;
}
inline float BlendReference(float a, float b, float r)
{
    return (b - a) * r + a;
}

Lane4 EvaluatePolynomial4(const TwoSegmentPolynomial& form, const Lane4& t);
float EvaluatePolynomialReference(const TwoSegmentPolynomial& form, float t);
Lane4 EvaluateCurveGeneric4(const MinMaxCurve& curve, const Lane4& t, const Lane4& r, CurveGenericCaches& caches);

// One curve for one group by kind. Inputs a kind does not use are ignored.
template<CurveEvalKind kKind>
inline Lane4 EvaluateCurve4(const MinMaxCurve& curve, const Lane4& t, const Lane4& r, CurveGenericCaches& caches)
{
    if constexpr (kKind == CurveEvalKind::Constant)
        return Lane4::Broadcast(curve.scalar);
    else if constexpr (kKind == CurveEvalKind::TwoConstants)
        return Blend4(Lane4::Broadcast(curve.minScalar), Lane4::Broadcast(curve.scalar), r);
    else if constexpr (kKind == CurveEvalKind::CurvePolynomial)
        return EvaluatePolynomial4(curve.maxCurve->polynomial, t);
    else if constexpr (kKind == CurveEvalKind::TwoCurvesPolynomial)
        return Blend4(EvaluatePolynomial4(curve.minCurve->polynomial, t), EvaluatePolynomial4(curve.maxCurve->polynomial, t), r);
    else
        return EvaluateCurveGeneric4(curve, t, r, caches);
}
// The same, the kind chosen at run time.
Lane4 EvaluateCurveKind4(CurveEvalKind kind, const MinMaxCurve& curve, const Lane4& t, const Lane4& r, CurveGenericCaches& caches);
// The one-particle reference of every kind.
float EvaluateCurveReference(CurveEvalKind kind, const MinMaxCurve& curve, float t, float r);

// Whether a kind reads the normalised age, or random numbers.
constexpr bool KindNeedsTime(CurveEvalKind k)
{
    return k == CurveEvalKind::TwoCurvesPolynomial || k == CurveEvalKind::CurvePolynomial || k == CurveEvalKind::CurveGeneric;
}
constexpr bool KindNeedsRandom(CurveEvalKind k)
{
    return k == CurveEvalKind::TwoConstants || k == CurveEvalKind::TwoCurvesPolynomial || k == CurveEvalKind::CurveGeneric;
}

// Normalised ages of the group at i.
inline Lane4 LoadParticleTime4(const float* agePercent, size_t i)
{
    return Lane4::Load(agePercent + i) * Lane4::Broadcast(kAgePercentToTime);
}

// Calls group(i) for i = first, first + 4, ... while i < end. The last group covers the lanes up to
// the next multiple of four, which are spare capacity only when end is the particle count or
// itself a multiple of four.
template<class TGroup>
inline void ForEachParticleGroup(size_t first, size_t end, size_t count, TGroup&& group)
{
    assert(first % 4 == 0);
    assert(end == count || end % 4 == 0);
    (void)count;
    for (size_t i = first; i < end; i += 4)
        group(i);
}
