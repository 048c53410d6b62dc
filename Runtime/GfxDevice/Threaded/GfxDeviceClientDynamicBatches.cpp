// Dynamic batches through the client: with a worker thread the whole batch, from its open to its
// close, is built and drawn by the worker. A mesh goes as a copy of its record; the vertices and
// indices it points at belong to the caller's meshes, which stay alive until their release
// commands, after the batch.
#include <type_traits>

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClientRouting.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

static_assert(std::is_trivially_copyable_v<DynamicBatchMesh>, "a batch mesh is copied into the stream as bytes");

void GfxDeviceClient::OpenDynamicBatch(uint32_t valueA, uint32_t valueB, int vertexStride, VertexDeclaration* declaration, int maxVertices, int maxIndices, int topology)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(OpenDynamicBatch(valueA, valueB, vertexStride, declaration, maxVertices, maxIndices, topology));
    gfxstream::WriteId(Stream(), kGfxCmd_OpenDynamicBatch);
    gfxstream::Write(Stream(), gfxpayload::DynamicBatchOpen{valueA, valueB, static_cast<uint32_t>(vertexStride), declaration,
                                   static_cast<uint64_t>(maxVertices), static_cast<uint64_t>(maxIndices), static_cast<uint32_t>(topology)}, 8);
}

void GfxDeviceClient::AppendBatchMesh(const DynamicBatchMesh& mesh)
{
    ORVAN_CLIENT_DIRECT_UNLESS_THREADED(AppendBatchMesh(mesh));
    gfxstream::WriteId(Stream(), kGfxCmd_AppendBatchMesh);
    gfxstream::Write(Stream(), mesh, 8);
    Submit();
}

void GfxDeviceClient::CloseDynamicBatch(int transformType)
{
    if (!IsThreaded())
    {
        m_RealDevice->CloseDynamicBatch(transformType);
    }
    else
    {
        gfxstream::WriteId(Stream(), kGfxCmd_CloseDynamicBatch);
        gfxstream::Write<int32_t>(Stream(), transformType);
        Submit();
    }
    // The device drew the batch with the identity as its object transform; the client's copy
    // follows, so that what it answers stays what the device holds.
    Matrix4x4f identity;
    identity.SetIdentity();
    GfxDevice::LoadWorldMatrix(identity);
}
