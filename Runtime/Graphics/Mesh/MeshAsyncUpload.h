#pragma once
// Meshes whose vertex bytes live in a resource file: the bytes are read by the upload manager,
// converted on its thread to the formats the device reads, and go straight into device buffers
// made on the device thread. The mesh waits for its command when it awakes.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Threads/LockFreeNode.h"

class GfxBuffer;

enum MeshAsyncStatus : int32_t
{
    kMeshAsyncPending = 0,
    kMeshAsyncLoaded = 1,
    kMeshAsyncFailed = 2,
};

struct MeshAsyncUploadCommand
{
    // Its place on the pool's free stack; the node's first data word names the command.
    LockFreeNode link{};
    uint32_t fileOffset = 0;
    uint32_t byteSize = 0;
    core::string path{kMemString};
    core::string name{kMemString};
    // The layout as stored and as the device reads it (the mesh stream layout); no bytes in either.
    VertexChannelsInfo storedChannels{};
    VertexChannelsInfo deviceChannels{};
    uint32_t vertexCount = 0;
    bool layoutsDiffer = false;
    // The index bytes and the device-layout vertex bytes, kept only until the device has them.
    dynamic_array<uint8_t> indices{kMemGeometry};
    uint32_t indexSize = 2;
    dynamic_array<uint8_t> vertices{kMemGeometry};
    GfxBuffer* vertexBuffers[4] = {};
    uint32_t strides[4] = {};
    GfxBuffer* indexBuffer = nullptr;
    std::atomic<int32_t> status{kMeshAsyncPending};
    AsyncUploadHandle handle{};
    std::atomic<int32_t> references{1};
};

// Commands come from a lock-free pool made at start-up with 32 and grown on demand; a command
// returns to it when its last reference goes.
MeshAsyncUploadCommand* AcquireMeshAsyncUploadCommand();
void ReleaseMeshAsyncUploadCommand(MeshAsyncUploadCommand* command);
// Queues the read; without an upload manager the command fails at once.
void SubmitMeshAsyncUploadCommand(MeshAsyncUploadCommand& command);
// Blocks until the command is no longer pending and returns its status.
int32_t WaitForMeshAsyncUploadCommand(MeshAsyncUploadCommand& command);
