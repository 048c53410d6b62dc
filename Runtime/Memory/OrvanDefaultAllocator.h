#pragma once
// The default heap allocator: one C-library block per allocation, with a small header before the
// user pointer, and a bitmap of live blocks so that ownership is a fixed-depth lookup.
//
// Block layout from the start of the C-library block: padding (0xAB, its last 4 bytes holding
// padding * 2 + 1 when there is padding), an 8-byte header (size * 2 + 1 if padded), the user bytes.
#include <cstdint>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/AddressBitmap.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryPassthrough.h"
#include "Runtime/Threads/Mutex.h"

template<class LowLevel>
class OrvanDefaultAllocator : public BaseAllocator
{
public:
    static constexpr size_t kBlockOverhead = 23;
    // Five address banks; the pass-through build's C library spreads blocks over many more.
    static constexpr int kBankCount = kAllocatorPassthrough ? AddressBitmap::kMaxBanks : 5;

    explicit OrvanDefaultAllocator(const char* name, int bankCount = kBankCount)
        : BaseAllocator(name)
        , m_Blocks(bankCount, &LowLevel::AllocateNode, &LowLevel::FreeNode)
    {
    }

    void* Allocate(size_t size, size_t alignment) override
    {
        alignment = alignment < 16 ? 16 : alignment;
        // Pass-through blocks end exactly where the user bytes end, so overruns hit the red zone.
        void* raw = kAllocatorPassthrough ? LowLevel::MallocAligned(alignment + size, alignment)
                                          : LowLevel::Malloc(size + alignment + 7);
        if (raw == nullptr)
            return nullptr;
        char* user = Place(static_cast<char*>(raw), size, alignment);

        AddressBitmap::SetResult result;
        {
            Mutex::AutoLock lock(m_Mutex);
            ptrdiff_t nodes = 0;
            result = m_Blocks.Set(user, &nodes);
            if (result == AddressBitmap::SetResult::kRecorded)
                RegisterAllocation(size, kBlockOverhead, true, nodes);
        }
        if (result == AddressBitmap::SetResult::kRecorded)
            return user;
        // A block that cannot be recorded could never be found again: give it back and fail.
        if (result == AddressBitmap::SetResult::kNoBank)
            DebugStringToFile("Using memoryadresses from more that 16GB of memory", __FILE__, __LINE__, kError);
        LowLevel::Free(raw);
        return nullptr;
    }

    // Moves to a new recorded block before letting go of the old one, so a failure at any step
    // leaves the caller's block valid.
    void* Reallocate(void* ptr, size_t size, size_t alignment) override
    {
        if (ptr == nullptr)
            return Allocate(size, alignment);
        return MoveToNewBlock(ptr, size, alignment);
    }

    void Deallocate(void* ptr) override
    {
        if (ptr != nullptr)
            Release(ptr, false);
    }

    // The ownership test and the release under one lock.
    bool TryDeallocate(void* ptr) override
    {
        return ptr != nullptr && Release(ptr, true);
    }

    bool Contains(const void* ptr) const override
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Blocks.Test(ptr);
    }

    size_t GetPtrSize(const void* ptr) const override { return static_cast<size_t>(Header(ptr) >> 1); }

private:
    bool Release(void* ptr, bool onlyIfOwned)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            // The ownership test is the clearing walk itself: a pointer without a bit changes nothing.
            ptrdiff_t nodes = 0;
            if (!m_Blocks.Clear(ptr, &nodes) && onlyIfOwned)
                return false;
            RegisterDeallocation(GetPtrSize(ptr), kBlockOverhead, true, nodes);
        }
        LowLevel::Free(RawStart(ptr));
        return true;
    }

    static uint64_t Header(const void* user)
    {
        uint64_t header;
        std::memcpy(&header, static_cast<const char*>(user) - 8, sizeof(header));
        return header;
    }

    static char* Place(char* raw, size_t size, size_t alignment)
    {
        uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        uintptr_t user = (start + 8 + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
        size_t padding = user - 8 - start;
        uint64_t header = static_cast<uint64_t>(size) * 2;
        if (padding != 0)
        {
            // The usual case (a 16-byte aligned block, 16-byte alignment) fills one word: no call.
            const uint32_t fill = 0xABABABABu;
            if (padding == 8)
                std::memcpy(raw, &fill, sizeof(fill));
            else
                std::memset(raw, 0xAB, padding - 4);
            uint32_t word = static_cast<uint32_t>(padding * 2 + 1);
            std::memcpy(reinterpret_cast<char*>(user) - 12, &word, sizeof(word));
            header |= 1;
        }
        std::memcpy(reinterpret_cast<char*>(user) - 8, &header, sizeof(header));
        return reinterpret_cast<char*>(user);
    }

    static void* RawStart(const void* user)
    {
        const char* at = static_cast<const char*>(user);
        size_t padding = 0;
        if (Header(user) & 1)
        {
            uint32_t word;
            std::memcpy(&word, at - 12, sizeof(word));
            padding = word >> 1;
        }
        return const_cast<char*>(at - 8 - padding);
    }

    mutable Mutex m_Mutex;
    AddressBitmap m_Blocks;
};
