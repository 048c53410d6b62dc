#pragma once
// The device copies of a mesh's geometry: an index buffer, four vertex streams and the vertex format
// of the uploaded layout. Copy-on-write like the geometry: a holder that wants to replace buffers
// while others hold the set makes its own first.
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class GfxBuffer;
class GfxDevice;
class MeshVertexFormat;

struct MeshBufferStream
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
    // Set when the buffer may also be bound for compute access.
    uint32_t computeBufferID = 0;
};

class MeshBuffers
{
public:
    explicit MeshBuffers(MemLabelId memoryLabel) : label(memoryLabel) {}
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one deletes the set's buffers through the device and frees it.
    void Release(GfxDevice& device);
    // Deletes every buffer through the device and forgets the format.
    void DeleteBuffers(GfxDevice& device);
    bool HasBuffers() const;

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    GfxBuffer* indexBuffer = nullptr;
    MeshBufferStream streams[4];
    MeshVertexFormat* format = nullptr;
};

// Makes `buffers` exclusive: a shared set is replaced by a new empty one of `label`; the old set
// keeps its buffers for its other holders, and the last of them deletes them.
void MakeMeshBuffersExclusive(MeshBuffers*& buffers, MemLabelId label, GfxDevice& device);
