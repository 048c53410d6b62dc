/*
 * Turns an image's alpha mask into simplified polygon outlines. GenerateOutlines builds the mask,
 * then traces one outline at a time, thins it to its significant vertices, moves these along their
 * normals and stores it. Simplification waits until tracing is over, because the automatic detail
 * depends on the vertex counts and net area of all stored outlines. Rounding to whole pixels comes
 * last. The distance and normal helpers at the top are shared with the other outline stages.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Geometry/AlphaOutline.h"
#include "Runtime/Geometry/OutlineDirections.h"
#include "Runtime/Geometry/OutlineTracing.h"
#include "Runtime/Logging/LogAssert.h"

using namespace outline_detail;

namespace outline_detail
{
namespace
{
Vector2f TurnedUnit(const Vector2f& v)
{
    const Vector2f turned(-v.y, v.x);
    const float length = Magnitude(turned);
    // Near-zero edges give the zero vector, so coincident neighbours add nothing to a vertex
    // normal.
    return length > 1e-5f ? turned / length : Vector2f(0.0f, 0.0f);
}
}  // namespace

float DistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float lengthSq = SqrMagnitude(ab);
    // A segment of zero length is treated as the point a, which avoids dividing by zero.
    float t = lengthSq > 0.0f ? Dot(p - a, ab) / lengthSq : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Magnitude(p - (a + ab * t));
}

Vector2f VertexNormal(const dynamic_array<OutlineVertex>& vertices, size_t i)
{
    const size_t n = vertices.size();
    const Vector2f& previous = vertices[Wrap(static_cast<int64_t>(i) - 1, n)].position;
    const Vector2f& current = vertices[i].position;
    const Vector2f& next = vertices[Wrap(static_cast<int64_t>(i) + 1, n)].position;
    // For (0, 0), (1, 0), (1, 1) the turned edges are (0, -1) and (1, 0), so the middle vertex
    // gets about (0.71, -0.71), pointing away from the corner's inside. Edges that double back
    // cancel out and leave the zero normal.
    const Vector2f sum = TurnedUnit(previous - current) + TurnedUnit(current - next);
    const float length = Magnitude(sum);
    return length > 1e-5f ? sum / length : Vector2f(0.0f, 0.0f);
}
}  // namespace outline_detail

namespace
{
// Steps between two direction codes on the ring of eight, going the shorter way: codes 7 and 0 are
// 1 apart, not 7.
int CodeDistance(int a, int b)
{
    const int d = std::abs(a - b) & 7;
    return std::min(d, 8 - d);
}

// Corners: the vertices where the walk changes course, found from runs of similar step codes.
void FindCorners(const dynamic_array<OutlineVertex>& vertices, dynamic_array<int32_t>& corners)
{
    const size_t n = vertices.size();
    corners.push_back(0);
    bool runOpen = false;
    int runCode = 0;
    uint32_t seen = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& a = vertices[i].position;
        const Vector2f& b = vertices[(i + 1) % n].position;
        // Coincident vertices have direction code -1, which must not reach the shift below.
        if (a == b)
            continue;
        const int code = DirectionCode(a.x - b.x, a.y - b.y);
        seen |= 1u << code;
        if (!runOpen)
        {
            runOpen = true;
            // The step that opens a run sets the code that later steps are compared with. Two
            // adjacent codes may alternate freely, as on a slanted pixel edge; a third distinct
            // code, or one more than 1 away, makes a corner. Codes 5, 5, 6, 5, 4 put the corner at
            // the last step.
            runCode = code;
        }
        else if (CodeDistance(code, runCode) > 1 || __builtin_popcount(seen) >= 3)
        {
            corners.push_back(static_cast<int32_t>(i));
            seen = 0;
            runOpen = false;
        }
    }
}

// Keeps, between each pair of corners, the vertices that stand out from the straight line by
// more than half a step (recursive splitting, done with an explicit stack).
void KeepBetween(const dynamic_array<OutlineVertex>& vertices, size_t s, size_t e, dynamic_array<int32_t>& kept,
    dynamic_array<std::pair<size_t, size_t>>& stack)
{
    const size_t n = vertices.size();
    stack.clear();
    stack.push_back({s, e});
    while (!stack.empty())
    {
        const auto [from, to] = stack.back();
        stack.pop_back();
        if (to == from || to == (from + 1) % n)
        {
            // A span adds just its end vertex, because its start was already added as the end of
            // the span before it.
            kept.push_back(static_cast<int32_t>(to));
            continue;
        }
        const Vector2f& ps = vertices[from].position;
        const Vector2f& pe = vertices[to].position;
        // Coefficients of the line a * x + b * y + c = 0 through both ends. They are not
        // normalised, so the values below are distances multiplied by the length from ps to pe.
        const float a = ps.y - pe.y;
        const float b = pe.x - ps.x;
        const float c = -ps.x * a - ps.y * b;
        size_t farthest = from;
        float largest = std::fabs(a * ps.x + b * ps.y + c);
        // Indices wrap because a span may run past the last vertex back to vertex 0.
        for (size_t k = (from + 1) % n;; k = (k + 1) % n)
        {
            const Vector2f& p = vertices[k].position;
            const float value = std::fabs(a * p.x + b * p.y + c);
            if (value > largest)
            {
                largest = value;
                farthest = k;
            }
            if (k == to)
                break;
        }
        // The threshold carries the same length factor, so no square root is needed. From (0, 0)
        // to (10, 0), b is 10 and the threshold 5: a vertex at height 1 scores 10 and splits the
        // span, while one at height 0.5 scores 5 and is dropped.
        const float threshold = static_cast<float>(std::max(std::fabs(double(a)) / 2.0, std::fabs(double(b)) / 2.0));
        if (largest <= threshold)
        {
            kept.push_back(static_cast<int32_t>(to));
            continue;
        }
        // The first half is kept first: push it last.
        stack.push_back({farthest, to});
        stack.push_back({from, farthest});
    }
}

void ThinToCornersAndOffset(Outline& outline, float offset)
{
    dynamic_array<OutlineVertex>& vertices = outline.vertices;
    const size_t n = vertices.size();
    if (n < 3)
        return;

    dynamic_array<int32_t> corners(kMemTempAlloc);
    FindCorners(vertices, corners);
    dynamic_array<int32_t> kept(kMemTempAlloc);
    dynamic_array<std::pair<size_t, size_t>> stack(kMemTempAlloc);
    for (size_t k = 0; k < corners.size(); ++k)
    {
        const size_t s = static_cast<size_t>(corners[k]);
        const size_t e = static_cast<size_t>(corners[(k + 1) % corners.size()]);
        KeepBetween(vertices, s, e, kept, stack);
    }

    dynamic_array<OutlineVertex> thinned(vertices.get_memory_label());
    // If this allocation fails, the outline keeps its traced vertices and gets neither normals nor
    // offset.
    if (!thinned.resize_uninitialized(kept.size(), true))
        return;
    for (size_t k = 0; k < kept.size(); ++k)
        thinned[k] = vertices[static_cast<size_t>(kept[k])];
    vertices.swap(thinned);

    // All normals are computed before any vertex moves, since each depends on the positions of
    // both neighbours.
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].normal = VertexNormal(vertices, i);
    for (OutlineVertex& v : vertices)
        v.position += v.normal * offset;
}

bool AppendOutline(AlphaOutlineGenerator& generator, TracedOutline& traced, int32_t width, int32_t height, float offset)
{
    Outline* outline = generator.outlines.emplace_back_uninitialized();
    if (outline == nullptr)
        return false;
    // The slot comes back as raw memory, so the constructor must run before any field is assigned
    // or swapped.
    new (outline) Outline();
    outline->width = width;
    outline->height = height;
    outline->kind = traced.kind;
    outline->area = std::fabs(traced.signedArea);
    outline->vertices.swap(traced.vertices);
    ThinToCornersAndOffset(*outline, offset);
    ComputeOutlineBounds(*outline);
    // A copy of the thinned and offset shape, taken before GenerateOutlines simplifies and rounds
    // the vertices.
    outline->savedVertices = outline->vertices;
    return true;
}

float AutomaticDetail(const AlphaOutlineGenerator& generator, float netArea)
{
    float edgeBudget = 0.0f;
    for (const Outline& outline : generator.outlines)
        edgeBudget += outline.kind == kOutlineOuter ? static_cast<float>(outline.vertices.size()) - 2.0f : 2.0f;
    // Without outlines there is nothing to simplify; avoid dividing by zero.
    if (!(edgeBudget > 0.0f))
        return 0.0f;
    // More net area per unit of budget lowers the detail. An area of 4096 with a budget of 8 gives
    // 1 - 1.667 / 8, about 0.79; ten times that area would go negative and is clamped to 0.
    float detail = 1.0f - 0.000406901f * netArea / edgeBudget;
    detail = std::min(detail, 1.0f);
    return detail < 0.0f ? 0.0f : detail;
}
}  // namespace

void ComputeOutlineBounds(Outline& outline)
{
    if (outline.vertices.empty())
    {
        outline.xmin = static_cast<float>(outline.width);
        outline.ymin = static_cast<float>(outline.height);
        outline.xmax = FLT_MIN;
        outline.ymax = FLT_MIN;
        return;
    }
    float minX = FLT_MAX, minY = FLT_MAX, maxX = FLT_MIN, maxY = FLT_MIN;
    for (const OutlineVertex& v : outline.vertices)
    {
        minX = std::min(minX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxX = std::max(maxX, v.position.x);
        maxY = std::max(maxY, v.position.y);
    }
    const float width = static_cast<float>(outline.width);
    const float height = static_cast<float>(outline.height);
    // The offset can push vertices past the image, so bounds are clamped to it: with width 64, -1
    // becomes 0 and 65 becomes 64.
    outline.xmin = minX < 0.0f ? 0.0f : std::min(minX, width);
    outline.ymin = minY < 0.0f ? 0.0f : std::min(minY, height);
    outline.xmax = maxX < 0.0f ? 0.0f : std::min(maxX, width);
    outline.ymax = maxY < 0.0f ? 0.0f : std::min(maxY, height);
}

void SetOutlineSize(Outline& outline, int32_t width, int32_t height)
{
    outline.width = width;
    outline.height = height;
    // The size is the clamping limit of the bounds, so they have to be recomputed with it.
    ComputeOutlineBounds(outline);
}

bool GenerateOutlines(AlphaOutlineGenerator& generator, const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold,
    int detectHoles, uint32_t dilation, int mode, float detail, float offset)
{
    // Cleared before the checks, so a failed call leaves no outlines from an earlier one.
    generator.outlines.clear_dealloc();
    if (width < 0 || height < 0 || (pixels == nullptr && width != 0 && height != 0))
    {
        ErrorString("Outline generation failed: no pixels or a negative size.");
        return false;
    }
    if (!BuildCornerMask(generator.referenceMask, pixels, width, height, alphaThreshold, dilation))
    {
        ErrorString("Outline generation failed: the pixel masks could not be allocated.");
        return false;
    }
    generator.workingMask = generator.referenceMask;

    const float quarterArea = static_cast<float>(width) * static_cast<float>(height) * 0.25f;
    float netArea = 0.0f;
    TracedOutline traced;
    size_t searchFrom = 0;
    while (TraceNextOutline(generator, searchFrom, traced))
    {
        if (traced.vertices.empty())
            continue;
        const float area = std::fabs(traced.signedArea);
        // Holes are dropped when detection is off. With automatic detail, holes under a quarter of
        // the image go too: below 1024 for a 64 by 64 image.
        if (traced.kind == kOutlineHole && (detectHoles == 0 || (detail < 0.0f && area < quarterArea)))
            continue;
        // A failed append ends the tracing, but the outlines stored so far are still simplified
        // and the call returns true.
        if (!AppendOutline(generator, traced, width, height, offset))
            break;
        // Holes reduce the net area. Skipped outlines never get here, so they do not influence the
        // automatic detail.
        netArea += traced.kind == kOutlineOuter ? area : -area;
    }

    if (detail < 0.0f)
        detail = AutomaticDetail(generator, netArea);
    for (Outline& outline : generator.outlines)
        SimplifyOutline(outline, mode, detail);
    for (Outline& outline : generator.outlines)
    {
        for (OutlineVertex& v : outline.vertices)
        {
            // Halves round upward for both signs: 2.5 becomes 3 and -2.5 becomes -2.
            v.position.x = std::floor(v.position.x + 0.5f);
            v.position.y = std::floor(v.position.y + 0.5f);
        }
    }
    return true;
}
