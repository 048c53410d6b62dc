#pragma once
// Write cachers into memory: a growable byte array (objects copied through memory) and a list of
// 256-byte blocks (object cloning).
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kCacheSize = 256;

    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data)
        : m_Data(data)
    {
    }

    // Resizes the array to exactly size bytes and gives back unused capacity.
    bool CompleteWriting(size_t size) override;
    // Grows the array to hold the block ((block + 1) × 256 bytes; in 256 MB steps once past 1 GB).
    // The array never shrinks here, so moving back to an earlier block keeps what was written.
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kCacheSize; }
    core::string GetPathName() const override { return core::string("MemoryStream", kMemTempAlloc); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<uint8_t>& m_Data;
    int m_LockCount = 0;
};

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kCacheSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Stores the length and keeps exactly (length / 256) + 1 blocks.
    bool CompleteWriting(size_t size) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kCacheSize; }
    core::string GetPathName() const override { return core::string("MemoryStream", kMemTempAlloc); }
    // The completed size.
    size_t GetFileLength() const { return m_CompletedSize; }

    // The blocks, for a MemoryCacherReadBlocks that reads the data back.
    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    // Frees blocks beyond count and allocates the missing ones; false when memory ran out.
    bool ResizeBlocks(size_t count);

    MemLabelId m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    size_t m_CompletedSize = 0;
    int m_LockCount = 0;
};
