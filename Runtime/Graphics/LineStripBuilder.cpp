/*
 * Turns a polyline into camera-space strip data and writes strip vertices into a raw byte buffer.
 * BuildLineStrip passes over the caller's point array twice: the second pass looks at the next
 * point's position, so the first must have filled them all. The vertex writers do not read the
 * strip; they return the advanced pointer so that calls can be chained, and the caller must
 * provide the room.
 */
#include "Runtime/Graphics/LineStripBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kLineStripDegenerate = 1e-30f;
// Joins sharper than this keep a bounded miter instead of growing without limit.
constexpr float kLineStripMaxJoinScale = 4.0f;

// Turns the segment a quarter turn in x and y and ignores depth: (3, 4, z) gives (-0.8, 0.6, 0). A
// segment straight along the view axis has no such side and takes the fallback.
Vector3f ScreenSide(const Vector3f& segment, const Vector3f& fallback)
{
    const Vector3f side(-segment.y, segment.x, 0.0f);
    const float sq = SqrMagnitude(side);
    return sq <= kLineStripDegenerate ? fallback : side * (1.0f / std::sqrt(sq));
}

uint8_t* PutLineFloats(uint8_t* out, const float* values, size_t count)
{
    std::memcpy(out, values, count * sizeof(float));
    return out + count * sizeof(float);
}
}

void BuildLineStrip(LineStrip& strip, LineStripTotals& totals, const Matrix4x4f& view, const Vector3f* points, float)
{
    const int n = strip.pointCount;
    // Reset before the early return, so an empty strip reports length 0 instead of an old value.
    totals.length = 0.0f;
    if (n <= 0 || strip.points == nullptr)
        return;
    LineStripPoint* out = strip.points;
    float distance = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        out[i].position = view.MultiplyPoint3(points[i]);
        out[i].segmentLength = i == 0 ? 0.0f : Magnitude(out[i].position - out[i - 1].position);
        distance += out[i].segmentLength;
        out[i].distance = distance;
    }
    totals.length = distance;
    // Side of each segment in the screen plane; a degenerate segment keeps the previous side.
    Vector3f previous(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        const Vector3f segmentIn = i > 0 ? out[i].position - out[i - 1].position : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f segmentOut = i + 1 < n ? out[i + 1].position - out[i].position : Vector3f(0.0f, 0.0f, 0.0f);
        // The first point has no segment behind it and uses the one ahead for both sides. A lone
        // point ends up with the starting side (0, 1, 0).
        const Vector3f sideIn = i > 0 ? ScreenSide(segmentIn, previous) : ScreenSide(segmentOut, previous);
        const Vector3f sideOut = i + 1 < n ? ScreenSide(segmentOut, sideIn) : sideIn;
        Vector3f joined = sideIn + sideOut;
        const float sq = SqrMagnitude(joined);
        // When the line doubles back, the two sides cancel; the incoming side is used and the
        // scale below becomes 1.
        Vector3f side = sq <= kLineStripDegenerate ? sideIn : joined * (1.0f / std::sqrt(sq));
        // Miter: keep the strip's width across the join.
        const float cosHalf = Dot(side, sideIn);
        // A right-angle turn has cosHalf 0.707 and scale 1.414. From cosHalf 0.25 down the scale
        // stays at 4, which also avoids dividing by zero.
        const float scale = cosHalf > 1.0f / kLineStripMaxJoinScale ? 1.0f / cosHalf : kLineStripMaxJoinScale;
        out[i].side = side * scale;
        previous = sideOut;
        if (i == 0)
            strip.startDirection = sideOut;
        if (i == n - 1)
            strip.endDirection = sideIn;
    }
}

uint8_t* WriteLineStripVertexPlain(uint8_t* out, const Matrix4x4f& matrix, const Vector3f& position, uint32_t color, float u, float v)
{
    const Vector3f p = matrix.MultiplyPoint3(position);
    out = PutLineFloats(out, p.GetPtr(), 3);
    std::memcpy(out, &color, 4);
    out += 4;
    const float uv[2] = {u, v};
    return PutLineFloats(out, uv, 2);
}

// Only the position goes through the matrix; normal and tangent are written as passed.
uint8_t* WriteLineStripVertexLit(uint8_t* out, const Matrix4x4f& matrix, const Vector3f& position, const Vector3f& normal, const Vector3f& tangent,
    uint32_t color, float u, float v)
{
    const Vector3f p = matrix.MultiplyPoint3(position);
    out = PutLineFloats(out, p.GetPtr(), 3);
    out = PutLineFloats(out, normal.GetPtr(), 3);
    const float t[4] = {tangent.x, tangent.y, tangent.z, 1.0f};
    out = PutLineFloats(out, t, 4);
    std::memcpy(out, &color, 4);
    out += 4;
    const float uv[2] = {u, v};
    return PutLineFloats(out, uv, 2);
}
