#pragma once
// The alpha outline generator: closed polygon outlines around the opaque pixels of a sprite's
// rectangle, simplified to a requested detail and optionally triangulated.
//
//     AlphaOutlineGenerator generator;
//     GenerateOutlines(generator, pixels, width, height, 0, 1, 1, 1, 0.75f, 1.0f);
//     dynamic_array<Vector2f> vertices(kMemSprites);
//     dynamic_array<UInt16> indices(kMemSprites);
//     TriangulateOutlines(generator, vertices, indices, 1);
//
// Coordinates are pixels of the rectangle, y growing with the row index; corner (x, y) is the
// top-left corner of pixel (x, y).
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/PixelBitMask.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

using UInt16 = uint16_t;

struct OutlineVertex
{
    Vector2f position;
    // Unit vertex normal pointing away from the opaque side.
    Vector2f normal;
    // +1 or -1; for an outline of positive signed area convex corners get -1.
    int32_t convexity;
    // Cost of earlier removals charged to this vertex.
    float accumulatedCost;
    // Cost of removing this vertex; -1 = not removable.
    float cost;
    // Distance by which removing this vertex moves its neighbours along their normals.
    float offset;
};
static_assert(sizeof(OutlineVertex) == 32, "outline vertices are handed to the tessellator with a 32-byte stride");

enum OutlineKind : int32_t
{
    kOutlineOuter = '+',
    kOutlineHole = '-',
};

struct Outline
{
    dynamic_array<OutlineVertex> vertices{kMemDefault};
    int32_t width = 0;
    int32_t height = 0;
    int32_t kind = kOutlineOuter;
    // Absolute area enclosed by the traced outline, in pixel units.
    float area = 0.0f;
    // The vertices' bounding rectangle clamped to [0, width] x [0, height].
    float xmin = 0.0f;
    float ymin = 0.0f;
    float xmax = 0.0f;
    float ymax = 0.0f;
    // The vertices after tracing and corner thinning; every simplification starts from them.
    dynamic_array<OutlineVertex> savedVertices{kMemDefault};
    // Vertex indices whose costs must be recomputed.
    dynamic_array<int32_t> pending{kMemDefault};
};

struct AlphaOutlineGenerator
{
    dynamic_array<Outline> outlines{kMemDefault};
    PixelBitMask referenceMask;
    PixelBitMask workingMask;
};

// Simplification modes.
constexpr int kOutlineModeExpand = 1;

// Traces, thins, offsets, simplifies and rounds the outlines of the opaque parts of width x
// height pixels of four bytes each (byte 3 is alpha, rows tightly packed); a pixel is opaque when
// its alpha is above alphaThreshold. Holes are produced only when detectHoles is non-zero.
// dilation grows the opaque region by that Manhattan distance first. A detail in [0, 1] is the
// fraction of vertices simplification removes; a negative detail is chosen automatically.
// Replaces the generator's outlines; false (and no outlines) when the input cannot be read.
bool GenerateOutlines(AlphaOutlineGenerator& generator, const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold,
    int detectHoles, uint32_t dilation, int mode, float detail, float offset);

// For outlines made elsewhere: sets the rectangle size and recomputes the bounds.
void SetOutlineSize(Outline& outline, int32_t width, int32_t height);
void ComputeOutlineBounds(Outline& outline);

// Replaces the vertices by a simplified copy of the saved vertices; in the expanding mode outer
// outlines are then clipped to their bounds.
void SimplifyOutline(Outline& outline, int mode, float detail);

// True when the segment a-b crosses an edge of the outline that does not share an end with it.
bool SegmentCrossesOutline(const Outline& outline, const Vector2f& a, const Vector2f& b);

// A copy of outline `index` without its near-collinear vertices; false when there is no such
// outline.
bool GetCleanOutline(const AlphaOutlineGenerator& generator, size_t index, Outline& clean);

// The triangle list of all outlines, vertices shared where they agree within 1e-5; snap rounds
// every coordinate to a whole number. Without outlines both outputs stay untouched. A mesh that
// would need more vertices than 16-bit indices can address fails with an error and leaves both
// outputs empty, as does a failed tessellation.
bool TriangulateOutlines(const AlphaOutlineGenerator& generator, dynamic_array<Vector2f>& vertices, dynamic_array<UInt16>& indices, int snap);

// The union of all outlines' bounds; false (out unchanged) when there is no outline.
bool GetOutlinesRect(const AlphaOutlineGenerator& generator, Rectf& out);
