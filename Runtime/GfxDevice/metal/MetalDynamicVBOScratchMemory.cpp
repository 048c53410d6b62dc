/*
 * Takes a fresh scratch block for each chunk of dynamic geometry and points the buffer at it,
 * keeping the block until the next request.
 */
#include "Runtime/GfxDevice/metal/MetalDynamicVBOScratchMemory.h"

#include <limits>

#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/Logging/ConsolePrint.h"

bool MetalDynamicVBOScratchMemory::AcquireChunk(BufferMetal& buffer, uint64_t size)
{
    m_Allocation = ScratchAllocation();
    m_RequestedSize = size;
    // Scratch allocations count in 32 bits.
    if (size > std::numeric_limits<uint32_t>::max() ||
        m_Scratch.Allocate(static_cast<uint32_t>(size), &m_Allocation, kAlignment) == nullptr)
    {
        printf_console("Metal: no scratch memory for %llu bytes of dynamic geometry\n", static_cast<unsigned long long>(size));
        m_Allocation = ScratchAllocation();
        // Pointing the buffer at the empty allocation keeps it from going on with the chunk
        // before.
        buffer.PointAtDynamicMemory(m_Allocation);
        return false;
    }
    buffer.PointAtDynamicMemory(m_Allocation);
    return true;
}
