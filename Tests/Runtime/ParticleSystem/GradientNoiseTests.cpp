// Gradient noise with analytic derivatives: the tables, the values at lattice points, the repeat
// every 256 cells, the four-lane forms against their one-particle references, the derivatives
// against finite differences of a double-precision noise, and the fractal sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "Runtime/ParticleSystem/Kernels/GradientNoise.h"

namespace gradient_noise_test
{
using NoiseFunction4 = NoiseDerivatives4 (*)(const Lane4&, const Lane4&, const Lane4&, const Lane4&);
using NoiseReference = NoiseDerivatives1 (*)(float, float, float, float);

// Ties the four-lane and one-particle forms of one dimension together, so a test can loop over all
// three dimensions with the same code.
struct NoiseDimension
{
    int dimensions;
    NoiseFunction4 four;
    NoiseReference one;
    float scale; // the output factor per unit frequency
};
const NoiseDimension kNoiseDimensions[] = {
    {1, &NoiseDerivatives1D, &NoiseDerivatives1DReference, 2.0f},
    {2, &NoiseDerivatives2D, &NoiseDerivatives2DReference, 1.4142135f},
    {3, &NoiseDerivatives3D, &NoiseDerivatives3DReference, 1.0f},
};

// A fixed sequence of coordinates in [−range, range].
struct NoiseCoordinates
{
    // Being a member with a fixed start, the state gives each test that makes its own object the
    // same sequence.
    uint32_t state = 12345u;
    float Next(float range)
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits are used because the low bits of such a generator repeat quickly, and
        // because a float holds 24 bits exactly. Dividing by 2^24 gives [0, 1), which is then
        // stretched to [-1, 1).
        return (float(state >> 8) / 16777216.0f * 2.0f - 1.0f) * range;
    }
};

// Comparing bits is stricter than comparing floats: it tells 0.0 from -0.0.
uint32_t Bits(float x)
{
    return std::bit_cast<uint32_t>(x);
}

// The noise value in double precision, straight from the definitions: lattice cell, fade weights
// and gradient corners, Perlin's nested blend in three dimensions. Coordinates are lattice units.
double Fade(double t)
{
    // Runs from 0 at t = 0 to 1 at t = 1, passing 0.5 at 0.5, with zero slope at both ends, which
    // is what joins neighbouring cells smoothly.
    return t * t * t * (t * (6.0 * t - 15.0) + 10.0);
}
double Lerp(double a, double b, double w)
{
    return a + w * (b - a);
}
double NoiseValue(int dimensions, const double x[3])
{
    // The nested lookups below add at most 255 + 255 + 1 = 511, so they stay inside the doubled
    // table of 512 without another mask.
    const int32_t* P = NoisePermutation.data();
    int32_t cell[3];
    double t[3];
    for (int a = 0; a < dimensions; ++a)
    {
        const double below = std::floor(x[a]);
        // Masking the floor wraps negative cells too: -0.25 has floor -1, which becomes cell 255,
        // and its offset `t` is 0.75.
        cell[a] = int32_t(below) & 255;
        t[a] = x[a] - below;
    }
    if (dimensions == 1)
    {
        const double g0 = NoiseGradients1D[P[cell[0]] & 1], g1 = NoiseGradients1D[P[cell[0] + 1] & 1];
        // Each end's gradient is multiplied by the signed distance from that end, then the two are
        // blended. With gradients 1 and -1 and t = 0.5, both ends give 0.5, and so does the
        // result.
        return g0 * t[0] + Fade(t[0]) * (g1 * (t[0] - 1.0) - g0 * t[0]);
    }
    if (dimensions == 2)
    {
        double q[2][2];
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
            {
                // The gradient of corner (a, b) is dotted with the vector from that corner to the
                // point, hence the subtraction of a and b.
                const float* g = NoiseGradients2D[P[P[cell[0] + a] + cell[1] + b] & 7];
                q[a][b] = g[0] * (t[0] - a) + g[1] * (t[1] - b);
            }
        // Blends along x at both y edges first, then between them along y; the three-dimensional
        // form adds z as the outermost step.
        return Lerp(Lerp(q[0][0], q[1][0], Fade(t[0])), Lerp(q[0][1], q[1][1], Fade(t[0])), Fade(t[1]));
    }
    double q[2][2][2];
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c)
            {
                const float* g = NoiseGradients3D[P[P[P[cell[0] + a] + cell[1] + b] + cell[2] + c] & 15];
                q[a][b][c] = g[0] * (t[0] - a) + g[1] * (t[1] - b) + g[2] * (t[2] - c);
            }
    const double u = Fade(t[0]), v = Fade(t[1]), w = Fade(t[2]);
    return Lerp(Lerp(Lerp(q[0][0][0], q[1][0][0], u), Lerp(q[0][1][0], q[1][1][0], u), v),
        Lerp(Lerp(q[0][0][1], q[1][0][1], u), Lerp(q[0][1][1], q[1][1][1], u), v), w);
}
// The central difference of the double noise along axis a.
double NoiseSlope(int dimensions, const double x[3], int a)
{
    // A step this small needs double precision: near 100, neighbouring floats are already about
    // 7.6e-6 apart. The slope is per lattice unit, so callers still have to multiply by the output
    // scale and the frequency.
    const double h = 1e-6;
    double lo[3] = {x[0], x[1], x[2]}, hi[3] = {x[0], x[1], x[2]};
    lo[a] -= h;
    hi[a] += h;
    return (NoiseValue(dimensions, hi) - NoiseValue(dimensions, lo)) / (2.0 * h);
}
}


TEST(GradientNoise, TablesHoldTheReferencePermutationTwiceAndTheGradientSets)
{
    using namespace gradient_noise_test;
    std::vector<int> seen(256, 0);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_GE(NoisePermutation[i], 0);
        ASSERT_LT(NoisePermutation[i], 256);
        // The range checks above must stop the test first, since the value serves as an index
        // here.
        ++seen[NoisePermutation[i]];
        EXPECT_EQ(NoisePermutation[i + 256], NoisePermutation[i]) << i;
    }
    // 256 values, each counted exactly once, make the first half a true permutation.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 256);
    // A permutation check alone would accept any shuffle; the first six and last two entries tie
    // the table to the expected order.
    const int32_t start[] = {151, 160, 137, 91, 90, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(NoisePermutation[i], start[i]);
    EXPECT_EQ(NoisePermutation[254], 156);
    EXPECT_EQ(NoisePermutation[255], 180);

    EXPECT_EQ(NoiseGradients1D[0], 1.0f);
    EXPECT_EQ(NoiseGradients1D[1], -1.0f);
    // About 0.7071, the square root of one half, which gives the diagonal gradients the same unit
    // length as the axis ones. It is given as bits so that no decimal rounding enters the exact
    // comparison.
    const float s = std::bit_cast<float>(0x3F3504F3u);
    const float twoD[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {s, s}, {-s, s}, {s, -s}, {-s, -s}};
    for (int i = 0; i < 8; ++i)
        for (int a = 0; a < 2; ++a)
            EXPECT_EQ(Bits(NoiseGradients2D[i][a]), Bits(twoD[i][a])) << i;
    // The last four rows repeat earlier directions, filling the twelve up to 16 so that a mask
    // with 15 can pick one.
    const float threeD[16][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},
        {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1}};
    for (int i = 0; i < 16; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(NoiseGradients3D[i][a], threeD[i][a]) << i;
}

// At a lattice point every fade weight and its slope are 0: the derivatives are the corner's
// gradient times the output scale.
TEST(GradientNoise, AtALatticePointTheDerivativesAreTheCornerGradientTimesTheScale)
{
    using namespace gradient_noise_test;
    struct Case
    {
        float c[3];
        // Each coordinate times f is a whole number. The first case lands on 3, -2 and 5, and the
        // mask turns -2 into cell 254; the last lands on 12, 28 and -36, which becomes 220.
        float f;
    } cases[] = {{{6.0f, -4.0f, 10.0f}, 0.5f}, {{-2.0f, 255.0f, 0.0f}, 1.0f}, {{255.0f, -1.0f, 256.0f}, 1.0f}, {{3.0f, 7.0f, -9.0f}, 4.0f}};
    const int32_t* P = NoisePermutation.data();
    for (const Case& c : cases)
    {
        int32_t cell[3];
        for (int a = 0; a < 3; ++a)
            cell[a] = int32_t(std::floor(c.c[a] * c.f)) & 255;
        const float* g2 = NoiseGradients2D[P[P[cell[0]] + cell[1]] & 7];
        const float* g3 = NoiseGradients3D[P[P[P[cell[0]] + cell[1]] + cell[2]] & 15];
        // One row per dimension count, holding the x and y parts of the gradient. One-dimensional
        // noise has no y slope, so its second value is 0.
        const float expected[3][2] = {{NoiseGradients1D[P[cell[0]] & 1], 0.0f}, {g2[0], g2[1]}, {g3[0], g3[1]}};
        for (const NoiseDimension& d : kNoiseDimensions)
        {
            SCOPED_TRACE(d.dimensions);
            const NoiseDerivatives1 one = d.one(c.c[0], c.c[1], c.c[2], c.f);
            // The frequency appears as a factor because the derivative is taken over the input
            // coordinate, which is multiplied by f before the lookup.
            EXPECT_EQ(one.d1, expected[d.dimensions - 1][0] * (d.scale * c.f));
            EXPECT_EQ(one.d2, expected[d.dimensions - 1][1] * (d.scale * c.f));
        }
    }
}

// Cell 255 takes its upper neighbour from entry 256, which is entry 0: the noise repeats every
// 256 cells, and the cell index of far or NaN coordinates stays inside the table.
TEST(GradientNoise, RepeatsEvery256CellsAndStaysInTheTableFarAway)
{
    using namespace gradient_noise_test;
    // These are short binary fractions, so adding 512 loses no bits and the results can be
    // compared exactly. With f = 0.5, the first point lies in cell -1, right beside the wrap.
    const float points[][3] = {{-0.5f, 0.25f, -1.75f}, {0.375f, 255.5f, 12.125f}, {100.0625f, -37.5f, 0.5f}};
    for (const NoiseDimension& d : kNoiseDimensions)
    {
        SCOPED_TRACE(d.dimensions);
        for (const auto& p : points)
        {
            const NoiseDerivatives1 base = d.one(p[0], p[1], p[2], 0.5f);
            // Only the axes that the dimension uses are moved.
            for (int a = 0; a < d.dimensions; ++a)
            {
                float moved[3] = {p[0], p[1], p[2]};
                moved[a] += 512.0f; // 256 cells at frequency 0.5
                const NoiseDerivatives1 again = d.one(moved[0], moved[1], moved[2], 0.5f);
                EXPECT_EQ(Bits(again.d1), Bits(base.d1)) << a;
                EXPECT_EQ(Bits(again.d2), Bits(base.d2)) << a;
            }
        }
        const float nan = std::nanf("");
        // In the first two lanes the coordinates are so large that they are whole numbers, which
        // still gives finite results. The NaN and infinite lanes are there for the table lookup
        // alone, so their results are not checked here.
        const Lane4 far = Lane4{{1e30f, -3e38f, nan, INFINITY}};
        const NoiseDerivatives4 r = d.four(far, far, far, Lane4::Broadcast(1.0f));
        EXPECT_TRUE(std::isfinite(r.d1[0]) && std::isfinite(r.d1[1]));
    }
}

TEST(GradientNoise, FourLanesGiveTheReferenceBitsInEveryDimensionAndOctaveCount)
{
    using namespace gradient_noise_test;
    NoiseCoordinates next;
    for (int round = 0; round < 200; ++round)
    {
        Lane4 c[3];
        for (Lane4& lane : c)
            for (int l = 0; l < 4; ++l)
                lane[l] = next.Next(300.0f);
        // The frequency repeats every 3 rounds and the octave count every 4, so each of the 12
        // pairings comes up many times in 200 rounds. 1.3 has no exact float form, which brings
        // rounding into the product.
        const float f = round % 3 == 0 ? 0.5f : round % 3 == 1 ? 1.3f : 4.0f;
        const int32_t octaves = 1 + round % 4;
        const float scale = 2.0f, multiplier = 0.5f;
        for (const NoiseDimension& d : kNoiseDimensions)
        {
            const NoiseDerivatives4 single = d.four(c[0], c[1], c[2], Lane4::Broadcast(f));
            NoiseDerivatives4 fractal{};
            const Lane4 F = Lane4::Broadcast(f), S = Lane4::Broadcast(scale), M = Lane4::Broadcast(multiplier);
            // The dimension is a template argument, so the run-time value has to be turned into
            // one of three calls.
            if (d.dimensions == 1)
                fractal = FractalNoiseDerivatives<1>(c[0], c[1], c[2], F, octaves, S, M);
            else if (d.dimensions == 2)
                fractal = FractalNoiseDerivatives<2>(c[0], c[1], c[2], F, octaves, S, M);
            else
                fractal = FractalNoiseDerivatives<3>(c[0], c[1], c[2], F, octaves, S, M);
            for (int l = 0; l < 4; ++l)
            {
                const NoiseDerivatives1 one = d.one(c[0][l], c[1][l], c[2][l], f);
                // Equal bits require both forms to round in the same way at each step; reordering
                // a sum or fusing a multiply and add in only one of them can break this.
                ASSERT_EQ(Bits(single.d1[l]), Bits(one.d1)) << d.dimensions << " round " << round;
                ASSERT_EQ(Bits(single.d2[l]), Bits(one.d2)) << d.dimensions << " round " << round;
                const NoiseDerivatives1 sum = d.dimensions == 1 ? FractalNoiseDerivativesReference<1>(c[0][l], c[1][l], c[2][l], f, octaves, scale, multiplier)
                    : d.dimensions == 2 ? FractalNoiseDerivativesReference<2>(c[0][l], c[1][l], c[2][l], f, octaves, scale, multiplier)
                                        : FractalNoiseDerivativesReference<3>(c[0][l], c[1][l], c[2][l], f, octaves, scale, multiplier);
                ASSERT_EQ(Bits(fractal.d1[l]), Bits(sum.d1)) << d.dimensions << " round " << round;
                ASSERT_EQ(Bits(fractal.d2[l]), Bits(sum.d2)) << d.dimensions << " round " << round;
            }
        }
    }
}

// The four-lane lattice cell rounds down without the library: signed zeros, cell edges, the
// 2^23 limit where every float is an integer, the int32 range, infinities and NaN each give the
// reference's bits (NaN results: NaN in both).
TEST(GradientNoise, FourLanesGiveTheReferenceBitsAtCellEdgesAndExtremes)
{
    using namespace gradient_noise_test;
    // Some values sit exactly on a limit: 8388607.5 is the largest float with a fraction, and
    // 2147483520 is the largest below 2^31. -1e-30 belongs to cell -1, but its offset from there
    // rounds to 1.0f, the far end of the cell.
    const float kEdges[] = {0.0f, -0.0f, -1.0f, -0.5f, -1e-30f, std::nextafter(-1.0f, 0.0f), std::nextafter(1.0f, 0.0f), 255.99998f,
        256.0f, -8388607.5f, 8388607.5f, 8388608.0f, -8388609.0f, 16777217.0f, 3e9f, -3e9f, 2147483520.0f, -2147483648.0f, 1e30f,
        -3e38f, INFINITY, -INFINITY, std::nanf("")};
    constexpr size_t kCount = sizeof(kEdges) / sizeof(kEdges[0]);
    // NaN results may differ in their payload bits, so they are only required to be NaN on both
    // sides.
    auto expectSame = [](float lane, float reference, const char* what) {
        if (std::isnan(reference))
            EXPECT_TRUE(std::isnan(lane)) << what;
        else
            EXPECT_EQ(Bits(lane), Bits(reference)) << what << " " << lane << " vs " << reference;
    };
    for (const NoiseDimension& d : kNoiseDimensions)
    {
        SCOPED_TRACE(d.dimensions);
        for (size_t first = 0; first < kCount; ++first)
        {
            Lane4 c[3];
            for (int l = 0; l < 4; ++l)
                for (int a = 0; a < 3; ++a)
                    c[a][l] = kEdges[(first + size_t(l) + size_t(a) * 7) % kCount];
            const NoiseDerivatives4 four = d.four(c[0], c[1], c[2], Lane4::Broadcast(1.0f));
            for (int l = 0; l < 4; ++l)
            {
                SCOPED_TRACE(testing::Message() << c[0][l] << ", " << c[1][l] << ", " << c[2][l]);
                const NoiseDerivatives1 one = d.one(c[0][l], c[1][l], c[2][l], 1.0f);
                expectSame(four.d1[l], one.d1, "d1");
                expectSame(four.d2[l], one.d2, "d2");
            }
        }
    }
}

// The analytic derivatives are those of the noise: within 1e-5 of the scale of central
// differences of a double-precision noise at the same lattice coordinates.
TEST(GradientNoise, DerivativesMatchADoublePrecisionNoise)
{
    using namespace gradient_noise_test;
    NoiseCoordinates next;
    int compared = 0;
    for (int round = 0; round < 2000; ++round)
    {
        const float f = round % 2 == 0 ? 0.5f : 3.0f;
        const float c[3] = {next.Next(200.0f), next.Next(200.0f), next.Next(200.0f)};
        double x[3];
        bool nearEdge = false;
        for (int a = 0; a < 3; ++a)
        {
            // The product is rounded as a float before it is widened. Multiplying in double would
            // give a slightly different point and show up as a false error.
            x[a] = double(c[a] * f); // the lattice coordinate the float form uses
            const double t = x[a] - std::floor(x[a]);
            // Staying 1e-3 away from cell edges keeps both samples of the 1e-6 difference in one
            // cell.
            nearEdge = nearEdge || t < 1e-3 || t > 1.0 - 1e-3;
        }
        if (nearEdge)
            continue;
        ++compared;
        for (const NoiseDimension& d : kNoiseDimensions)
        {
            const NoiseDerivatives1 one = d.one(c[0], c[1], c[2], f);
            const double scale = double(d.scale) * f;
            const double d1 = scale * NoiseSlope(d.dimensions, x, 0);
            const double d2 = d.dimensions == 1 ? 0.0 : scale * NoiseSlope(d.dimensions, x, 1);
            // The tolerance is 1e-5 times the larger of the scale and the slope itself: with a
            // scale of 3, a slope of 1 may be off by 3e-5 and a slope of 6 by 6e-5.
            ASSERT_NEAR(one.d1, d1, 1e-5 * scale * std::max(1.0, std::fabs(d1) / scale)) << d.dimensions << " round " << round;
            ASSERT_NEAR(one.d2, d2, 1e-5 * scale * std::max(1.0, std::fabs(d2) / scale)) << d.dimensions << " round " << round;
        }
    }
    // Guards against a test that passes by skipping. About 0.2 % of points are near an edge on
    // each axis, so roughly 12 of the 2000 rounds should drop out.
    EXPECT_GT(compared, 1900);
}

TEST(GradientNoise, FractalSumDividesByTheAmplitudeTotal)
{
    using namespace gradient_noise_test;
    const float c[3] = {3.3f, -7.9f, 41.25f};
    const float f = 0.75f;
    for (const NoiseDimension& d : kNoiseDimensions)
    {
        SCOPED_TRACE(d.dimensions);
        auto fractal = [&](int32_t octaves, float scale, float multiplier) {
            return d.dimensions == 1 ? FractalNoiseDerivativesReference<1>(c[0], c[1], c[2], f, octaves, scale, multiplier)
                : d.dimensions == 2 ? FractalNoiseDerivativesReference<2>(c[0], c[1], c[2], f, octaves, scale, multiplier)
                                    : FractalNoiseDerivativesReference<3>(c[0], c[1], c[2], f, octaves, scale, multiplier);
        };
        const NoiseDerivatives1 single = d.one(c[0], c[1], c[2], f);
        // One octave, or further octaves of weight 0: the single octave itself.
        for (const NoiseDerivatives1& same : {fractal(1, 2.0f, 0.5f), fractal(2, 2.0f, 0.0f), fractal(4, 3.0f, 0.0f)})
        {
            EXPECT_EQ(same.d1, single.d1);
            EXPECT_EQ(same.d2, single.d2);
        }
        // Three octaves at f, 2f, 4f weighted 1, 0.5, 0.25 over a total of 1.75.
        const NoiseDerivatives1 a = d.one(c[0], c[1], c[2], f), b = d.one(c[0], c[1], c[2], 2.0f * f), e = d.one(c[0], c[1], c[2], 4.0f * f);
        const NoiseDerivatives1 three = fractal(3, 2.0f, 0.5f);
        // The brackets add the octaves from the lowest frequency up. Float addition depends on its
        // order, so another grouping could miss the exact match.
        EXPECT_EQ(three.d1, ((a.d1 + 0.5f * b.d1) + 0.25f * e.d1) / 1.75f);
        EXPECT_EQ(three.d2, ((a.d2 + 0.5f * b.d2) + 0.25f * e.d2) / 1.75f);
        // Shows that the extra octaves really change the result, so the equalities above can't
        // hold merely because they are ignored.
        EXPECT_NE(three.d1, single.d1);
    }
}
