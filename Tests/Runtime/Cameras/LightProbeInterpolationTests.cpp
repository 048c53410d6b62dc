// The tetrahedral walk, the outer cells' equations and the blends of SH and occlusion.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Cameras/LightProbeInterpolation.h"
#include "Tests/Support/Cameras/LightProbeGrid.h"

namespace
{
float Sum(const float w[4])
{
    return w[0] + w[1] + w[2] + w[3];
}

// Probe i lit with constant term i + 1 in every channel.
dynamic_array<LightProbeSH> IndexedSH(size_t count)
{
    dynamic_array<LightProbeSH> coefficients(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        LightProbeSH sh;
        sh.SetZero();
        for (int c = 0; c < 3; ++c)
            sh.Get(c, 0) = float(i + 1);
        coefficients.push_back(sh);
    }
    return coefficients;
}

// Weights reproduce the position: sum of weight x corner.
Vector3f Reconstructed(const LightProbeData& data, int32_t cell, const float w[4])
{
    const Tetrahedron& t = data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)];
    Vector3f p(0, 0, 0);
    for (int k = 0; k < 4; ++k)
        if (t.indices[k] >= 0)
            p = p + data.m_Positions[size_t(t.indices[k])] * w[k];
    return p;
}

// One hull triangle in z = 0 facing -z, swept along rays, as the only cell.
LightProbeData OuterCell(const Vector3f rays[3], int32_t kind)
{
    LightProbeData data;
    const Vector3f p[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    for (int i = 0; i < 3; ++i)
    {
        data.m_Positions.push_back(ProbeVector3(p[i]));
        data.m_Tetrahedralization.m_HullRays.push_back(ProbeVector3(rays[i]));
    }
    Tetrahedron cell;
    cell.indices[0] = 0;
    cell.indices[1] = 1;
    cell.indices[2] = 2;
    cell.indices[3] = kind;
    for (int k = 0; k < 4; ++k)
        cell.neighbors[k] = -1;
    cell.matrix = MakeOuterCellMatrix(p[0], p[1], p[2], rays[0], rays[1], rays[2], kind == -1);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    return data;
}

TEST(LightProbeInterpolation, PositionsInsideTheGridFindTheirCellFromAnyStart)
{
    LightProbeData data;
    BuildLightProbeGrid(data, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 4, 3, 3);
    const Vector3f positions[] = {Vector3f(0.5f, 0.5f, 0.5f), Vector3f(2.9f, 1.9f, 0.1f), Vector3f(1.25f, 0.75f, 1.6f), Vector3f(3, 2, 2),
        Vector3f(0, 0, 0)};
    const int32_t starts[] = {0, 5, 40, 1000, -3};
    for (const Vector3f& position : positions)
        for (int32_t start : starts)
        {
            int32_t cell = start;
            float w[4] = {};
            FindTetrahedron(data, position, cell, w);
            ASSERT_GE(cell, 0);
            for (float weight : w)
                EXPECT_GE(weight, -1e-5f) << position.x << "," << position.y << "," << position.z << " from " << start;
            EXPECT_NEAR(Sum(w), 1.0f, 1e-5f);
            const Vector3f back = Reconstructed(data, cell, w);
            EXPECT_NEAR(back.x, position.x, 1e-4f);
            EXPECT_NEAR(back.y, position.y, 1e-4f);
            EXPECT_NEAR(back.z, position.z, 1e-4f);
        }
}

TEST(LightProbeInterpolation, AnOutOfRangeStartBeginsAtCellZero)
{
    LightProbeData data;
    BuildLightProbeGrid(data, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2, 2, 2);
    int32_t cell = 1000;
    float w[4] = {};
    // Inside cell 0 (the path x, then y, then z from the origin): no step is taken.
    FindTetrahedron(data, Vector3f(0.6f, 0.3f, 0.1f), cell, w);
    EXPECT_EQ(cell, 0);
}

TEST(LightProbeInterpolation, APositionOnASharedFaceIsTakenByTheFirstCellReached)
{
    LightProbeData data;
    BuildLightProbeGrid(data, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2, 2, 2);
    // Cells 0 (x, y, z) and 1 (x, z, y) share the face of corners 0, 1 and 7: points with y = z.
    const Vector3f onFace(0.75f, 0.25f, 0.25f);
    for (int32_t start : {0, 1})
    {
        int32_t cell = start;
        float w[4] = {};
        FindTetrahedron(data, onFace, cell, w);
        EXPECT_EQ(cell, start);
        EXPECT_NEAR(std::fmin(std::fmin(w[0], w[1]), std::fmin(w[2], w[3])), 0.0f, 1e-6f);
    }
}

TEST(LightProbeInterpolation, EqualSmallestWeightsLeaveThroughTheHigherCorner)
{
    // Hand cells: cell 0 gives weights (-1, 2, -1, 1) everywhere (matrix rows are constants of the
    // translation column, which inner cells ignore, so use the linear part at a known position).
    LightProbeData data;
    for (int i = 0; i < 4; ++i)
        data.m_Positions.push_back(ProbeVector3(Vector3f(0, 0, 0)));
    Tetrahedron start;
    for (int k = 0; k < 4; ++k)
        start.indices[k] = k;
    // d = position - corner 3 = (1, 1, 1): rows (-1, 0, 0), (0, 2, 0), (0, 0, -1) give -1, 2, -1, and 1.
    start.matrix.Get(0, 0) = -1;
    start.matrix.Get(1, 1) = 2;
    start.matrix.Get(2, 2) = -1;
    start.neighbors[0] = 1;
    start.neighbors[1] = 1;
    start.neighbors[2] = 2;
    start.neighbors[3] = 1;
    Tetrahedron inside = start;
    inside.matrix = ProbeCellMatrix();
    data.m_Tetrahedralization.m_Tetrahedra.push_back(start);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(inside);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(inside);
    int32_t cell = 0;
    float w[4] = {};
    FindTetrahedron(data, Vector3f(1, 1, 1), cell, w);
    EXPECT_EQ(cell, 2);
    EXPECT_EQ(w[3], 1.0f);
}

TEST(LightProbeInterpolation, AWalkThatCannotSettleStopsWithinTheArraysAndReturnsItsOwnCell)
{
    LightProbeData data;
    BuildLightProbeGrid(data, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 3, 2, 2);
    // Outside the hull, no outer cells: the walk reaches a face without a neighbour.
    int32_t cell = 0;
    float w[4] = {};
    FindTetrahedron(data, Vector3f(9, 0.5f, 0.5f), cell, w);
    ASSERT_GE(cell, 0);
    ASSERT_LT(size_t(cell), data.m_Tetrahedralization.m_Tetrahedra.size());
    // The weights are the cell's own: they still reproduce the position.
    EXPECT_NEAR(Reconstructed(data, cell, w).x, 9.0f, 1e-3f);

    // A corrupt neighbour index ends the walk without reading past the cells.
    data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)].neighbors[0] = 77;
    data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)].neighbors[1] = 77;
    data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)].neighbors[2] = 77;
    data.m_Tetrahedralization.m_Tetrahedra[size_t(cell)].neighbors[3] = 77;
    const int32_t before = cell;
    FindTetrahedron(data, Vector3f(9, 0.5f, 0.5f), cell, w);
    EXPECT_EQ(cell, before);
}

TEST(LightProbeInterpolation, NonFiniteCellWeightsNeverReachTheResult)
{
    LightProbeData data;
    BuildLightProbeGrid(data, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2, 2, 2);
    for (Tetrahedron& cell : data.m_Tetrahedralization.m_Tetrahedra)
        cell.matrix.Get(0, 0) = std::nanf("");
    int32_t cell = 0;
    float w[4] = {9, 9, 9, 9};
    FindTetrahedron(data, Vector3f(0.5f, 0.25f, 0.1f), cell, w);
    for (float weight : w)
        EXPECT_TRUE(std::isfinite(weight));
}

TEST(LightProbeInterpolation, OuterCellsSweepTheHullTriangleAlongTheRays)
{
    struct Case
    {
        const char* what;
        Vector3f rays[3];
        int32_t kind;
        Vector3f position;
        float expected[3];
    };
    // Parallel rays: the equation degenerates to linear (quadratic form), the weights are the
    // triangle's own barycentrics. Rays spreading from the centroid scale the triangle (cubic form):
    // a point on the axis through the centroid weighs the three probes equally.
    const float third = 1.0f / 3.0f;
    const Vector3f c(third, third, 0);
    const Case cases[] = {
        {"parallel, quadratic", {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)}, -2, Vector3f(0.25f, 0.25f, -5), {0.5f, 0.25f, 0.25f}},
        {"spreading, cubic", {Vector3f(0, 0, 0) - c + Vector3f(0, 0, -1), Vector3f(1, 0, 0) - c + Vector3f(0, 0, -1), Vector3f(0, 1, 0) - c + Vector3f(0, 0, -1)}, -1,
            Vector3f(third, third, -4), {third, third, third}},
        {"spreading, cubic, off axis", {Vector3f(0, 0, 0) - c + Vector3f(0, 0, -1), Vector3f(1, 0, 0) - c + Vector3f(0, 0, -1),
                                           Vector3f(0, 1, 0) - c + Vector3f(0, 0, -1)},
            -1, Vector3f(0.1f, 0.2f, -3.0f), {0, 0, 0}},
    };
    for (const Case& k : cases)
    {
        const LightProbeData data = OuterCell(k.rays, k.kind);
        float w[4] = {};
        GetOuterCellWeights(data, 0, k.position, w);
        EXPECT_NEAR(Sum(w), 1.0f, 1e-4f) << k.what;
        EXPECT_EQ(w[3], 0.0f) << k.what;
        if (k.expected[0] + k.expected[1] + k.expected[2] > 0.5f)
        {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(w[i], k.expected[i], 1e-4f) << k.what;
        }
        // The weights place the position on the moved triangle.
        const float t = -k.position.z;
        Vector3f back(0, 0, 0);
        for (int i = 0; i < 3; ++i)
            back = back + (data.m_Positions[size_t(i)] + k.rays[i] * t) * w[i];
        EXPECT_NEAR(back.x, k.position.x, 1e-3f) << k.what;
        EXPECT_NEAR(back.y, k.position.y, 1e-3f) << k.what;

        // Behind the hull face: out through neighbours[3].
        GetOuterCellWeights(data, 0, Vector3f(0.25f, 0.25f, 1.0f), w);
        EXPECT_EQ(w[0], 0.0f);
        EXPECT_EQ(w[3], -1.0f);
    }
}

TEST(LightProbeInterpolation, TheCubicTakesTheSmallestRootAtLeastZeroAndStaysFinite)
{
    struct Case
    {
        double a, b, c, root;
    };
    const Case cases[] = {
        {-2, -1, 2, 1},      // roots -1, 1, 2
        {6, 11, 6, -1},      // roots -3, -2, -1: the largest
        {-3, 3, -1, 1},      // (t - 1)^3: a triple root
        {0, 0, 8, -2},       // B = 0, D > 0: the real root -cbrt(8)
        {0, 0, -27, 3},      // B = 0, D < 0
        {0, 3, 0, 0},        // one real root 0
    };
    for (const Case& k : cases)
    {
        const double root = SolveOuterCellCubic(k.a, k.b, k.c);
        EXPECT_TRUE(std::isfinite(root));
        EXPECT_NEAR(root, k.root, 1e-3) << k.a << " " << k.b << " " << k.c;
    }
    EXPECT_FLOAT_EQ(SolveOuterCellQuadratic(0, 2, -4), 2.0f);
    EXPECT_FLOAT_EQ(SolveOuterCellQuadratic(1e-6f, 1e-6f, 3), 0.0f);
    EXPECT_FLOAT_EQ(SolveOuterCellQuadratic(1, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(SolveOuterCellQuadratic(1, -3, 2), 2.0f);
}

TEST(LightProbeInterpolation, SHBlendsFromTheCornersUnderEachContributionMode)
{
    LightProbeData data;
    BuildLightProbeGrid(data, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2, 2, 2);
    const dynamic_array<LightProbeSH> baked = IndexedSH(8);
    dynamic_array<SphericalHarmonicsL2> realtime(kMemTempAlloc);
    for (const LightProbeSH& sh : baked)
        realtime.push_back(sh);
    SceneLightingContext context;
    context.data = &data;
    context.bakedCoefficients = &baked;
    context.realtimeMultiplier = 0.5f;

    LightProbeSample coordinates;
    int32_t start = 0;
    ASSERT_TRUE(GetLightProbeCoordinates(context, Vector3f(0.5f, 0.5f, 0.5f), start, coordinates));
    EXPECT_EQ(coordinates.tetrahedronIndex, start);
    // Probe i + 1 at corner (i & 1, (i >> 1) & 1, i >> 2) is 1 + x + 2 y + 4 z: at the centre 4.5.
    SphericalHarmonicsL2 out;
    InterpolateLightProbeSH(context, coordinates, kLightProbeBakedOnly, out);
    EXPECT_NEAR(out.Get(1, 0), 4.5f, 1e-4f);
    InterpolateLightProbeSH(context, coordinates, kLightProbeRealtimeOnly, out);
    EXPECT_EQ(out.Get(1, 0), 0.0f);
    context.realtimeCoefficients = &realtime;
    InterpolateLightProbeSH(context, coordinates, kLightProbeRealtimeOnly, out);
    EXPECT_NEAR(out.Get(1, 0), 2.25f, 1e-4f);
    InterpolateLightProbeSH(context, coordinates, kLightProbeBakedAndRealtime, out);
    EXPECT_NEAR(out.Get(2, 0), 6.75f, 1e-4f);
    InterpolateLightProbeSH(context, coordinates, 1, out);
    EXPECT_EQ(out.Get(0, 0), 0.0f);

    LightProbeSample direct;
    direct.tetrahedronIndex = 6;
    direct.interpolated = 0;
    InterpolateLightProbeSH(context, direct, kLightProbeBakedOnly, out);
    EXPECT_EQ(out.Get(0, 0), 7.0f);
    coordinates.tetrahedronIndex = 60;
    InterpolateLightProbeSH(context, coordinates, kLightProbeBakedOnly, out);
    EXPECT_EQ(out.Get(0, 0), 0.0f);

    SceneLightingContext empty;
    LightProbeSample none;
    int32_t noStart = 3;
    EXPECT_FALSE(GetLightProbeCoordinates(empty, Vector3f(0, 0, 0), noStart, none));
    EXPECT_EQ(none.tetrahedronIndex, -1);
}

TEST(LightProbeInterpolation, OcclusionBlendsPerChannelAndPerLight)
{
    LightProbeData data;
    BuildLightProbeGrid(data, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 2, 2, 2);
    dynamic_array<LightProbeOcclusion> occlusion(kMemTempAlloc);
    occlusion.resize_initialized(8);
    for (LightProbeOcclusion& probe : occlusion)
    {
        probe.m_ProbeOcclusionLightIndex[0] = 4;
        probe.m_Occlusion[0] = 0.5f;
        probe.m_OcclusionMaskChannel[0] = 1;
    }
    SceneLightingContext context;
    context.data = &data;
    LightProbeSample coordinates;
    int32_t start = 0;
    ASSERT_TRUE(GetLightProbeCoordinates(context, Vector3f(0.3f, 0.6f, 0.2f), start, coordinates));
    // No occlusion data: everything unoccluded.
    EXPECT_EQ(InterpolateProbeOcclusion(context, coordinates), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(GetProbeOcclusionForLight(context, coordinates, 4), 1.0f);

    context.occlusion = &occlusion;
    const Vector4f channels = InterpolateProbeOcclusion(context, coordinates);
    EXPECT_EQ(channels.x, 1.0f);
    EXPECT_NEAR(channels.y, 0.5f, 1e-5f);
    EXPECT_EQ(channels.z, 1.0f);
    EXPECT_NEAR(GetProbeOcclusionForLight(context, coordinates, 4), 0.5f, 1e-5f);
    // A light no probe stores counts as unoccluded; a negative index is 1.
    EXPECT_NEAR(GetProbeOcclusionForLight(context, coordinates, 5), 1.0f, 1e-5f);
    EXPECT_EQ(GetProbeOcclusionForLight(context, coordinates, -1), 1.0f);

    LightProbeSample direct;
    direct.tetrahedronIndex = 2;
    direct.interpolated = 0;
    EXPECT_EQ(GetProbeOcclusionForLight(context, direct, 4), 0.5f);
    coordinates.tetrahedronIndex = 99;
    EXPECT_EQ(InterpolateProbeOcclusion(context, coordinates), Vector4f(1, 1, 1, 1));
}
}
