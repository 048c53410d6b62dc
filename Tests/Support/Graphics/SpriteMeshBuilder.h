#pragma once
// Sprite meshes for the tests of sprite drawing: a rect of pixels around its pivot as the mesh of
// a sprite's render data (positions and UV set 0 in one stream), with its UV mapping.
#include <cmath>
#include <cstdint>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

namespace orvan::test
{
struct SpriteMeshShape
{
    Rectf rect{0, 0, 4, 4};      // pixels
    Vector2f pivot{0.5f, 0.5f};  // normalised
    float pixelsToUnits = 4.0f;
    // Four vertices make a quad of two triangles; more make a fan on the rect's outline.
    uint32_t vertices = 4;
    uint32_t subMeshes = 1;
};

inline void MakeSpriteMesh(SpriteRenderData& data, int32_t texture, const SpriteMeshShape& shape = SpriteMeshShape{})
{
    data.texture = texture;
    data.textureRect = Rectf(0, 0, shape.rect.width, shape.rect.height);
    data.uvTransform = Vector4f(shape.pixelsToUnits, shape.rect.width * shape.pivot.x, shape.pixelsToUnits, shape.rect.height * shape.pivot.y);
    SharedMeshData* mesh = data.AcquireMesh();
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    mesh->vertexData.Resize(shape.vertices, channels, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    StrideIterator<float> p = mesh->vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    const float w = shape.rect.width / shape.pixelsToUnits;
    const float h = shape.rect.height / shape.pixelsToUnits;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t v = 0; v < shape.vertices; ++v)
    {
        const float t = float(v) / float(shape.vertices);
        const float u = shape.vertices == 4 ? corners[v][0] : 0.5f + 0.5f * std::cos(6.2831853f * t);
        const float s = shape.vertices == 4 ? corners[v][1] : 0.5f + 0.5f * std::sin(6.2831853f * t);
        float* xyz = &p[size_t(v)];
        xyz[0] = (u - shape.pivot.x) * w;
        xyz[1] = (s - shape.pivot.y) * h;
        xyz[2] = 0.0f;
    }
    const uint32_t triangles = shape.vertices - 2;
    mesh->m_IndexBuffer.resize_uninitialized(size_t(triangles) * 6);
    auto* indices = reinterpret_cast<uint16_t*>(mesh->m_IndexBuffer.data());
    for (uint32_t t = 0; t < triangles; ++t)
    {
        indices[t * 3] = 0;
        indices[t * 3 + 1] = uint16_t(t + 1);
        indices[t * 3 + 2] = uint16_t(t + 2);
    }
    mesh->m_SubMeshes.clear();
    for (uint32_t s = 0; s < shape.subMeshes; ++s)
    {
        SubMesh subMesh;
        subMesh.indexCount = triangles * 3;
        subMesh.vertexCount = shape.vertices;
        mesh->m_SubMeshes.push_back(subMesh);
    }
    mesh->Release();
}
}
