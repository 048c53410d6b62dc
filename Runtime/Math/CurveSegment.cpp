/*
 * Evaluates one scalar curve segment, either as a cubic Hermite or as a weighted Bezier. Both
 * first turn the time into a fraction of the segment. The Hermite form uses that fraction
 * directly, while the Bezier form must first solve a cubic for the parameter whose time coordinate
 * matches it, then evaluates the values at that parameter. There is no shared state.
 */
#include "Runtime/Math/CurveSegment.h"

#include <cmath>
#include <limits>

namespace
{
// Below this a cubic or quadratic coefficient is treated as absent.
constexpr float kCoefficientCutOff = 0.001f;
constexpr float kOneThird = 1.0f / 3.0f;
constexpr float kTwoPi = 6.28318530717958647692f;

// False for NaN, so a failed root is rejected like one out of range.
bool InUnitRange(float u) { return u >= 0.0f && u <= 1.0f; }

// Roots of u^3 + a u^2 + b u + c in closed form; returns the first candidate in [0, 1].
bool SolveMonicCubic(float a, float b, float c, float& u)
{
    // Substituting u = x - shift removes the squared term and leaves x^3 + p x + q = 0.
    const float shift = a * kOneThird;
    const float p = b - a * shift;
    const float q = 2.0f * shift * shift * shift - shift * b + c;
    const float halfQ = 0.5f * q;
    const float thirdP = p * kOneThird;
    const float discriminant = halfQ * halfQ + thirdP * thirdP * thirdP;
    // A positive discriminant means a single real root, given directly by the two cube roots.
    if (discriminant > 0.0f)
    {
        const float root = std::sqrt(discriminant);
        u = std::cbrt(-halfQ + root) + std::cbrt(-halfQ - root) - shift;
        return InUnitRange(u);
    }
    // Handled apart because radius would be 0 below and the cosine would divide by its cube.
    if (p == 0.0f)
    {
        u = -shift;
        return InUnitRange(u);
    }
    // Three real roots: trigonometric form, tried in the order theta/3, +2pi/3, -2pi/3.
    const float radius = std::sqrt(-thirdP);
    float cosine = -halfQ / (radius * radius * radius);
    // Rounding can push the quotient slightly past 1 or -1, where acos returns NaN.
    cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
    const float third = std::acos(cosine) * kOneThird;
    const float angles[3] = { third, third + kTwoPi * kOneThird, third - kTwoPi * kOneThird };
    for (float angle : angles)
    {
        u = 2.0f * radius * std::cos(angle) - shift;
        if (InUnitRange(u))
            return true;
    }
    return false;
}
}

bool IsSteppedSlope(float slope)
{
    // Positive infinity alone marks a step; negative infinity does not.
    return slope == std::numeric_limits<float>::infinity();
}

float HermiteInterpolate(float t, float leftTime, float leftValue, float leftOutSlope,
                         float rightTime, float rightValue, float rightInSlope)
{
    const float dx = rightTime - leftTime;
    if (dx == 0.0f)
        return leftValue;
    const float s = (t - leftTime) / dx;
    // Slopes are per unit of time, so they are scaled by the segment length to match s, which runs
    // from 0 to 1.
    const float m0 = dx * leftOutSlope;
    const float m1 = dx * rightInSlope;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = 3.0f * s2 - 2.0f * s3;
    const float h11 = s3 - s2;
    return h00 * leftValue + h10 * m0 + h01 * rightValue + h11 * m1;
}

float FindBezierParameter(float s, float w0, float w1)
{
    // Coefficients of the time coordinate, A u^3 + B u^2 + C u = s. With both weights at 1/3, A
    // and B vanish and C is 1, so u is simply s. The branches below avoid dividing by such a
    // near-zero leading coefficient.
    const float A = 3.0f * w0 - 3.0f * (1.0f - w1) + 1.0f;
    const float B = 3.0f * (1.0f - w1) - 6.0f * w0;
    const float C = 3.0f * w0;
    float u = 0.0f;
    if (std::fabs(A) > kCoefficientCutOff)
    {
        if (SolveMonicCubic(B / A, C / A, -s / A, u))
            return u;
    }
    else if (std::fabs(B) > kCoefficientCutOff)
    {
        const float root = std::sqrt(C * C + 4.0f * B * s);
        u = (-C - root) / (2.0f * B);
        if (InUnitRange(u))
            return u;
        u = (root - C) / (2.0f * B);
        if (InUnitRange(u))
            return u;
    }
    else
    {
        u = std::fabs(C) > kCoefficientCutOff ? s / C : 0.0f;
        if (InUnitRange(u))
            return u;
    }
    // No candidate landed in [0, 1], for instance because rounding put a root just outside; take
    // the nearer end.
    return s < 0.5f ? 0.0f : 1.0f;
}

float BezierInterpolate(float t, float leftTime, float leftValue, float leftOutSlope, float leftOutWeight,
                        float rightTime, float rightValue, float rightInSlope, float rightInWeight)
{
    const float dx = rightTime - leftTime;
    // Same guard as the Hermite segment: a zero-length segment has no parameter to solve for.
    if (dx == 0.0f)
        return leftValue;
    const float s = (t - leftTime) / dx;
    // The inner control points lie along the tangents, at a distance set by the weight. With
    // weights of 1/3 the curve equals the Hermite segment.
    const float p1 = leftValue + dx * leftOutSlope * leftOutWeight;
    const float p2 = rightValue - dx * rightInSlope * rightInWeight;
    const float u = FindBezierParameter(s, leftOutWeight, rightInWeight);
    const float v = 1.0f - u;
    return v * v * v * leftValue + 3.0f * v * v * u * p1 + 3.0f * v * u * u * p2 + u * u * u * rightValue;
}
