#pragma once
// The guard-page allocator of debug runs: every block gets a fresh mapping whose last page is
// protected, and the block ends exactly where that page begins, so an overrun faults at once.
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/AddressBitmap.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

class DebugAllocator : public BaseAllocator
{
public:
    enum GuardMode
    {
        kGuardNone = 0,
        kGuardReadOnly = 1,
        kGuardNoAccess = 2,
    };
    static constexpr uint32_t kMagic = 0xD09F00D;

    DebugAllocator(const char* name, GuardMode guardMode = kGuardNoAccess);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;

    size_t GetPageSize() const { return m_PageSize; }
    GuardMode GetGuardMode() const { return m_GuardMode; }

private:
    struct Header
    {
        uint64_t size;
        uint16_t distance; // from the mapping start to the user pointer
        uint16_t slack;    // mapping length - size
        uint32_t magic;
    };

    char* Map(size_t length);

    size_t m_PageSize;
    size_t m_Granularity;
    GuardMode m_GuardMode;
    mutable Mutex m_Mutex;
    std::atomic<uintptr_t> m_NextAddress;
    // The live blocks, so that ownership tests never read memory that may be unmapped.
    AddressBitmap m_Blocks;
};
