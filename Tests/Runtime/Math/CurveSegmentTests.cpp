#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Math/CurveSegment.h"

namespace
{
// Time coordinate of the Bezier with control points 0, w0, 1 - w1, 1.
double BezierTime(double u, double w0, double w1)
{
    const double v = 1.0 - u;
    return 3.0 * v * v * u * w0 + 3.0 * v * u * u * (1.0 - w1) + u * u * u;
}

// Reference root by bisection; x(u) is increasing for the weights used below.
double BisectParameter(double s, double w0, double w1)
{
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 100; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (BezierTime(mid, w0, w1) < s ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}
}

TEST(CurveSegment, BezierParameterSolvesTheTimeCurveInEveryBranch)
{
    struct Case
    {
        const char* branch;
        float w0, w1;
    };
    const Case cases[] = {
        { "cubic, one real root", 0.9f, 0.9f },
        { "cubic, three real roots", 0.05f, 0.05f },
        { "cubic, uneven", 0.1f, 0.7f },
        { "quadratic", 0.0f, 2.0f / 3.0f },
        { "quadratic, other side", 2.0f / 3.0f, 0.0f },
        { "linear", 1.0f / 3.0f, 1.0f / 3.0f },
    };
    for (const Case& c : cases)
    {
        for (float s = 0.0f; s <= 1.0f; s += 1.0f / 16.0f)
        {
            const float u = FindBezierParameter(s, c.w0, c.w1);
            EXPECT_NEAR(u, BisectParameter(s, c.w0, c.w1), 2e-4) << c.branch << " s=" << s;
        }
    }
}

TEST(CurveSegment, BezierParameterFallsBackToTheNearerEnd)
{
    // Weights of zero make the time curve 3u^2 - 2u^3; for s outside [0, 1] no root lies in
    // the range, in the cubic and in the quadratic branch alike.
    EXPECT_EQ(FindBezierParameter(-0.5f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(FindBezierParameter(1.5f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(FindBezierParameter(-0.5f, 0.0f, 2.0f / 3.0f), 0.0f);
    EXPECT_EQ(FindBezierParameter(1.5f, 0.0f, 2.0f / 3.0f), 1.0f);
}

TEST(CurveSegment, ZeroLengthSegmentsGiveTheLeftValue)
{
    EXPECT_EQ(HermiteInterpolate(1.0f, 1.0f, 3.0f, 5.0f, 1.0f, 7.0f, 5.0f), 3.0f);
    EXPECT_EQ(BezierInterpolate(1.0f, 1.0f, 3.0f, 5.0f, 0.5f, 1.0f, 7.0f, 5.0f, 0.5f), 3.0f);
}

TEST(CurveSegment, OnlyPositiveInfinityIsAStep)
{
    EXPECT_TRUE(IsSteppedSlope(INFINITY));
    EXPECT_FALSE(IsSteppedSlope(-INFINITY));
    EXPECT_FALSE(IsSteppedSlope(NAN));
    EXPECT_FALSE(IsSteppedSlope(1e30f));
}
