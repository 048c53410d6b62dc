/*
 * Builds and copies reference-counted mesh records and derives per-vertex bone influences from
 * their vertex data. GetBoneWeights looks in the cache for the requested count, then goes through
 * FourInfluenceSource; the one- and two-influence forms are cut down from that four-influence
 * view. The caches fill on first request and nothing here notices a later change to the vertices,
 * so ClearBoneWeightCaches has to run when the skin channels are rewritten.
 */
#include "Runtime/GfxDevice/SharedMeshData.h"

#include <cstring>

#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"
#include "Runtime/Memory/MemoryManager.h"

SharedMeshData::SharedMeshData(MemLabelId memoryLabel)
    : label(memoryLabel)
    , vertexData(memoryLabel)
    , m_IndexBuffer(memoryLabel)
    , m_SubMeshes(memoryLabel)
    , m_BindPose(memoryLabel)
    , m_BoneWeights1(memoryLabel)
    , m_BoneWeights2(memoryLabel)
    , m_BoneWeights4(memoryLabel)
{
}

SharedMeshData* SharedMeshData::CreateCopy(MemLabelId memoryLabel) const
{
    SharedMeshData* copy = ORVAN_NEW(SharedMeshData, memoryLabel, memoryLabel);
    // The layout goes first, then a block of the source's size, then the bytes. The byte copy is
    // skipped when either side has no block, as in a record without vertices.
    copy->vertexData.CopyLayout(vertexData);
    copy->vertexData.AllocateBlock(vertexData.GetDataSize());
    if (vertexData.GetDataPtr() != nullptr && copy->vertexData.GetDataPtr() != nullptr)
        std::memcpy(copy->vertexData.GetDataPtr(), vertexData.GetDataPtr(), vertexData.GetDataSize());
    copy->m_IndexBuffer = m_IndexBuffer;
    copy->m_SubMeshes = m_SubMeshes;
    copy->m_BindPose = m_BindPose;
    // The caches were derived from the vertices just copied, so they hold for the copy as well.
    copy->m_BoneWeights1 = m_BoneWeights1;
    copy->m_BoneWeights2 = m_BoneWeights2;
    copy->m_BoneWeights4 = m_BoneWeights4;
    copy->indexFormat = indexFormat;
    return copy;
}

SharedMeshData* SharedMeshData::CreateClearedCopy(MemLabelId memoryLabel, bool keepVertexLayout) const
{
    // The index bytes, submeshes and bone caches are left as the constructor made them, empty,
    // since they describe vertices the new record does not have.
    SharedMeshData* copy = ORVAN_NEW(SharedMeshData, memoryLabel, memoryLabel);
    // Clearing drops the layout only of a record that has vertices.
    if (keepVertexLayout || vertexData.GetVertexCount() == 0)
    {
        copy->vertexData.CopyLayout(vertexData);
        if (copy->vertexData.GetVertexCount() != 0)
            copy->vertexData.ClearVertices();
    }
    copy->m_BindPose = m_BindPose;
    copy->indexFormat = indexFormat;
    return copy;
}

// May destroy this object, so the caller must not touch the record afterwards unless it holds
// another reference.
void SharedMeshData::Release() { DropAndFreeRecord(this); }

// Pointers that GetBoneWeights returned from these arrays are dead after this call; one that
// points into the vertex stream itself is not affected.
void SharedMeshData::ClearBoneWeightCaches()
{
    m_BoneWeights1.clear_dealloc();
    m_BoneWeights2.clear_dealloc();
    m_BoneWeights4.clear_dealloc();
}

const BoneWeights4* SharedMeshData::FourInfluenceSource()
{
    if (!m_BoneWeights4.empty())
        return m_BoneWeights4.data();
    const uint32_t n = vertexData.GetVertexCount();
    if (n == 0 || vertexData.GetDataPtr() == nullptr)
        return nullptr;
    const ChannelInfo& weights = vertexData.GetChannel(kShaderChannelBlendWeights);
    const ChannelInfo& indices = vertexData.GetChannel(kShaderChannelBlendIndices);
    const uint32_t skinChannels = (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices);
    // The stream can be read in place only if its bytes already are an array of BoneWeights4: both
    // channels in one stream with nothing else in it, four floats before four 32-bit indices, and
    // a matching stride.
    if (weights.format == kVertexFormatFloat && weights.GetDimension() == 4 && indices.format == kVertexFormatUInt32 && indices.GetDimension() == 4 &&
        weights.stream == indices.stream && vertexData.GetStream(weights.stream).channelMask == skinChannels &&
        vertexData.GetStream(weights.stream).stride == sizeof(BoneWeights4) && weights.offset < indices.offset)
        return reinterpret_cast<const BoneWeights4*>(vertexData.GetDataPtr() + vertexData.GetStream(weights.stream).offset);
    // Converted once into the default skin formats, weights first, in one stream.
    VertexData converted(kMemTempAlloc);
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelBlendWeights] = {0, 0, kVertexFormatFloat, 4};
    layout.channels[kShaderChannelBlendIndices] = {0, 16, kVertexFormatUInt32, 4};
    converted.SetChannels(layout, n);
    converted.AllocateBlock(converted.GetDataSize());
    if (converted.GetDataPtr() == nullptr)
        return nullptr;
    // A channel the mesh lacks is not converted and keeps these zeros. Without weights the loop
    // below then gives the first bone the whole vertex, {1, 0, 0, 0}.
    std::memset(converted.GetDataPtr(), 0, converted.GetDataSize());
    ConvertVertexChannels(vertexData.GetChannelMask() & skinChannels, vertexData, converted);
    m_BoneWeights4.resize_uninitialized(n);
    std::memcpy(m_BoneWeights4.data(), converted.GetDataPtr(), size_t(n) * sizeof(BoneWeights4));
    if (!vertexData.HasChannel(kShaderChannelBlendWeights))
        for (BoneWeights4& record : m_BoneWeights4)
            record.weight[0] = 1.0f;
    return m_BoneWeights4.data();
}

const void* SharedMeshData::GetBoneWeights(int influences)
{
    if (!HasBoneIndices() || (influences != 1 && influences != 2 && influences != 4))
        return nullptr;
    if (influences == 1 && !m_BoneWeights1.empty())
        return m_BoneWeights1.data();
    if (influences == 2 && !m_BoneWeights2.empty())
        return m_BoneWeights2.data();
    const BoneWeights4* source = FourInfluenceSource();
    // Four influences need no further work, so the result may point into the vertex block and
    // lasts no longer than that block.
    if (source == nullptr || influences == 4)
        return source;
    const uint32_t n = vertexData.GetVertexCount();
    if (influences == 1)
    {
        m_BoneWeights1.resize_uninitialized(n);
        for (uint32_t v = 0; v < n; ++v)
            m_BoneWeights1[v] = source[v].boneIndex[0];
        return m_BoneWeights1.data();
    }
    m_BoneWeights2.resize_uninitialized(n);
    // Dropping two influences loses their share, so the rest is scaled back to a sum of 1: weights
    // 0.5, 0.3, 0.15, 0.05 have a kept sum of 0.8 and become 0.625 and 0.375.
    for (uint32_t v = 0; v < n; ++v)
    {
        const float sum = source[v].weight[0] + source[v].weight[1];
        // Two zero weights cannot be renormalised: the first bone takes the vertex.
        const float w0 = sum > 0.0f ? source[v].weight[0] / sum : 1.0f;
        m_BoneWeights2[v] = BoneWeights2{{w0, sum > 0.0f ? source[v].weight[1] / sum : 0.0f}, {source[v].boneIndex[0], source[v].boneIndex[1]}};
    }
    return m_BoneWeights2.data();
}
