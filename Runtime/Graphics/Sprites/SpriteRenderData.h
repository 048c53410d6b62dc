#pragma once
// The drawable part of a sprite: the texture it samples, where its pixels lie in it, how vertex
// positions map to texture coordinates, and its mesh with the device buffers built from it. The mesh
// and the buffers are shared copy-on-write with the render nodes drawing them.
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class GfxDevice;
class ConvertingReadTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuilderTransfer;

// What sprite render data needs of its textures: whether one is loaded, and its size in texels.
class SpriteTextureQuery
{
public:
    virtual ~SpriteTextureQuery() = default;
    // False when the instance ID does not resolve to a loaded texture.
    virtual bool GetTextureSize(int32_t textureInstanceID, int& width, int& height) const = 0;
};

enum SpriteSettingsBits : uint32_t
{
    kSpriteSettingPacked = 1u << 0,
    kSpriteSettingPackingMode = 1u << 1,
    kSpriteSettingRotationShift = 2,
    kSpriteSettingRotationMask = 0xFu << 2,
    kSpriteSettingUVsFinal = 1u << 7,
    kSpriteSettingPrepareWithoutTexture = 1u << 8,
};

inline constexpr int kSpriteRenderDataVersion = 3;

// After a read: ranges outside the index bytes, or indexing past the vertices (logged), are emptied.
void ClampSubMeshRanges(SharedMeshData& mesh);

class SpriteRenderData;
// The sprite UV generator for one position: texel coordinates from the UV transform, normalised by
// the texture size, mirrored by the packing rotation and downscaled. False (and nothing written)
// for a rotation above 3 or a texture without size.
bool ComputeSpriteUV(const SpriteRenderData& data, int textureWidth, int textureHeight, Vector2f pivot, const Rectf& spriteRect,
    Vector2f position, Vector2f& uv);

class SpriteRenderData
{
public:
    SpriteRenderData();
    ~SpriteRenderData();
    SpriteRenderData(const SpriteRenderData&) = delete;
    SpriteRenderData& operator=(const SpriteRenderData&) = delete;

    // Gives the mesh a record of its own when others hold the current one.
    void MakeMeshExclusive();
    // The exclusive mesh with one more reference, for a writer that releases it after.
    SharedMeshData* AcquireMesh();
    // One more reference on the current mesh, shared or not, for readers.
    SharedMeshData* AddMeshReference() const;
    // Drops the buffers and marks the UVs and the upload dirty.
    void Invalidate();
    // Marks the UVs and the upload dirty, keeping the buffers until the next upload.
    void MarkForRefresh()
    {
        m_UVsDirty = 1;
        m_UploadDirty = 1;
    }
    // Writes texture coordinates into UV set 0 from the positions (see the .cpp for the mapping).
    void GenerateUVs(const SpriteTextureQuery& textures, bool force, Vector2f pivot, const Rectf& spriteRect);
    // Rebuilds the device buffers when the upload is dirty.
    void UploadIfDirty();
    bool IsReadyToDraw() const { return m_Buffers != nullptr && m_UVsDirty == 0 && m_UploadDirty == 0; }
    // Version-2 skins: blend weights and indices for the first `count` vertices (grows the mesh when
    // needed); a count of 0 or less removes them.
    void ApplySourceSkin(const BoneWeights4* weights, int count);

    // What the managed accessors return: positions as two components, the indices, UV set 0. Data
    // lacking the channel gives an empty array.
    std::vector<Vector2f> GetVertices() const;
    std::vector<uint16_t> GetTriangles() const;
    std::vector<Vector2f> GetUV() const;

    void Write(StreamWriteTransfer& transfer);
    // The fields of the stored record (type "SpriteRenderData", version 3), inside a field the caller opened.
    void DescribeFields(TypeTreeBuilderTransfer& transfer);
    // False when the stream is damaged; the record then keeps what was read before the damage.
    bool Read(StreamReadTransfer& transfer);
    // By the stored type tree, inside the field the caller opened: version-1 vertices and indices
    // become the mesh, version-2 source skins the blend channels; missing fields keep their values.
    void ConvertingRead(ConvertingReadTransfer& transfer);

    const SharedMeshData& GetMesh() const { return *m_Mesh; }
    MeshBuffers* GetBuffers() const { return m_Buffers; }
    uint8_t IsUVsDirty() const { return m_UVsDirty; }
    uint8_t IsUploadDirty() const { return m_UploadDirty; }
    uint32_t GetRotation() const { return (settingsRaw & kSpriteSettingRotationMask) >> kSpriteSettingRotationShift; }

    int32_t texture = 0;
    int32_t alphaTexture = 0;
    Rectf textureRect{0, 0, 0, 0};
    Vector2f textureRectOffset{0, 0};
    Vector2f atlasRectOffset{-1, -1};
    Vector4f uvTransform{1, 0, 1, 0};
    float downscaleMultiplier = 1.0f;
    uint32_t settingsRaw = 0;

private:
    void ResizeVertices(SharedMeshData& mesh, uint32_t vertexCount, uint32_t add, uint32_t remove);

    SharedMeshData* m_Mesh;
    MeshBuffers* m_Buffers;
    uint8_t m_UVsDirty = 1;
    uint8_t m_UploadDirty = 1;
};
