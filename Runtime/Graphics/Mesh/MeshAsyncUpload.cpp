#include "Runtime/Graphics/Mesh/MeshAsyncUpload.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kInitialPoolSize = 32;

// The free commands, and the signal every status change sends.
struct MeshAsyncPool
{
    std::mutex mutex;
    std::vector<MeshAsyncUploadCommand*> free;
    std::condition_variable statusChanged;
    MeshAsyncPool()
    {
        for (size_t i = 0; i < kInitialPoolSize; ++i)
            free.push_back(ORVAN_NEW(MeshAsyncUploadCommand, kMemGfxDevice));
    }
    ~MeshAsyncPool()
    {
        for (MeshAsyncUploadCommand* command : free)
            ORVAN_DELETE(command, kMemGfxDevice);
    }
};

MeshAsyncPool& Pool()
{
    static MeshAsyncPool pool;
    return pool;
}

void SetStatus(MeshAsyncUploadCommand& command, int32_t status)
{
    {
        std::lock_guard<std::mutex> lock(Pool().mutex);
        command.status.store(status, std::memory_order_release);
    }
    Pool().statusChanged.notify_all();
}

JobGroupHandle OnMeshBytesRead(bool success, const AsyncUploadReadResult& result)
{
    auto& command = *static_cast<MeshAsyncUploadCommand*>(result.userData);
    if (!success || result.buffer == nullptr)
    {
        SetStatus(command, kMeshAsyncFailed);
        ReleaseMeshAsyncUploadCommand(&command);
        return JobGroupHandle{};
    }
    // The read buffer belongs to the manager: the device-layout bytes are the command's own.
    VertexData stored(kMemTempAlloc);
    stored.SetChannels(command.storedChannels, command.vertexCount);
    VertexData device(kMemTempAlloc);
    device.SetChannels(command.deviceChannels, command.vertexCount);
    if (stored.GetDataSize() > command.byteSize)
    {
        SetStatus(command, kMeshAsyncFailed);
        ReleaseMeshAsyncUploadCommand(&command);
        return JobGroupHandle{};
    }
    if (!command.layoutsDiffer)
        command.vertices.assign(result.buffer, result.buffer + device.GetDataSize());
    else
    {
        stored.AllocateBlock(stored.GetDataSize());
        if (stored.GetDataPtr() != nullptr)
            std::memcpy(stored.GetDataPtr(), result.buffer, stored.GetDataSize());
        device.AllocateBlock(device.GetDataSize());
        ConvertVertexChannels(stored.GetChannelMask() & device.GetChannelMask(), stored, device);
        command.vertices.assign(device.GetDataPtr(), device.GetDataPtr() + device.GetDataSize());
    }
    return JobGroupHandle{};
}

// On the device thread: buffers are made and filled here, and only then is the command loaded.
void UploadMeshBytes(GfxDevice& gfx, void* userData)
{
    auto& command = *static_cast<MeshAsyncUploadCommand*>(userData);
    VertexData layout(kMemTempAlloc);
    layout.SetChannels(command.deviceChannels, command.vertexCount);
    bool ok = command.vertices.size() >= layout.GetDataSize();
    for (int i = 0; ok && i < 4; ++i)
    {
        const StreamInfo& stream = layout.GetStream(i);
        if (stream.channelMask == 0 || command.vertexCount == 0)
            continue;
        GfxBufferDesc desc;
        desc.size = uint64_t(command.vertexCount) * stream.stride;
        desc.target = kGfxBufferTargetVertex;
        desc.stride = stream.stride;
        command.vertexBuffers[i] = gfx.AllocateGpuBuffer(desc);
        command.strides[i] = stream.stride;
        if (command.vertexBuffers[i] != nullptr)
            gfx.FillNewGpuBuffer(command.vertexBuffers[i], command.vertices.data() + stream.offset, 0);
    }
    if (ok && !command.indices.empty())
    {
        GfxBufferDesc desc;
        desc.size = command.indices.size();
        desc.target = kGfxBufferTargetIndex;
        desc.stride = command.indexSize;
        command.indexBuffer = gfx.AllocateGpuBuffer(desc);
        if (command.indexBuffer != nullptr)
            gfx.FillNewGpuBuffer(command.indexBuffer, command.indices.data(), 0);
    }
    command.vertices.clear_dealloc();
    command.indices.clear_dealloc();
    SetStatus(command, ok ? kMeshAsyncLoaded : kMeshAsyncFailed);
    ReleaseMeshAsyncUploadCommand(&command);
}
}

MeshAsyncUploadCommand* AcquireMeshAsyncUploadCommand()
{
    MeshAsyncPool& pool = Pool();
    MeshAsyncUploadCommand* command = nullptr;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.free.empty())
        {
            command = pool.free.back();
            pool.free.pop_back();
        }
    }
    if (command == nullptr)
        command = ORVAN_NEW(MeshAsyncUploadCommand, kMemGfxDevice);
    command->references.store(1, std::memory_order_relaxed);
    command->status.store(kMeshAsyncPending, std::memory_order_relaxed);
    return command;
}

void ReleaseMeshAsyncUploadCommand(MeshAsyncUploadCommand* command)
{
    if (command == nullptr || command->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    command->vertices.clear_dealloc();
    command->indices.clear_dealloc();
    for (GfxBuffer*& buffer : command->vertexBuffers)
        buffer = nullptr;
    command->indexBuffer = nullptr;
    command->handle = AsyncUploadHandle{};
    std::lock_guard<std::mutex> lock(Pool().mutex);
    Pool().free.push_back(command);
}

void SubmitMeshAsyncUploadCommand(MeshAsyncUploadCommand& command)
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    command.status.store(kMeshAsyncPending, std::memory_order_relaxed);
    if (manager == nullptr)
    {
        SetStatus(command, kMeshAsyncFailed);
        return;
    }
    // One reference for the callbacks, dropped by whichever ends the command.
    command.references.fetch_add(1, std::memory_order_relaxed);
    AsyncUploadCallbacks callbacks;
    callbacks.onRead = &OnMeshBytesRead;
    callbacks.upload = &UploadMeshBytes;
    command.handle = manager->QueueUploadRequest(command.path.c_str(), command.fileOffset, command.byteSize, 0, callbacks, &command);
}

int32_t WaitForMeshAsyncUploadCommand(MeshAsyncUploadCommand& command)
{
    if (command.status.load(std::memory_order_acquire) == kMeshAsyncPending)
        if (AsyncUploadManager* manager = GetAsyncUploadManager())
            manager->WaitForRequest(command.handle);
    std::unique_lock<std::mutex> lock(Pool().mutex);
    Pool().statusChanged.wait(lock, [&command] { return command.status.load(std::memory_order_acquire) != kMeshAsyncPending; });
    return command.status.load(std::memory_order_acquire);
}
