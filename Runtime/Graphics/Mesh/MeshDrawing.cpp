/*
 * Turns a sub-mesh and its mesh's buffers into the buffer list and index range of a draw.
 * GetSubMeshDrawInfo first has FillMeshBuffers gather the streams, the default stream and the
 * vertex declaration, then converts the chosen sub-mesh into a range. Mesh streams take at most
 * four slots, with those of an additional mesh after the main ones. An append call adds to the
 * caller's list and skips the default stream and declaration.
 */
#include "Runtime/Graphics/Mesh/MeshDrawing.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
// The number of streams the format's channels of the mask use.
int StreamsUsed(const MeshVertexFormat& format, uint32_t requestedChannels)
{
    // This is the highest used stream number plus one, so gaps count too: channels in streams 0
    // and 2 give 3.
    int used = 0;
    const VertexChannelsInfo& channels = format.GetChannels();
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((requestedChannels & (1u << c)) != 0 && channels.channels[c].IsValid())
            used = std::max(used, int(channels.channels[c].stream) + 1);
    }
    return used;
}
}

bool FillMeshBuffers(GfxDevice& device, MeshDrawBuffers& out, const SharedMeshData& data, const SharedMeshData* additionalData,
    const MeshBuffers& buffers, const MeshBuffers* additionalBuffers, uint32_t requestedChannels, uint32_t flags)
{
    const uint32_t vertexCount = data.vertexData.GetVertexCount();
    if (buffers.format == nullptr || vertexCount == 0)
    {
        out = MeshDrawBuffers{};
        return false;
    }
    uint32_t present = data.vertexData.GetChannelMask();
    if ((flags & kFillMeshBuffersAppend) == 0)
    {
        out = MeshDrawBuffers{};
        out.indexBuffer = buffers.indexBuffer;
        for (const MeshBufferStream& stream : buffers.streams)
        {
            if (stream.buffer == nullptr || out.streamCount >= 4)
                break;
            out.vertexStreams[out.streamCount] = stream.buffer;
            out.strides[out.streamCount] = int(stream.stride);
            ++out.streamCount;
        }
    }
    const MeshVertexFormat* second = nullptr;
    if (additionalData != nullptr && additionalBuffers != nullptr)
    {
        const int k = StreamsUsed(*buffers.format, requestedChannels);
        // With four streams in use no slot is left for additional ones. Otherwise the count is
        // raised to k where needed: one listed stream and k = 2 put the first additional buffer in
        // slot 2.
        if (k <= 3)
        {
            out.streamCount = std::max(out.streamCount, k);
            bool appended = false;
            for (const MeshBufferStream& stream : additionalBuffers->streams)
            {
                if (stream.buffer == nullptr || out.streamCount >= 4)
                    continue;
                out.vertexStreams[out.streamCount] = stream.buffer;
                out.strides[out.streamCount] = int(stream.stride);
                ++out.streamCount;
                appended = true;
            }
            // The additional mesh's channels and format count only once one of its buffers was
            // taken; otherwise the declaration would describe data that no slot holds.
            if (appended)
            {
                present |= additionalData->vertexData.GetChannelMask();
                second = additionalBuffers->format;
            }
        }
    }
    out.availableChannels = present;
    if ((flags & kFillMeshBuffersAppend) == 0)
    {
        // Comes after the additional streams, since it needs the final channel mask and stream
        // count to see what is still missing.
        out.streamCount = AppendDefaultStreamBuffer(device, out.vertexStreams, out.strides, out.streamCount, int(vertexCount), requestedChannels, present);
        out.declaration = VertexFormatGetDeclaration(buffers.format, device, requestedChannels, second);
    }
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

// Carries both the stored range and the triangle-list copy, so SubMeshDrawRange has both to work
// from.
BatchSubMesh ToBatchSubMesh(const SubMesh& from)
{
    BatchSubMesh to;
    to.topology = from.topology;
    to.firstIndexByte = from.firstByte;
    to.indexCount = from.indexCount;
    to.baseVertex = from.baseVertex;
    to.firstVertex = from.firstVertex;
    to.vertexCount = from.vertexCount;
    to.triangleFirstIndexByte = from.triangleCopyFirstByte;
    to.triangleIndexCount = from.triangleCopyIndexCount;
    return to;
}

bool GetSubMeshDrawInfo(MeshDrawBuffers& out, DrawRangeRecord& range, GfxDevice& device, const MeshRenderingData& data, uint32_t requestedChannels,
    int subMeshIndex, uint32_t flags)
{
    if (data.sharedData == nullptr || data.buffers == nullptr ||
        !FillMeshBuffers(device, out, *data.sharedData, data.additionalSharedData, *data.buffers, data.additionalBuffers, requestedChannels, flags))
        return false;
    const dynamic_array<SubMesh>& subMeshes = data.sharedData->m_SubMeshes;
    if (subMeshes.empty())
        return false;
    // With three sub-meshes, -1 selects 0 and 7 selects 2. The empty check above keeps size() - 1
    // from wrapping around.
    const SubMesh& from = subMeshes[std::min(size_t(std::max(subMeshIndex, 0)), subMeshes.size() - 1)];
    range = SubMeshDrawRange(ToBatchSubMesh(from), device.IsProgramStageBound(4) || device.IsProgramStageBound(5));
    return true;
}
