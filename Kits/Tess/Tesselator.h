#pragma once
// Polygon tessellation: contours go in, convex polygons over a shared vertex array come out.
//
//     TESStesselator* tess = tessNewTess(nullptr);
//     tessAddContour(tess, 2, points, sizeof(float) * 2, count);
//     if (tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr))
//         ... tessGetVertices / tessGetElements ...
//     tessDeleteTess(tess);
//
// Vertices are pairs of floats; every element is polySize vertex indices. Vertices where edges
// cross are created by the tessellator; coincident input vertices may come out once or several
// times, so callers that need unique positions merge them themselves.
#include <cstdint>

using TESSreal = float;
using TESSindex = int32_t;

enum TessWindingRule : int
{
    TESS_WINDING_ODD = 0,
    TESS_WINDING_NONZERO = 1,
    TESS_WINDING_POSITIVE = 2,
    TESS_WINDING_NEGATIVE = 3,
    TESS_WINDING_ABS_GEQ_TWO = 4,
};

enum TessElementType : int
{
    TESS_POLYGONS = 0,
};

// Index of an unused slot in an element.
constexpr TESSindex TESS_UNDEF = -1;

struct TESStesselator;
// Allocation hooks of the tessellator's own interface; the tessellator always uses the engine's
// labelled allocations, so the argument is accepted and ignored.
struct TESSalloc;

// Null when the tessellator cannot be created.
TESStesselator* tessNewTess(TESSalloc* alloc);
void tessDeleteTess(TESStesselator* tess);

// Adds one closed contour of count vertices, each size (2 or 3) floats, stride bytes apart.
// A third coordinate is ignored: contours lie in the plane z = 0.
void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);

// Tessellates every contour added so far into convex polygons of at most polySize (3 to 8)
// counter-clockwise corners (element type TESS_POLYGONS, vertex size 2): triangles, then joined
// across shared edges while the result stays convex. Each element has polySize slots; unused ones
// hold TESS_UNDEF. Returns 1 on success, 0 when the arguments are not supported or the
// tessellation failed; the results of an earlier call are discarded either way.
int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const TESSreal* normal);

int tessGetVertexCount(const TESStesselator* tess);
const TESSreal* tessGetVertices(const TESStesselator* tess);
int tessGetElementCount(const TESStesselator* tess);
const TESSindex* tessGetElements(const TESStesselator* tess);
