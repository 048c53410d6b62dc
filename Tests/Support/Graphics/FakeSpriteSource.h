/*
 * Provides sprites with real geometry and a lookup that hands them out by instance ID. The
 * resolver owns the sprites and the texture sizes, and each sprite keeps a reference to those
 * sizes for its UV generation. A test adds textures and sprites, sets a sprite's rect, pivot and
 * scale, and only then calls MakeMesh, which bakes those values into the vertices.
 */
#pragma once
// Sprites for the tests of the components that draw them: a sprite with real render data (a mesh
// of positions and UV set 0) and the resolver that finds sprites and textures by instance ID.
// The resolver installs itself while it lives.
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Graphics/Sprites/SpriteSource.h"
#include "Runtime/Graphics/Sprites/SpriteUser.h"
#include "Tests/Support/Graphics/FakeSpriteTextures.h"

namespace orvan::test
{
class FakeSprite final : public SpriteSource
{
public:
    FakeSprite(int32_t spriteID, SpriteTextureQuery& textures) : m_SpriteID(spriteID), m_Textures(textures) {}
    // Runs before the members are destroyed, so the user list is still whole while it notifies.
    ~FakeSprite() override { users.NotifyDestroyed(); }

    // A rect of width x height pixels around the pivot, drawn as a fan of `vertices` vertices
    // (two triangles for a quad) with one sub-mesh.
    void MakeMesh(int32_t texture, uint32_t vertices = 4, uint32_t subMeshes = 1)
    {
        renderData.texture = texture;
        renderData.textureRect = Rectf(0, 0, rect.width, rect.height);
        // Scale and offset from local units to pixels. With the default 4 x 4 rect, centred pivot
        // and 4 pixels per unit this is (4, 2, 4, 2), so x = -0.5 maps to pixel 0 and x = 0.5 to
        // pixel 4.
        renderData.uvTransform = Vector4f(pixelsToUnits, rect.width * pivot.x, pixelsToUnits, rect.height * pivot.y);
        SharedMeshData* mesh = renderData.AcquireMesh();
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        mesh->vertexData.Resize(vertices, channels, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
        StrideIterator<float> p = mesh->vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        const float w = rect.width / pixelsToUnits;
        const float h = rect.height / pixelsToUnits;
        for (uint32_t v = 0; v < vertices; ++v)
        {
            // Quads get their corners; larger meshes points on the rect's outline.
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const float t = float(v) / float(vertices);
            const float u = vertices == 4 ? corners[v][0] : 0.5f + 0.5f * std::cos(6.2831853f * t);
            const float s = vertices == 4 ? corners[v][1] : 0.5f + 0.5f * std::sin(6.2831853f * t);
            float* xyz = &p[size_t(v)];
            // Moves the pivot to the origin: with pivot 0.5 and w = 1, the corners land at -0.5
            // and 0.5.
            xyz[0] = (u - pivot.x) * w;
            xyz[1] = (s - pivot.y) * h;
            xyz[2] = 0.0f;
        }
        // Needs at least 3 vertices for a triangle; the subtraction is unsigned and would wrap
        // below 2.
        const uint32_t triangles = vertices - 2;
        // The buffer is sized in bytes: three 16-bit indices make 6 bytes per triangle. A quad has
        // 2 triangles and takes 12 bytes.
        mesh->m_IndexBuffer.resize_uninitialized(size_t(triangles) * 6);
        auto* indices = reinterpret_cast<uint16_t*>(mesh->m_IndexBuffer.data());
        for (uint32_t t = 0; t < triangles; ++t)
        {
            // Every triangle shares vertex 0, so a quad gives 0 1 2 and 0 2 3.
            indices[t * 3] = 0;
            indices[t * 3 + 1] = uint16_t(t + 1);
            indices[t * 3 + 2] = uint16_t(t + 2);
        }
        mesh->m_SubMeshes.clear();
        for (uint32_t s = 0; s < subMeshes; ++s)
        {
            // Each sub-mesh spans the whole fan, so several of them overlap and do not divide the
            // mesh.
            SubMesh subMesh;
            subMesh.indexCount = triangles * 3;
            subMesh.vertexCount = vertices;
            mesh->m_SubMeshes.push_back(subMesh);
        }
        // Pairs with AcquireMesh above; the local pointer must not be used after this.
        mesh->Release();
    }

    SpriteRenderData& GetRenderData() override { return renderData; }
    const SpriteRenderData& GetRenderData() const override { return renderData; }
    Rectf GetRect() const override { return rect; }
    Vector4f GetBorder() const override { return border; }
    Vector2f GetPivot() const override { return pivot; }
    float GetPixelsToUnits() const override { return pixelsToUnits; }
    int32_t GetSpriteID() const override { return m_SpriteID; }
    AABB CalculateBounds(bool flipX, bool flipY, bool pivotCentred) const override
    {
        const Vector2f size(rect.width / pixelsToUnits, rect.height / pixelsToUnits);
        // A box centred on the pivot that reaches the farther edge on both sides, so flipping
        // cannot change it. Pivot 0 gives a half extent of the full size, pivot 0.5 half of it.
        if (pivotCentred)
            return AABB(Vector3f(0, 0, 0),
                Vector3f((std::fabs(pivot.x - 0.5f) + 0.5f) * size.x, (std::fabs(pivot.y - 0.5f) + 0.5f) * size.y, 0.1f));
        const float sx = flipX ? -1.0f : 1.0f;
        const float sy = flipY ? -1.0f : 1.0f;
        // Flipping mirrors the centre about the pivot: at pivot 0 and width 1 it moves from 0.5 to
        // -0.5, with the extent unchanged.
        return AABB(Vector3f(sx * size.x * (0.5f - pivot.x), sy * size.y * (0.5f - pivot.y), 0.0f), Vector3f(size.x * 0.5f, size.y * 0.5f, 0.1f));
    }
    bool PrepareRenderingData(bool upload) override
    {
        int w = 0, h = 0;
        // An unknown texture stops preparation unless the sprite's settings allow going without
        // one. A refused call is not counted in preparations.
        if (!m_Textures.GetTextureSize(renderData.texture, w, h) && (renderData.settingsRaw & kSpriteSettingPrepareWithoutTexture) == 0)
            return false;
        ++preparations;
        renderData.GenerateUVs(m_Textures, false, pivot, rect);
        if (upload)
            renderData.UploadIfDirty();
        return true;
    }
    SpriteUserList& GetUsers() override { return users; }

    SpriteRenderData renderData;
    SpriteUserList users;
    Rectf rect{0, 0, 4, 4};
    Vector4f border{0, 0, 0, 0};
    Vector2f pivot{0.5f, 0.5f};
    float pixelsToUnits = 4.0f;
    int preparations = 0;

private:
    int32_t m_SpriteID;
    SpriteTextureQuery& m_Textures;
};

class FakeSpriteResolver final : public SpriteSourceResolver
{
public:
    FakeSpriteResolver() : m_Previous(GetSpriteSourceResolver()) { SetSpriteSourceResolver(this); }
    ~FakeSpriteResolver() override
    {
        // Sprites go first, so users notified by their destructors still find this resolver
        // installed.
        m_Sprites.clear();
        SetSpriteSourceResolver(m_Previous);
    }
    FakeSpriteResolver(const FakeSpriteResolver&) = delete;
    FakeSpriteResolver& operator=(const FakeSpriteResolver&) = delete;

    // A texture of width x height texels.
    void AddTexture(int32_t instanceID, int width, int height, TextureID textureID)
    {
        textures.Add(instanceID, width, height);
        m_TextureIDs[instanceID] = textureID;
    }
    FakeSprite& AddSprite(int32_t instanceID, int32_t spriteID)
    {
        auto& slot = m_Sprites[instanceID];
        // Reusing an instance ID destroys the earlier sprite, which notifies its users and ends
        // references to it. Adding other IDs leaves references valid, as each sprite has its own
        // allocation.
        slot = std::make_unique<FakeSprite>(spriteID, textures);
        return *slot;
    }
    // Destroys the sprite (its users are told) and forgets it.
    void RemoveSprite(int32_t instanceID) { m_Sprites.erase(instanceID); }

    SpriteSource* ResolveSprite(int32_t instanceID) override
    {
        auto found = m_Sprites.find(instanceID);
        return found != m_Sprites.end() ? found->second.get() : nullptr;
    }
    bool GetTextureInfo(int32_t textureInstanceID, SpriteTextureInfo& info) override
    {
        int w = 0, h = 0;
        if (!textures.GetTextureSize(textureInstanceID, w, h))
            return false;
        // A texture added straight to textures, not through AddTexture, has no entry here and gets
        // a default ID.
        info.textureID = m_TextureIDs[textureInstanceID];
        info.width = w;
        info.height = h;
        // Sizes must be above zero; a width of 4 gives 0.25.
        info.texelWidth = 1.0f / float(w);
        info.texelHeight = 1.0f / float(h);
        return true;
    }

    FakeSpriteTextures textures;

private:
    SpriteSourceResolver* m_Previous;
    std::map<int32_t, std::unique_ptr<FakeSprite>> m_Sprites;
    std::map<int32_t, TextureID> m_TextureIDs;
};
}
