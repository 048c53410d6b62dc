/*
 * Turns particle curves into cubic polynomials and computes their values, first and second
 * integrals over normalized time, and the ranges these reach. A curve takes one of two forms: two
 * segments joined at a split time, or up to kMaxPiecewiseSegments pieces. Forms are built or
 * copied first, then integrated in place, and only then passed to the integral evaluators and
 * range functions. Integration must happen once per form, since it rescales the coefficients.
 */
#include "Runtime/ParticleSystem/ParticleCurvePolynomials.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Coefficients run from the cubic term down to the constant. Integrating a*t^3 gives a/4*t^4; one
// factor t is left out here and multiplied back by the evaluators. A constant 2 at t = 0.5 thus
// gives 0.5 * 2 = 1.
constexpr float kIntegralScale[4] = {1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 1.0f};
// The same for two integrations, with t * t left out: a*t^3 becomes a/20*t^5, and a constant d
// becomes d/2*t^2.
constexpr float kDoubleIntegralScale[4] = {1.0f / 20.0f, 1.0f / 12.0f, 1.0f / 6.0f, 1.0f / 2.0f};
constexpr float kPiecewiseLastEnd = 1.01f;
// Twenty steps of 0.05 reach exactly the end of the normalized range; change the count and the
// step together.
constexpr int kRangeSamples = 20;

float Horner(const float c[4], float t)
{
    return ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
}

void Scale(float c[4], const float (&factor)[4])
{
    for (int i = 0; i < 4; ++i)
        c[i] *= factor[i];
}

// Without a record the form takes the values of a default-constructed polynomial. integralAtSplit
// stays zero until DoubleIntegratePolynomialPair sets it.
void FromRecord(PolynomialForm& form, const MinMaxCurveRecord* record)
{
    TwoSegmentPolynomial polynomial;
    if (record != nullptr)
        polynomial = record->polynomial;
    std::memcpy(form.seg0, polynomial.seg0, sizeof(form.seg0));
    std::memcpy(form.seg1, polynomial.seg1, sizeof(form.seg1));
    form.splitTime = polynomial.splitTime;
    form.integralAtSplit = 0.0f;
}

void BuildFromRecord(PiecewisePolynomial& form, const MinMaxCurveRecord* record, float factor)
{
    if (record != nullptr)
        BuildPiecewisePolynomial(form, record->curve, factor);
    else
        BuildPiecewisePolynomial(form, AnimationCurve(), factor);
}

void Widen(FloatRange& range, float value)
{
    range.min = std::min(range.min, value);
    range.max = std::max(range.max, value);
}

void Union(FloatRange& range, const FloatRange& other)
{
    Widen(range, other.min);
    Widen(range, other.max);
}

// The segment holding t (the first whose end is at or after t), or -1 past the last one.
int FindSegment(const PiecewisePolynomial& form, float t, float& tau)
{
    // Segments store only their ends, so the running previous end supplies each start. With ends
    // 0.25 and 1.01, t = 0.5 lands in segment 1 with tau = 0.25, while t = 0.25 still belongs to
    // segment 0. On a miss tau is left untouched.
    float previousEnd = 0.0f;
    for (int i = 0; i < form.segmentCount; ++i)
    {
        if (form.segmentEnd[i] >= t)
        {
            tau = t - previousEnd;
            return i;
        }
        previousEnd = form.segmentEnd[i];
    }
    return -1;
}

// Expects a form that went through IntegratePiecewisePair: the area before the segment is looked
// up and only the part inside it is evaluated. Past the last end the result is 1.
float PiecewiseIntegralAt(const PiecewisePolynomial& form, float t)
{
    float tau = 0.0f;
    const int i = FindSegment(form, t, tau);
    return i < 0 ? 1.0f : form.integralAtStart[i] + tau * Horner(form.coeff[i], tau);
}

float PiecewiseDoubleIntegralAt(const PiecewisePolynomial& form, float t)
{
    float tau = 0.0f;
    const int i = FindSegment(form, t, tau);
    if (i < 0)
        return 1.0f;
    // Three parts: the double integral up to the segment, the area at its start carried on for
    // tau, and the segment's own contribution.
    return form.doubleIntegralAtStart[i] + tau * form.integralAtStart[i] + tau * tau * Horner(form.coeff[i], tau);
}

// Evaluates integral at the interior extremes of [start, end) of a segment whose derivative has
// the (un-integrated) coefficients c in local time, and always at the end.
template<class TEvaluate>
void WidenBySegment(FloatRange& range, const float integrated[4], float start, float end, TEvaluate&& evaluate)
{
    float roots[3];
    // The factors 4, 3, 2 and 1 undo kIntegralScale and recover the original curve. The integral
    // can turn only where that curve crosses zero, so the roots are the candidates for its
    // extremes.
    const int count = SolveCubic((double)integrated[0] * 4.0, (double)integrated[1] * 3.0, (double)integrated[2] * 2.0,
        (double)integrated[3], roots);
    for (int r = 0; r < count; ++r)
    {
        const float t = roots[r] + start;
        // Roots are in local time and may lie anywhere on the axis; those outside the segment say
        // nothing about it. The start needs no evaluation of its own, being the previous segment's
        // end or the zero the range begins with.
        if (t >= start && t < end)
            Widen(range, evaluate(t));
    }
    Widen(range, evaluate(end));
}

// The constant states: the pair sorted (two constants), or the constant and 0; scale is 1 for the
// integral and 1/2 for the double integral.
FloatRange ConstantIntegralRange(const MinMaxCurve& curve, float scale)
{
    if (curve.minMaxState == kMinMaxStateTwoConstants)
        return {std::min(curve.minScalar, curve.scalar) * scale, std::max(curve.minScalar, curve.scalar) * scale};
    // A constant's integral grows steadily from 0, so its range lies between 0 and the final
    // value: 3 at scale 0.5 gives 0 to 1.5, and -3 gives -1.5 to 0.
    const float v = curve.scalar * scale;
    return curve.scalar > 0.0f ? FloatRange{0.0f, v} : FloatRange{v, 0.0f};
}

template<class TEvaluate>
FloatRange SampledRange(TEvaluate&& evaluate)
{
    // Begins with 0, which is the integral at t = 0, so sampling can start at 0.05. Extremes that
    // fall between samples are only approximated.
    FloatRange range = {0.0f, 0.0f};
    for (int i = 1; i <= kRangeSamples; ++i)
        Widen(range, evaluate((float)i * 0.05f));
    return range;
}
}

// Returns 0 when the curve fits the piecewise form, 1 or 2 when the infinity mode before the first
// or after the last key rules it out, and 3 when it needs too many segments.
int CheckPiecewiseCurve(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return 0;
    // A missing lead-in and a missing tail cost one segment each. Keys at 0.2, 0.5 and 0.8 make
    // two segments between keys and four in total.
    int segments = count - 1;
    if (curve.GetKey(0).time != 0.0f)
    {
        if (curve.GetPreInfinity() == 0 || curve.GetPreInfinity() == 1)
            return 1;
        segments = count;
    }
    if (curve.GetKey(count - 1).time != 1.0f)
    {
        if (curve.GetPostInfinity() == 0 || curve.GetPostInfinity() == 1)
            return 2;
        segments += 1;
    }
    return segments > kMaxPiecewiseSegments ? 3 : 0;
}

void BuildPiecewisePolynomial(PiecewisePolynomial& form, const AnimationCurve& curve, float factor)
{
    // Zeroed coefficients let a constant segment set only its last one.
    std::memset(&form, 0, sizeof(form));
    form.segmentCount = 1;
    form.segmentEnd[0] = kPiecewiseLastEnd;
    const int count = curve.GetKeyCount();
    // One key or none gives a single constant segment. An empty curve counts as the value 1, so
    // its result is the factor itself.
    if (count < 2)
    {
        form.coeff[0][3] = (count == 0 ? 1.0f : curve.GetKey(0).value) * factor;
        return;
    }
    // Curves CheckPiecewiseCurve rejects keep the first eight segments rather than overrun.
    int s = 0;
    auto addConstant = [&](float value, float end) {
        if (s == kMaxPiecewiseSegments)
            return;
        form.coeff[s][3] = value;
        form.segmentEnd[s++] = end;
    };
    // Holds the first value until the first key. Keys at 0.2 and 1.0 give a constant segment
    // ending at 0.2 and a cubic one after it.
    if (curve.GetKey(0).time != 0.0f)
        addConstant(curve.GetKey(0).value, curve.GetKey(0).time);
    for (int i = 0; i + 1 < count && s < kMaxPiecewiseSegments; ++i)
    {
        AnimationCurveSegment segment;
        curve.SegmentCoefficients(i, i + 1, 0.0f, segment);
        std::memcpy(form.coeff[s], segment.coeff, sizeof(segment.coeff));
        form.segmentEnd[s++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(count - 1).time != 1.0f)
        addConstant(curve.GetKey(count - 1).value, kPiecewiseLastEnd);
    form.segmentCount = s;
    // Whatever segment came last is stretched past 1, so that lookups at t = 1 do not miss through
    // rounding.
    form.segmentEnd[s - 1] = kPiecewiseLastEnd;
    // Scaling each coefficient scales the whole polynomial. The early return above has already
    // applied the factor to its single value.
    for (int i = 0; i < s; ++i)
        for (int c = 0; c < 4; ++c)
            form.coeff[i][c] *= factor;
}

// Outside the two-curves state min is a copy of max, so later steps can process both without
// looking at the state.
void CopyPolynomialPair(MinMaxPolynomialPair& pair, const MinMaxCurve& curve)
{
    FromRecord(pair.max, curve.maxCurve);
    if (curve.minMaxState == kMinMaxStateTwoCurves)
        FromRecord(pair.min, curve.minCurve);
    else
        pair.min = pair.max;
}

void IntegratePolynomialPair(MinMaxPolynomialPair& pair)
{
    for (PolynomialForm* form : {&pair.max, &pair.min})
    {
        Scale(form->seg0, kIntegralScale);
        Scale(form->seg1, kIntegralScale);
    }
}

void DoubleIntegratePolynomialPair(MinMaxPolynomialPair& pair)
{
    for (PolynomialForm* form : {&pair.max, &pair.min})
    {
        // The area up to the split needs the single-integral scaling of seg0, so it is computed on
        // a copy before seg0 itself is rescaled. For a constant 2 and a split at 0.5 it is 1.
        float integrated[4];
        std::memcpy(integrated, form->seg0, sizeof(integrated));
        Scale(integrated, kIntegralScale);
        form->integralAtSplit = form->splitTime * Horner(integrated, form->splitTime);
        Scale(form->seg0, kDoubleIntegralScale);
        Scale(form->seg1, kDoubleIntegralScale);
    }
}

// The curve's scalar is multiplied into the coefficients here, whereas CopyPolynomialPair takes
// the record's polynomial as it is.
void BuildPiecewisePair(MinMaxPiecewisePair& pair, const MinMaxCurve& curve)
{
    BuildFromRecord(pair.max, curve.maxCurve, curve.scalar);
    if (curve.minMaxState == kMinMaxStateTwoCurves)
        BuildFromRecord(pair.min, curve.minCurve, curve.scalar);
    else
        pair.min = pair.max;
}

// Needs the unscaled coefficients, because it divides by 4, 3 and 2 itself. A constant 2 whose
// first segment ends at 0.5 gives integralAtStart values of 0 and 1.
void AccumulatePiecewiseIntegrals(PiecewisePolynomial& form)
{
    form.integralAtStart[0] = 0.0f;
    float previousEnd = 0.0f;
    for (int i = 0; i + 1 < form.segmentCount; ++i)
    {
        const float d = form.segmentEnd[i] - previousEnd;
        const float* c = form.coeff[i];
        form.integralAtStart[i + 1] = form.integralAtStart[i] + d * (c[0] / 4.0f * d * d * d + c[1] / 3.0f * d * d + c[2] / 2.0f * d + c[3]);
        previousEnd = form.segmentEnd[i];
    }
}

// Needs integralAtStart filled in and the coefficients already scaled for double integration. For
// the constant 2 with a first end at 0.5, the second segment starts at 0.5 * 0.5 * 1 = 0.25.
void AccumulatePiecewiseDoubleIntegrals(PiecewisePolynomial& form)
{
    form.doubleIntegralAtStart[0] = 0.0f;
    float previousEnd = 0.0f;
    for (int i = 0; i + 1 < form.segmentCount; ++i)
    {
        // A segment whose end lies before the previous one counts as having no width.
        const float d = std::max(form.segmentEnd[i] - previousEnd, 0.0f);
        form.doubleIntegralAtStart[i + 1] = form.doubleIntegralAtStart[i] + form.integralAtStart[i] * d + d * d * Horner(form.coeff[i], d);
        previousEnd = form.segmentEnd[i];
    }
}

void IntegratePiecewisePair(MinMaxPiecewisePair& pair)
{
    for (PiecewisePolynomial* form : {&pair.max, &pair.min})
    {
        // Has to precede the scaling, since it reads the original coefficients.
        AccumulatePiecewiseIntegrals(*form);
        for (int i = 0; i < form->segmentCount; ++i)
            Scale(form->coeff[i], kIntegralScale);
    }
}

// The three steps depend on this order: areas come from the original coefficients, the double
// integrals from the scaled ones plus those areas.
void DoubleIntegratePiecewise(PiecewisePolynomial& form)
{
    AccumulatePiecewiseIntegrals(form);
    for (int i = 0; i < form.segmentCount; ++i)
        Scale(form.coeff[i], kDoubleIntegralScale);
    AccumulatePiecewiseDoubleIntegrals(form);
}

void DoubleIntegratePiecewisePair(MinMaxPiecewisePair& pair)
{
    DoubleIntegratePiecewise(pair.max);
    DoubleIntegratePiecewise(pair.min);
}

// Evaluates the curve itself, so the form must not have been integrated. The second segment runs
// in time measured from the split; a t equal to the split still uses the first.
void EvaluateTwoSegment4(const PolynomialForm& form, const float t[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
    {
        const bool second = t[i] > form.splitTime;
        const float* c = second ? form.seg1 : form.seg0;
        out[i] = Horner(c, second ? t[i] - form.splitTime : t[i]);
    }
}

void EvaluatePiecewise4(const PiecewisePolynomial& form, const float t[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
    {
        float tau = 0.0f;
        const int s = FindSegment(form, t[i], tau);
        // Times past the last segment end yield 1, the same result the integral evaluators give
        // there.
        out[i] = s < 0 ? 1.0f : Horner(form.coeff[s], tau);
    }
}

// Works without a branch: before the split u is 0 and the second term vanishes, after it v stays
// at the split. A constant 2 split at 0.5 gives 0.5 * 2 + 0.25 * 2 = 1.5 at t = 0.75.
float EvaluateTwoSegmentIntegral(const PolynomialForm& form, float t)
{
    const float v = std::min(t, form.splitTime);
    const float u = std::max(t - form.splitTime, 0.0f);
    return v * Horner(form.seg0, v) + u * Horner(form.seg1, u);
}

float EvaluateTwoSegmentDoubleIntegral(const PolynomialForm& form, float t)
{
    const float v = std::min(t, form.splitTime);
    const float u = std::max(t - form.splitTime, 0.0f);
    // The first term carries the area reached at the split through the rest of the time. For a
    // constant 2 split at 0.5, t = 1 gives 0.5 * 1 + 0.25 * 1 + 0.25 * 1 = 1, which is 2 * 1 / 2.
    return u * form.integralAtSplit + v * v * Horner(form.seg0, v) + u * u * Horner(form.seg1, u);
}

void EvaluatePiecewiseIntegral(const PiecewisePolynomial& form, const float t[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = PiecewiseIntegralAt(form, t[i]);
}

void EvaluatePiecewiseDoubleIntegral(const PiecewisePolynomial& form, const float t[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = PiecewiseDoubleIntegralAt(form, t[i]);
}

// Solves a*t^3 + b*t^2 + c*t + d = 0 for real roots and returns how many it wrote. Only that many
// entries are valid; they are unsorted, may repeat and may lie outside the caller's interval.
int SolveCubic(double a, double b, double c, double d, float roots[3])
{
    // Tiny leading coefficients are treated as zero and the equation as one of lower degree, since
    // dividing by them would blow up. If even c is negligible the function is practically constant
    // and no root is reported.
    if (std::fabs(a) < 1e-4)
    {
        if (std::fabs(b) < 1e-5)
        {
            if (std::fabs(c) <= 1e-5)
                return 0;
            roots[0] = (float)(-d / c);
            return 1;
        }
        const double disc = c * c - 4.0 * b * d;
        if (disc < 0.0)
            return 0;
        const double root = std::sqrt(disc);
        roots[0] = (float)((-c + root) / (2.0 * b));
        roots[1] = (float)((-c - root) / (2.0 * b));
        return 2;
    }
    // Shifting t by f removes the square term and leaves y^3 + 3*g*y + 2*q = 0. The sign of g^3 +
    // q^2 then tells one real root (positive) from three (negative).
    const double f = b / (3.0 * a);
    const double g = c / (3.0 * a) - f * f;
    const double h = g * g * g;
    const double q = d / (2.0 * a) + f * f * f - (c / a) * f / 2.0;
    const double disc = h + q * q;
    double x;
    if (h == 0.0 && q == 0.0)
    {
        // A triple root: the trigonometric form would divide 0 by 0.
        x = -f;
    }
    else if (disc > 0.0)
    {
        const double s = std::sqrt(disc) - q;
        const double l = std::cbrt(s);
        // With g = 0 the first cube root may vanish; the other one then carries the root.
        x = l != 0.0 ? l - f - g / l : std::cbrt(-q - std::sqrt(disc)) - f;
    }
    else
    {
        // Three real roots, found by angles a third of a turn apart. The clamp keeps rounding from
        // pushing the argument outside the domain of acos, which would give NaN.
        const double theta = std::acos(std::clamp(-q / std::sqrt(-h), -1.0, 1.0));
        const double k = std::cbrt(std::sqrt(-h));
        const double m = k - g / k;
        const double angles[3] = {theta / 3.0, (theta + 6.2831854820251465) / 3.0, (theta + 12.566370964050293) / 3.0};
        x = m * std::cos(angles[0]) - f;
        // Keeps the largest of the three; the other two come from the quadratic below.
        for (double angle : {angles[1], angles[2]})
            x = std::max(x, m * std::cos(angle) - f);
    }
    roots[0] = (float)x;
    const double qa = a;
    // Divides the cubic by (t - x), leaving a quadratic. For t^3 - 6t^2 + 11t - 6 the largest root
    // is 3, so qb = 3 - 6 = -3 and qc = -18 + 11 + 9 = 2, whose roots are 2 and 1.
    const double qb = x * a + b;
    const double qc = x * b + c + x * x * a;
    if (std::fabs(qa) < 1e-5)
    {
        if (std::fabs(qb) <= 1e-5)
            return 1;
        roots[1] = (float)(-qc / qb);
        return 2;
    }
    const double qdisc = qb * qb - 4.0 * qa * qc;
    // The remaining pair is complex, so x is the only real root.
    if (qdisc < 0.0)
        return 1;
    const double root = std::sqrt(qdisc);
    roots[1] = (float)((-qb + root) / (2.0 * qa));
    roots[2] = (float)((-qb - root) / (2.0 * qa));
    return 3;
}

// Takes a form that is already integrated. The range starts at 0, the integral's value at t = 0,
// so it contains 0 in any case.
FloatRange TwoSegmentIntegralRange(const PolynomialForm& integrated)
{
    FloatRange range = {0.0f, 0.0f};
    auto evaluate = [&integrated](float t) { return EvaluateTwoSegmentIntegral(integrated, t); };
    WidenBySegment(range, integrated.seg0, 0.0f, integrated.splitTime, evaluate);
    WidenBySegment(range, integrated.seg1, integrated.splitTime, 1.0f, evaluate);
    return range;
}

// Sampled instead of solved, so a narrow peak between two samples can be slightly underestimated.
FloatRange TwoSegmentDoubleIntegralRange(const PolynomialForm& doubleIntegrated)
{
    return SampledRange([&doubleIntegrated](float t) { return EvaluateTwoSegmentDoubleIntegral(doubleIntegrated, t); });
}

FloatRange PiecewiseIntegralRange(const PiecewisePolynomial& integrated)
{
    FloatRange range = {0.0f, 0.0f};
    auto evaluate = [&integrated](float t) { return PiecewiseIntegralAt(integrated, t); };
    // The last segment runs on to 1.01 so that t = 1 finds it; the range stays within [0, 1].
    float start = 0.0f;
    for (int i = 0; i < integrated.segmentCount && start < 1.0f; ++i)
    {
        // Caps the stretched last segment at 1, so the integral beyond the particle's life does
        // not widen the range.
        const float end = std::min(integrated.segmentEnd[i], 1.0f);
        WidenBySegment(range, integrated.coeff[i], start, end, evaluate);
        start = end;
    }
    return range;
}

FloatRange PiecewiseDoubleIntegralRange(const MinMaxPiecewisePair& doubleIntegrated)
{
    FloatRange range = SampledRange([&](float t) { return PiecewiseDoubleIntegralAt(doubleIntegrated.max, t); });
    Union(range, SampledRange([&](float t) { return PiecewiseDoubleIntegralAt(doubleIntegrated.min, t); }));
    return range;
}

// Chooses the cheapest way that fits: constants directly, then the two-segment form, then the
// piecewise one. Integration happens on local pairs, so the curve is left unchanged. The result
// covers both the max and the min curve.
FloatRange MinMaxCurveIntegralRange(const MinMaxCurve& curve)
{
    if (curve.minMaxState == kMinMaxStateTwoConstants || curve.minMaxState == kMinMaxStateConstant)
        return ConstantIntegralRange(curve, 1.0f);
    if (curve.IsPolynomial())
    {
        MinMaxPolynomialPair pair;
        CopyPolynomialPair(pair, curve);
        IntegratePolynomialPair(pair);
        FloatRange range = TwoSegmentIntegralRange(pair.max);
        Union(range, TwoSegmentIntegralRange(pair.min));
        return range;
    }
    MinMaxPiecewisePair pair;
    BuildPiecewisePair(pair, curve);
    IntegratePiecewisePair(pair);
    FloatRange range = PiecewiseIntegralRange(pair.max);
    Union(range, PiecewiseIntegralRange(pair.min));
    return range;
}

FloatRange MinMaxCurveDoubleIntegralRange(const MinMaxCurve& curve)
{
    // Integrating a constant v twice over the unit interval gives v / 2, hence the scale.
    if (curve.minMaxState == kMinMaxStateTwoConstants || curve.minMaxState == kMinMaxStateConstant)
        return ConstantIntegralRange(curve, 0.5f);
    if (curve.IsPolynomial())
    {
        MinMaxPolynomialPair pair;
        CopyPolynomialPair(pair, curve);
        DoubleIntegratePolynomialPair(pair);
        FloatRange range = TwoSegmentDoubleIntegralRange(pair.max);
        Union(range, TwoSegmentDoubleIntegralRange(pair.min));
        return range;
    }
    MinMaxPiecewisePair pair;
    BuildPiecewisePair(pair, curve);
    DoubleIntegratePiecewisePair(pair);
    return PiecewiseDoubleIntegralRange(pair);
}

// Only widens the range passed in, so the caller must initialize it; a curve without keys leaves
// it alone. Several curves can be gathered by passing the same range on.
void AnimationCurveValueRange(const AnimationCurve& curve, FloatRange& range)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    Widen(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < count; ++i)
    {
        AnimationCurveSegment segment;
        curve.SegmentCoefficients(i, i + 1, 0.0f, segment);
        const float* c = segment.coeff;
        const float length = curve.GetKey(i + 1).time - curve.GetKey(i).time;
        float roots[3];
        // The value turns where the derivative, a quadratic, is zero; passing 0 as the leading
        // coefficient selects that path in SolveCubic. With coefficients {0, -4, 4, 0} and length
        // 1 the root is 0.5 and the value there is 1, although both ends are 0.
        const int found = SolveCubic(0.0, 3.0 * c[0], 2.0 * c[1], c[2], roots);
        for (int r = 0; r < found; ++r)
            if (roots[r] >= 0.0f && roots[r] < length)
                Widen(range, Horner(c, roots[r]));
        // The end of the segment is added separately, as the root test above excludes it.
        Widen(range, Horner(c, length));
    }
}
