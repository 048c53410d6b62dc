#pragma once
// The thread-temp allocator: each thread's own per-thread allocator, found through a thread-local
// key. Only one instance may exist. A table of the live threads' allocators feeds the statistics.
#include <atomic>
#include <cstdint>

#include "Runtime/Memory/BaseAllocator.h"

template<class Allocator>
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    bool IsAssigned() const override;

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedSize() const override;
    size_t GetOverheadSize() const override;

    // Binds the allocator to the calling thread and enters it in the table when there is room.
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Unbinds, destroys and frees (label Manager) the calling thread's allocator.
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    Allocator* GetThreadAllocator() const;
    // How many live threads' allocators the table holds.
    int GetThreadAllocatorCount() const;

private:
    size_t SumOverThreads(size_t (BaseAllocator::*query)() const) const;

    Allocator* m_Slots[kMaxThreads];
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;

namespace memory_detail
{
// Each thread's binding lives in a plain thread-local slot tagged with the key generation it was
// made under; a new generation (a recreated key) drops every thread's binding at once, without
// a library call on the allocation path.
struct ThreadTempBinding
{
    void* allocator;
    uint32_t generation;
};
extern constinit thread_local ThreadTempBinding t_ThreadTempBinding;
extern std::atomic<uint32_t> g_ThreadTempKeyGeneration;

inline void* BoundThreadTempAllocator()
{
    ThreadTempBinding binding = t_ThreadTempBinding;
    return binding.generation == g_ThreadTempKeyGeneration.load(std::memory_order_relaxed) ? binding.allocator : nullptr;
}
}

// The calling thread's TempAlloc stack, or null.
inline StackAllocator* CurrentThreadTempStack()
{
    return static_cast<StackAllocator*>(memory_detail::BoundThreadTempAllocator());
}

// Deletes and creates again the thread-local key of the thread-temp allocator, which drops every
// thread's binding. A runtime clean-up callback at order -1000000.
void RecreateThreadTempAllocatorKey();
