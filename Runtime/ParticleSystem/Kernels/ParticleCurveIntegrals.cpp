/*
 * Integrates a curve over age once or twice, in closed form instead of by stepping. The
 * constructor prepares integrated copies of the curve's polynomial or piecewise form, and Once and
 * Twice then evaluate them per lane, blending min and max where the state asks for it. Constants
 * skip the preparation and use s·u and s·u²/2. The curve is held by reference and read again at
 * evaluation, so it must outlive the object.
 */
#include "Runtime/ParticleSystem/Kernels/ParticleCurveIntegrals.h"

CurveAgeIntegral::CurveAgeIntegral(const MinMaxCurve& curve) : m_Curve(curve), m_Kind(SelectCurveKind(CurveStateWord(curve)))
{
    // The integrated forms stay unfilled here; Once and Twice return for these kinds before
    // reading them.
    if (m_Kind == CurveEvalKind::Constant || m_Kind == CurveEvalKind::TwoConstants)
        return;
    m_Polynomial = curve.IsPolynomial();
    if (m_Polynomial)
    {
        CopyPolynomialPair(m_PolynomialOnce, curve);
        // Copied before integrating, because both integrations work in place and each must start
        // from the original coefficients.
        m_PolynomialTwice = m_PolynomialOnce;
        IntegratePolynomialPair(m_PolynomialOnce);
        DoubleIntegratePolynomialPair(m_PolynomialTwice);
        return;
    }
    // A curve state without its record (damaged data) integrates as 0 rather than reading it.
    m_PiecesOnce = MinMaxPiecewisePair{};
    if (curve.maxCurve == nullptr || (curve.minMaxState == kMinMaxStateTwoCurves && curve.minCurve == nullptr))
    {
        m_Kind = CurveEvalKind::Constant;
        // For a curve state, scalar is not a constant value, so this flag makes the constant
        // branches use 0 in its place.
        m_Absent = true;
        return;
    }
    BuildPiecewisePair(m_PiecesOnce, curve);
    m_PiecesTwice = m_PiecesOnce;
    IntegratePiecewisePair(m_PiecesOnce);
    DoubleIntegratePiecewisePair(m_PiecesTwice);
}

Lane4 CurveAgeIntegral::Once(const Lane4& u, const Lane4& r) const
{
    if (m_Kind == CurveEvalKind::Constant)
        return Lane4::Broadcast(m_Absent ? 0.0f : m_Curve.scalar) * u;
    // With constants 2 and 6 at u = 0.5, the blend runs between 1 and 3.
    if (m_Kind == CurveEvalKind::TwoConstants)
        return Blend4(Lane4::Broadcast(m_Curve.minScalar) * u, Lane4::Broadcast(m_Curve.scalar) * u, r);
    Lane4 high, low;
    if (m_Polynomial)
        for (int k = 0; k < 4; ++k)
        {
            high[k] = EvaluateTwoSegmentIntegral(m_PolynomialOnce.max, u[k]);
            low[k] = EvaluateTwoSegmentIntegral(m_PolynomialOnce.min, u[k]);
        }
    else
    {
        EvaluatePiecewiseIntegral(m_PiecesOnce.max, u.Data(), high.Data());
        EvaluatePiecewiseIntegral(m_PiecesOnce.min, u.Data(), low.Data());
    }
    // The min form is evaluated in any case but counts only with two curves.
    return m_Curve.minMaxState == kMinMaxStateTwoCurves ? Blend4(low, high, r) : high;
}

Lane4 CurveAgeIntegral::Twice(const Lane4& u, const Lane4& r) const
{
    // The double integral of 1, so a constant 4 at u = 0.5 gives 4 · 0.125 = 0.5.
    const Lane4 half = u * u * Lane4::Broadcast(0.5f);
    if (m_Kind == CurveEvalKind::Constant)
        return Lane4::Broadcast(m_Absent ? 0.0f : m_Curve.scalar) * half;
    if (m_Kind == CurveEvalKind::TwoConstants)
        return Blend4(Lane4::Broadcast(m_Curve.minScalar) * half, Lane4::Broadcast(m_Curve.scalar) * half, r);
    Lane4 high, low;
    if (m_Polynomial)
        for (int k = 0; k < 4; ++k)
        {
            high[k] = EvaluateTwoSegmentDoubleIntegral(m_PolynomialTwice.max, u[k]);
            low[k] = EvaluateTwoSegmentDoubleIntegral(m_PolynomialTwice.min, u[k]);
        }
    else
    {
        EvaluatePiecewiseDoubleIntegral(m_PiecesTwice.max, u.Data(), high.Data());
        EvaluatePiecewiseDoubleIntegral(m_PiecesTwice.min, u.Data(), low.Data());
    }
    return m_Curve.minMaxState == kMinMaxStateTwoCurves ? Blend4(low, high, r) : high;
}
