#pragma once
// The common base of every allocator: its name, a sequence number and the statistics the
// memory overview prints.
#include <cstddef>
#include <cstdint>

#include "Runtime/Threads/ReadWriteSpinLock.h"

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Deallocates only a pointer this allocator owns.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) const = 0;
    virtual size_t GetPtrSize(const void* ptr) const = 0;
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const;
    virtual size_t GetReservedSize() const;
    virtual size_t GetPeakAllocatedSize() const;
    virtual size_t GetOverheadSize() const;
    virtual int GetNumberOfAllocations() const;

    // Binds a per-thread allocator to the calling thread (only the thread-temp allocator uses it).
    virtual void ThreadInitialize(BaseAllocator* allocator);
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup);

    const char* GetName() const { return m_Name; }
    uint32_t GetNumber() const { return m_Number; }

protected:
    // Moves to a new block of this allocator, copying min(old, new size) bytes; the old block is
    // released only when the new one exists.
    void* MoveToNewBlock(void* ptr, size_t size, size_t alignment);

    // One statistics step under the statistics lock; reserved follows only where the allocator keeps it.
    // bookkeepingBytes (the allocator's own records made or freed by this step) count in the overhead only.
    void RegisterAllocation(size_t size, size_t overhead, bool trackReserved, ptrdiff_t bookkeepingBytes = 0);
    void RegisterDeallocation(size_t size, size_t overhead, bool trackReserved, ptrdiff_t bookkeepingBytes = 0);
    void SetReserved(size_t bytes);

    const char* m_Name;
    uint32_t m_Number;
    mutable ReadWriteSpinLock m_StatisticsLock;
    int32_t m_NumAllocations = 0;
    size_t m_UsedBytes = 0;
    size_t m_ReservedBytes = 0;
    size_t m_PeakUsedBytes = 0;
    size_t m_OverheadBytes = 0;
};
