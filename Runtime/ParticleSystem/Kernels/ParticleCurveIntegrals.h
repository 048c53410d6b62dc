#pragma once
// The integrals over normalised age of one MinMaxCurve for four particles, for the closed forms
// that rebuild particles from their ages: ∫₀ᵘ F and ∫₀ᵘ∫₀^σ F. Each curve follows its own state, so
// an axis whose state differs from its neighbours' is integrated as what it is.
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleCurvePolynomials.h"

class CurveAgeIntegral
{
public:
    // The integrated forms of the curve, built once per call.
    explicit CurveAgeIntegral(const MinMaxCurve& curve);

    // ∫₀ᵘ F per lane, blended by r between the min and max forms in the random states.
    Lane4 Once(const Lane4& u, const Lane4& r) const;
    // ∫₀ᵘ∫₀^σ F per lane.
    Lane4 Twice(const Lane4& u, const Lane4& r) const;

private:
    const MinMaxCurve& m_Curve;
    CurveEvalKind m_Kind;
    bool m_Polynomial = false;
    bool m_Absent = false;
    MinMaxPolynomialPair m_PolynomialOnce;
    MinMaxPolynomialPair m_PolynomialTwice;
    MinMaxPiecewisePair m_PiecesOnce;
    MinMaxPiecewisePair m_PiecesTwice;
};
