#pragma once
// The memory behind the dynamic vertex and index buffers of the geometry layer on Metal: every
// chunk is a fresh piece of the device's general scratch memory, and the buffer is pointed at it.
// Nothing is copied and no write ever lands in memory the GPU may still read.
#include <cstdint>

#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class BufferMetal;

class MetalDynamicVBOScratchMemory final : public DynamicBufferScratch
{
public:
    static constexpr uint32_t kAlignment = 64;

    // `scratch` is the device's general scratch memory; it outlives every object made over it.
    explicit MetalDynamicVBOScratchMemory(MetalScratchBuffer& scratch) : m_Scratch(scratch) {}

    // Points `buffer` at `size` new bytes of this frame's scratch memory. False (the buffer then
    // has no memory) when none could be had.
    bool AcquireChunk(BufferMetal& buffer, uint64_t size);

    const ScratchAllocation& LastAllocation() const { return m_Allocation; }
    uint64_t RequestedSize() const { return m_RequestedSize; }

private:
    MetalScratchBuffer& m_Scratch;
    // Holds the chunk's buffer until the next chunk is taken.
    ScratchAllocation m_Allocation;
    uint64_t m_RequestedSize = 0;
};
