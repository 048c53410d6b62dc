#include "Runtime/Graphics/Lines/LineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "Runtime/Graphics/LineStripBuilder.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/GradientEvaluate4.h"
#include "Runtime/Math/Simd/float4.h"
#include "Runtime/Memory/MemoryManager.h"

namespace line_geometry_detail
{
constexpr float kPi = 3.14159265358979323846f;
// Segments shorter than this (squared) keep the side of their neighbour.
constexpr float kDegenerateSquared = 1e-12f;
// Sharp joins keep a bounded miter instead of growing without limit.
constexpr float kMaxMiterScale = 4.0f;

// A matrix's columns in vector registers. The point product adds the columns in the scalar
// product's order, so each lane rounds exactly as Matrix4x4f::MultiplyPoint3 does.
struct LineMatrixColumns
{
    __m128 c0, c1, c2, c3;
    explicit LineMatrixColumns(const Matrix4x4f& m)
        : c0(_mm_loadu_ps(&m[0])), c1(_mm_loadu_ps(&m[4])), c2(_mm_loadu_ps(&m[8])), c3(_mm_loadu_ps(&m[12]))
    {
    }
    __m128 Point(float x, float y, float z) const
    {
        __m128 r = _mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(x)), _mm_mul_ps(c1, _mm_set1_ps(y)));
        r = _mm_add_ps(r, _mm_mul_ps(c2, _mm_set1_ps(z)));
        return _mm_add_ps(r, c3);
    }
};

struct LinePointWork
{
    Vector3f position; // in the frame, depth offset applied
    float halfWidth;
    float u;
    uint32_t color;
    bool sideFound; // the segment ending here gives a side of its own
};

struct Side
{
    float x, y;
};

Side Rotate(Side s, float angle)
{
    const float c = std::cos(angle), sn = std::sin(angle);
    return {s.x * c - s.y * sn, s.x * sn + s.y * c};
}

float PushedOut(float v) { return std::fabs(v) < 0.01f ? (std::signbit(v) ? -0.01f : 0.01f) : v; }

class LineVertexWriter
{
public:
    LineVertexWriter(uint8_t* out, const Matrix4x4f& vertexMatrix, bool lit) : m_Out(out), m_Matrix(vertexMatrix), m_Columns(vertexMatrix), m_Lit(lit)
    {
        const Vector3f axis = vertexMatrix.GetAxisZ();
        const float sq = SqrMagnitude(axis);
        m_Normal = sq > 0.0f ? axis * (1.0f / std::sqrt(sq)) : Vector3f(0.0f, 0.0f, 1.0f);
    }

    // One vertex at the frame position, with the forward direction (x, y) of the line there.
    // Inlined: it runs twice per point.
    [[gnu::always_inline]] void Put(const Vector3f& framePosition, Side forward, uint32_t color, float u, float v)
    {
        if (!m_Lit)
        {
            PutPlain(framePosition, color, u, v);
            return;
        }
        Vector3f tangent = m_Matrix.MultiplyVector3(Vector3f(forward.x, forward.y, 0.0f));
        const float sq = SqrMagnitude(tangent);
        tangent = sq > 0.0f ? tangent * (1.0f / std::sqrt(sq)) : Vector3f(1.0f, 0.0f, 0.0f);
        m_Out = WriteLineStripVertexLit(m_Out, m_Matrix, framePosition, m_Normal, tangent, color, u, v);
    }
    // Position, colour, u, v: the position's fourth lane is overwritten by the colour.
    [[gnu::always_inline]] void PutPlain(const Vector3f& framePosition, uint32_t color, float u, float v)
    {
        _mm_storeu_ps(reinterpret_cast<float*>(m_Out), m_Columns.Point(framePosition.x, framePosition.y, framePosition.z));
        std::memcpy(m_Out + 12, &color, 4);
        const float uv[2] = {u, v};
        std::memcpy(m_Out + 16, uv, 8);
        m_Out += 24;
    }
    uint8_t* End() const { return m_Out; }

private:
    uint8_t* m_Out;
    const Matrix4x4f& m_Matrix;
    LineMatrixColumns m_Columns;
    bool m_Lit;
    Vector3f m_Normal;
};

Vector3f Offset(const Vector3f& p, Side s, float scale) { return Vector3f(p.x + s.x * scale, p.y + s.y * scale, p.z); }
Side ForwardOf(Side s) { return {s.y, -s.x}; }

[[gnu::always_inline]] inline void PutPair(LineVertexWriter& out, const LinePointWork& p, Side side, float scale)
{
    const Side forward = ForwardOf(side);
    out.Put(Offset(p.position, side, scale), forward, p.color, p.u, 1.0f);
    out.Put(Offset(p.position, side, -scale), forward, p.color, p.u, 0.0f);
}

// Half circle of steps + 2 rim vertices around an end, each after the centre. The start cap runs
// from the right side round the back to the left side; the end cap from the left round the front.
void PutCap(LineVertexWriter& out, const LinePointWork& p, Side side, int capVertices, bool start)
{
    const Side forward = ForwardOf(side);
    const int steps = capVertices + 1;
    for (int j = 0; j <= steps; ++j)
    {
        const float a = kPi * float(j) / float(steps);
        const float c = std::cos(a), s = std::sin(a);
        const float sign = start ? -1.0f : 1.0f;
        const Side rim{sign * (side.x * c + forward.x * s), sign * (side.y * c + forward.y * s)};
        out.Put(p.position, forward, p.color, p.u, 0.5f);
        out.Put(Offset(p.position, rim, p.halfWidth), forward, p.color, p.u, float(j) / float(steps));
    }
}

struct Miter
{
    Side direction;
    float scale;
};

Miter MiterOf(Side in, Side out)
{
    Side sum{in.x + out.x, in.y + out.y};
    const float sq = sum.x * sum.x + sum.y * sum.y;
    if (sq <= kDegenerateSquared)
        return {in, 1.0f};
    const float inv = 1.0f / std::sqrt(sq);
    sum = {sum.x * inv, sum.y * inv};
    const float cosHalf = sum.x * in.x + sum.y * in.y;
    return {sum, cosHalf > 1.0f / kMaxMiterScale ? 1.0f / cosHalf : kMaxMiterScale};
}

// MiterOf for every point from 1 on, four at a time with the same operations lane by lane: the
// side in is the point's, the side out the next point's (the last point's: the first segment's).
// The miter of each point from 1 on, from its side to the next point's (the last point's: to the
// first segment's), into direction and scale columns.
void ComputeMiters(const float* sideXs, const float* sideYs, int n, float* miterXs, float* miterYs, float* miterScales)
{
    const __m128 limit = _mm_set1_ps(kDegenerateSquared);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 maxScale = _mm_set1_ps(kMaxMiterScale);
    const __m128 minCos = _mm_set1_ps(1.0f / kMaxMiterScale);
    for (int first = 1; first < n; first += 4)
    {
        const __m128 ix = _mm_loadu_ps(sideXs + first), iy = _mm_loadu_ps(sideYs + first);
        const __m128 sumX = _mm_add_ps(ix, _mm_loadu_ps(sideXs + first + 1)), sumY = _mm_add_ps(iy, _mm_loadu_ps(sideYs + first + 1));
        const __m128 sq = _mm_add_ps(_mm_mul_ps(sumX, sumX), _mm_mul_ps(sumY, sumY));
        const __m128 degenerate = _mm_cmple_ps(sq, limit);
        const __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(sq));
        const __m128 dirX = _mm_mul_ps(sumX, inv), dirY = _mm_mul_ps(sumY, inv);
        const __m128 cosHalf = _mm_add_ps(_mm_mul_ps(dirX, ix), _mm_mul_ps(dirY, iy));
        const __m128 wide = _mm_cmpgt_ps(cosHalf, minCos);
        const __m128 scale = _mm_or_ps(_mm_and_ps(wide, _mm_div_ps(one, cosHalf)), _mm_andnot_ps(wide, maxScale));
        const auto pick = [&](__m128 whenDegenerate, __m128 otherwise) {
            return _mm_or_ps(_mm_and_ps(degenerate, whenDegenerate), _mm_andnot_ps(degenerate, otherwise));
        };
        _mm_storeu_ps(miterXs + first, pick(ix, dirX));
        _mm_storeu_ps(miterYs + first, pick(iy, dirY));
        _mm_storeu_ps(miterScales + first, pick(one, scale));
    }
}

// A fan of corner + 1 pairs turning the outer side from the incoming to the outgoing side; the
// inner side stays at the miter point.
void PutCorner(LineVertexWriter& out, const LinePointWork& p, Side in, Side outSide, int corners)
{
    const float angle = std::atan2(in.x * outSide.y - in.y * outSide.x, in.x * outSide.x + in.y * outSide.y);
    const Miter miter = MiterOf(in, outSide);
    const float innerScale = p.halfWidth * miter.scale;
    for (int j = 0; j <= corners; ++j)
    {
        const Side dir = Rotate(in, angle * float(j) / float(corners));
        const Side forward = ForwardOf(dir);
        if (angle >= 0.0f)
        {
            // Left turn: the left side (first of the pair) is inside.
            out.Put(Offset(p.position, miter.direction, innerScale), forward, p.color, p.u, 1.0f);
            out.Put(Offset(p.position, dir, -p.halfWidth), forward, p.color, p.u, 0.0f);
        }
        else
        {
            out.Put(Offset(p.position, dir, p.halfWidth), forward, p.color, p.u, 1.0f);
            out.Put(Offset(p.position, miter.direction, -innerScale), forward, p.color, p.u, 0.0f);
        }
    }
}

uint32_t PackLineColor(const ColorRGBAf& c)
{
    return ColorRGBA32(FloatChannelToByte(c.r), FloatChannelToByte(c.g), FloatChannelToByte(c.b), FloatChannelToByte(c.a)).rgba;
}
}

uint64_t ComputeLineVertexCount(int64_t pointCount, int32_t numCornerVertices, int32_t numCapVertices, bool loop)
{
    if (pointCount < 2)
        return 0;
    const uint64_t n = uint64_t(pointCount) + (loop ? 1u : 0u);
    const uint64_t corners = uint64_t(std::max<int32_t>(numCornerVertices, 0));
    uint64_t count = 2 * n + 2 * corners * (n - 2 + (loop ? 1u : 0u));
    if (numCapVertices >= 1 && !loop)
        count += 4 * uint64_t(numCapVertices) + 8;
    return count;
}

void BuildLineGeometry(void** cursor, const LineParameters& params, const Matrix4x4f& positionMatrix, const Matrix4x4f& vertexMatrix,
    const Vector3f* points, const float* widths, int count, bool loop, float depthFactor)
{
    using namespace line_geometry_detail;
    if (cursor == nullptr || *cursor == nullptr || points == nullptr || count < 2)
        return;
    const int n = loop ? count + 1 : count;
    // One allocation: the point records, then the frame positions, sides and miters by component, each
    // with room for a group of four read past the last point (kept zero) and the seam's copy.
    const size_t records = (sizeof(LinePointWork) * size_t(n) + 15) & ~size_t(15);
    const size_t column = (size_t(n) + 8) & ~size_t(3);
    auto* block = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, records + 9 * column * sizeof(float), 16));
    if (block == nullptr)
        return;
    auto* work = reinterpret_cast<LinePointWork*>(block);
    float* const px = reinterpret_cast<float*>(block + records);
    float* const py = px + column;
    float* const pz = py + column;
    float* const sideXs = pz + column;
    float* const sideYs = sideXs + column;
    float* const miterXs = sideYs + column;
    float* const miterYs = miterXs + column;
    float* const miterScales = miterYs + column;
    float* const distances = miterScales + column;
    for (float* c : {px, py, pz, sideXs, sideYs, distances})
        std::memset(c + n, 0, (column - size_t(n)) * sizeof(float));

    // Frame positions, then the segment lengths four at a time, summed in order into distances.
    const LineMatrixColumns frame(positionMatrix);
    for (int i = 0; i < n; ++i)
    {
        const Vector3f& source = points[i < count ? i : 0];
        alignas(16) float transformed[4];
        _mm_store_ps(transformed, frame.Point(source.x, source.y, source.z));
        work[i].position = Vector3f(transformed[0], transformed[1], transformed[2]);
        px[i] = transformed[0], py[i] = transformed[1], pz[i] = transformed[2];
    }
    for (int first = 1; first < n; first += 4)
    {
        const __m128 x = _mm_sub_ps(_mm_loadu_ps(px + first), _mm_loadu_ps(px + first - 1));
        const __m128 y = _mm_sub_ps(_mm_loadu_ps(py + first), _mm_loadu_ps(py + first - 1));
        const __m128 z = _mm_sub_ps(_mm_loadu_ps(pz + first), _mm_loadu_ps(pz + first - 1));
        _mm_storeu_ps(distances + first, _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z))));
    }
    float total = 0.0f;
    distances[0] = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        total += distances[i];
        distances[i] = total;
    }

    // Line fraction, texture u, width and colour, four points at a time (lanes past the last point
    // are computed and dropped); a zero length or a single segment gives 0.
    AnimationCurveCache curveCache;
    const int mode = params.textureMode;
    const float segments = float(n - 1);
    // A single key is a constant width: no evaluation per point.
    const bool constantWidth = params.widthCurve.GetKeyCount() == 1;
    const float constantValue = constantWidth ? params.widthCurve.GetKey(0).value : 0.0f;
    const bool byIndex = mode == 2 || mode == 3;
    const GradientColor32x4Evaluator colorEvaluator(params.colorGradient);
    for (int first = 0; first < n; first += 4)
    {
        const int lanes = std::min(4, n - first);
        __m128 t = _mm_setzero_ps();
        if (byIndex)
            t = _mm_div_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3))), _mm_set1_ps(segments));
        else if (total > 0.0f)
            t = _mm_div_ps(_mm_loadu_ps(distances + first), _mm_set1_ps(total));
        const __m128 u = mode == 1 ? _mm_mul_ps(t, _mm_set1_ps(total)) : mode == 3 ? _mm_mul_ps(t, _mm_set1_ps(segments)) : t;
        const __m128 clamped = _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), t));
        alignas(16) float us[4], fractions[4];
        _mm_store_ps(us, u);
        _mm_store_ps(fractions, clamped);
        ColorRGBA32 colors[4];
        colorEvaluator.Evaluate(fractions, colors);
        for (int k = 0; k < lanes; ++k)
        {
            const int i = first + k;
            LinePointWork& w = work[i];
            w.u = us[k];
            const float scale = widths != nullptr ? widths[i < count ? i : 0] : 1.0f;
            const float curveValue = constantWidth ? constantValue : params.widthCurve.Evaluate(fractions[k], &curveCache);
            const float width = curveValue * params.widthMultiplier * scale;
            w.position.z += width * depthFactor;
            pz[i] = w.position.z;
            w.halfWidth = width * 0.5f;
            w.color = colors[k].rgba;
        }
    }

    // Side of each segment: x and y of the segment crossed with the point (view-facing) or with
    // the point at depth -1 (transform-facing). Degenerate segments take a neighbour's side.
    // The candidate sides four segments at a time (the same operations as one at a time, lane by
    // lane); the pass after them chains the degenerate ones to their neighbours in order.
    const bool facingTransform = params.alignment != 0;
    for (int first = 1; first < n; first += 4)
    {
        const int lanes = std::min(4, n - first);
        const __m128 hereX = _mm_loadu_ps(px + first), hereY = _mm_loadu_ps(py + first), hereZ = _mm_loadu_ps(pz + first);
        const __m128 ddx = _mm_sub_ps(hereX, _mm_loadu_ps(px + first - 1));
        const __m128 ddy = _mm_sub_ps(hereY, _mm_loadu_ps(py + first - 1));
        const __m128 ddz = _mm_sub_ps(hereZ, _mm_loadu_ps(pz + first - 1));
        const __m128 signMask = _mm_set1_ps(-0.0f);
        const __m128 nearZero = _mm_set1_ps(0.01f);
        const auto pushedOut = [&](__m128 v) {
            const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(signMask, v), nearZero);
            const __m128 pushed = _mm_or_ps(_mm_and_ps(v, signMask), nearZero);
            return _mm_or_ps(_mm_and_ps(small, pushed), _mm_andnot_ps(small, v));
        };
        const __m128 vx = pushedOut(hereX), vy = pushedOut(hereY), vz = pushedOut(facingTransform ? _mm_set1_ps(-1.0f) : hereZ);
        const __m128 cx = _mm_sub_ps(_mm_mul_ps(ddy, vz), _mm_mul_ps(ddz, vy));
        const __m128 cy = _mm_sub_ps(_mm_mul_ps(ddz, vx), _mm_mul_ps(ddx, vz));
        const __m128 sq = _mm_add_ps(_mm_mul_ps(cx, cx), _mm_mul_ps(cy, cy));
        const __m128 dsq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ddx, ddx), _mm_mul_ps(ddy, ddy)), _mm_mul_ps(ddz, ddz));
        const __m128 limit = _mm_set1_ps(kDegenerateSquared);
        const int valid = _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(dsq, limit), _mm_cmpgt_ps(sq, limit)));
        // Degenerate lanes divide by anything finite; their result is not used.
        const __m128 inv = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(_mm_max_ps(sq, limit)));
        _mm_storeu_ps(sideXs + first, _mm_mul_ps(cx, inv));
        _mm_storeu_ps(sideYs + first, _mm_mul_ps(cy, inv));
        for (int k = 0; k < lanes; ++k)
            work[first + k].sideFound = ((valid >> k) & 1) != 0;
    }
    Side previous{0.0f, 0.0f};
    bool found = false;
    for (int i = 1; i < n; ++i)
    {
        Side side = previous;
        if (work[i].sideFound)
        {
            side = {sideXs[i], sideYs[i]};
            if (!found)
                for (int k = 1; k < i; ++k)
                    sideXs[k] = side.x, sideYs[k] = side.y;
            found = true;
        }
        sideXs[i] = side.x;
        sideYs[i] = side.y;
        previous = side;
    }
    if (!found)
        for (int i = 1; i < n; ++i)
            sideXs[i] = 0.0f, sideYs[i] = 1.0f;
    sideXs[0] = sideXs[1];
    sideYs[0] = sideYs[1];
    // The last point's side out is the first segment's.
    sideXs[n] = sideXs[1];
    sideYs[n] = sideYs[1];

    const int corners = std::max<int32_t>(params.numCornerVertices, 0);
    const int caps = loop ? 0 : std::max<int32_t>(params.numCapVertices, 0);
    if (corners == 0)
        ComputeMiters(sideXs, sideYs, n, miterXs, miterYs, miterScales);
    LineVertexWriter out(static_cast<uint8_t*>(*cursor), vertexMatrix, params.generateLightingData);
    const auto sideAt = [&](int i) { return Side{sideXs[i], sideYs[i]}; };
    // Interior points of an unlit strip without corners: a mitered pair each, in a loop of their own.
    const bool plainInterior = corners == 0 && !params.generateLightingData;
    for (int i = 0; i < n; ++i)
    {
        const LinePointWork& p = work[i];
        const bool first = i == 0, last = i == n - 1;
        if (plainInterior && !first && !last)
        {
            const int end = n - 1;
            for (; i < end; ++i)
            {
                const LinePointWork& q = work[i];
                const Side side{miterXs[i], miterYs[i]};
                const float scale = q.halfWidth * miterScales[i];
                out.PutPlain(Offset(q.position, side, scale), q.color, q.u, 1.0f);
                out.PutPlain(Offset(q.position, side, -scale), q.color, q.u, 0.0f);
            }
            --i;
            continue;
        }
        if (first)
        {
            if (caps > 0)
                PutCap(out, p, sideAt(1), caps, true);
            // The seam of a loop continues from the corner or miter the last point ends on.
            if (loop && corners == 0)
            {
                PutPair(out, p, Side{miterXs[n - 1], miterYs[n - 1]}, p.halfWidth * miterScales[n - 1]);
            }
            else
                PutPair(out, p, sideAt(1), p.halfWidth);
            continue;
        }
        const Side in = sideAt(i);
        if (last && !loop)
        {
            PutPair(out, p, in, p.halfWidth);
            if (caps > 0)
                PutCap(out, p, in, caps, false);
            continue;
        }
        const Side outSide = last ? sideAt(1) : sideAt(i + 1);
        if (corners > 0)
            PutCorner(out, p, in, outSide, corners);
        else
            PutPair(out, p, Side{miterXs[i], miterYs[i]}, p.halfWidth * miterScales[i]);
    }
    *cursor = out.End();
    ORVAN_FREE(kMemTempAlloc, block);
}
