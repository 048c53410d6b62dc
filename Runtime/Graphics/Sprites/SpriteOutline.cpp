#include "Runtime/Graphics/Sprites/SpriteOutline.h"

#include <cstring>
#include <map>
#include <utility>

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Logging/LogAssert.h"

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

void Sprite::GenerateOutline(float, bool, std::vector<dynamic_array<Vector2f>>& paths, int, float) const
{
    if (!m_IsPolygon)
    {
        paths.clear();
        WarningStringObject("Sprite outlines traced from texture alpha are not supported; the sprite gives no outline", GetInstanceID());
        return;
    }
    paths.resize(1);
    dynamic_array<Vector2f>& out = paths[0];
    out.clear();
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
