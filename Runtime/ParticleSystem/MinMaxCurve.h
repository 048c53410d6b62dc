#pragma once
// MinMaxCurve: a particle setting that is a constant, a curve, or a pair of either between which
// each particle picks its own value with its random number r in [0, 1]:
//   Constant      scalar
//   Curve         maxCurve(t) × scalar
//   TwoCurves     lerp(minCurve(t), maxCurve(t), r) × scalar
//   TwoConstants  lerp(minScalar, scalar, r)
// Curve records are owned (never shared) and carry the curve's two-segment polynomial form,
// which the update kernels evaluate instead of searching keys while the polynomial bit is set.
#include <cstdint>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Memory/MemLabel.h"

enum MinMaxState : uint16_t
{
    kMinMaxStateConstant = 0,
    kMinMaxStateCurve = 1,
    kMinMaxStateTwoCurves = 2,
    kMinMaxStateTwoConstants = 3,
};

enum : uint8_t { kMinMaxCurvePolynomialBit = 1 };

// Value at t: P0(t) for t <= splitTime, else P1(t − splitTime), P(τ) = ((a·τ + b)·τ + c)·τ + d.
// The coefficients already hold the curve's scalar.
struct TwoSegmentPolynomial
{
    float seg0[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float seg1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float splitTime = 1.0f;
};

struct alignas(16) MinMaxCurveRecord
{
    AnimationCurve curve;
    TwoSegmentPolynomial polynomial;
};

class MinMaxCurve
{
public:
    // No records; the owner then resets the curve, which sets every other field.
    explicit MinMaxCurve(MemLabelId label);
    MinMaxCurve(const MinMaxCurve& other);
    MinMaxCurve& operator=(const MinMaxCurve& other);
    ~MinMaxCurve();

    MemLabelId label;
    uint16_t minMaxState = kMinMaxStateConstant;
    uint8_t flags = 0;
    float minScalar = 0.0f;
    float scalar = 0.0f;
    MinMaxCurveRecord* minCurve = nullptr;
    MinMaxCurveRecord* maxCurve = nullptr;

    bool IsPolynomial() const { return (flags & kMinMaxCurvePolynomialBit) != 0; }
    void SetPolynomial(bool on) { flags = (uint8_t)(on ? (flags | kMinMaxCurvePolynomialBit) : (flags & ~kMinMaxCurvePolynomialBit)); }
};

// Sets the state and both scalars, flattens existing records, gives the curve states a 0→1 ramp,
// and returns the new polynomial bit (also stored).
bool MinMaxCurveReset(MinMaxCurve& curve, uint16_t state, float value);
// Deep copy; records missing in src stay missing in dst.
void MinMaxCurveCopy(MinMaxCurve& dst, const MinMaxCurve& src);
void MinMaxCurveDestroy(MinMaxCurve& curve);
// The record, created (flattened) on first use.
MinMaxCurveRecord* MinMaxCurveGetOrCreateCurve(MinMaxCurve& curve);
MinMaxCurveRecord* MinMaxCurveGetOrCreateMinCurve(MinMaxCurve& curve);
void MinMaxCurveFlattenMaxCurve(MinMaxCurve& curve);
void MinMaxCurveFlattenMinCurve(MinMaxCurve& curve);
// Rebuilds the polynomial forms of the curves the state uses; callers store the result as the
// polynomial bit.
bool MinMaxCurveBuildOptimizedCurves(MinMaxCurve& curve);
// Stores MinMaxCurveBuildOptimizedCurves as the polynomial bit.
void MinMaxCurveRefreshPolynomialBit(MinMaxCurve& curve);

bool CanBuildPolynomialCurve(const AnimationCurve& curve);
// False (and the form untouched) when the curve cannot take the two-segment form.
bool BuildPolynomialCurve(const AnimationCurve& curve, float factor, TwoSegmentPolynomial& form);

float EvaluateTwoSegment(const TwoSegmentPolynomial& form, float t);
// The value for one particle at normalised time t with random number r.
float MinMaxCurveEvaluate(const MinMaxCurve& curve, float t, float r);
// The two values a particle's random number r blends at time t, value = low + r × (high − low)
// exactly as MinMaxCurveEvaluate gives it; returns false (both ends the value) for the states
// that do not blend.
bool MinMaxCurveEvaluateEnds(const MinMaxCurve& curve, float t, float& low, float& high);
