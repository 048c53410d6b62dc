/*
 * Forwards aligned allocations and frees to the engine's memory manager, under the label the
 * allocator was built with.
 */
#include "Modules/Audio/Public/AudioHeapAllocator.h"

#include "Runtime/Memory/MemoryManager.h"

namespace audio::memory
{
void* HeapAllocator::Allocate(size_t size, size_t alignment)
{
    return ORVAN_MALLOC_ALIGNED(m_Label, size, alignment);
}

void HeapAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        ORVAN_FREE(m_Label, pointer);
}
}
