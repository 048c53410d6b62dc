/*
 * Sends the kit's allocations to user hooks or to the C library, chosen by memory type. Hooks and
 * type mask are process-wide and change together, while no System is counted as alive.
 */
#include "Kits/AudioKit/KitMemory.h"

#include <atomic>
#include <cstdlib>

namespace audiokit
{
namespace
{
std::atomic<MemoryAllocCallback> g_Alloc{nullptr};
std::atomic<MemoryFreeCallback> g_Free{nullptr};
std::atomic<MemoryType> g_HookedTypes{0};
std::atomic<int> g_LiveSystems{0};
constexpr size_t kAlignment = 16;
}

Result Memory_Initialize(void* pool, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, MemoryType typeFlags)
{
    (void)realloc;    // blocks are never resized
    if (pool || poolLength != 0)
        return ERR_UNSUPPORTED;
    // Blocks of a living System would be freed through hooks that did not allocate them.
    if (g_LiveSystems.load() > 0)
        return ERR_INITIALIZED;
    // Hooks come as a pair or not at all. Passing neither returns to the C library and clears the
    // type mask.
    if ((alloc == nullptr) != (free == nullptr))
        return ERR_INVALID_PARAM;
    g_Alloc.store(alloc);
    g_Free.store(free);
    g_HookedTypes.store(alloc ? typeFlags : 0);
    return OK;
}

Result Debug_GetLevel(unsigned int* level)
{
    (void)level;
    return ERR_UNSUPPORTED;
}

Result Debug_SetLevel(unsigned int level)
{
    (void)level;
    return ERR_UNSUPPORTED;
}

namespace detail
{
void CountSystem(int delta)
{
    g_LiveSystems.fetch_add(delta);
}

void* KitAlloc(size_t size, MemoryType type)
{
    MemoryAllocCallback alloc = g_Alloc.load();
    if (alloc && (g_HookedTypes.load() & type))
    {
        // The hook takes an unsigned int, so a larger size would be cut to a smaller block.
        if (size > 0xFFFFFFFFu)
            return nullptr;
        return alloc(static_cast<unsigned int>(size), type, "audiokit");
    }
    // aligned_alloc wants a multiple of the alignment: 20 bytes become 32.
    return std::aligned_alloc(kAlignment, (size + kAlignment - 1) / kAlignment * kAlignment);
}

void KitFree(void* ptr, MemoryType type)
{
    if (!ptr)
        return;
    // The type must be the one given to KitAlloc, or the block may reach the wrong deallocator.
    MemoryFreeCallback free = g_Free.load();
    if (free && (g_HookedTypes.load() & type))
        free(ptr, type, "audiokit");
    else
        std::free(ptr);
}
}
}
