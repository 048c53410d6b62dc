/*
 * Finds the tetrahedral cell around a position and blends the probes at its corners into lighting
 * and occlusion. MakeSceneLightingContext gathers the probe arrays, GetLightProbeCoordinates walks
 * the cells and records a cell with its weights, and the interpolation functions turn that record
 * into results. Cells at the border have three corners and extend outward along hull rays, so
 * their weights come from solving a cubic or quadratic instead of a matrix product. The caller
 * keeps the start cell between queries, which lets a later walk begin near its last result.
 */
#include "Runtime/Cameras/LightProbeInterpolation.h"

#include <cmath>

namespace
{
// 2 pi and 4 pi as the float values the solver has always used.
constexpr double kTwoPi = 6.2831854820251465;
constexpr double kFourPi = 12.566370964050293;
constexpr float kQuadraticEpsilon = 1e-5f;

bool IndexInRange(int32_t index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}

bool AllWeightsFinite(const float weights[4])
{
    return std::isfinite(weights[0]) && std::isfinite(weights[1]) && std::isfinite(weights[2]) && std::isfinite(weights[3]);
}

float Component(const Vector3f& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Barycentric coordinates in the coordinate plane that drops the normal's largest axis (ties: x,
// then y, then z), so the point need not lie in the triangle's plane.
void TriangleBarycentric(const Vector3f& q0, const Vector3f& q1, const Vector3f& q2, const Vector3f& p, float out[3])
{
    // Dropping the largest axis keeps the projected triangle as large as possible and the
    // denominator away from zero. A triangle without area still divides by zero; FindTetrahedron
    // filters the non-finite weights that result.
    const Vector3f normal = Cross(q1 - q0, q2 - q0);
    const float nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
    int drop = 0;
    if (ny > nx && ny >= nz)
        drop = 1;
    else if (nz > nx && nz > ny)
        drop = 2;
    // The kept axes are y and z for drop 0, x and z for drop 1, x and y for drop 2.
    const int u = drop == 0 ? 1 : 0;
    const int v = drop == 2 ? 1 : 2;
    const float ax = Component(q0, u), ay = Component(q0, v);
    const float bx = Component(q1, u), by = Component(q1, v);
    const float cx = Component(q2, u), cy = Component(q2, v);
    const float px = Component(p, u), py = Component(p, v);
    const float denominator = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
    out[0] = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / denominator;
    out[1] = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / denominator;
    out[2] = 1.0f - out[0] - out[1];
}

// False when a corner index of the cell lies outside the arrays (the weights are then untouched).
bool CellWeights(const LightProbeData& data, int32_t cellIndex, const Vector3f& position, float weights[4])
{
    const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[size_t(cellIndex)];
    const size_t probeCount = data.m_Positions.size();
    for (int k = 0; k < 3; ++k)
        if (!IndexInRange(cell.indices[k], probeCount))
            return false;
    // A negative fourth index marks an outer cell with three corners. Hull rays are looked up by
    // probe index, so the corners must fit that array as well before the unchecked
    // GetOuterCellWeights runs.
    if (cell.indices[3] < 0)
    {
        for (int k = 0; k < 3; ++k)
            if (!IndexInRange(cell.indices[k], data.m_Tetrahedralization.m_HullRays.size()))
                return false;
        GetOuterCellWeights(data, cellIndex, position, weights);
        return true;
    }
    if (!IndexInRange(cell.indices[3], probeCount))
        return false;
    // The matrix works relative to the fourth corner: at that corner d is zero and the weights
    // come out as 0, 0, 0, 1.
    const Vector3f d = position - data.m_Positions[size_t(cell.indices[3])];
    for (int k = 0; k < 3; ++k)
        weights[k] = cell.matrix.Get(k, 0) * d.x + cell.matrix.Get(k, 1) * d.y + cell.matrix.Get(k, 2) * d.z;
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
    return true;
}

// The face to leave through: the smallest weight, the higher corner on ties.
int LeavingFace(const float w[4])
{
    // Comparisons with NaN are false, so weights that are all NaN end up at face 3.
    if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
        return 0;
    if (w[1] < w[2] && w[1] < w[3])
        return 1;
    if (w[2] < w[3])
        return 2;
    return 3;
}

int CornerCount(const Tetrahedron& cell)
{
    return cell.indices[3] < 0 ? 3 : 4;
}

// The cell and its corner count for tetrahedral coordinates; null when out of range.
const Tetrahedron* CoordinateCell(const SceneLightingContext& context, const LightProbeSample& coordinates)
{
    if (context.data == nullptr || !IndexInRange(coordinates.tetrahedronIndex, context.data->m_Tetrahedralization.m_Tetrahedra.size()))
        return nullptr;
    return &context.data->m_Tetrahedralization.m_Tetrahedra[size_t(coordinates.tetrahedronIndex)];
}

bool HasOcclusion(const SceneLightingContext& context)
{
    return context.occlusion != nullptr && !context.occlusion->empty();
}

float OcclusionOfProbeForLight(const SceneLightingContext& context, int32_t probe, int32_t lightIndex, bool& found)
{
    found = false;
    if (!IndexInRange(probe, context.occlusion->size()))
        return 1.0f;
    const LightProbeOcclusion& record = (*context.occlusion)[size_t(probe)];
    for (int slot = 0; slot < 4; ++slot)
        if (record.m_ProbeOcclusionLightIndex[slot] == lightIndex)
        {
            found = true;
            return record.m_Occlusion[slot];
        }
    // A light the probe has no record for counts as unoccluded.
    return 1.0f;
}
}

SceneLightingContext MakeSceneLightingContext(const LightProbes* probes)
{
    SceneLightingContext context;
    if (probes == nullptr || probes->GetUsableProbeCount() == 0)
        return context;
    // The context borrows pointers into the probes object and must not be used after that object
    // is gone.
    context.data = &probes->m_Data;
    context.bakedCoefficients = &probes->m_BakedCoefficients;
    context.occlusion = &probes->m_BakedLightOcclusion;
    context.realtimeCoefficients = probes->GetRealtimeCoefficients();
    return context;
}

// Solves t^3 + a t^2 + b t + c = 0. Substituting t = y - A removes the square term and leaves y^3
// + 3 B y + 2 D = 0, whose discriminant decides between one real root and three. For a = -6, b =
// 11, c = -6 the values are A = -2, B = -1/3, D = 0; the roots are 3, 1 and 2, and 1 is returned.
double SolveOuterCellCubic(double a, double b, double c)
{
    const double A = a / 3.0;
    const double B = b / 3.0 - A * A;
    const double D = A * A * A - A * b / 2.0 + c / 2.0;
    const double discriminant = B * B * B + D * D;
    if (discriminant > 0.0)
    {
        const double s = std::sqrt(discriminant) - D;
        // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
        // first.
        const double E = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
        // E is 0 for B = 0 and D > 0, where B / E would be 0 / 0: the one real root is then
        // -A - cbrt(2 D).
        if (E == 0.0)
            return std::cbrt(-2.0 * D) - A;
        return E - B / E - A;
    }
    // A discriminant of at most zero means B^3 <= -D^2, so B is not positive and the square root
    // is real.
    const double r = std::sqrt(-B * B * B);
    // B = D = 0: a triple root at -A (the angle would divide zero by zero).
    if (r == 0.0)
        return -A;
    // Rounding can push the ratio slightly past 1 or -1, where acos would return NaN.
    const double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, -D / r)));
    const double rootOfR = std::pow(r, 1.0 / 3.0);
    const double m = rootOfR - B / rootOfR;
    const double roots[3] = {m * std::cos(angle / 3.0) - A, m * std::cos((angle + kTwoPi) / 3.0) - A, m * std::cos((angle + kFourPi) / 3.0) - A};
    double smallestPositive = 0.0, largest = roots[0];
    bool anyPositive = false;
    // The smallest non-negative root is the first distance outward along the rays. When every root
    // is negative, the largest one, nearest to zero, is used.
    for (double root : roots)
    {
        if (root >= 0.0 && (!anyPositive || root < smallestPositive))
        {
            smallestPositive = root;
            anyPositive = true;
        }
        largest = std::fmax(largest, root);
    }
    return anyPositive ? smallestPositive : largest;
}

float SolveOuterCellQuadratic(float a, float b, float c)
{
    // With almost no square term the equation is linear and gives -c / b; when b vanishes too, t
    // is 0 and the base triangle stays where it is.
    if (std::fabs(a) < kQuadraticEpsilon)
        return std::fabs(b) > kQuadraticEpsilon ? -c / b : 0.0f;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0.0f;
    // For a = 1, b = -3, c = 2 the discriminant is 1 and the result (1 + 3) / 2 = 2. This is the
    // larger root when a is positive and the smaller one when it is negative.
    return (std::sqrt(discriminant) - b) / (2.0f * a);
}

// The cell must be an outer one with corner indices valid for both positions and hull rays;
// nothing is checked here.
void GetOuterCellWeights(const LightProbeData& data, int32_t cellIndex, const Vector3f& position, float weights[4])
{
    const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[size_t(cellIndex)];
    const Vector3f& p0 = data.m_Positions[size_t(cell.indices[0])];
    const Vector3f& p1 = data.m_Positions[size_t(cell.indices[1])];
    const Vector3f& p2 = data.m_Positions[size_t(cell.indices[2])];
    // The point lies on the inner side of the base triangle. The weight of -1 is a signal, not a
    // blend factor: it makes LeavingFace choose face 3, so the walk crosses the base instead of a
    // side.
    if (Dot(position - p0, Cross(p2 - p0, p1 - p0)) < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    float coefficients[3];
    // Each matrix row turns the position into one polynomial coefficient. The cubic has an implied
    // leading 1, while the quadratic takes its leading coefficient from row 0.
    for (int row = 0; row < 3; ++row)
        coefficients[row] = cell.matrix.Get(row, 0) * position.x + cell.matrix.Get(row, 1) * position.y + cell.matrix.Get(row, 2) * position.z +
                            cell.matrix.Get(row, 3);
    float t = 0.0f;
    if (cell.indices[3] == -1)
        t = float(SolveOuterCellCubic(coefficients[0], coefficients[1], coefficients[2]));
    else
        t = SolveOuterCellQuadratic(coefficients[0], coefficients[1], coefficients[2]);
    const dynamic_array<ProbeVector3>& rays = data.m_Tetrahedralization.m_HullRays;
    // Moving the three corners by t along their rays brings the triangle's plane to the point, so
    // the barycentric weights there blend the three hull probes.
    const Vector3f q0 = p0 + rays[size_t(cell.indices[0])] * t;
    const Vector3f q1 = p1 + rays[size_t(cell.indices[1])] * t;
    const Vector3f q2 = p2 + rays[size_t(cell.indices[2])] * t;
    float u[3];
    TriangleBarycentric(q0, q1, q2, position, u);
    weights[0] = u[0];
    weights[1] = u[1];
    weights[2] = u[2];
    // Zero passes the walk's non-negative test, so the cell is accepted once the three corner
    // weights are non-negative.
    weights[3] = 0.0f;
}

void FindTetrahedron(const LightProbeData& data, const Vector3f& position, int32_t& startCell, float weights[4])
{
    const dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    // An unusable start index falls back to cell 0. With no cells at all, startCell becomes 0 and
    // the weights stay as passed in.
    if (!IndexInRange(startCell, cells.size()))
        startCell = 0;
    if (cells.empty())
        return;
    int32_t current = startCell;
    int32_t previous = -1, beforePrevious = -1;
    // The last cell evaluated, and the last one with finite weights.
    int32_t evaluated = -1, finiteCell = -1;
    float current4[4] = {0, 0, 0, 0}, finite4[4] = {0, 0, 0, 0};
    // The cap of one step per cell guarantees an end even when the neighbour links lead in a
    // longer circle.
    for (size_t step = 0; step < cells.size(); ++step)
    {
        if (!IndexInRange(current, cells.size()) || !CellWeights(data, current, position, current4))
            break;
        evaluated = current;
        const bool finite = AllWeightsFinite(current4);
        if (finite)
        {
            finiteCell = current;
            for (int k = 0; k < 4; ++k)
                finite4[k] = current4[k];
            if (current4[0] >= 0.0f && current4[1] >= 0.0f && current4[2] >= 0.0f && current4[3] >= 0.0f)
                break;
        }
        // Rounding near a shared face can make two cells each point to the other. Going 5, 8, 5,
        // the third step finds 5 in beforePrevious and stops with the weights just computed for
        // it.
        if (current == beforePrevious)
            break;
        // A neighbour index outside the array is caught at the top of the next step, which keeps
        // the last result found.
        const int32_t next = cells[size_t(current)].neighbors[LeavingFace(current4)];
        beforePrevious = previous;
        previous = current;
        current = next;
    }
    // A walk that runs out still returns its last finite cell, whose weights may include negative
    // values. If no cell could be evaluated, startCell and weights are left as they are.
    if (finiteCell >= 0)
    {
        startCell = finiteCell;
        for (int k = 0; k < 4; ++k)
            weights[k] = finite4[k];
    }
    else if (evaluated >= 0)
    {
        // Nothing finite anywhere: no light rather than NaN lighting.
        startCell = evaluated;
        for (int k = 0; k < 4; ++k)
            weights[k] = 0.0f;
    }
}

bool GetLightProbeCoordinates(const SceneLightingContext& context, const Vector3f& position, int32_t& startCell, LightProbeSample& coordinates)
{
    if (context.data == nullptr || context.data->m_Tetrahedralization.m_Tetrahedra.empty())
    {
        coordinates.tetrahedronIndex = -1;
        return false;
    }
    FindTetrahedron(*context.data, position, startCell, coordinates.weights);
    coordinates.tetrahedronIndex = startCell;
    // The flag tells readers that tetrahedronIndex names a cell; with 0 they take it as a probe
    // index and ignore the weights.
    coordinates.interpolated = 1;
    return true;
}

void GetLightProbeSH(const SceneLightingContext& context, int32_t probe, int mode, SphericalHarmonicsL2& out)
{
    // Zero is the result when no source applies. Baked data overwrites it, realtime data is added
    // on top with its multiplier, and an index past the end of either array simply skips that
    // source.
    out.SetZero();
    if (probe < 0)
        return;
    if ((mode == kLightProbeBakedOnly || mode == kLightProbeBakedAndRealtime) && context.bakedCoefficients != nullptr &&
        size_t(probe) < context.bakedCoefficients->size())
        out = (*context.bakedCoefficients)[size_t(probe)];
    if ((mode == kLightProbeRealtimeOnly || mode == kLightProbeBakedAndRealtime) && context.realtimeCoefficients != nullptr &&
        size_t(probe) < context.realtimeCoefficients->size())
        out.AddWeighted((*context.realtimeCoefficients)[size_t(probe)], context.realtimeMultiplier);
}

void InterpolateLightProbeSH(const SceneLightingContext& context, const LightProbeSample& coordinates, int mode, SphericalHarmonicsL2& out)
{
    if (coordinates.interpolated == 0)
    {
        GetLightProbeSH(context, coordinates.tetrahedronIndex, mode, out);
        return;
    }
    out.SetZero();
    const Tetrahedron* cell = CoordinateCell(context, coordinates);
    if (cell == nullptr)
        return;
    SphericalHarmonicsL2 corner;
    // Outer cells stop at three corners, because their fourth index is a marker and not a probe.
    for (int k = 0; k < CornerCount(*cell); ++k)
    {
        GetLightProbeSH(context, cell->indices[k], mode, corner);
        out.AddWeighted(corner, coordinates.weights[k]);
    }
}

Vector4f InterpolateProbeOcclusion(const SceneLightingContext& context, const LightProbeSample& coordinates)
{
    if (!HasOcclusion(context))
        return Vector4f(1, 1, 1, 1);
    // These defaults describe a single probe with full weight; the interpolated case replaces them
    // with the cell's corners.
    int32_t probes[4] = {coordinates.tetrahedronIndex, -1, -1, -1};
    float weights[4] = {1.0f, 0, 0, 0};
    int count = 1;
    if (coordinates.interpolated != 0)
    {
        const Tetrahedron* cell = CoordinateCell(context, coordinates);
        if (cell == nullptr)
            return Vector4f(1, 1, 1, 1);
        count = CornerCount(*cell);
        for (int k = 0; k < count; ++k)
        {
            probes[k] = cell->indices[k];
            weights[k] = coordinates.weights[k];
        }
    }
    float sum[4] = {0, 0, 0, 0};
    bool seen[4] = {false, false, false, false};
    for (int k = 0; k < count; ++k)
    {
        if (!IndexInRange(probes[k], context.occlusion->size()))
            continue;
        const LightProbeOcclusion& record = (*context.occlusion)[size_t(probes[k])];
        for (int slot = 0; slot < 4; ++slot)
        {
            // A channel outside 0 to 3 marks a slot that contributes nothing, and the check also
            // guards the array writes below.
            const int channel = record.m_OcclusionMaskChannel[slot];
            if (channel < 0 || channel > 3)
                continue;
            sum[channel] += weights[k] * record.m_Occlusion[slot];
            seen[channel] = true;
        }
    }
    // A channel that no corner wrote reads as 1, unoccluded, instead of its zero sum. In a written
    // channel, silent corners add nothing: one corner of weight 0.6 and occlusion 0.5 alone gives
    // 0.3.
    return Vector4f(seen[0] ? sum[0] : 1.0f, seen[1] ? sum[1] : 1.0f, seen[2] ? sum[2] : 1.0f, seen[3] ? sum[3] : 1.0f);
}

float GetProbeOcclusionForLight(const SceneLightingContext& context, const LightProbeSample& coordinates, int32_t lightIndex)
{
    if (lightIndex < 0 || !HasOcclusion(context))
        return 1.0f;
    bool found = false;
    if (coordinates.interpolated == 0)
        return OcclusionOfProbeForLight(context, coordinates.tetrahedronIndex, lightIndex, found);
    const Tetrahedron* cell = CoordinateCell(context, coordinates);
    if (cell == nullptr)
        return 1.0f;
    float sum = 0.0f;
    // Corners without a record for this light contribute their whole weight: 0.6 x 0.5 from one
    // corner plus 0.4 x 1 from the rest gives 0.7.
    for (int k = 0; k < CornerCount(*cell); ++k)
        sum += coordinates.weights[k] * OcclusionOfProbeForLight(context, cell->indices[k], lightIndex, found);
    return sum;
}
