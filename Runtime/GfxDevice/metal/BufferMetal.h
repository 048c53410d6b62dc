#pragma once
// GPU buffers of the Metal device. The bytes live in allocations from a scratch buffer of the
// buffer's own: a dynamic buffer takes a fresh allocation (copying the old contents) whenever a
// write starts while the GPU may still read the current one, so the CPU never writes memory in
// flight. Compute buffers keep a 32-bit counter ahead of their data.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

namespace host::metal
{
class CommandBuffer;
}
class BufferMetal;

// Compute buffers by id, so parameter streams can name them; an id keeps its first buffer.
class ComputeBufferRegistry
{
public:
    void Add(ComputeBufferID id, BufferMetal* buffer) { m_Buffers.emplace(id, buffer); }
    // Only when the entry is this buffer: a later buffer with the same id never removes the first.
    void Remove(ComputeBufferID id, const BufferMetal* buffer);
    BufferMetal* Find(ComputeBufferID id) const;
    size_t Count() const { return m_Buffers.size(); }

private:
    std::map<ComputeBufferID, BufferMetal*> m_Buffers;
};

// What a buffer needs of its device: where storage comes from, the frame clock and the registry.
struct BufferMetalContext
{
    MetalScratchEnvironment environment;
    ComputeBufferRegistry* registry = nullptr;
};

class BufferMetal final : public GfxBuffer
{
public:
    static constexpr uint32_t kComputeTargets = 0x1F0u;
    static constexpr uint32_t kCounterTargets = 0xC0u;
    static constexpr uint64_t kCounterBytes = 4;

    // A buffer `fromDynamicMemory` has no storage of its own: PointAtDynamicMemory gives it each
    // piece of scratch memory it reads and writes.
    BufferMetal(const GfxBufferDesc& desc, const BufferMetalContext& context, bool fromDynamicMemory = false);
    ~BufferMetal() override;

    // (Re)creates the storage; `data`, when given, fills it (after the counter for compute buffers).
    // False when the storage cannot be made (size beyond what a buffer can hold).
    bool Initialize(const void* data);
    // A pointer `offset` bytes into the storage (counter included) for writing `size` bytes (0: to
    // the end); null when the range is outside the storage.
    void* BeginWrite(uint64_t offset, uint64_t size);
    // Writes `length` bytes (0: the buffer's size) after the counter.
    void Update(const void* data, uint64_t length);
    void ReleaseStorage();
    // The buffer's bytes become `allocation`'s (held until the next piece); its size follows.
    void PointAtDynamicMemory(const ScratchAllocation& allocation);
    void SetName(const char* name);
    void ApplyLabel();
    void StampFrame(int32_t frame) { m_Allocation.frame = frame; }

    bool IsCompute() const { return (GetDesc().target & kComputeTargets) != 0; }
    bool HasCounter() const { return m_HasCounter; }
    bool IsDynamic() const { return m_Dynamic; }
    bool IsFromDynamicMemory() const { return m_FromDynamicMemory; }
    uint64_t DataOffset() const { return m_DataOffset; }
    uint64_t StorageSize() const { return m_StorageSize; }
    const ScratchAllocation& Allocation() const { return m_Allocation; }
    const MetalScratchBuffer* Storage() const { return m_Storage.get(); }
    const std::string& Name() const { return m_Name; }

    // Command buffers that used the buffer on the GPU (set by copies, draws and dispatches).
    std::shared_ptr<host::metal::CommandBuffer> lastGpuWriter;
    std::shared_ptr<host::metal::CommandBuffer> lastCounterUser;
    bool usedInOpenCommandBuffer = false;

private:
    BufferMetalContext m_Context;
    ScratchAllocation m_Allocation;
    std::unique_ptr<MetalScratchBuffer> m_Storage;
    std::string m_Name;
    uint64_t m_StorageSize = 0;
    uint64_t m_DataOffset = 0;
    bool m_Dynamic = false;
    bool m_HasCounter = false;
    bool m_Registered = false;
    const bool m_FromDynamicMemory;
};
