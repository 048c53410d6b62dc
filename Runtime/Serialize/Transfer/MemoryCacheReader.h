/*
 * Gives serialized data in memory the same block interface as a file. Both classes keep bare
 * pointers and a length fixed at construction; they neither own nor free the data, so it must
 * outlive the reader and stay at the same address.
 */
#pragma once
// Read cachers over data already in memory: a growable byte array (objects copied through
// memory), and an array of equal blocks (what a BlockMemoryCacheWriter wrote).
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kCacheSize = 256;

    // Resizing the array after this point would leave the reader with an outdated length and
    // possibly a dangling pointer.
    explicit MemoryCacheReader(const dynamic_array<uint8_t>& data)
        : m_Data(data.data())
        , m_Length(data.size())
    {
    }
    MemoryCacheReader(const uint8_t* data, size_t length)
        : m_Data(data)
        , m_Length(length)
    {
    }

    bool DirectRead(void* destination, size_t position, size_t size) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kCacheSize; }
    core::string GetPathName() const override { return core::string("MemoryStream", kMemTempAlloc); }
    size_t GetFileLength() const override { return m_Length; }
    // The data is contiguous, so the whole length can be read from this address. The const is cast
    // away to fit the interface, not to allow writing.
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data); }

    int GetLockCount() const { return m_LockCount; }

private:
    const uint8_t* m_Data;
    size_t m_Length;
    // Locks minus unlocks; it is back at 0 when each lock has been matched.
    int m_LockCount = 0;
};

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // blocks holds ceil(fileLength / blockSize) pointers, each to blockSize bytes (the last may be shorter).
    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t fileLength, size_t blockSize)
        : m_Blocks(blocks)
        , m_FileLength(fileLength)
        , m_BlockSize(blockSize)
    {
    }

    bool DirectRead(void* destination, size_t position, size_t size) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return core::string("none", kMemTempAlloc); }
    size_t GetFileLength() const override { return m_FileLength; }
    // The address covers just the first block, as the next one may lie elsewhere. With no data
    // there may be no pointer to index, hence the length test.
    void* GetAddressOfMemory() override { return m_FileLength != 0 ? m_Blocks[0] : nullptr; }

private:
    uint8_t* const* m_Blocks;
    size_t m_FileLength;
    size_t m_BlockSize;
};
