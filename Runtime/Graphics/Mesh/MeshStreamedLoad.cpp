// A mesh whose vertex bytes are streamed from its resource file: only the layout is kept on the
// CPU; the bytes go from the file to the device buffers.
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshAsyncUpload.h"
#include "Runtime/Graphics/Mesh/MeshIDGenerator.h"
#include "Runtime/Logging/LogAssert.h"

// Loads a streamed mesh's buffers through one asynchronous command kept in m_AsyncCommand.
// QueueStreamedLoad works out the device layout, fills the command, drops the CPU vertex block and
// submits. FinishStreamedLoad waits for the result, then installs the new buffers or releases
// them, and gives the command back. It dereferences m_AsyncCommand without a test, so it has to
// follow a queue call.
void Mesh::QueueStreamedLoad()
{
    // A command left from an earlier queue call is given back before the pointer to it is
    // overwritten.
    ReleaseMeshAsyncUploadCommand(m_AsyncCommand);
    MeshAsyncUploadCommand& command = *AcquireMeshAsyncUploadCommand();
    m_AsyncCommand = &command;
    UnshareMeshData();
    VertexData& vertices = m_SharedData->vertexData;
    command.fileOffset = streamOffset;
    command.byteSize = streamSize;
    command.path = streamPath;
    command.name = GetName();
    command.vertexCount = vertices.GetVertexCount();
    // Taken before SetChannels below replaces the stored layout with the device layout; afterwards
    // the mesh no longer knows how the file's bytes are arranged.
    command.storedChannels = vertices.GetChannels();
    // The device layout: the formats the device reads, placed by the mesh stream layout. Only its
    // records are kept.
    VertexChannelsLayout formats;
    uint32_t changed = 0;
    GetDeviceSupportedChannelFormats(GetGraphicsCaps(), vertices, formats, changed);
    const uint32_t mask = vertices.GetChannelMask();
    VertexData device(kMemTempAlloc);
    device.Resize(command.vertexCount, mask, 0, GetMeshStreamsLayout(vertices, mask, !m_Shapes.channels.empty()), formats);
    command.deviceChannels = device.GetChannels();
    // The records are compared byte by byte, so a single differing byte marks the layouts as
    // different.
    command.layoutsDiffer = std::memcmp(&command.storedChannels, &command.deviceChannels, sizeof(VertexChannelsInfo)) != 0;
    command.indexSize = m_SharedData->GetIndexSize();
    command.indices = m_SharedData->m_IndexBuffer;
    // From here the vertex data has a count and the device layout but no bytes.
    vertices.FreeBlock();
    vertices.SetChannels(command.deviceChannels, command.vertexCount);
    SubmitMeshAsyncUploadCommand(command);
}

void Mesh::FinishStreamedLoad()
{
    MeshAsyncUploadCommand& command = *m_AsyncCommand;
    const int32_t status = WaitForMeshAsyncUploadCommand(command);
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (status == kMeshAsyncLoaded && device != nullptr)
    {
        // The buffers are made exclusive before the old ones are deleted, so that the deletion
        // does not reach another holder.
        MakeMeshBuffersExclusive(m_Buffers, GetMemoryLabel(), *device);
        m_Buffers->DeleteBuffers(*device);
        // The channels are the device layout that QueueStreamedLoad installed, which matches the
        // streamed buffers.
        m_Buffers->format = MeshVertexFormatManagerGetFormat(GetMeshVertexFormatManager(), m_SharedData->vertexData.GetChannels());
        for (int i = 0; i < 4; ++i)
            m_Buffers->streams[i] = MeshBufferStream{command.vertexBuffers[i], command.strides[i], 0};
        m_Buffers->indexBuffer = command.indexBuffer;
        // The device already has this data, so no upload is due; other flag bits stay set.
        m_UploadFlags &= uint8_t(~(kMeshVerticesDirty | kMeshIndicesDirty));
        RefreshBatchSubMeshes();
    }
    else
    {
        // Buffers made before the failure are not used: the mesh draws nothing.
        if (device != nullptr)
        {
            for (GfxBuffer* buffer : command.vertexBuffers)
                if (buffer != nullptr)
                    device->ReleaseGpuBuffer(buffer);
            if (command.indexBuffer != nullptr)
                device->ReleaseGpuBuffer(command.indexBuffer);
        }
        ErrorStringObject("Failed loading async data for mesh", GetInstanceID());
    }
    ReleaseMeshAsyncUploadCommand(m_AsyncCommand);
    m_AsyncCommand = nullptr;
}

bool Mesh::GetAsyncUploadHandle(AsyncUploadHandle& out) const
{
    // The null test comes first because the status lives inside the command.
    if (m_AsyncCommand == nullptr || m_AsyncCommand->status.load(std::memory_order_acquire) != kMeshAsyncPending)
        return false;
    out = m_AsyncCommand->handle;
    return true;
}
