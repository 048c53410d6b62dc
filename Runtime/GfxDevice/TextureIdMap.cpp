/*
 * Maps texture ids to native texture pointers through a two-level table whose pages are allocated
 * on first use. Lookups take no lock; it guards only the creation and release of pages. Entries
 * themselves are plain pointers, so callers must order a Set and a Get of the same id themselves.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <atomic>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/SimpleLock.h"

namespace
{
struct TextureIdMapStorage
{
    std::atomic<void**> pages[TextureIdMap::kPageCount] = {};
    SimpleLock lock;
};

TextureIdMapStorage s_Storage;

void LogOutOfRange(const char* operation, TextureID id)
{
    DebugStringToFile(FormatString("Resource ID out of range in %s: %u (max is %u)", operation, id, TextureIdMap::kMaxID).c_str(),
        "", 0, kError);
}

void ReleasePagesAtCleanup(void*)
{
    TextureIdMap::ReleasePages();
}

RuntimeInitRegistration s_Cleanup(nullptr, &ReleasePagesAtCleanup, kRuntimeInitOrderDefault);
}

namespace TextureIdMap
{
void Set(TextureID id, void* nativeTexture)
{
    if (id > kMaxID)
    {
        LogOutOfRange("UpdateResource", id);
        return;
    }
    std::atomic<void**>& slot = s_Storage.pages[id / kPageSize];
    void** page = slot.load(std::memory_order_acquire);
    if (page == nullptr)
    {
        // An absent page already reads as null, so clearing an entry need not allocate one.
        if (nativeTexture == nullptr)
            return;
        SimpleLock::AutoLock lock(s_Storage.lock);
        // Another thread may have published the page while this one waited for the lock; a second
        // page would lose its entries.
        page = slot.load(std::memory_order_acquire);
        if (page == nullptr)
        {
            page = static_cast<void**>(ORVAN_MALLOC(kMemGfxDevice, sizeof(void*) * kPageSize));
            for (uint32_t i = 0; i < kPageSize; ++i)
                page[i] = nullptr;
            // Stored only after the entries are cleared; the release pairs with the acquire loads,
            // so readers never see uninitialised slots.
            slot.store(page, std::memory_order_release);
        }
    }
    page[id % kPageSize] = nativeTexture;
}

void* Get(TextureID id)
{
    if (id > kMaxID)
    {
        LogOutOfRange("GetResource", id);
        return nullptr;
    }
    void** page = s_Storage.pages[id / kPageSize].load(std::memory_order_acquire);
    return page != nullptr ? page[id % kPageSize] : nullptr;
}

// No other thread may be inside Get or Set, since either could still hold a page freed here.
// Emptied slots let a later Set allocate again.
void ReleasePages()
{
    SimpleLock::AutoLock lock(s_Storage.lock);
    for (std::atomic<void**>& slot : s_Storage.pages)
    {
        void** page = slot.exchange(nullptr, std::memory_order_acq_rel);
        if (page != nullptr)
            ORVAN_FREE(kMemGfxDevice, page);
    }
}
}
