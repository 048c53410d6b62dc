/*
 * Turns the finished outlines into an indexed triangle mesh and reports their common bounds. Each
 * outline is copied and stripped of collinear vertices, then handed to the tessellator as one
 * contour. VertexWelder merges the resulting positions into the shared vertex array and supplies
 * the 16-bit indices. If a step fails after the outputs were cleared, they are returned empty, not
 * half filled.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "Kits/Tess/Tesselator.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Geometry/AlphaOutline.h"
#include "Runtime/Geometry/OutlineDirections.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
bool Collinear(const dynamic_array<OutlineVertex>& v, size_t middle, size_t from, size_t to)
{
    return outline_detail::DistanceToSegment(v[middle].position, v[from].position, v[to].position) <= 1e-4f;
}

// The index must be below the size, or the move length would underflow.
void Erase(dynamic_array<OutlineVertex>& v, size_t index)
{
    std::memmove(static_cast<void*>(v.data() + index), v.data() + index + 1, (v.size() - index - 1) * sizeof(OutlineVertex));
    v.resize_uninitialized(v.size() - 1);
}

// Finds the first output vertex within 1e-5 of a position in each coordinate. Vertices are filed
// in cells much wider than the tolerance, so only the 3 x 3 cells around a position can match.
class VertexWelder
{
public:
    // The array must be empty here: m_Next gains one entry per appended vertex and is read with
    // the same indices.
    explicit VertexWelder(dynamic_array<Vector2f>& vertices)
        : m_Vertices(vertices)
        , m_Heads(16, std::hash<uint64_t>(), std::equal_to<uint64_t>(), stl_allocator<std::pair<const uint64_t, int32_t>>(kMemTempAlloc))
    {
    }

    // The index of the matching vertex, appending one when none matches; -1 when no 16-bit index
    // is left for a new vertex.
    int32_t Weld(const Vector2f& p)
    {
        const bool hashable = Hashable(p);
        int32_t found = -1;
        if (hashable)
        {
            const int64_t cx = Cell(p.x), cy = Cell(p.y);
            // A match can sit just across a cell border: 0.5 falls in cell 32 and 0.499995 in cell
            // 31. Scanning the neighbours finds it.
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx)
                    found = Lowest(found, SearchCell(Key(cx + dx, cy + dy), p));
        }
        for (int32_t index : m_Unhashed)
            found = Lowest(found, Matches(index, p) ? index : -1);
        if (found >= 0)
            return found;

        // Checked after the search, so positions that already have a vertex still weld when the
        // array is full.
        if (m_Vertices.size() >= kMaxVertices)
            return -1;
        const int32_t index = static_cast<int32_t>(m_Vertices.size());
        m_Vertices.push_back(p);
        m_Next.push_back(-1);
        if (hashable)
        {
            auto [slot, inserted] = m_Heads.try_emplace(Key(Cell(p.x), Cell(p.y)), index);
            if (!inserted)
            {
                // The new vertex becomes the head of its cell's chain and links to the old head.
                m_Next[static_cast<size_t>(index)] = slot->second;
                slot->second = index;
            }
        }
        else
        {
            m_Unhashed.push_back(index);
        }
        return index;
    }

    // Every index of a 16-bit index buffer is usable.
    static constexpr size_t kMaxVertices = 65536;

private:
    static constexpr float kCellsPerUnit = 64.0f;

    // Keeps the conversion in Cell within the 64-bit range. NaN and infinity fail the test too and
    // go to the linear list.
    static bool Hashable(const Vector2f& p) { return std::fabs(p.x) < 1e12f && std::fabs(p.y) < 1e12f; }
    static int64_t Cell(float v) { return static_cast<int64_t>(std::floor(v * kCellsPerUnit)); }
    // Different cells may share a key. That costs extra comparisons but no wrong match, since
    // Matches checks the real coordinates.
    static uint64_t Key(int64_t cx, int64_t cy) { return static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy); }
    // Negative means no match. Chains run newest first, so taking the lowest index makes the
    // result independent of the search order.
    static int32_t Lowest(int32_t a, int32_t b) { return a < 0 ? b : (b < 0 ? a : (a < b ? a : b)); }

    bool Matches(int32_t index, const Vector2f& p) const
    {
        const Vector2f& q = m_Vertices[static_cast<size_t>(index)];
        return std::fabs(q.x - p.x) <= 1e-5f && std::fabs(q.y - p.y) <= 1e-5f;
    }

    int32_t SearchCell(uint64_t key, const Vector2f& p) const
    {
        const auto it = m_Heads.find(key);
        int32_t found = -1;
        for (int32_t index = it == m_Heads.end() ? -1 : it->second; index >= 0; index = m_Next[static_cast<size_t>(index)])
        {
            if (Matches(index, p))
                found = Lowest(found, index);
        }
        return found;
    }

    dynamic_array<Vector2f>& m_Vertices;
    std::unordered_map<uint64_t, int32_t, std::hash<uint64_t>, std::equal_to<uint64_t>, stl_allocator<std::pair<const uint64_t, int32_t>>> m_Heads;
    dynamic_array<int32_t> m_Next{kMemTempAlloc};
    dynamic_array<int32_t> m_Unhashed{kMemTempAlloc};
};
}  // namespace

bool GetCleanOutline(const AlphaOutlineGenerator& generator, size_t index, Outline& clean)
{
    if (index >= generator.outlines.size())
        return false;
    clean = generator.outlines[index];
    dynamic_array<OutlineVertex>& v = clean.vertices;
    for (size_t i = 0; i + 2 < v.size();)
    {
        // After an erase i stays put, so the same vertex is tested against its new successor. In
        // (0,0), (1,0), (2,0), (2,2), (0,2), vertex (1,0) goes and (2,0) is examined next.
        if (Collinear(v, i + 1, i, i + 2))
            Erase(v, i + 1);
        else
            ++i;
    }
    // The loop above does not test the first and last vertices, whose neighbours lie across the
    // seam.
    if (v.size() >= 3 && Collinear(v, 0, v.size() - 1, 1))
        Erase(v, 0);
    if (v.size() >= 3 && Collinear(v, v.size() - 1, v.size() - 2, 0))
        Erase(v, v.size() - 1);
    return true;
}

bool TriangulateOutlines(const AlphaOutlineGenerator& generator, dynamic_array<Vector2f>& vertices, dynamic_array<UInt16>& indices, int snap)
{
    // With no outlines the call succeeds and leaves both arrays as they were passed in.
    if (generator.outlines.empty())
        return true;
    vertices.clear();
    indices.clear();
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return false;

    Outline clean;
    for (size_t i = 0; i < generator.outlines.size(); ++i)
    {
        // The stride lets the tessellator read positions straight out of the vertex structs. It
        // copies them, so clean can be reused for the next outline.
        if (GetCleanOutline(generator, i, clean) && !clean.vertices.empty())
            tessAddContour(tess, 2, &clean.vertices[0].position, sizeof(OutlineVertex), static_cast<int>(clean.vertices.size()));
    }

    // The nonzero rule relies on the directions set by tracing: an outer outline counts +1 and a
    // hole -1, so the hole sums to 0 and stays empty.
    bool ok = tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr) != 0;
    if (ok)
    {
        const TESSreal* positions = tessGetVertices(tess);
        const TESSindex* elements = tessGetElements(tess);
        const size_t elementIndices = static_cast<size_t>(tessGetElementCount(tess)) * 3;
        VertexWelder welder(vertices);
        ok = indices.reserve(elementIndices);
        for (size_t k = 0; ok && k < elementIndices; ++k)
        {
            const size_t vertex = static_cast<size_t>(elements[k]);
            const int32_t index = welder.Weld(Vector2f(positions[vertex * 2], positions[vertex * 2 + 1]));
            if (index < 0)
            {
                ErrorString("Outline triangulation failed: the mesh needs more than 65536 vertices, which 16-bit indices cannot address.");
                ok = false;
                break;
            }
            indices.push_back(static_cast<UInt16>(index));
        }
    }
    // positions and elements belong to the tessellator, so it is released after the last read, on
    // success and failure alike.
    tessDeleteTess(tess);

    if (!ok)
    {
        vertices.clear();
        indices.clear();
        return false;
    }
    // Snapping follows welding, so vertices at 1.6 and 2.4 both land on 2 yet keep separate
    // indices. Halves round upward: 2.5 becomes 3 and -2.5 becomes -2.
    if (snap != 0)
    {
        for (Vector2f& v : vertices)
        {
            v.x = std::floor(v.x + 0.5f);
            v.y = std::floor(v.y + 0.5f);
        }
    }
    return true;
}

bool GetOutlinesRect(const AlphaOutlineGenerator& generator, Rectf& out)
{
    if (generator.outlines.empty())
        return false;
    float xmin = generator.outlines[0].xmin, ymin = generator.outlines[0].ymin;
    float xmax = generator.outlines[0].xmax, ymax = generator.outlines[0].ymax;
    for (const Outline& outline : generator.outlines)
    {
        // The stored bounds are combined, not the vertices. fmin and fmax return the other operand
        // when one is NaN, so such a bound is ignored if another outline has a number.
        xmin = std::fmin(xmin, outline.xmin);
        ymin = std::fmin(ymin, outline.ymin);
        xmax = std::fmax(xmax, outline.xmax);
        ymax = std::fmax(ymax, outline.ymax);
    }
    out = Rectf(xmin, ymin, xmax - xmin, ymax - ymin);
    return true;
}
