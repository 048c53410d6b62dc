/*
 * Traces a sprite's physics outline by one of two routes, picked in Sprite::GenerateOutline. A
 * polygon sprite has its triangles reduced to the edges that only one of them uses, chained into a
 * single path in mesh units. Any other sprite has its rectangle cut out of the texture and its
 * alpha traced, with the vertices moved from the cut-out's corner to the pivot; these come back in
 * pixels and the caller scales them to local units.
 */
#include "Runtime/Graphics/Sprites/SpriteOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "Runtime/Geometry/AlphaOutline.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"

bool ComputeSpriteOutlinePixelRect(const Rectf& rect, int32_t textureWidth, int32_t textureHeight, SpriteOutlinePixelRect& out)
{
    const double x0 = std::floor(double(rect.x));
    const double y0 = std::floor(double(rect.y));
    double x1 = std::ceil(double(rect.x) + double(rect.width));
    double y1 = std::ceil(double(rect.y) + double(rect.height));
    // A NaN side fails every comparison: refused with the rest.
    if (!(x0 >= 0.0 && y0 >= 0.0 && x1 <= double(textureWidth) + 1.0 && y1 <= double(textureHeight) + 1.0))
        return false;
    // The slack of one pixel allowed above is cut off here: x 60.5 and width 4 on a 64 wide
    // texture end at 65, then at 64.
    x1 = std::min(x1, double(textureWidth));
    y1 = std::min(y1, double(textureHeight));
    if (x1 <= x0 || y1 <= y0)
        return false;
    out.x0 = int32_t(x0);
    out.y0 = int32_t(y0);
    out.width = int32_t(x1 - x0);
    out.height = int32_t(y1 - y0);
    return true;
}

void GenerateSpriteOutlineFromPixels(int32_t textureInstanceID, const Rectf& rect, Vector2f offset, uint8_t alphaThreshold, bool detectHoles,
    uint32_t extrude, bool simplify, float detail, std::vector<dynamic_array<Vector2f>>& paths)
{
    paths.clear();
    const Texture2D* texture = textureInstanceID != 0 ? dynamic_object_cast<Texture2D>(InstanceIdToObject(textureInstanceID)) : nullptr;
    if (texture == nullptr)
        return;
    const int32_t textureWidth = texture->GetDataWidth();
    const int32_t textureHeight = texture->GetDataHeight();
    SpriteOutlinePixelRect area;
    if (!ComputeSpriteOutlinePixelRect(rect, textureWidth, textureHeight, area))
        return;
    // The pivot measured from the cut-out's corner. On whole pixels the last term is 0: width 32
    // and offset.x 4 give 20, so a vertex traced at x 20 becomes 0.
    const float pivotX = float(area.width) / 2.0f + offset.x - (rect.x - float(area.x0));
    const float pivotY = float(area.height) / 2.0f + offset.y - (rect.y - float(area.y0));

    dynamic_array<ColorRGBA32> whole(kMemDefault);
    // The product is taken in size_t because two int32_t sides can overflow 32 bits, and it is
    // bounded because GetPixels32 takes an int32_t count.
    const size_t wholeCount = size_t(textureWidth) * size_t(textureHeight);
    if (wholeCount > size_t(INT32_MAX) || !whole.resize_uninitialized(wholeCount, true)
        || !texture->GetPixels32(0, whole.data(), int32_t(wholeCount)))
    {
        ErrorStringObject("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?",
            texture->GetInstanceID());
        return;
    }
    dynamic_array<ColorRGBA32> pixels(kMemDefault);
    pixels.resize_uninitialized(size_t(area.width) * size_t(area.height));
    // The rows are packed without gaps, since GenerateOutlines is given a width and a height but
    // no row pitch.
    for (int32_t row = 0; row < area.height; ++row)
        std::memcpy(pixels.data() + size_t(row) * size_t(area.width), whole.data() + size_t(area.y0 + row) * size_t(textureWidth) + size_t(area.x0),
            size_t(area.width) * sizeof(ColorRGBA32));
    whole.clear_dealloc();

    const uint32_t dilation = extrude == 0 ? 1u : std::min(extrude, 32u);
    // Detail is turned round into a tolerance: 0.25 becomes 0.75, and 1 or more becomes 0. A
    // negative detail passes through unchanged.
    const float tolerance = detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
    AlphaOutlineGenerator generator;
    if (!GenerateOutlines(generator, reinterpret_cast<const uint8_t*>(pixels.data()), area.width, area.height, alphaThreshold,
            detectHoles ? 1 : 0, dilation, simplify ? kOutlineModeExpand : 0, tolerance, 1.0f))
        return;
    paths.resize(generator.outlines.size());
    for (size_t i = 0; i < generator.outlines.size(); ++i)
    {
        const Outline& outline = generator.outlines[i];
        dynamic_array<Vector2f>& path = paths[i];
        path.reserve(outline.vertices.size());
        for (const OutlineVertex& vertex : outline.vertices)
            path.push_back(Vector2f(vertex.position.x - pivotX, vertex.position.y - pivotY));
    }
}

// Triangles (0, 1, 2) and (2, 3, 0) share edge 2-0, which is counted twice and dropped; 0-1, 1-2,
// 2-3 and 3-0 remain and give the path 0, 1, 2, 3.
void GenerateOutlineFromTriangles(const uint16_t* indices, size_t indexCount, const uint8_t* positions, size_t stride, uint32_t vertexCount,
    std::vector<Vector2f>& path)
{
    path.clear();
    if (indices == nullptr || positions == nullptr)
        return;
    struct Edge
    {
        uint16_t a, b;
        int count;
    };
    // Holds the first-met order; walking the map would sort the edges by key instead.
    std::vector<Edge> edges;
    // Keyed by the unordered pair: the smaller index high, the larger low.
    std::map<uint32_t, size_t> slots;
    for (size_t i = 0; i + 2 < indexCount; i += 3)
    {
        const uint16_t corners[3] = {indices[i], indices[i + 1], indices[i + 2]};
        for (int e = 0; e < 3; ++e)
        {
            const uint16_t a = corners[e];
            const uint16_t b = corners[(e + 1) % 3];
            if (a >= vertexCount || b >= vertexCount)
                return;
            // Neighbours with the same winding run along a shared edge in opposite directions, so
            // 2-5 and 5-2 must meet in one key, 0x00020005.
            const uint32_t key = (uint32_t(std::min(a, b)) << 16) | std::max(a, b);
            auto [slot, added] = slots.emplace(key, edges.size());
            if (added)
                edges.push_back(Edge{a, b, 1});
            else
                ++edges[slot->second].count;
        }
    }
    std::vector<Edge> boundary;
    for (const Edge& edge : edges)
        if (edge.count == 1)
            boundary.push_back(edge);
    // Edge k - 1 is settled, and an edge starting where it ends is swapped into place k. With none
    // found, edge k stays where it is, so separate loops follow one another in the same path.
    for (size_t k = 1; k < boundary.size(); ++k)
    {
        for (size_t j = k; j < boundary.size(); ++j)
        {
            if (boundary[j].a == boundary[k - 1].b)
            {
                std::swap(boundary[j], boundary[k]);
                break;
            }
        }
    }
    path.reserve(boundary.size());
    for (const Edge& edge : boundary)
    {
        float xy[2];
        std::memcpy(xy, positions + size_t(edge.a) * stride, sizeof(xy));
        path.emplace_back(xy[0], xy[1]);
    }
}

void Sprite::GenerateOutline(float alphaThreshold, bool detectHoles, std::vector<dynamic_array<Vector2f>>& paths, int extrude, float detail) const
{
    if (!m_IsPolygon)
    {
        const uint32_t pixelsExtrude = extrude < 0 ? m_Extrude : uint32_t(extrude);
        // Clamped first, as converting a float outside the range of uint8_t is undefined; the
        // fraction is dropped, 127.9 giving 127.
        const float threshold = std::clamp(alphaThreshold, 0.0f, 255.0f);
        GenerateSpriteOutlineFromPixels(m_RD.texture, m_Rect, m_Offset, uint8_t(threshold), detectHoles, pixelsExtrude, true, detail, paths);
        const float scale = 1.0f / m_PixelsToUnits;
        for (dynamic_array<Vector2f>& path : paths)
            for (Vector2f& point : path)
                point *= scale;
        return;
    }
    paths.resize(1);
    dynamic_array<Vector2f>& out = paths[0];
    out.clear();
    // The reference keeps the vertex and index bytes alive while they are read through raw
    // pointers, so Release waits until the path is built.
    SharedMeshData* mesh = m_RD.AddMeshReference();
    const VertexData& vertices = mesh->vertexData;
    const StridedChannel positions = vertices.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 2);
    // The outline reads 16-bit indices: 32-bit ones are narrowed when every one fits.
    const size_t count = mesh->m_IndexBuffer.size() / mesh->GetIndexSize();
    std::vector<uint16_t> indices(count);
    bool fits = true;
    for (size_t i = 0; i < count && fits; ++i)
    {
        uint32_t index = 0;
        std::memcpy(&index, mesh->m_IndexBuffer.data() + i * mesh->GetIndexSize(), mesh->GetIndexSize());
        // One index above 0xFFFF ends the loop and leaves the path without points.
        fits = index <= 0xFFFF;
        indices[i] = uint16_t(index);
    }
    std::vector<Vector2f> path;
    if (fits && positions.pointer != nullptr)
        GenerateOutlineFromTriangles(indices.data(), count, positions.pointer, positions.stride, vertices.GetVertexCount(), path);
    mesh->Release();
    for (const Vector2f& point : path)
        out.push_back(point);
}
