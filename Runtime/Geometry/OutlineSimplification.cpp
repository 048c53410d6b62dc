/*
 * Reduces a closed outline to fewer vertices, starting each time from the saved copy. The
 * expanding path scores vertices by the area their removal would add, collapses the cheapest, and
 * rescores just the neighbours listed in outline.pending. The selecting path instead keeps a
 * subset of the saved vertices, splitting the spans with the most vertices first. Expanded outer
 * outlines are finally clipped to their stored bounds. A cost of -1 marks a vertex that cannot be
 * removed at present.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Geometry/AlphaOutline.h"
#include "Runtime/Geometry/OutlineDirections.h"

using namespace outline_detail;

namespace
{
struct Neighbourhood
{
    size_t p2, p, c, n, n2;
};

// Indices wrap round the closed outline: with 6 vertices, i = 0 gives p2 = 4, p = 5, n = 1 and n2
// = 2. The signed cast lets k - 2 go below zero before wrapping.
Neighbourhood Around(size_t i, size_t count)
{
    const int64_t k = static_cast<int64_t>(i);
    return {Wrap(k - 2, count), Wrap(k - 1, count), i, Wrap(k + 1, count), Wrap(k + 2, count)};
}

// The sign of the cross product of P->N with P->C. P (0,0), C (2,0), N (2,2) gives 2 * -2 + 0 * 2
// = -4, so -1: a convex corner on an outline of positive area.
int32_t Convexity(const Vector2f& P, const Vector2f& C, const Vector2f& N)
{
    const float a = P.y - N.y;
    const float b = N.x - P.x;
    const float v = (C.x - P.x) * a + (C.y - P.y) * b;
    if (v > 0.0f)
        return 1;
    if (v < 0.0f)
        return -1;
    // C is exactly on the line, so the direction of P->N decides: increasing y, or decreasing x on
    // a level line, gives 1, and the rest -1. The result is never 0, so callers need just two
    // cases.
    return (a == 0.0f ? b < 0.0f : a < 0.0f) ? 1 : -1;
}

int32_t FloatBits(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// A concave-side vertex (convexity +1) is removed by joining its neighbours directly.
void RemovalCost(OutlineVertex* vertices, size_t count, size_t i)
{
    if (count < 3)
        return;
    const Neighbourhood h = Around(i, count);
    const Vector2f& P = vertices[h.p].position;
    const Vector2f& C = vertices[h.c].position;
    const Vector2f& N = vertices[h.n].position;
    const float f = Cross(N - P, C - P);
    // f is twice the area of the triangle P, C, N. When it is negative, C lies on the other side
    // of P->N, and -1 keeps the vertex out of the search in CollapseOneVertex.
    vertices[i].cost = f >= 0.0f ? f : -1.0f;
    vertices[i].offset = 0.0f;
}

// A convex corner (convexity -1) is removed by pushing both neighbours outward along their
// normals by the same distance t, until the edge between them passes through the corner.
void MoveCost(OutlineVertex* vertices, size_t count, size_t i)
{
    // From this size on, p2 to n2 are five different vertices.
    if (count < 5)
        return;
    OutlineVertex& vertex = vertices[i];
    const Neighbourhood h = Around(i, count);
    const Vector2f& P2 = vertices[h.p2].position;
    const Vector2f& P = vertices[h.p].position;
    const Vector2f& C = vertices[h.c].position;
    const Vector2f& N = vertices[h.n].position;
    const Vector2f& N2 = vertices[h.n2].position;
    const Vector2f& nP = vertices[h.p].normal;
    const Vector2f& nN = vertices[h.n].normal;

    auto refuse = [&vertex] {
        vertex.cost = -1.0f;
        vertex.offset = 0.0f;
    };
    // Opposed, perpendicular or parallel normals give no usable move.
    const float d = Dot(nP, nN);
    const int32_t bits = FloatBits(d);
    // Comparing raw bits gives a tolerance counted in representable floats: 0 to 10 covers zero
    // and the ten smallest positive values, and the last test covers ten steps either side of 1.
    // Negative zero is not below 0 and has its own bit pattern, hence its separate test.
    if (d < 0.0f || (bits >= 0 && bits <= 10) || bits == FloatBits(-0.0f) || std::abs(int64_t{bits} - FloatBits(1.0f)) <= 10)
        return refuse();

    // C lies on the moved edge when E*t*t - F*t + G = 0. With P (-2,0), C (0,-1), N (2,0) and
    // normals (-0.6,-0.8) and (0.6,-0.8), E = -0.96, F = 2 and G = 4. The roots are about -3.33
    // and 1.25, so t = 1.25 moves the neighbours to (-2.75,-1) and (2.75,-1), level with C.
    const float E = nP.y * nN.x - nN.y * nP.x;
    const float F = (nN.x - nP.x) * (C.y - P.y) - (nN.y - nP.y) * (C.x - P.x) + nP.y * (P.x - N.x) - (P.y - N.y) * nP.x;
    const float G = (P.x - N.x) * (C.y - P.y) - (P.y - N.y) * (C.x - P.x);
    float t;
    if (std::fabs(E) < 1e-5f)
    {
        if (std::fabs(F) <= 1e-5f)
            return refuse();
        // Without the square term t is G / F. Negative values are refused below, so the clamp at
        // -1 does not change the outcome.
        t = G / F > -1.0f ? G / F : -1.0f;
    }
    else
    {
        const float disc = F * F - 4.0f * E * G;
        if (disc < 0.0f)
            return refuse();
        const float root = std::sqrt(disc);
        const float r1 = (0.5f / E) * (F + root);
        const float r2 = (0.5f / E) * (F - root);
        // Of two positive roots the smaller is the shorter move; otherwise the larger is the one
        // that may still be usable.
        t = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (t < 0.0f)
        return refuse();

    const Vector2f Pm = P + t * nP;
    const Vector2f Nm = N + t * nN;
    // Twice the area swept by the move.
    vertex.cost = Cross(C - Pm, P - Pm) + Cross(Pm - P2, P - P2) + Cross(Nm - C, N - C) + Cross(N2 - Nm, N - Nm);
    vertex.offset = t;
}

// Indices are wrapped with the count from before the erase; CollapseOneVertex shifts them
// afterwards.
void PushPending(Outline& outline, int64_t i, std::initializer_list<int64_t> deltas)
{
    const size_t count = outline.vertices.size();
    for (int64_t delta : deltas)
        outline.pending.push_back(static_cast<int32_t>(Wrap(i + delta, count)));
}

// Removes the cheapest removable vertex whose removal keeps the outline simple.
bool CollapseOneVertex(Outline& outline)
{
    dynamic_array<OutlineVertex>& v = outline.vertices;
    const size_t count = v.size();
    if (count < 5)
        return false;
    // A candidate whose new edges would cross the outline is marked -1 and the search starts over.
    // The mark lasts until a nearby collapse makes the vertex pending and its cost is computed
    // again.
    for (size_t attempt = 0; attempt < count; ++attempt)
    {
        size_t best = count;
        float bestTotal = 0.0f;
        for (size_t k = 0; k < count; ++k)
        {
            // The negated test also skips a NaN cost.
            if (!(v[k].cost >= 0.0f))
                continue;
            // accumulatedCost holds what earlier collapses charged to this vertex, so repeated
            // changes in one place become dearer.
            const float total = v[k].cost + v[k].accumulatedCost;
            if (best == count || total < bestTotal)
            {
                best = k;
                bestTotal = total;
            }
        }
        if (best == count)
            return false;

        const Neighbourhood h = Around(best, count);
        OutlineVertex& vertex = v[best];
        if (vertex.convexity == -1)
        {
            const Vector2f Pm = v[h.p].position + vertex.offset * v[h.p].normal;
            const Vector2f Nm = v[h.n].position + vertex.offset * v[h.n].normal;
            // The new edges are tested before any position is written, so a refused move leaves
            // the shape as it was.
            if (SegmentCrossesOutline(outline, v[h.p2].position, Pm) || SegmentCrossesOutline(outline, Pm, Nm) ||
                SegmentCrossesOutline(outline, Nm, v[h.n2].position))
            {
                vertex.cost = -1.0f;
                continue;
            }
            v[h.p].position = Pm;
            v[h.n].position = Nm;
            v[h.p].accumulatedCost += vertex.cost;
            v[h.n].accumulatedCost += vertex.cost;
            // Moving P and N also changes the edges at p2 and n2, so four vertices need new
            // normals and costs. A plain removal changes edges at P and N alone.
            PushPending(outline, static_cast<int64_t>(best), {-2, -1, 1, 2});
        }
        else
        {
            if (SegmentCrossesOutline(outline, v[h.p].position, v[h.n].position))
            {
                vertex.cost = -1.0f;
                continue;
            }
            v[h.p].accumulatedCost += vertex.cost;
            v[h.n].accumulatedCost += vertex.cost;
            PushPending(outline, static_cast<int64_t>(best), {-1, 1});
        }

        std::memmove(static_cast<void*>(v.data() + best), v.data() + best + 1, (count - best - 1) * sizeof(OutlineVertex));
        v.resize_uninitialized(count - 1);
        // Later vertices have moved down by one. With best = 3 of 8, pending 1, 2, 4, 5 becomes 1,
        // 2, 3, 4; best itself is not in the list.
        for (int32_t& index : outline.pending)
        {
            if (index > static_cast<int32_t>(best))
                --index;
        }
        return true;
    }
    return false;
}

void ExpandingSimplify(Outline& outline, size_t target)
{
    target = std::max<size_t>(target, 5);
    outline.pending.clear();
    for (size_t i = 0; i < outline.vertices.size(); ++i)
        outline.pending.push_back(static_cast<int32_t>(i));
    for (;;)
    {
        dynamic_array<OutlineVertex>& v = outline.vertices;
        const size_t count = v.size();
        // MoveCost reads the normals of both neighbours, so this pass must finish before the first
        // cost is computed.
        for (int32_t index : outline.pending)
        {
            const size_t i = static_cast<size_t>(index);
            const Neighbourhood h = Around(i, count);
            v[i].normal = VertexNormal(v, i);
            v[i].convexity = Convexity(v[h.p].position, v[h.c].position, v[h.n].position);
        }
        for (int32_t index : outline.pending)
        {
            const size_t i = Wrap(index, count);
            if (v[i].convexity == -1)
                MoveCost(v.data(), count, i);
            else
                RemovalCost(v.data(), count, i);
        }
        outline.pending.clear();
        const bool collapsed = CollapseOneVertex(outline);
        if (count <= target || !collapsed)
            break;
    }
    outline.pending.clear();
}

struct Span
{
    size_t start, end;
    size_t walked;
    size_t farthest;
};

// Walks from start (inclusive) to end (exclusive), wrapping; false when nothing is walked.
bool MeasureSpan(const dynamic_array<OutlineVertex>& v, size_t start, size_t end, Span& span)
{
    const size_t count = v.size();
    span = Span{start, end, 0, start};
    if (start == end)
        return false;
    float largest = -1.0f;
    size_t k = start;
    do
    {
        const float distance = DistanceToSegment(v[k].position, v[start].position, v[end].position);
        // A later vertex wins a tie, so start, at distance 0, is normally chosen only when it is
        // the sole vertex walked.
        if (distance >= largest)
        {
            largest = distance;
            span.farthest = k;
        }
        ++span.walked;
        k = (k + 1) % count;
    } while (k != end);
    return span.walked != 0;
}

void SelectingSimplify(Outline& outline, size_t target)
{
    const dynamic_array<OutlineVertex>& saved = outline.savedVertices;
    const size_t count = saved.size();
    target = std::max<size_t>(target, 4);
    // The two poles d and b are kept outright, and each span popped below spends one unit. With
    // target 4 the loop ends on the second pop.
    size_t budget = target - 2;

    auto farthestFrom = [&](size_t from) {
        size_t best = 0;
        float largest = -1.0f;
        for (size_t k = 0; k < count; ++k)
        {
            const float distance = Magnitude(saved[k].position - saved[from].position);
            if (distance >= largest)
            {
                largest = distance;
                best = k;
            }
        }
        return best;
    };
    // Taking the farthest vertex twice gives two distant poles that split the loop into two arcs.
    // If all positions coincide, d equals b, no span is pushed and one vertex is kept.
    const size_t d = farthestFrom(0);
    const size_t b = farthestFrom(d);

    dynamic_array<uint8_t> keep(kMemTempAlloc);
    keep.resize_initialized(count);
    keep[d] = 1;
    keep[b] = 1;

    // The heap is ordered by the number of vertices in a span, not by their distance from its
    // chord.
    auto byWalked = [](const Span& x, const Span& y) { return x.walked < y.walked; };
    dynamic_array<Span> heap(kMemTempAlloc);
    auto push = [&](size_t s, size_t e) {
        Span span;
        if (MeasureSpan(saved, s, e, span))
        {
            heap.push_back(span);
            std::push_heap(heap.begin(), heap.end(), byWalked);
        }
    };
    push(d, b);
    push(b, d);
    while (!heap.empty())
    {
        std::pop_heap(heap.begin(), heap.end(), byWalked);
        const Span span = heap.back();
        heap.pop_back();
        keep[span.farthest] = 1;
        if (budget == 1)
            break;
        // A span of one vertex has farthest == start: the first push is dropped and the second
        // returns the same span, so the budget ends the loop.
        push(span.start, span.farthest);
        push(span.farthest, span.end);
        --budget;
    }

    dynamic_array<OutlineVertex>& v = outline.vertices;
    v.clear();
    for (size_t k = 0; k < count; ++k)
    {
        if (keep[k])
            v.push_back(saved[k]);
    }
}

// Solves y = s * x + k for the missing coordinate. From (1,1) to (3,5) against y = 3, s = 2 and k
// = -1, giving (2,3).
Vector2f Crossing(const Vector2f& inside, const Vector2f& outside, bool againstX, float bound)
{
    const float s = (outside.y - inside.y) / (outside.x - inside.x);
    const double k = double(inside.y) - double(inside.x) * double(s);
    if (againstX)
        return Vector2f(bound, static_cast<float>(k + double(s) * bound));
    // A vertical edge has an infinite slope and falls through to reuse its own x.
    if (std::isfinite(s))
        return Vector2f(static_cast<float>((double(bound) - k) / double(s)), bound);
    return Vector2f(inside.x, bound);
}

// One Sutherland-Hodgman pass against an axis-aligned half plane.
void ClipPass(dynamic_array<OutlineVertex>& vertices, dynamic_array<OutlineVertex>& out, bool againstX, bool keepAbove, float bound)
{
    out.clear();
    const size_t count = vertices.size();
    auto inside = [&](const Vector2f& p) {
        const float value = againstX ? p.x : p.y;
        return keepAbove ? value >= bound : value <= bound;
    };
    auto emit = [&](const Vector2f& p) {
        OutlineVertex vertex;
        std::memset(static_cast<void*>(&vertex), 0, sizeof(vertex));
        vertex.position = p;
        out.push_back(vertex);
    };
    // An edge emits its end point but not its start, so kept vertices are not doubled. The modulo
    // closes the loop and is not reached for an empty list.
    for (size_t j = 1; j <= count; ++j)
    {
        const Vector2f& from = vertices[j - 1].position;
        const Vector2f& to = vertices[j % count].position;
        const bool fromInside = inside(from);
        const bool toInside = inside(to);
        if (fromInside && toInside)
            emit(to);
        else if (fromInside)
            emit(Crossing(from, to, againstX, bound));
        else if (toInside)
        {
            emit(Crossing(to, from, againstX, bound));
            emit(to);
        }
    }
    vertices.swap(out);
}

void ClipToBounds(Outline& outline)
{
    // ClipPass swaps storage between the two arrays, so scratch uses the outline's memory label.
    dynamic_array<OutlineVertex> scratch(outline.vertices.get_memory_label());
    ClipPass(outline.vertices, scratch, true, true, outline.xmin);
    ClipPass(outline.vertices, scratch, true, false, outline.xmax);
    ClipPass(outline.vertices, scratch, false, true, outline.ymin);
    ClipPass(outline.vertices, scratch, false, false, outline.ymax);
}
}  // namespace

bool SegmentCrossesOutline(const Outline& outline, const Vector2f& a, const Vector2f& b)
{
    const dynamic_array<OutlineVertex>& v = outline.vertices;
    const size_t count = v.size();
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2f& D = v[i].position;
        const Vector2f& E = v[(i + 1) % count].position;
        // Edges sharing an exact end point with the segment are skipped; otherwise a new edge
        // would collide with the edges it connects to.
        if (a == D || a == E || b == D || b == E)
            continue;
        const float f = (E.y - D.y) * (b.x - a.x) - (E.x - D.x) * (b.y - a.y);
        if (std::fabs(f) < 1e-5f)
            continue;
        // m is the position along a->b and o along D->E, both inclusive. Segments (0,0)-(2,2) and
        // (0,2)-(2,0) give f = -8 and m = o = 0.5, a crossing.
        const double m = ((double(E.x) - D.x) * (double(a.y) - D.y) - (double(E.y) - D.y) * (double(a.x) - D.x)) / f;
        const double o = ((double(a.y) - D.y) * (double(b.x) - a.x) - (double(a.x) - D.x) * (double(b.y) - a.y)) / f;
        if (m >= 0.0 && m <= 1.0 && o >= 0.0 && o <= 1.0)
            return true;
    }
    return false;
}

void SimplifyOutline(Outline& outline, int mode, float detail)
{
    // Restarting from the saved vertices keeps repeated calls from compounding their losses.
    outline.vertices = outline.savedVertices;
    const size_t count = outline.vertices.size();
    if (count >= 5)
    {
        // A negative (or unreadable) detail keeps every vertex.
        const float keptFraction = detail > 0.0f ? 1.0f - std::min(detail, 1.0f) : 1.0f;
        // A detail of 0.75 on 40 vertices gives a target of 10.
        const size_t target = static_cast<size_t>(keptFraction * static_cast<float>(count));
        if (mode == kOutlineModeExpand)
            ExpandingSimplify(outline, target);
        else
            SelectingSimplify(outline, target);
    }
    // Expansion can push vertices past the stored bounds, while selection just picks among saved
    // positions.
    if (mode == kOutlineModeExpand && outline.kind == kOutlineOuter && !outline.vertices.empty())
        ClipToBounds(outline);
}
