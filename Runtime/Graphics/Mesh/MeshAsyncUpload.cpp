/*
 * Loads a mesh's vertex bytes from a resource file into device buffers while the caller carries
 * on. A command is taken from a pool, filled by its owner and submitted; the read callback brings
 * the bytes into the device layout, then the upload callback makes and fills the buffers and
 * publishes the outcome as the command's status. The owner can wait on that status before taking
 * the results. Owner and callbacks hold a reference each, so the command returns to the pool only
 * after both have let go, in either order.
 */
#include "Runtime/Graphics/Mesh/MeshAsyncUpload.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LightweightSemaphore.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace
{
constexpr size_t kInitialPoolSize = 32;

// The free commands, and the signal every status change sends. Any thread may take or return a
// command: the device thread and the read callbacks drop references as the main thread does.
struct MeshAsyncPool
{
    LockFreeStack* free = CreateLockFreeStack();
    LightweightSemaphore statusChanged;
    MeshAsyncPool()
    {
        for (size_t i = 0; i < kInitialPoolSize; ++i)
            Push(ORVAN_NEW(MeshAsyncUploadCommand, kMemGfxDevice));
    }
    // Only commands lying on the stack are deleted, so references must be dropped before the pool
    // goes. The stack itself is destroyed last because Pop still uses it.
    ~MeshAsyncPool()
    {
        while (MeshAsyncUploadCommand* command = Pop())
            ORVAN_DELETE(command, kMemGfxDevice);
        DestroyLockFreeStack(free);
    }
    void Push(MeshAsyncUploadCommand* command)
    {
        // Pop gets back just the node and finds the command through this word, so it has to be set
        // before the node is pushed.
        command->link.data[0] = command;
        free->Push(&command->link);
    }
    MeshAsyncUploadCommand* Pop()
    {
        LockFreeNode* node = free->Pop();
        return node != nullptr ? static_cast<MeshAsyncUploadCommand*>(node->data[0]) : nullptr;
    }
};

MeshAsyncPool& Pool()
{
    static MeshAsyncPool pool;
    return pool;
}

// The store comes before the signal: a waiter woken first would still read pending and sleep
// again. The release order pairs with the acquire loads in the wait, so buffers and strides
// written earlier are visible to whoever sees the new status.
void SetStatus(MeshAsyncUploadCommand& command, int32_t status)
{
    command.status.store(status, std::memory_order_release);
    Pool().statusChanged.Signal();
}

// Success leaves the status pending and keeps the callbacks' reference, since the upload callback
// has yet to run; each failure ends the command here and drops that reference.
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
    // Neither layout has a block yet, only a size: 100 vertices in one stream of stride 32 need
    // 3200 bytes, so a request of 3000 fails before anything is copied.
    if (stored.GetDataSize() > command.byteSize)
    {
        SetStatus(command, kMeshAsyncFailed);
        ReleaseMeshAsyncUploadCommand(&command);
        return JobGroupHandle{};
    }
    // layoutsDiffer may be false only when the layouts match: the check above covers the stored
    // size, while this copy uses the device size.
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
    // Too few bytes skip both buffer steps, and the command ends as failed.
    bool ok = command.vertices.size() >= layout.GetDataSize();
    for (int i = 0; ok && i < 4; ++i)
    {
        const StreamInfo& stream = layout.GetStream(i);
        if (stream.channelMask == 0 || command.vertexCount == 0)
            continue;
        GfxBufferDesc desc;
        // With 1000 vertices and a stride of 24 the buffer takes 24000 bytes, read from where this
        // stream starts in the shared block.
        desc.size = uint64_t(command.vertexCount) * stream.stride;
        desc.target = kGfxBufferTargetVertex;
        desc.stride = stream.stride;
        command.vertexBuffers[i] = gfx.AllocateGpuBuffer(desc);
        command.strides[i] = stream.stride;
        if (command.vertexBuffers[i] != nullptr)
        {
            gfx.FillNewGpuBuffer(command.vertexBuffers[i], command.vertices.data() + stream.offset, 0);
            gfx.LabelBuffer(command.vertexBuffers[i], command.name.c_str());
        }
    }
    if (ok && !command.indices.empty())
    {
        GfxBufferDesc desc;
        desc.size = command.indices.size();
        desc.target = kGfxBufferTargetIndex;
        desc.stride = command.indexSize;
        command.indexBuffer = gfx.AllocateGpuBuffer(desc);
        if (command.indexBuffer != nullptr)
        {
            gfx.FillNewGpuBuffer(command.indexBuffer, command.indices.data(), 0);
            gfx.LabelBuffer(command.indexBuffer, command.name.c_str());
        }
    }
    command.vertices.clear_dealloc();
    command.indices.clear_dealloc();
    // The status follows the fills because a waiter may use the buffers as soon as it reads
    // loaded. The reference goes last, since the command can be reused once it is dropped.
    SetStatus(command, ok ? kMeshAsyncLoaded : kMeshAsyncFailed);
    ReleaseMeshAsyncUploadCommand(&command);
}
}

MeshAsyncUploadCommand* AcquireMeshAsyncUploadCommand()
{
    MeshAsyncUploadCommand* command = Pool().Pop();
    if (command == nullptr)
        command = ORVAN_NEW(MeshAsyncUploadCommand, kMemGfxDevice);
    // Just the count and status are reset here. Path, layouts, vertex count and strides keep what
    // a previous use left, so the caller must fill them before submitting.
    command->references.store(1, std::memory_order_relaxed);
    command->status.store(kMeshAsyncPending, std::memory_order_relaxed);
    return command;
}

void ReleaseMeshAsyncUploadCommand(MeshAsyncUploadCommand* command)
{
    // fetch_sub returns the count before the drop: after a submit it is 2, so the first release
    // sees 2 and leaves, and the second sees 1 and recycles the command.
    if (command == nullptr || command->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    command->vertices.clear_dealloc();
    command->indices.clear_dealloc();
    // The pointers are cleared, not freed, so a holder that wants the buffers takes them before
    // dropping its reference.
    for (GfxBuffer*& buffer : command->vertexBuffers)
        buffer = nullptr;
    command->indexBuffer = nullptr;
    command->handle = AsyncUploadHandle{};
    Pool().Push(command);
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
    // The request is waited for first; the loop below then covers the time until a callback has
    // stored the final status.
    if (command.status.load(std::memory_order_acquire) == kMeshAsyncPending)
        if (AsyncUploadManager* manager = GetAsyncUploadManager())
            manager->WaitForRequest(command.handle);
    // Every status change of any command signals once, so a wake-up may be another command's; the
    // main thread, which awakes meshes, is the one waiter.
    while (command.status.load(std::memory_order_acquire) == kMeshAsyncPending)
        Pool().statusChanged.Wait();
    return command.status.load(std::memory_order_acquire);
}
