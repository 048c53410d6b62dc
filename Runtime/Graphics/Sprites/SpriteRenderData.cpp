/*
 * Holds a sprite's mesh, its placement in the texture and its device buffers, and keeps them in
 * step through two flags. GenerateUVs clears the UV flag and sets the upload flag; UploadIfDirty
 * then rebuilds the buffers and clears that one, so the UVs have to come first. Mesh and buffers
 * are reference-counted and may be shared, so they are made exclusive before being changed. Write,
 * Read and DescribeFields go through the same fields in the same order, and a change to one has to
 * be made in all three.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Graphics/Mesh/SubMeshTransfer.h"
#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr uint32_t kSpriteVertexBufferTarget = kGfxBufferTargetVertex;
constexpr uint32_t kBlendChannels = (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices);

GfxBuffer* CreateNamedBuffer(GfxDevice& device, uint32_t target, uint32_t stride, const void* bytes, size_t size, const char* name)
{
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.stride = stride;
    GfxBuffer* buffer = device.AllocateGpuBuffer(desc);
    if (buffer == nullptr)
        return nullptr;
    device.FillNewGpuBuffer(buffer, bytes, 0);
    device.LabelBuffer(buffer, name);
    return buffer;
}

// The skinning placement: channels 0-2 in stream 0, 3-11 in the next stream when any is present, the
// blend channels after them.
VertexStreamsLayout SkinnedStreamsLayout(uint32_t channelMask)
{
    // 0xFF8 is bits 3 to 11. With one of them present the blend channels go to stream 2, without
    // them to stream 1.
    const uint8_t attributes = (channelMask & 0xFF8) != 0 ? 1 : 0;
    VertexStreamsLayout layout{};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const uint8_t stream = c <= kShaderChannelTangent ? 0 : c <= kShaderChannelTexCoord7 ? attributes : uint8_t(attributes + 1);
        layout.channels[c] = uint8_t((stream << 4) | c);
    }
    return layout;
}
}

SpriteRenderData::SpriteRenderData()
    : m_Mesh(ORVAN_NEW(SharedMeshData, kMemSprites, kMemSprites))
    , m_Buffers(ORVAN_NEW(MeshBuffers, kMemSprites, kMemSprites))
{
}

SpriteRenderData::~SpriteRenderData()
{
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        m_Buffers->Release(*device);
    else
        DropAndFreeRecord(m_Buffers); // no device: no buffer was ever made
    m_Mesh->Release();
}

// With a count of 1 this object is the sole holder and may change the mesh in place. Otherwise it
// moves to a copy and the other holders keep the old mesh. Pointers into the mesh taken earlier
// may then no longer belong to m_Mesh.
void SpriteRenderData::MakeMeshExclusive()
{
    if (m_Mesh->refCount.load(std::memory_order_acquire) == 1)
        return;
    SharedMeshData* copy = m_Mesh->CreateCopy(m_Mesh->label);
    m_Mesh->Release();
    m_Mesh = copy;
}

// For writing: the caller gets its own reference and must release it. Until then the count is at
// least 2, so another AcquireMesh would copy the mesh, and later writes through the first pointer
// would miss m_Mesh.
SharedMeshData* SpriteRenderData::AcquireMesh()
{
    MakeMeshExclusive();
    m_Mesh->AddRef();
    return m_Mesh;
}

// For reading: the mesh may be shared with others, so nothing may be written through this pointer.
// The caller releases it.
SharedMeshData* SpriteRenderData::AddMeshReference() const
{
    m_Mesh->AddRef();
    return m_Mesh;
}

void SpriteRenderData::Invalidate()
{
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
    {
        // Other holders of the same buffers must not lose them, so the set is made exclusive
        // before its buffers are deleted.
        MakeMeshBuffersExclusive(m_Buffers, kMemVertexData, *device);
        m_Buffers->DeleteBuffers(*device);
    }
    m_UVsDirty = 1;
    m_UploadDirty = 1;
}

void SpriteRenderData::GenerateUVs(const SpriteTextureQuery& textures, bool force, Vector2f pivot, const Rectf& spriteRect)
{
    if (m_UVsDirty == 0 && !force)
        return;
    int width = 0;
    int height = 0;
    // Returning here leaves the UV flag set, so a later call tries again once the texture
    // resolves.
    if (!textures.GetTextureSize(texture, width, height))
        return;
    // UVs marked final are kept as they are unless forced; forcing also clears the mark, so later
    // dirty passes make them anew.
    if ((settingsRaw & kSpriteSettingUVsFinal) != 0 && !force)
        return;
    settingsRaw &= ~kSpriteSettingUVsFinal;

    // Taken before the iterators, since it can replace the mesh they point into.
    SharedMeshData* mesh = AcquireMesh();
    const VertexData& vertices = mesh->vertexData;
    StrideIterator<const float> positions = vertices.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 2);
    StrideIterator<float> uvs = vertices.MakeStrideIterator<float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    if (!positions.IsEmpty() && !uvs.IsEmpty())
    {
        // ComputeSpriteUV fails on the rotation or the texture size, which are the same for each
        // vertex, so the break comes at the first vertex or not at all.
        for (uint32_t v = 0; v < vertices.GetVertexCount(); ++v)
        {
            const float* p = &positions[v];
            Vector2f uv;
            if (!ComputeSpriteUV(*this, width, height, pivot, spriteRect, Vector2f(p[0], p[1]), uv))
                break;
            (&uvs[v])[0] = uv.x;
            (&uvs[v])[1] = uv.y;
        }
    }
    mesh->Release();
    m_UVsDirty = 0;
    m_UploadDirty = 1;
}

// Scales and shifts the position to a texture pixel, then divides by the texture size. With
// uvTransform x 100 and y 50, position 0.5 lands on pixel 100, which is u 0.5 in a 200 wide
// texture before the downscale multiplier. On false, uv is left untouched.
bool ComputeSpriteUV(const SpriteRenderData& data, int textureWidth, int textureHeight, Vector2f pivot, const Rectf& spriteRect,
    Vector2f position, Vector2f& uv)
{
    // Values 1 and 3 mirror u, 2 and 3 mirror v, so 3 does both; anything above is refused.
    const uint32_t rotation = data.GetRotation();
    if (rotation > 3 || textureWidth <= 0 || textureHeight <= 0)
        return false;
    const Vector4f& t = data.uvTransform;
    const float w = float(textureWidth);
    const float h = float(textureHeight);
    float u = (position.x * t.x + t.y) / w;
    float v = (position.y * t.z + t.w) / h;
    if (rotation == 1 || rotation == 3)
    {
        // Mirrors u about the middle of the texture rectangle. In pixels, with offset 2, width 60,
        // uvTransform.y 132, sprite width 64 and pivot 0.5, right is 2 + 60 + 132 - 32 = 162 and
        // left is 102, so pixel 110 moves to 102 + 162 - 110 = 154.
        const float right = (data.textureRectOffset.x + data.textureRect.width + t.y - spriteRect.width * pivot.x) / w;
        const float left = right - data.textureRect.width / w;
        u = left + right - u;
    }
    if (rotation == 2 || rotation == 3)
    {
        const float top = (data.textureRectOffset.y + data.textureRect.height + t.w - spriteRect.height * pivot.y) / h;
        const float bottom = top - data.textureRect.height / h;
        v = bottom + top - v;
    }
    uv = Vector2f(u * data.downscaleMultiplier, v * data.downscaleMultiplier);
    return true;
}

void SpriteRenderData::UploadIfDirty()
{
    if (m_UploadDirty == 0)
        return;
    // Without a device the flag stays set and a later call does the upload.
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    MakeMeshBuffersExclusive(m_Buffers, kMemSprites, *device);
    m_Buffers->DeleteBuffers(*device);
    const VertexData& vertices = m_Mesh->vertexData;
    // Each stream in use gets a buffer of its own, filled from its stretch of the vertex data:
    // stride 20 and 4 vertices make 80 bytes.
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        if (vertices.GetVertexCount() == 0 || stream.channelMask == 0 || vertices.GetDataPtr() == nullptr)
            continue;
        m_Buffers->streams[s].buffer = CreateNamedBuffer(*device, kSpriteVertexBufferTarget, stream.stride,
            vertices.GetDataPtr() + stream.offset, size_t(stream.stride) * vertices.GetVertexCount(), "Sprite-Mesh-VB");
        m_Buffers->streams[s].stride = stream.stride;
    }
    m_Buffers->format = GetMeshVertexFormatManager().GetFormat(vertices.GetChannels());
    const uint32_t indexCount = m_Mesh->GetIndexCount();
    if (indexCount != 0)
        m_Buffers->indexBuffer = CreateNamedBuffer(*device, kGfxBufferTargetIndex, 2, m_Mesh->m_IndexBuffer.data(), size_t(indexCount) * 2,
            "Sprite-Mesh-IB");
    m_UploadDirty = 0;
}

void SpriteRenderData::ResizeVertices(SharedMeshData& mesh, uint32_t vertexCount, uint32_t add, uint32_t remove)
{
    // Channels are removed first and then added, so one named in both masks stays. The layout
    // needs the final mask, because the stream of the blend channels depends on which others are
    // present.
    const uint32_t newMask = add | (mesh.vertexData.GetChannelMask() & ~remove);
    mesh.vertexData.Resize(vertexCount, add, remove, SkinnedStreamsLayout(newMask), DefaultVertexChannelsLayout());
}

void SpriteRenderData::ApplySourceSkin(const BoneWeights4* weights, int count)
{
    SharedMeshData* mesh = AcquireMesh();
    VertexData& vertices = mesh->vertexData;
    if (count <= 0 || weights == nullptr)
    {
        ResizeVertices(*mesh, vertices.GetVertexCount(), 0, kBlendChannels);
    }
    else
    {
        // The vertex count can grow but not shrink: 4 vertices with 10 weights become 10, which
        // leaves room for the copy below.
        ResizeVertices(*mesh, std::max(vertices.GetVertexCount(), uint32_t(count)), kBlendChannels, 0);
        // Looked up after the resize, which lays the streams out afresh. A stride of exactly one
        // BoneWeights4 means that nothing else is interleaved, so the whole array can be copied at
        // once.
        const StreamInfo& stream = vertices.GetStream(vertices.GetChannel(kShaderChannelBlendWeights).stream);
        if (vertices.GetDataPtr() != nullptr && stream.stride == sizeof(BoneWeights4))
            std::memcpy(vertices.GetDataPtr() + stream.offset, weights, size_t(count) * sizeof(BoneWeights4));
    }
    mesh->Release();
    m_UploadDirty = 1;
}

std::vector<Vector2f> SpriteRenderData::GetVertices() const
{
    SharedMeshData* mesh = AddMeshReference();
    std::vector<Vector2f> result;
    StrideIterator<const float> p = mesh->vertexData.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 2);
    if (!p.IsEmpty())
    {
        for (uint32_t v = 0; v < mesh->vertexData.GetVertexCount(); ++v)
            result.emplace_back((&p[v])[0], (&p[v])[1]);
    }
    mesh->Release();
    return result;
}

std::vector<uint16_t> SpriteRenderData::GetTriangles() const
{
    SharedMeshData* mesh = AddMeshReference();
    std::vector<uint16_t> result(mesh->m_IndexBuffer.size() / 2);
    if (!result.empty())
        std::memcpy(result.data(), mesh->m_IndexBuffer.data(), result.size() * 2);
    mesh->Release();
    return result;
}

std::vector<Vector2f> SpriteRenderData::GetUV() const
{
    SharedMeshData* mesh = AddMeshReference();
    std::vector<Vector2f> result;
    StrideIterator<const float> uv = mesh->vertexData.MakeStrideIterator<const float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    if (!uv.IsEmpty())
    {
        for (uint32_t v = 0; v < mesh->vertexData.GetVertexCount(); ++v)
            result.emplace_back((&uv[v])[0], (&uv[v])[1]);
    }
    mesh->Release();
    return result;
}

namespace
{
// Fields 7 to 12, the same in every version.
template<class TTransfer>
void TransferPlacement(TTransfer& transfer, SpriteRenderData& data)
{
    // Stored fields follow one another in the order of these calls, for reading and writing alike;
    // moving one would put values already stored into the wrong members.
    transfer.Transfer(data.textureRect.x, "x");
    transfer.Transfer(data.textureRect.y, "y");
    transfer.Transfer(data.textureRect.width, "width");
    transfer.Transfer(data.textureRect.height, "height");
    transfer.Transfer(data.textureRectOffset.x, "x");
    transfer.Transfer(data.textureRectOffset.y, "y");
    transfer.Transfer(data.atlasRectOffset.x, "x");
    transfer.Transfer(data.atlasRectOffset.y, "y");
    transfer.Transfer(data.settingsRaw, "settingsRaw");
    transfer.Transfer(data.uvTransform.x, "x");
    transfer.Transfer(data.uvTransform.y, "y");
    transfer.Transfer(data.uvTransform.z, "z");
    transfer.Transfer(data.uvTransform.w, "w");
    transfer.Transfer(data.downscaleMultiplier, "downscaleMultiplier");
}

constexpr size_t kStoredMatrixBytes = 64;

}

// Empties, rather than removes, a sub-mesh whose ranges or indices reach outside the data, which
// keeps the numbering of the others.
void ClampSubMeshRanges(SharedMeshData& mesh)
{
    const uint64_t indexBytes = mesh.m_IndexBuffer.size();
    const uint32_t vertexCount = mesh.vertexData.GetVertexCount();
    const uint32_t indexSize = mesh.GetIndexSize();
    for (size_t r = 0; r < mesh.m_SubMeshes.size(); ++r)
    {
        SubMesh& s = mesh.m_SubMeshes[r];
        // Summed in 64 bits so that large stored values cannot wrap round and pass. firstByte 12
        // with 6 two-byte indices ends at 24, which just fits a 24-byte buffer.
        const uint64_t end = uint64_t(s.firstByte) + uint64_t(s.indexCount) * indexSize;
        bool empty = s.firstByte >= indexBytes || end > indexBytes
            || (s.vertexCount != 0 && uint64_t(s.baseVertex) + s.firstVertex + s.vertexCount > vertexCount);
        for (uint32_t i = 0; i < s.indexCount && !empty; ++i)
        {
            uint32_t index = 0;
            std::memcpy(&index, mesh.m_IndexBuffer.data() + s.firstByte + uint64_t(i) * indexSize, indexSize);
            // The base is added before the test: index 3 with base 10 is vertex 13, refused in a
            // mesh of 12. The first such index ends the scan, so a sub-mesh reports one error at
            // most.
            if (uint64_t(index) + s.baseVertex >= vertexCount)
            {
                ErrorString(FormatString("Sprite render data sub-mesh %d indexes vertex %llu of %u; it is emptied", int(r),
                    static_cast<unsigned long long>(uint64_t(index) + s.baseVertex), vertexCount)
                                .c_str());
                empty = true;
            }
        }
        if (empty)
        {
            s.indexCount = 0;
            s.vertexCount = 0;
            s.firstVertex = 0;
        }
    }
}

void SpriteRenderData::Write(StreamWriteTransfer& transfer)
{
    TransferPPtr(transfer, texture, "texture", "PPtr<Texture2D>");
    TransferPPtr(transfer, alphaTexture, "alphaTexture", "PPtr<Texture2D>");
    transfer.WriteInt32(int32_t(m_Mesh->m_SubMeshes.size()));
    for (SubMesh& s : m_Mesh->m_SubMeshes)
        TransferSubMesh(transfer, s);
    transfer.Align();
    transfer.Transfer(m_Mesh->m_IndexBuffer, "m_IndexBuffer");
    TransferVertexData(transfer, m_Mesh->vertexData);
    transfer.Align();
    transfer.WriteInt32(int32_t(m_Mesh->m_BindPose.size()));
    if (!m_Mesh->m_BindPose.empty())
        transfer.WriteBytes(m_Mesh->m_BindPose.data(), m_Mesh->m_BindPose.size() * sizeof(Matrix4x4f));
    transfer.Align();
    transfer.Align();
    TransferPlacement(transfer, *this);
}

bool SpriteRenderData::Read(StreamReadTransfer& transfer)
{
    TransferPPtr(transfer, texture, "texture", "PPtr<Texture2D>");
    TransferPPtr(transfer, alphaTexture, "alphaTexture", "PPtr<Texture2D>");
    // The stored data overwrites the mesh in place, so other holders must be parted from it first.
    MakeMeshExclusive();
    SharedMeshData& mesh = *m_Mesh;
    int32_t subMeshCount = 0;
    if (!transfer.ReadInt32(subMeshCount) || !CheckStoredCount(transfer, subMeshCount, kStoredSubMeshBytes))
        return false;
    mesh.m_SubMeshes.resize_initialized(size_t(subMeshCount));
    for (SubMesh& s : mesh.m_SubMeshes)
    {
        s = SubMesh{};
        TransferSubMesh(transfer, s);
    }
    transfer.Align();
    transfer.Transfer(mesh.m_IndexBuffer, "m_IndexBuffer");
    // The format is set here, not read from the stream, so that the index size used by
    // ClampSubMeshRanges below matches two-byte indices.
    mesh.indexFormat = kMeshIndexFormat16;
    if (transfer.HadError() || !TransferVertexData(transfer, mesh.vertexData))
        return false;
    transfer.Align();
    int32_t matrixCount = 0;
    if (!transfer.ReadInt32(matrixCount) || !CheckStoredCount(transfer, matrixCount, kStoredMatrixBytes))
        return false;
    mesh.m_BindPose.resize_uninitialized(size_t(matrixCount));
    if (matrixCount != 0 && !transfer.ReadBytes(mesh.m_BindPose.data(), size_t(matrixCount) * sizeof(Matrix4x4f)))
        return false;
    transfer.Align();
    transfer.Align();
    TransferPlacement(transfer, *this);
    ClampSubMeshRanges(mesh);
    m_UVsDirty = 1;
    m_UploadDirty = 1;
    return !transfer.HadError();
}

namespace
{
constexpr uint32_t kMeshFieldFlags = 1;
}

void SpriteRenderData::DescribeFields(TypeTreeBuilderTransfer& transfer)
{
    transfer.SetVersion(kSpriteRenderDataVersion);
    TransferPPtr(transfer, texture, "texture", "PPtr<Texture2D>");
    TransferPPtr(transfer, alphaTexture, "alphaTexture", "PPtr<Texture2D>");
    transfer.TransferContainer("m_SubMeshes", "vector", &m_Mesh->m_SubMeshes, kMeshFieldFlags, [&transfer]() { DescribeSubMesh(transfer); });
    transfer.Transfer(m_Mesh->m_IndexBuffer, "m_IndexBuffer", kMeshFieldFlags);
    TransferVertexData(transfer, m_Mesh->vertexData, "m_VertexData", kMeshFieldFlags);
    transfer.TransferContainer("m_Bindpose", "vector", &m_Mesh->m_BindPose, kMeshFieldFlags, [&transfer]() {
        // A throwaway matrix: it stands for one element's layout, not for a value from m_BindPose.
        Matrix4x4f matrix;
        matrix.SetIdentity();
        TransferMatrix4x4f(transfer, matrix, "data");
    });
    transfer.Align();
    // From here the placement is described in named groups, while TransferPlacement handles the
    // same values one by one in the same order.
    transfer.BeginField("textureRect", "Rectf", &textureRect, 0);
    transfer.SetVersion(2);
    transfer.Transfer(textureRect.x, "x");
    transfer.Transfer(textureRect.y, "y");
    transfer.Transfer(textureRect.width, "width");
    transfer.Transfer(textureRect.height, "height");
    transfer.EndField();
    TransferVector2f(transfer, textureRectOffset, "textureRectOffset");
    TransferVector2f(transfer, atlasRectOffset, "atlasRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    TransferVector4f(transfer, uvTransform, "uvTransform");
    transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
}
