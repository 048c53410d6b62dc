#include "Runtime/Memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>

// Until the allocator registry is set up, every label is served by the C library.
// Each block keeps a small header before the user pointer: the raw block start and the size,
// so any alignment can be freed and reallocated.
namespace
{
struct BlockHeader
{
    void* raw;
    size_t size;
};

size_t EffectiveAlignment(size_t alignment) { return ((alignment - 1) | 15) + 1; }

void* BootstrapAllocate(size_t size, size_t alignment)
{
    alignment = EffectiveAlignment(alignment ? alignment : 1);
    if (size == 0)
        size = 1;
    if (~size < alignment + sizeof(BlockHeader) + 65536)
        return nullptr;
    void* raw = std::malloc(size + alignment + sizeof(BlockHeader));
    if (raw == nullptr)
        return nullptr;
    uintptr_t user = (reinterpret_cast<uintptr_t>(raw) + sizeof(BlockHeader) + alignment - 1) & ~(uintptr_t)(alignment - 1);
    BlockHeader* header = reinterpret_cast<BlockHeader*>(user) - 1;
    header->raw = raw;
    header->size = size;
    return reinterpret_cast<void*>(user);
}

void BootstrapFree(void* ptr)
{
    if (ptr != nullptr)
        std::free((static_cast<BlockHeader*>(ptr) - 1)->raw);
}
}

void* AllocateWithLabel(size_t size, MemLabelId, size_t alignment, const char*, int)
{
    return BootstrapAllocate(size, alignment);
}

void* AllocateWithLabelAndOptions(size_t size, size_t alignment, MemLabelId, int, const char*, int)
{
    return BootstrapAllocate(size, alignment);
}

void FreeWithLabel(void* ptr, MemLabelId)
{
    BootstrapFree(ptr);
}

void FreeWithLabelNoThrow(void* ptr, MemLabelId) noexcept
{
    BootstrapFree(ptr);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId label, int, const char*, int)
{
    if (ptr == nullptr)
        return BootstrapAllocate(size, alignment);
    if (size == 0)
    {
        FreeWithLabel(ptr, label);
        return nullptr;
    }
    void* moved = BootstrapAllocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    size_t oldSize = (static_cast<BlockHeader*>(ptr) - 1)->size;
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    BootstrapFree(ptr);
    return moved;
}
