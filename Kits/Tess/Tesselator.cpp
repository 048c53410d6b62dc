/*
 * Turns contours into indexed convex polygons with the GLU tessellator. Added contours are stored
 * as doubles; a tessellation copies them into a position table, feeds them to GLU, and collects
 * vertices and triangles through callbacks that receive the tessellator as user data. A greedy
 * pass then joins triangles when larger polygons are wanted. Contours stay stored after a run, so
 * the next run takes them again together with those added since.
 */
#include "Kits/Tess/Tesselator.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

struct TESStesselator
{
    // Input contours: x, y, z per vertex (the layout GLU reads), and the vertex count of each.
    dynamic_array<double> inputCoords{kMemGeometry};
    // RunGlu walks this in step with inputCoords: a count of 4 covers the next 12 doubles.
    dynamic_array<int32_t> contourCounts{kMemGeometry};

    // During a tessellation: every position GLU may refer to (inputs first, then the vertices it
    // creates where edges cross), x and y each, and the output slot of each (-1 = not yet used).
    dynamic_array<double> positions{kMemGeometry};
    // Entry i belongs to positions[2i] and positions[2i + 1], so its size is also the number of
    // known positions.
    dynamic_array<int32_t> outputSlot{kMemGeometry};
    // Callbacks cannot return a failure to GLU, so they set this and RunGlu reads it after the
    // polygon ends. The error code stays 0 when storage, not GLU, failed.
    bool failed = false;
    GLenum error = 0;

    dynamic_array<TESSreal> vertices{kMemGeometry};
    dynamic_array<TESSindex> elements{kMemGeometry};
    // Slots per element of the last tessellation (unused slots hold TESS_UNDEF).
    int polySize = 3;
};

namespace
{
// GLU hands back the data pointer given with each vertex; it carries the position index plus one
// so that no vertex has a null pointer.
void* PositionTag(size_t index) { return reinterpret_cast<void*>(static_cast<uintptr_t>(index + 1)); }
// Undoes PositionTag: index 0 travels as 1. A null tag wraps to the largest size_t, which the
// range check in OnVertex turns into a failure.
size_t PositionIndex(void* tag) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(tag)) - 1; }

// The primitive type need not be kept: with separate triangles, each run of three vertices is one
// triangle.
void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEnd(void*) {}
// Registering an edge-flag callback makes GLU emit separate triangles only (no fans or strips).
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

// Adds one triangle corner. The first use of a position appends its x and y and records the slot;
// later uses repeat that slot, so neighbouring triangles share indices, which TryMerge depends on.
// With four floats already in vertices, a new position gets slot 2.
void GLAPIENTRY OnVertex(void* vertexData, void* userData)
{
    TESStesselator& tess = *static_cast<TESStesselator*>(userData);
    if (tess.failed)
        return;
    const size_t index = PositionIndex(vertexData);
    if (index >= tess.outputSlot.size())
    {
        tess.failed = true;
        return;
    }
    int32_t slot = tess.outputSlot[index];
    if (slot < 0)
    {
        slot = static_cast<int32_t>(tess.vertices.size() / 2);
        if (!tess.vertices.push_back(static_cast<TESSreal>(tess.positions[index * 2])) ||
            !tess.vertices.push_back(static_cast<TESSreal>(tess.positions[index * 2 + 1])))
        {
            tess.failed = true;
            return;
        }
        tess.outputSlot[index] = slot;
    }
    if (!tess.elements.push_back(slot))
        tess.failed = true;
}

// Gives a point that GLU creates the next free index: after 4 inputs the first becomes position 4,
// with tag 5. Its z is dropped. On failure GLU still gets a non-null tag to carry on with, and
// OnVertex ignores what follows.
void GLAPIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** outData, void* userData)
{
    TESStesselator& tess = *static_cast<TESStesselator*>(userData);
    const size_t index = tess.outputSlot.size();
    if (!tess.positions.push_back(coords[0]) || !tess.positions.push_back(coords[1]) || !tess.outputSlot.push_back(-1))
    {
        tess.failed = true;
        *outData = PositionTag(0);
        return;
    }
    *outData = PositionTag(index);
}

void GLAPIENTRY OnError(GLenum error, void* userData)
{
    TESStesselator& tess = *static_cast<TESStesselator*>(userData);
    tess.failed = true;
    tess.error = error;
}

// GLU's own constants are positive, so a negative result marks an unknown rule.
GLdouble GluWindingRule(int rule)
{
    switch (rule)
    {
        case TESS_WINDING_ODD: return GLU_TESS_WINDING_ODD;
        case TESS_WINDING_NONZERO: return GLU_TESS_WINDING_NONZERO;
        case TESS_WINDING_POSITIVE: return GLU_TESS_WINDING_POSITIVE;
        case TESS_WINDING_NEGATIVE: return GLU_TESS_WINDING_NEGATIVE;
        case TESS_WINDING_ABS_GEQ_TWO: return GLU_TESS_WINDING_ABS_GEQ_TWO;
        default: return -1.0;
    }
}

bool RunGlu(TESStesselator& tess, GLdouble windingRule, const TESSreal* normal)
{
    GLUtesselator* glu = gluNewTess();
    if (glu == nullptr)
    {
        ErrorString("Tessellation failed: the tessellator could not be created.");
        return false;
    }
    using Callback = void(GLAPIENTRY*)();
    // GLU takes each callback as a parameterless function pointer and calls it with its real
    // signature. The _DATA forms add the pointer given to gluTessBeginPolygon as the last
    // argument.
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&OnBegin));
    gluTessCallback(glu, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&OnEnd));
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&OnEdgeFlag));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&OnVertex));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&OnCombine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&OnError));
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, windingRule);
    // The normal decides which direction counts as positive winding. With the default +z, a
    // counter-clockwise contour winds by +1, which matters to the positive and negative rules.
    if (normal != nullptr)
        gluTessNormal(glu, normal[0], normal[1], normal[2]);
    else
        gluTessNormal(glu, 0.0, 0.0, 1.0);

    // GLU keeps pointers to the input coordinates until the polygon ends; inputCoords is not
    // touched in between.
    gluTessBeginPolygon(glu, &tess);
    // Runs on across contours, because it indexes the whole input: after a contour of 4 vertices
    // the next one starts at 4.
    size_t vertex = 0;
    for (size_t c = 0; c < tess.contourCounts.size(); ++c)
    {
        gluTessBeginContour(glu);
        for (int32_t i = 0; i < tess.contourCounts[c]; ++i, ++vertex)
            gluTessVertex(glu, tess.inputCoords.data() + vertex * 3, PositionTag(vertex));
        gluTessEndContour(glu);
    }
    // GLU tessellates and emits the triangles inside this call, so the failed flag is read after
    // it.
    gluTessEndPolygon(glu);
    gluDeleteTess(glu);

    if (tess.failed)
    {
        const core::string message = FormatString("Tessellation failed (error %u).", static_cast<unsigned>(tess.error));
        ErrorString(message.c_str());
        return false;
    }
    return true;
}
// Twice the signed area of the triangle o, a, b, positive when counter-clockwise: (0,0), (1,0),
// (0,1) gives 1. The origin is held in doubles so that the float coordinates are subtracted in
// double precision.
double Cross(const TESStesselator& tess, TESSindex o, TESSindex a, TESSindex b)
{
    const TESSreal* v = tess.vertices.data();
    const double ox = v[o * 2], oy = v[o * 2 + 1];
    return (v[a * 2] - ox) * (v[b * 2 + 1] - oy) - (v[a * 2 + 1] - oy) * (v[b * 2] - ox);
}

// A polygon of vertex indices, counter-clockwise, at most kMaxPolySize corners.
constexpr int kMaxPolySize = 8;
// A piece absorbed by another is marked not alive instead of being erased, so indices stay valid
// during the merge loops.
struct Piece
{
    TESSindex v[kMaxPolySize];
    int count = 0;
    bool alive = true;
};

// Assumes counter-clockwise order. Corners in a straight line give 0 and are accepted.
bool IsConvex(const TESStesselator& tess, const TESSindex* v, int count)
{
    for (int i = 0; i < count; ++i)
        if (Cross(tess, v[i], v[(i + 1) % count], v[(i + 2) % count]) < 0.0)
            return false;
    return true;
}

// Joins a and b across the edge a[i] -> a[i + 1] == b[j + 1] -> b[j] when the result is convex and
// small enough.
bool TryMerge(const TESStesselator& tess, Piece& a, const Piece& b, int polySize)
{
    // The two shared corners are counted once: two triangles give 3 + 3 - 2 = 4 corners.
    if (a.count + b.count - 2 > polySize)
        return false;
    for (int i = 0; i < a.count; ++i)
    {
        const TESSindex p = a.v[i], q = a.v[(i + 1) % a.count];
        for (int j = 0; j < b.count; ++j)
        {
            // Both pieces run counter-clockwise, so a common edge appears in opposite directions.
            // Indices are compared, not coordinates.
            if (b.v[j] != q || b.v[(j + 1) % b.count] != p)
                continue;
            // Joining 0,1,2 with 2,1,3 finds the edge 1 to 2 at i = 1, j = 0 and builds 2,0,1,3.
            TESSindex merged[kMaxPolySize * 2];
            int n = 0;
            // a from q round to p, then b's corners strictly between p and q.
            for (int k = 0; k < a.count; ++k)
                merged[n++] = a.v[(i + 1 + k) % a.count];
            for (int k = 2; k < b.count; ++k)
                merged[n++] = b.v[(j + k) % b.count];
            // The first shared edge found settles the matter; on refusal a is unchanged.
            if (n > polySize || !IsConvex(tess, merged, n))
                return false;
            for (int k = 0; k < n; ++k)
                a.v[k] = merged[k];
            a.count = n;
            return true;
        }
    }
    return false;
}

// Greedily joins the triangles GLU made into convex polygons of at most polySize corners and
// rewrites the elements with polySize slots each.
bool MergeTriangles(TESStesselator& tess, int polySize)
{
    // Triangles are asked for as GLU gives them.
    if (polySize == 3)
        return true;
    const size_t triangleCount = tess.elements.size() / 3;
    dynamic_array<Piece> pieces(kMemGeometry);
    if (!pieces.resize_initialized(triangleCount))
        return false;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        Piece& piece = pieces[t];
        piece.count = 3;
        for (int k = 0; k < 3; ++k)
            piece.v[k] = tess.elements[t * 3 + k];
        // Every piece runs counter-clockwise, whatever orientation the contours had.
        if (Cross(tess, piece.v[0], piece.v[1], piece.v[2]) < 0.0)
            std::swap(piece.v[1], piece.v[2]);
    }
    // Passes repeat until one joins nothing, since a piece that has grown may fit a neighbour
    // refused earlier. Each join retires a piece, so the loop ends.
    for (bool merged = true; merged;)
    {
        merged = false;
        for (size_t a = 0; a < pieces.size(); ++a)
        {
            if (!pieces[a].alive)
                continue;
            for (size_t b = a + 1; b < pieces.size(); ++b)
            {
                if (pieces[b].alive && TryMerge(tess, pieces[a], pieces[b], polySize))
                {
                    pieces[b].alive = false;
                    merged = true;
                }
            }
        }
    }
    // The pieces hold their own copies of the indices, so elements can be rewritten. With polySize
    // 4, a leftover triangle 5,6,7 becomes 5,6,7,TESS_UNDEF.
    tess.elements.clear();
    for (const Piece& piece : pieces)
    {
        if (!piece.alive)
            continue;
        for (int k = 0; k < polySize; ++k)
            if (!tess.elements.push_back(k < piece.count ? piece.v[k] : TESS_UNDEF))
                return false;
    }
    return true;
}
}  // namespace

TESStesselator* tessNewTess(TESSalloc*)
{
    return ORVAN_NEW(TESStesselator, kMemGeometry);
}

void tessDeleteTess(TESStesselator* tess)
{
    ORVAN_DELETE(tess, kMemGeometry);
}

void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count)
{
    if (tess == nullptr || pointer == nullptr || count <= 0 || size < 2 || size > 3 || stride < size * static_cast<int>(sizeof(TESSreal)))
        return;
    // Room for the coordinates comes before the count is recorded, so a failure here leaves no
    // count without its coordinates.
    if (!tess->inputCoords.reserve(tess->inputCoords.size() + static_cast<size_t>(count) * 3, false) ||
        !tess->contourCounts.push_back(count))
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(pointer);
    for (int i = 0; i < count; ++i)
    {
        TESSreal xy[2];
        // Copied bytewise because an arbitrary stride need not leave the floats aligned.
        std::memcpy(xy, bytes + static_cast<size_t>(i) * static_cast<size_t>(stride), sizeof(xy));
        tess->inputCoords.push_back(xy[0]);
        tess->inputCoords.push_back(xy[1]);
        tess->inputCoords.push_back(0.0);
    }
}

int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize, const TESSreal* normal)
{
    if (tess == nullptr)
        return 0;
    tess->vertices.clear();
    tess->elements.clear();
    const GLdouble rule = GluWindingRule(windingRule);
    // Keeps the divisor in tessGetElementCount valid, and the count 0, if this run fails.
    tess->polySize = 3;
    if (rule < 0.0 || elementType != TESS_POLYGONS || polySize < 3 || polySize > kMaxPolySize || vertexSize != 2)
    {
        ErrorString("Tessellation failed: only polygons of 3 to 8 2D vertices are supported.");
        return 0;
    }

    const size_t inputCount = tess->inputCoords.size() / 3;
    tess->failed = false;
    tess->error = 0;
    tess->positions.clear();
    tess->outputSlot.clear();
    if (!tess->positions.reserve(inputCount * 2) || !tess->outputSlot.resize(inputCount, -1))
        return 0;
    // Rebuilt for each run, which drops points GLU created last time. Input i becomes position i,
    // matching the tag RunGlu passes.
    for (size_t i = 0; i < inputCount; ++i)
    {
        tess->positions.push_back(tess->inputCoords[i * 3]);
        tess->positions.push_back(tess->inputCoords[i * 3 + 1]);
    }

    // The order matters: merging reads whole triples that GLU has finished writing. A failure at
    // any step discards partial results.
    if (!RunGlu(*tess, rule, normal) || tess->elements.size() % 3 != 0 || !MergeTriangles(*tess, polySize))
    {
        tess->vertices.clear();
        tess->elements.clear();
        return 0;
    }
    tess->polySize = polySize;
    return 1;
}

int tessGetVertexCount(const TESStesselator* tess)
{
    return tess ? static_cast<int>(tess->vertices.size() / 2) : 0;
}

// Points into the tessellator's own array, which the next tessellation clears and refills.
const TESSreal* tessGetVertices(const TESStesselator* tess)
{
    return tess ? tess->vertices.data() : nullptr;
}

// Unused slots count too: 8 slots at polySize 4 are 2 elements.
int tessGetElementCount(const TESStesselator* tess)
{
    return tess ? static_cast<int>(tess->elements.size() / static_cast<size_t>(tess->polySize)) : 0;
}

const TESSindex* tessGetElements(const TESStesselator* tess)
{
    return tess ? tess->elements.data() : nullptr;
}
