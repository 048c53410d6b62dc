/*
 * Manages a setting's curve records and evaluates the setting for a time and a random number.
 * Records are created on demand, deep-copied and freed under the owning curve's memory label.
 * Evaluation takes either the keys times the scalar or a prebuilt two-segment cubic with the
 * scalar already multiplied in, depending on the polynomial bit. After a change to keys, state or
 * scalar, MinMaxCurveRefreshPolynomialBit has to run, or a set bit keeps evaluating the old
 * coefficients.
 */
#include "Runtime/ParticleSystem/MinMaxCurve.h"

#include <cmath>
#include <new>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
MinMaxCurveRecord* NewRecord(MemLabelId label)
{
    // The 16-byte alignment matches the record's alignas. A failed allocation yields null, which
    // the callers in this code accept.
    void* memory = AllocateWithLabel(sizeof(MinMaxCurveRecord), label, 16, __FILE__, __LINE__);
    return memory ? new (memory) MinMaxCurveRecord() : nullptr;
}

MinMaxCurveRecord* CopyRecord(const MinMaxCurveRecord* src, MemLabelId label)
{
    if (src == nullptr)
        return nullptr;
    void* memory = AllocateWithLabel(sizeof(MinMaxCurveRecord), label, 16, __FILE__, __LINE__);
    return memory ? new (memory) MinMaxCurveRecord(*src) : nullptr;
}

void FreeRecord(MinMaxCurveRecord*& record, MemLabelId label)
{
    if (record == nullptr)
        return;
    // The record was built with placement new, so its destructor is called by hand before the
    // memory is released.
    record->~MinMaxCurveRecord();
    FreeWithLabel(record, label);
    // Clearing the caller's pointer makes a second destroy do nothing.
    record = nullptr;
}

void SetTwoKeys(AnimationCurve& curve, const Keyframe& first, const Keyframe& second)
{
    AnimationCurve::KeyframeArray& keys = curve.GetKeys();
    keys.clear();
    keys.push_back(first);
    keys.push_back(second);
    curve.RemoveNonFiniteKeys();
    // The keys were edited directly through GetKeys, so the curve's cached evaluation state has to
    // be dropped.
    curve.InvalidateCache();
}

void Flatten(MinMaxCurveRecord* record, float scalar)
{
    if (record == nullptr)
        return;
    // Evaluation multiplies the curve by the scalar, so the max curve needs only 1 or 0: a scalar
    // of 5 gives a flat 1, which evaluates to 1 · 5 = 5.
    const float v = std::fabs(scalar) > 1e-6f ? 1.0f : 0.0f;
    SetTwoKeys(record->curve, Keyframe(0.0f, v), Keyframe(1.0f, v));
}

void SetRamp(MinMaxCurveRecord* record)
{
    if (record == nullptr)
        return;
    Keyframe start(0.0f, 0.0f), end(1.0f, 1.0f);
    // Slopes of 1 at both ends make the cubic a straight line, so the value at 0.25 is 0.25.
    start.outSlope = 1.0f;
    end.inSlope = 1.0f;
    SetTwoKeys(record->curve, start, end);
}

MinMaxCurveRecord* GetOrCreateRecord(MinMaxCurveRecord*& record, MemLabelId label, float scalar)
{
    if (record == nullptr)
    {
        record = NewRecord(label);
        Flatten(record, scalar);
    }
    return record;
}

float EvaluateRecord(const MinMaxCurveRecord* record, bool polynomial, float scalar, float t)
{
    if (record == nullptr)
        return 0.0f;
    // The coefficients already contain the scalar; multiplying again would apply it twice.
    if (polynomial)
        return EvaluateTwoSegment(record->polynomial, t);
    return record->curve.Evaluate(t) * scalar;
}
}

MinMaxCurve::MinMaxCurve(MemLabelId memLabel)
    : label(memLabel)
{
}

MinMaxCurve::MinMaxCurve(const MinMaxCurve& other)
    : label(other.label)
{
    // The record pointers are null by their default initialisers at this point, so the destroy
    // inside the copy has nothing to free.
    MinMaxCurveCopy(*this, other);
}

MinMaxCurve& MinMaxCurve::operator=(const MinMaxCurve& other)
{
    // The copy frees the destination's records first, so assigning a curve to itself would destroy
    // its own source.
    if (this != &other)
        MinMaxCurveCopy(*this, other);
    return *this;
}

MinMaxCurve::~MinMaxCurve()
{
    MinMaxCurveDestroy(*this);
}

bool MinMaxCurveReset(MinMaxCurve& curve, uint16_t state, float value)
{
    curve.minMaxState = state;
    curve.SetPolynomial(false);
    // Both scalars are set before the records are touched, because flattening and the polynomial
    // build read them.
    curve.minScalar = value;
    curve.scalar = value;
    // Existing records are flattened by the magnitude test, so a reset to a constant 0.5 leaves
    // records of value 1 (not 0.5): the records only say "on" or "off" until a curve is set.
    Flatten(curve.maxCurve, curve.scalar);
    Flatten(curve.minCurve, curve.minScalar);
    if (state == kMinMaxStateCurve || state == kMinMaxStateTwoCurves)
    {
        SetRamp(MinMaxCurveGetOrCreateCurve(curve));
        if (state == kMinMaxStateTwoCurves)
            SetRamp(MinMaxCurveGetOrCreateMinCurve(curve));
    }
    // Runs last, once keys and scalars are final. For the two constant states it leaves the bit
    // clear.
    MinMaxCurveRefreshPolynomialBit(curve);
    return curve.IsPolynomial();
}

void MinMaxCurveCopy(MinMaxCurve& dst, const MinMaxCurve& src)
{
    // Must come before the label is overwritten, since the old records have to be freed under the
    // label they were allocated with.
    MinMaxCurveDestroy(dst);
    dst.label = src.label;
    dst.minMaxState = src.minMaxState;
    dst.flags = src.flags;
    dst.minScalar = src.minScalar;
    dst.scalar = src.scalar;
    dst.maxCurve = CopyRecord(src.maxCurve, dst.label);
    dst.minCurve = CopyRecord(src.minCurve, dst.label);
}

void MinMaxCurveDestroy(MinMaxCurve& curve)
{
    FreeRecord(curve.maxCurve, curve.label);
    FreeRecord(curve.minCurve, curve.label);
}

MinMaxCurveRecord* MinMaxCurveGetOrCreateCurve(MinMaxCurve& curve)
{
    return GetOrCreateRecord(curve.maxCurve, curve.label, curve.scalar);
}

MinMaxCurveRecord* MinMaxCurveGetOrCreateMinCurve(MinMaxCurve& curve)
{
    return GetOrCreateRecord(curve.minCurve, curve.label, curve.minScalar);
}

void MinMaxCurveFlattenMaxCurve(MinMaxCurve& curve)
{
    Flatten(curve.maxCurve, curve.scalar);
}

void MinMaxCurveFlattenMinCurve(MinMaxCurve& curve)
{
    Flatten(curve.minCurve, curve.minScalar);
}

// Creates missing records for the states that use curves, then builds their forms. The single
// polynomial bit covers both curves of a pair, so if either cannot be built the result is false
// and both are evaluated from their keys.
bool MinMaxCurveBuildOptimizedCurves(MinMaxCurve& curve)
{
    if (curve.minMaxState != kMinMaxStateCurve && curve.minMaxState != kMinMaxStateTwoCurves)
        return false;
    MinMaxCurveRecord* max = MinMaxCurveGetOrCreateCurve(curve);
    if (max == nullptr || !BuildPolynomialCurve(max->curve, curve.scalar, max->polynomial))
        return false;
    if (curve.minMaxState != kMinMaxStateTwoCurves)
        return true;
    MinMaxCurveRecord* min = MinMaxCurveGetOrCreateMinCurve(curve);
    // The min curve is scaled by scalar, not minScalar, because a pair of curves is blended first
    // and shares one scale.
    return min != nullptr && BuildPolynomialCurve(min->curve, curve.scalar, min->polynomial);
}

void MinMaxCurveRefreshPolynomialBit(MinMaxCurve& curve)
{
    curve.SetPolynomial(MinMaxCurveBuildOptimizedCurves(curve));
}

// Accepts up to three keys, hence at most two segments. With two or three keys, the first must lie
// at time 0 and the last at time 1, within 1e-4; a middle key may be at any time. Fewer than two
// keys mean a constant, so their times do not matter.
bool CanBuildPolynomialCurve(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    if (count < 2)
        return true;
    for (int i = 0; i < count; ++i)
        if (curve.GetKey(i).weightedMode != kNotWeighted)
            return false;
    return std::fabs(curve.GetKey(0).time) <= 1e-4f && std::fabs(curve.GetKey(count - 1).time - 1.0f) <= 1e-4f;
}

bool BuildPolynomialCurve(const AnimationCurve& curve, float factor, TwoSegmentPolynomial& form)
{
    if (!CanBuildPolynomialCurve(curve))
        return false;
    form = TwoSegmentPolynomial();
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        // A single key is a constant, so only the last coefficient is set, in both segments, and
        // the split time makes no difference.
        form.seg0[3] = form.seg1[3] = curve.GetKey(0).value * factor;
        return true;
    }
    AnimationCurveSegment segment;
    curve.SegmentCoefficients(0, 1, 0.0f, segment);
    for (int c = 0; c < 4; ++c)
        form.seg0[c] = segment.coeff[c];
    if (count == 3)
    {
        curve.SegmentCoefficients(1, 2, 0.0f, segment);
        for (int c = 0; c < 4; ++c)
            form.seg1[c] = segment.coeff[c];
        form.splitTime = curve.GetKey(1).time;
    }
    else
    {
        // Two keys give one segment. The split at 1 keeps every time up to 1 in seg0.
        for (int c = 0; c < 4; ++c)
            form.seg1[c] = form.seg0[c];
        form.splitTime = 1.0f;
    }
    for (int c = 0; c < 4; ++c)
    {
        // Scaling all four coefficients scales the whole cubic, which saves a multiplication at
        // evaluation.
        form.seg0[c] *= factor;
        form.seg1[c] *= factor;
    }
    return true;
}

float EvaluateTwoSegment(const TwoSegmentPolynomial& form, float t)
{
    const float* seg = form.seg0;
    // The second segment is expressed in time since the split: with a split at 0.4, t = 0.7
    // evaluates seg1 at 0.3. A time equal to the split stays in seg0.
    if (t > form.splitTime)
    {
        seg = form.seg1;
        t -= form.splitTime;
    }
    return ((seg[0] * t + seg[1]) * t + seg[2]) * t + seg[3];
}

// Never creates records; a curve state whose record is missing evaluates to 0. An unknown state
// behaves as a constant.
float MinMaxCurveEvaluate(const MinMaxCurve& curve, float t, float r)
{
    switch (curve.minMaxState)
    {
        case kMinMaxStateConstant:
            return curve.scalar;
        case kMinMaxStateTwoConstants:
            // With minScalar 2, scalar 6 and r = 0.25 the value is 2 + 0.25 · 4 = 3.
            return curve.minScalar + r * (curve.scalar - curve.minScalar);
        case kMinMaxStateCurve:
            return EvaluateRecord(curve.maxCurve, curve.IsPolynomial(), curve.scalar, t);
        case kMinMaxStateTwoCurves:
        {
            const float lo = EvaluateRecord(curve.minCurve, curve.IsPolynomial(), curve.scalar, t);
            const float hi = EvaluateRecord(curve.maxCurve, curve.IsPolynomial(), curve.scalar, t);
            return lo + r * (hi - lo);
        }
        default:
            return curve.scalar;
    }
}

bool MinMaxCurveEvaluateEnds(const MinMaxCurve& curve, float t, float& low, float& high)
{
    switch (curve.minMaxState)
    {
        case kMinMaxStateTwoConstants:
            low = curve.minScalar;
            high = curve.scalar;
            return true;
        case kMinMaxStateTwoCurves:
            low = EvaluateRecord(curve.minCurve, curve.IsPolynomial(), curve.scalar, t);
            high = EvaluateRecord(curve.maxCurve, curve.IsPolynomial(), curve.scalar, t);
            return true;
        default:
            // These states ignore r, so the 0 passed here has no effect on the value.
            low = high = MinMaxCurveEvaluate(curve, t, 0.0f);
            return false;
    }
}
