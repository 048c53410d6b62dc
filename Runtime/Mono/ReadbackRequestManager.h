#pragma once
// Asynchronous read-backs that scripts wait on: a pool of nodes, each holding one read-back
// request and the managed callback to run when its data has arrived. Polled once a frame; each
// callback runs once, with the finished request's value, and the node is recycled an update later,
// so the value stays valid during its callback and goes stale after the next update. Main thread.
#include <cstdint>

#include "Runtime/Graphics/AsyncReadbackRequest.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

class ComputeBuffer;
class Texture;

struct ReadbackRequestNode
{
    ReadbackRequestNode* next = nullptr;
    ReadbackRequestNode* previous = nullptr;
    AsyncReadbackRequest request;
    GCHandleRecord callback;
    // Increases every time the node is recycled.
    uint32_t version = 0;
};

// What a script holds: valid while the node's version is the one stored.
struct ReadbackRequestValue
{
    ReadbackRequestNode* node = nullptr;
    uint32_t version = 0;
};
static_assert(sizeof(ReadbackRequestValue) == 16);

bool IsReadbackRequestValid(const ReadbackRequestValue& value);

struct ReadbackRequestManager;

// Made at start-up: the first manager's update becomes the player loop's UpdateAsyncReadbackManager system, and a domain unload
// cancels every request. Destroying undoes both and frees the pool.
ReadbackRequestManager* CreateReadbackRequestManager();
void DestroyReadbackRequestManager(ReadbackRequestManager* manager);
// The manager the frame hook updates; null when none exists.
ReadbackRequestManager* GetReadbackRequestManager();

// Starts a read; {null, 0} when the read is refused (the reason posted).
ReadbackRequestValue RequestBufferReadback(ReadbackRequestManager& manager, const ComputeBuffer* buffer, uint32_t size, uint32_t offset);
ReadbackRequestValue RequestTextureReadback(ReadbackRequestManager& manager, const Texture* texture, int32_t mip, int32_t x, int32_t width,
                                            int32_t y, int32_t height, int32_t z, int32_t depth, int32_t destinationFormat);

// Keeps the delegate for when the request finishes, or runs it at once when it already has.
void SetReadbackCallback(ReadbackRequestNode* node, ScriptingObjectRef callback);
// Runs the delegate's "Invoke" with the request value; exceptions are logged.
void InvokeReadbackCallback(const ReadbackRequestValue& value, ScriptingObjectRef callback);

// The per-frame update: recycles the nodes finished last time, polls the pending ones and runs the
// callbacks of those that finished now.
void UpdateReadbackRequests(ReadbackRequestManager& manager);
// Recycles every pending and finished node without running a callback.
void CancelAllReadbackRequests(ReadbackRequestManager& manager);

// Nodes in each list, for checks.
struct ReadbackRequestCounts
{
    uint32_t pending = 0;
    uint32_t completed = 0;
    uint32_t free = 0;
};
ReadbackRequestCounts CountReadbackRequests(const ReadbackRequestManager& manager);

// Command buffers' read-back kinds start their requests through the process's manager: a request that
// cannot start (or no manager) calls its callback at once with the invalid value; otherwise the callback
// waits for the data. Installed by the player with the other command-buffer entries.
void InstallCommandBufferReadbacks();
