#pragma once
// The bytes of an in-memory file, shared by every open file and file-system entry that holds a
// reference. Every operation takes the store's own lock, so files on one store may be used from
// several threads.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Threads/Mutex.h"

// Writes and sizes beyond this are refused: a write at an absurd position must not grow a store
// (or its block list) without bound.
constexpr uint64_t kMaxMemoryFileDataSize = 1ull << 32;

class MemoryFileData : public ThreadSharedObject<MemoryFileData, SharedObjectDeleteReleaseOp<MemoryFileData>>
{
public:
    explicit MemoryFileData(MemLabelId label)
        : ThreadSharedObject(label)
    {
    }

    // Takes the store's lock and gives all its bytes as one range (null when empty); the lock is
    // held until ReleaseContiguous, which must follow every call.
    virtual bool AcquireContiguous(void*& pointer) = 0;
    virtual void ReleaseContiguous(void* pointer) = 0;
    // Bytes copied.
    virtual uint64_t Read(uint64_t position, uint64_t count, void* destination) = 0;
    // Bytes written; 0 for a refused write.
    virtual uint64_t Write(uint64_t position, uint64_t count, const void* source) = 0;
    // False when the size is refused (see kMaxMemoryFileDataSize) or cannot be allocated.
    virtual bool SetSize(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
    // A new store (one reference, label File) holding a copy of the bytes.
    virtual MemoryFileData* Clone() = 0;
};

// Bytes in fixed-size blocks allocated as writes reach them; a block never written reads as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize);
    ~MultiBlocksMemoryFileData() override;

    bool AcquireContiguous(void*& pointer) override;
    void ReleaseContiguous(void* pointer) override;
    uint64_t Read(uint64_t position, uint64_t count, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* source) override;
    bool SetSize(uint64_t size) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

    uint64_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    // Whether block index has storage (false past the list).
    bool IsBlockAllocated(size_t index) const { return index < m_Blocks.size() && m_Blocks[index] != nullptr; }

private:
    void ResizeBlockList(size_t count);
    // A zero-filled block at index; false when it cannot be allocated.
    bool AllocateBlock(size_t index);

    MemLabelId m_BlockLabel;
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size;
    Mutex m_Mutex;
};

// Bytes in one contiguous buffer, which may be outside memory the store does not own.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With data and a non-zero size the store refers to that memory, owning it (it must then be
    // allocated with label) only when takeOwnership is set; without data it reserves size bytes.
    SingleBlockMemoryFileData(MemLabelId label, void* data, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool AcquireContiguous(void*& pointer) override;
    void ReleaseContiguous(void* pointer) override;
    uint64_t Read(uint64_t position, uint64_t count, void* destination) override;
    // Over outside memory a write stops at that memory's end.
    uint64_t Write(uint64_t position, uint64_t count, const void* source) override;
    bool SetSize(uint64_t size) override;
    uint64_t Size() override;
    MemoryFileData* Clone() override;

private:
    // Owned storage of at least capacity bytes, keeping the bytes held so far.
    bool Grow(uint64_t capacity);

    MemLabelId m_Label;
    uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Capacity;
    bool m_Owned;
    Mutex m_Mutex;
};
