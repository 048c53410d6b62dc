#pragma once
// Closed forms of MinMaxCurve curves for the particle kernels: two-segment and piecewise
// polynomials, their single and double integrals, four-particle evaluation, and the ranges
// (min, max) of values and integrals over normalised time [0, 1].
#include "Runtime/ParticleSystem/MinMaxCurve.h"

// One form of a pair: the two segments, the split, and ∫ seg0 over [0, split] (double integrals).
struct PolynomialForm
{
    float seg0[4];
    float seg1[4];
    float splitTime;
    float integralAtSplit;
};

struct MinMaxPolynomialPair
{
    PolynomialForm max;
    PolynomialForm min;
};

enum { kMaxPiecewiseSegments = 8 };
// Local time τ of segment i runs from the previous segment's end; the last segment ends at 1.01
// so that t = 1 always falls inside a segment.
struct PiecewisePolynomial
{
    float coeff[kMaxPiecewiseSegments][4];
    float integralAtStart[kMaxPiecewiseSegments];
    float doubleIntegralAtStart[kMaxPiecewiseSegments];
    float segmentEnd[kMaxPiecewiseSegments];
    int segmentCount;
};

struct MinMaxPiecewisePair
{
    PiecewisePolynomial max;
    PiecewisePolynomial min;
};

struct FloatRange
{
    float min;
    float max;
};

// 0 when a piecewise form can represent the curve; 1 a leading constant segment is needed but
// the pre-infinity mode is 0 or 1; 2 likewise for a trailing one; 3 more than 8 segments.
int CheckPiecewiseCurve(const AnimationCurve& curve);
void BuildPiecewisePolynomial(PiecewisePolynomial& form, const AnimationCurve& curve, float factor);

// The curve must have its polynomial bit set.
void CopyPolynomialPair(MinMaxPolynomialPair& pair, const MinMaxCurve& curve);
void IntegratePolynomialPair(MinMaxPolynomialPair& pair);
void DoubleIntegratePolynomialPair(MinMaxPolynomialPair& pair);
void BuildPiecewisePair(MinMaxPiecewisePair& pair, const MinMaxCurve& curve);
void AccumulatePiecewiseIntegrals(PiecewisePolynomial& form);
void AccumulatePiecewiseDoubleIntegrals(PiecewisePolynomial& form);
void IntegratePiecewisePair(MinMaxPiecewisePair& pair);
void DoubleIntegratePiecewisePair(MinMaxPiecewisePair& pair);
void DoubleIntegratePiecewise(PiecewisePolynomial& form);

// Value of a (non-integrated) form for four times.
void EvaluateTwoSegment4(const PolynomialForm& form, const float t[4], float out[4]);
void EvaluatePiecewise4(const PiecewisePolynomial& form, const float t[4], float out[4]);
// After IntegratePolynomialPair / DoubleIntegratePolynomialPair.
float EvaluateTwoSegmentIntegral(const PolynomialForm& form, float t);
float EvaluateTwoSegmentDoubleIntegral(const PolynomialForm& form, float t);
// After IntegratePiecewisePair / DoubleIntegratePiecewise; a time past every segment gives 1.0.
void EvaluatePiecewiseIntegral(const PiecewisePolynomial& form, const float t[4], float out[4]);
void EvaluatePiecewiseDoubleIntegral(const PiecewisePolynomial& form, const float t[4], float out[4]);

// Real roots of a·x³ + b·x² + c·x + d; returns their count (0-3).
int SolveCubic(double a, double b, double c, double d, float roots[3]);

FloatRange TwoSegmentIntegralRange(const PolynomialForm& integrated);
FloatRange TwoSegmentDoubleIntegralRange(const PolynomialForm& doubleIntegrated);
FloatRange PiecewiseIntegralRange(const PiecewisePolynomial& integrated);
FloatRange PiecewiseDoubleIntegralRange(const MinMaxPiecewisePair& doubleIntegrated);
// Ranges of ∫₀ᵗ value and of the double integral for t in [0, 1].
FloatRange MinMaxCurveIntegralRange(const MinMaxCurve& curve);
FloatRange MinMaxCurveDoubleIntegralRange(const MinMaxCurve& curve);
// Widens range by the curve's values at its keys and at the interior extremes of its segments.
void AnimationCurveValueRange(const AnimationCurve& curve, FloatRange& range);
