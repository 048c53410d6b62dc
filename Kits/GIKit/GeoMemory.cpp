/*
 * Forwards allocations and releases to one atomically swapped hook and counts the blocks in
 * between. GeoFree uses the hook installed at that moment, so swap hooks only while no block is
 * outstanding.
 */
#include "Kits/GIKit/GeoMemory.h"

#include <atomic>

#include "Runtime/Memory/MemoryManager.h"

namespace Geo
{
namespace
{
AnsiAllocator g_DefaultMemory;
std::atomic<IGeoMemory*> g_Memory{&g_DefaultMemory};
std::atomic<int64_t> g_LiveBlocks{0};
}

void* AnsiAllocator::Allocate(size_t size, size_t alignment, const char*)
{
    return ::AllocateWithLabelAndOptions(size, alignment, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

void AnsiAllocator::Free(void* block, const char*)
{
    ORVAN_FREE(kMemGI, block);
}

void SetMemoryHook(IGeoMemory* memory)
{
    g_Memory.store(memory != nullptr ? memory : &g_DefaultMemory);
}

IGeoMemory* GetMemoryHook()
{
    return g_Memory.load();
}

void* GeoAlloc(size_t size, size_t alignment, const char* description)
{
    // A zero size becomes the alignment: size 0 with alignment 16 asks for 16 bytes.
    void* block = g_Memory.load()->Allocate(size != 0 ? size : alignment, alignment, description);
    if (block != nullptr)
        g_LiveBlocks.fetch_add(1);
    return block;
}

void GeoFree(void* block, const char* description)
{
    // Null was never counted, so it must not lower the count.
    if (block == nullptr)
        return;
    g_Memory.load()->Free(block, description);
    g_LiveBlocks.fetch_sub(1);
}

int64_t GetLiveBlockCount()
{
    return g_LiveBlocks.load();
}
}
