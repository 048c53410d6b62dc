// The worker's side of the client's dynamic geometry: each shipped chunk is rebuilt in the real
// device's DynamicVBO, sized to what was written, and drawn from there.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

// A release builds and submits a chunk, while the later draw command carries only a vertex
// declaration and relies on what the DynamicVBO kept from that submit. An id outside the three
// cases reads nothing from the stream.
void GfxDeviceWorker::ExecuteDynamicGeometryCommand(uint32_t id, ThreadedStreamBuffer& stream, GfxDevice& device)
{
    switch (id)
    {
        case kGfxCmd_DynamicChunkRelease:
        {
            ThreadedChunkDescription description;
            std::memcpy(&description, gfxstream::ReadBlock(stream, sizeof(description), 8), sizeof(description));
            ChunkPointers chunk;
            // Stays false both when the device is unusable and when AcquireChunk refuses, so one
            // flag decides where the blocks go and whether anything is submitted.
            bool acquired = false;
            if (device.IsDeviceUsable())
                acquired = device.EnsureDynamicVBO().AcquireChunk(description.vertexStride, description.vertexCount, description.indexStride, description.indexCount,
                    static_cast<PrimitiveKind>(description.primitiveType), chunk);
            // The blocks are consumed even without a chunk to take them, so the stream stays in step.
            const uint64_t vertexBytes = uint64_t(description.vertexCount) * description.vertexStride;
            // 150 indices of 2 bytes make 300 bytes here. The size comes from the description
            // alone, so it is known without a chunk.
            const uint64_t indexBytes = uint64_t(description.indexCount) * description.indexStride;
            // A count of zero means no block in the stream, so a chunk without indices is followed
            // by its vertex block only.
            if (description.vertexCount != 0)
                stream.ReadStreamingData(acquired ? chunk.vertices : nullptr, static_cast<uint32_t>(vertexBytes), 4, gfxstream::kChunkSize);
            if (description.indexCount != 0)
                stream.ReadStreamingData(acquired ? chunk.indices : nullptr, static_cast<uint32_t>(indexBytes), 4, gfxstream::kChunkSize);
            // Submitted only after both blocks have been copied in, with the same counts the chunk
            // was acquired for.
            if (acquired)
                device.EnsureDynamicVBO().SubmitChunk(description.vertexCount, description.indexCount);
            break;
        }
        case kGfxCmd_DynamicChunkDraw:
        {
            // The pointer is read before the device is tested, so a skipped draw still leaves the
            // stream at the next command.
            VertexDeclaration* declaration = gfxstream::ReadPointer<VertexDeclaration>(stream);
            if (device.IsDeviceUsable())
                device.EnsureDynamicVBO().DrawSubmittedChunk(declaration);
            break;
        }
        case kGfxCmd_DynamicFrameEnd: ReleaseAllThreadGeometryBuffers(device); break;
        default: break;
    }
}
