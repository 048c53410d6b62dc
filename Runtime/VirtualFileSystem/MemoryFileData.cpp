/*
 * Keeps the bytes of in-memory files in two ways: as a list of fixed-size blocks allocated when a
 * write reaches them, or as one buffer that can also be outside memory. Reads, writes and size
 * calls lock the store's mutex, reads are cut at the size, and ends beyond the limit are refused
 * before storage grows. AcquireContiguous leaves the mutex locked and ReleaseContiguous unlocks
 * it, so the two must pair on one thread even when the first returns false.
 */
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Tests the end without computing position + count, which could wrap; the first comparison keeps
// the subtraction from going below zero. A position exactly at the limit passes with count 0 and
// is refused with count 1.
bool RefuseAbsurdEnd(uint64_t position, uint64_t count)
{
    if (position <= kMaxMemoryFileDataSize && count <= kMaxMemoryFileDataSize - position)
        return false;
    char message[192];
    std::snprintf(message, sizeof(message), "Memory file write of %" PRIu64 " bytes at position %" PRIu64 " refused: memory files hold at most %" PRIu64 " bytes",
        count, position, kMaxMemoryFileDataSize);
    ErrorString(message);
    return true;
}
}

// A block size of 0 becomes 8192, since positions are divided by it.
MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize)
    : MemoryFileData(label)
    , m_BlockLabel(label)
    , m_BlockSize(blockSize != 0 ? blockSize : 8192)
    , m_Blocks(label)
    , m_Size(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
    {
        if (block != nullptr)
            FreeWithLabel(block, m_BlockLabel);
    }
}

// Blocks beyond count are freed before the resize drops their pointers. New slots are set to null,
// which marks a block without storage.
void MultiBlocksMemoryFileData::ResizeBlockList(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
            FreeWithLabel(m_Blocks[i], m_BlockLabel);
    }
    size_t old = m_Blocks.size();
    m_Blocks.resize(count);
    for (size_t i = old; i < count; ++i)
        m_Blocks[i] = nullptr;
}

bool MultiBlocksMemoryFileData::AllocateBlock(size_t index)
{
    m_Blocks[index] = static_cast<uint8_t*>(AllocateWithLabelAndOptions(m_BlockSize, 16, m_BlockLabel, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (m_Blocks[index] == nullptr)
        return false;
    // Bytes a write skips over read as zeros.
    std::memset(m_Blocks[index], 0, m_BlockSize);
    return true;
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t count, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    // This return also keeps m_Size - position below from wrapping.
    if (position >= m_Size)
        return 0;
    count = std::min(count, m_Size - position);

    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        uint64_t at = position + done;
        size_t block = static_cast<size_t>(at / m_BlockSize);
        uint64_t offset = at % m_BlockSize;
        // A piece ends at the block boundary: with 8192-byte blocks, 4 bytes at 8190 come as 2
        // from block 0 at offset 8190 and 2 from block 1 at offset 0.
        uint64_t piece = std::min(m_BlockSize - offset, count - done);
        if (block < m_Blocks.size() && m_Blocks[block] != nullptr)
            std::memcpy(out + done, m_Blocks[block] + offset, piece);
        else
            std::memset(out + done, 0, piece);
        done += piece;
    }
    return count;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    if (RefuseAbsurdEnd(position, count))
        return 0;
    Mutex::AutoLock lock(m_Mutex);
    // The + 1 makes room for a partly filled last block. An end on a boundary, such as 8192 bytes
    // at position 0 with 8192-byte blocks, gives 2 slots, and the second stays null.
    size_t needed = static_cast<size_t>((position + count) / m_BlockSize + 1);
    if (m_Blocks.size() < needed)
        ResizeBlockList(needed);

    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < count)
    {
        uint64_t at = position + done;
        size_t block = static_cast<size_t>(at / m_BlockSize);
        uint64_t offset = at % m_BlockSize;
        uint64_t piece = std::min(m_BlockSize - offset, count - done);
        // When memory runs out the loop stops, and the caller gets the number of bytes copied so
        // far as a short write.
        if (m_Blocks[block] == nullptr && !AllocateBlock(block))
            break;
        std::memcpy(m_Blocks[block] + offset, in + done, piece);
        done += piece;
    }
    m_Size = std::max(m_Size, position + done);
    return done;
}

bool MultiBlocksMemoryFileData::SetSize(uint64_t size)
{
    if (RefuseAbsurdEnd(size, 0))
        return false;
    Mutex::AutoLock lock(m_Mutex);
    // Growing adds empty slots without allocating blocks; shrinking frees the blocks past the one
    // that holds the new end. With 8192-byte blocks, size 8193 keeps blocks 0 and 1.
    ResizeBlockList(static_cast<size_t>(size / m_BlockSize + 1));
    m_Size = size;
    return true;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

// Locks by hand because the lock must outlast the call. Bytes that fit one block are given as that
// block itself, so changes through pointer reach the store; a larger store gives a joined copy,
// whose changes are dropped on release.
bool MultiBlocksMemoryFileData::AcquireContiguous(void*& pointer)
{
    m_Mutex.Lock();
    pointer = nullptr;
    if (m_Size == 0)
        return false;
    if (m_Size <= m_BlockSize)
    {
        if (m_Blocks.empty())
            ResizeBlockList(1);
        // A size set without a write leaves the block without storage, so its zeros are made here.
        if (m_Blocks[0] == nullptr && !AllocateBlock(0))
            return false;
        pointer = m_Blocks[0];
        return true;
    }
    void* copy = AllocateWithLabelAndOptions(static_cast<size_t>(m_Size), 16, m_BlockLabel, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (copy == nullptr)
        return false;
    // Read locks m_Mutex again on this thread, so the mutex has to be re-entrant.
    Read(0, m_Size, copy);
    pointer = copy;
    return true;
}

void MultiBlocksMemoryFileData::ReleaseContiguous(void* pointer)
{
    // A pointer other than the first block is a joined copy to free. The comparison works because
    // the lock has kept other threads from changing m_Blocks since the acquire.
    if (pointer != nullptr && (m_Blocks.empty() || pointer != m_Blocks[0]))
        FreeWithLabel(pointer, m_BlockLabel);
    m_Mutex.Unlock();
}

MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    MultiBlocksMemoryFileData* copy = ORVAN_NEW(MultiBlocksMemoryFileData, kMemFile, kMemFile, m_BlockSize);
    if (copy == nullptr)
        return nullptr;
    copy->ResizeBlockList(m_Blocks.size());
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        // Unwritten blocks stay null in the clone too, so it reads the same zeros without using
        // memory for them.
        if (m_Blocks[i] == nullptr)
            continue;
        // A clone missing some of the bytes would be wrong data: no clone at all.
        if (!copy->AllocateBlock(i))
        {
            ErrorString("Could not allocate memory to clone a memory file");
            // This drops the clone's one reference, which frees the blocks copied so far.
            copy->Release();
            return nullptr;
        }
        std::memcpy(copy->m_Blocks[i], m_Blocks[i], m_BlockSize);
    }
    copy->m_Size = m_Size;
    return copy;
}

// Without data the size is reserved capacity alone: m_Size stays 0 until a write or SetSize raises
// it.
SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label, void* data, uint64_t size, bool takeOwnership)
    : MemoryFileData(label)
    , m_Label(label)
    , m_Data(nullptr)
    , m_Size(0)
    , m_Capacity(0)
    , m_Owned(false)
{
    if (data != nullptr && size != 0)
    {
        m_Data = static_cast<uint8_t*>(data);
        m_Size = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (data == nullptr && size != 0)
        Grow(size);
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Data != nullptr)
        FreeWithLabel(m_Data, m_Label);
}

// Moves the bytes to a larger owned buffer. Owned storage at least doubles, up to the limit, so
// repeated small appends copy rarely: capacity 100 asked for 101 becomes 200, and asked for 500
// becomes 500. Outside memory is copied from and left to its owner.
bool SingleBlockMemoryFileData::Grow(uint64_t capacity)
{
    if (m_Owned && capacity <= m_Capacity)
        return true;
    if (!m_Owned && m_Data == nullptr && capacity == 0)
        return true;
    uint64_t target = m_Owned ? std::max(capacity, m_Capacity * 2) : capacity;
    target = std::min(target, kMaxMemoryFileDataSize);
    // True when capacity itself lies beyond the limit.
    if (target < capacity)
        return false;
    uint8_t* grown = static_cast<uint8_t*>(AllocateWithLabelAndOptions(static_cast<size_t>(target), 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    // No member has changed yet, so a failed allocation leaves the old bytes usable.
    if (grown == nullptr)
        return false;
    if (m_Size != 0)
        std::memcpy(grown, m_Data, static_cast<size_t>(m_Size));
    if (m_Owned && m_Data != nullptr)
        FreeWithLabel(m_Data, m_Label);
    m_Data = grown;
    m_Capacity = target;
    m_Owned = true;
    return true;
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t count, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    count = std::min(count, m_Size - position);
    std::memcpy(destination, m_Data + position, static_cast<size_t>(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t count, const void* source)
{
    if (count == 0)
        return 0;
    Mutex::AutoLock lock(m_Mutex);
    // A write does not grow outside memory: with capacity 10, 5 bytes at position 8 write 2, and a
    // write at 10 writes none.
    if (!m_Owned && m_Data != nullptr)
    {
        if (position >= m_Capacity)
            return 0;
        count = std::min(count, m_Capacity - position);
    }
    else
    {
        if (RefuseAbsurdEnd(position, count))
            return 0;
        if (!Grow(position + count))
            return 0;
    }
    // Bytes between the old end and position must be cleared, because the buffer beyond m_Size
    // holds arbitrary data.
    if (position > m_Size)
        std::memset(m_Data + m_Size, 0, static_cast<size_t>(position - m_Size));
    std::memcpy(m_Data + position, source, static_cast<size_t>(count));
    m_Size = std::max(m_Size, position + count);
    return count;
}

bool SingleBlockMemoryFileData::SetSize(uint64_t size)
{
    if (RefuseAbsurdEnd(size, 0))
        return false;
    Mutex::AutoLock lock(m_Mutex);
    // For outside memory, a size past its capacity moves the bytes to an owned buffer, and later
    // writes no longer reach the outside memory.
    if (size > m_Capacity && !Grow(size))
        return false;
    if (size > m_Size)
        std::memset(m_Data + m_Size, 0, static_cast<size_t>(size - m_Size));
    // Shrinking lowers the size alone; the buffer and its capacity stay for later growth.
    m_Size = size;
    return true;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

bool SingleBlockMemoryFileData::AcquireContiguous(void*& pointer)
{
    m_Mutex.Lock();
    // Gives the buffer itself, not a copy, so ReleaseContiguous has nothing to free.
    pointer = m_Size != 0 ? m_Data : nullptr;
    return pointer != nullptr;
}

void SingleBlockMemoryFileData::ReleaseContiguous(void*)
{
    m_Mutex.Unlock();
}

MemoryFileData* SingleBlockMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    SingleBlockMemoryFileData* copy = ORVAN_NEW(SingleBlockMemoryFileData, kMemFile, kMemFile, nullptr, m_Size, false);
    if (copy == nullptr)
        return nullptr;
    // The constructor cannot report a failed reservation. Write tries to grow again and returns 0
    // if that fails as well, which this comparison catches.
    if (m_Size != 0 && copy->Write(0, m_Size, m_Data) != m_Size)
    {
        ErrorString("Could not allocate memory to clone a memory file");
        copy->Release();
        return nullptr;
    }
    return copy;
}
