/*
 * Gives each block its own mapping, laid out as unused space, header, user bytes and guard page.
 * Allocate sizes the mapping, Map places and protects it, and the header before the user pointer
 * lets Deallocate recover the mapping's start and length. A bitmap of live user pointers, changed
 * under the mutex, answers ownership questions before any header is read.
 */
#include "Runtime/Memory/DebugAllocator.h"

#include "Runtime/Memory/CheckedZeroedAllocation.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
// Maps and releases one page to learn where the system places mappings; the address just past it
// becomes the first hint. A failure yields 0.
uintptr_t ProbeAddress(size_t pageSize)
{
    void* probe = mmap(nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return 0;
    munmap(probe, pageSize);
    return reinterpret_cast<uintptr_t>(probe) + pageSize;
}

void FreeNode(void* ptr)
{
    std::free(ptr);
}
}

DebugAllocator::DebugAllocator(const char* name, GuardMode guardMode)
    : BaseAllocator(name)
    , m_PageSize(static_cast<size_t>(getpagesize()))
    , m_Granularity(m_PageSize)
    , m_GuardMode(guardMode)
    , m_NextAddress(ProbeAddress(m_PageSize))
    , m_Blocks(AddressBitmap::kMaxBanks, &AllocateZeroedChecked, &FreeNode)
{
}

char* DebugAllocator::Map(size_t length)
{
    for (int attempt = 0; attempt < 33; ++attempt)
    {
        // With 4096-byte pages and a length of 8192, the first attempt advances the hint by 8192
        // and the second by 12288, so retries take growing strides.
        size_t span = (length + (m_PageSize << attempt) + m_Granularity - m_PageSize - 1) & ~(m_Granularity - 1);
        // The atomic step gives concurrent callers separate hint ranges without the mutex.
        uintptr_t reserved = m_NextAddress.fetch_add(span);
        void* mapping = mmap(reinterpret_cast<void*>(reserved), length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            continue;
        // The address is only a hint to mmap, so the mapping may land elsewhere. One that lies
        // more than a page below the hint is given back and tried again.
        if (reinterpret_cast<uintptr_t>(mapping) + m_Granularity >= reserved)
        {
            char* guard = static_cast<char*>(mapping) + length - m_PageSize;
            if (m_GuardMode == kGuardNoAccess)
            {
                mprotect(guard, m_PageSize, PROT_NONE);
                madvise(guard, m_PageSize, MADV_DONTNEED);
            }
            else if (m_GuardMode == kGuardReadOnly)
                mprotect(guard, m_PageSize, PROT_READ);
            return static_cast<char*>(mapping);
        }
        munmap(mapping, length);
    }
    return nullptr;
}

void* DebugAllocator::Allocate(size_t size, size_t alignment)
{
    alignment = alignment < 16 ? 16 : alignment;
    // With 4096-byte pages, size 100 and alignment 16, 8323 rounds down to 8192: one page for
    // header and data, one for the guard.
    size_t length = (size + alignment + 2 * m_PageSize + 15) & ~(m_PageSize - 1);
    // The header keeps the distance and the slack in 16 bits each.
    if (length - size > 0xFFFF)
        return nullptr;
    char* mapping = Map(length);
    if (mapping == nullptr)
        return nullptr;
    uintptr_t end = reinterpret_cast<uintptr_t>(mapping) + length - m_PageSize;
    // Rounding down keeps the alignment but can leave a few bytes before the guard. In the same
    // example the block starts at 4096 - 100 = 3996, rounded to 3984, and 12 bytes remain.
    uintptr_t user = (end - size) & ~static_cast<uintptr_t>(alignment - 1);
    Header header{size, static_cast<uint16_t>(user - reinterpret_cast<uintptr_t>(mapping)), static_cast<uint16_t>(length - size), kMagic};
    std::memcpy(reinterpret_cast<char*>(user) - sizeof(Header), &header, sizeof(Header));
    {
        Mutex::AutoLock lock(m_Mutex);
        // A block that cannot be recorded would fail every ownership test, so its mapping is
        // undone.
        if (m_Blocks.Set(reinterpret_cast<void*>(user), nullptr) != AddressBitmap::SetResult::kRecorded)
        {
            munmap(mapping, length);
            return nullptr;
        }
        RegisterAllocation(size, length - size, true);
    }
    return reinterpret_cast<void*>(user);
}

void DebugAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    // Copied out first, because the header lies in the mapping that munmap removes. The pointer
    // must be a live block of this allocator; nothing here checks it.
    Header header;
    std::memcpy(&header, static_cast<char*>(ptr) - sizeof(Header), sizeof(Header));
    {
        Mutex::AutoLock lock(m_Mutex);
        // Cleared before the unmapping, so that a new block at the same address cannot have its
        // record erased.
        m_Blocks.Clear(ptr, nullptr);
        RegisterDeallocation(header.size, header.slack, true);
    }
    munmap(static_cast<char*>(ptr) - header.distance, header.size + header.slack);
}

void* DebugAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    return MoveToNewBlock(ptr, size, alignment);
}

bool DebugAllocator::Contains(const void* ptr) const
{
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Blocks.Test(ptr))
            return false;
    }
    uint32_t magic;
    // The magic is the header's last field, so it sits in the four bytes just before the user
    // pointer.
    std::memcpy(&magic, static_cast<const char*>(ptr) - sizeof(uint32_t), sizeof(magic));
    return magic == kMagic;
}

size_t DebugAllocator::GetPtrSize(const void* ptr) const
{
    uint64_t size;
    std::memcpy(&size, static_cast<const char*>(ptr) - sizeof(Header), sizeof(size));
    return size;
}
