#include "Runtime/Memory/TLSAllocator.h"

#include <atomic>
#include <cstdint>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Each thread's binding lives in a plain thread-local slot tagged with the key generation it was
// made under; a new generation (a recreated key) drops every thread's binding at once, without
// a library call on the allocation path.
struct ThreadBinding
{
    void* allocator;
    uint32_t generation;
};
constinit thread_local ThreadBinding t_Binding{nullptr, 0};
std::atomic<uint32_t> s_KeyGeneration{1};
std::atomic<int> s_InstanceCount{0};

void* BoundAllocator()
{
    ThreadBinding binding = t_Binding;
    return binding.generation == s_KeyGeneration.load(std::memory_order_relaxed) ? binding.allocator : nullptr;
}

void Bind(void* allocator)
{
    t_Binding = ThreadBinding{allocator, s_KeyGeneration.load(std::memory_order_relaxed)};
}

Mutex& TableMutex()
{
    static Mutex mutex;
    return mutex;
}
}

void RecreateThreadTempAllocatorKey()
{
    s_KeyGeneration.fetch_add(1);
}

namespace
{
// Engine clean-up hands the next run a fresh key, so no thread keeps a binding to a stack
// allocator that the clean-up is about to destroy.
RuntimeInitRegistration s_RecreateKeyAtCleanup(
    nullptr, [](void*) { RecreateThreadTempAllocatorKey(); }, kRuntimeInitOrderThreadSpecificValue);
}

template<class Allocator>
TLSAllocator<Allocator>::TLSAllocator(const char* name)
    : BaseAllocator(name)
    , m_Slots{}
{
    if (s_InstanceCount.fetch_add(1) != 0)
        DebugStringToFile("Only one instance of the TLS allocator is allowed because of TLS implementation", __FILE__, __LINE__, kError);
}

template<class Allocator>
TLSAllocator<Allocator>::~TLSAllocator()
{
    Mutex::AutoLock lock(TableMutex());
    for (Allocator*& slot : m_Slots)
    {
        if (slot == nullptr)
            continue;
        slot->~Allocator();
        GetAllocatorRegistry().Free(slot, kMemManager);
        slot = nullptr;
    }
    s_InstanceCount.fetch_sub(1);
}

template<class Allocator>
Allocator* TLSAllocator<Allocator>::GetThreadAllocator() const
{
    return static_cast<Allocator*>(BoundAllocator());
}

template<class Allocator>
void TLSAllocator<Allocator>::ThreadInitialize(BaseAllocator* allocator)
{
    Bind(allocator);
    Mutex::AutoLock lock(TableMutex());
    // A full table leaves the thread's allocator out of the statistics; the thread still uses it.
    for (Allocator*& slot : m_Slots)
    {
        if (slot == nullptr)
        {
            slot = static_cast<Allocator*>(allocator);
            return;
        }
    }
}

template<class Allocator>
void TLSAllocator<Allocator>::ThreadCleanup()
{
    Allocator* allocator = GetThreadAllocator();
    if (allocator == nullptr)
        return;
    Bind(nullptr);
    {
        Mutex::AutoLock lock(TableMutex());
        for (Allocator*& slot : m_Slots)
        {
            if (slot == allocator)
                slot = nullptr;
        }
    }
    allocator->~Allocator();
    GetAllocatorRegistry().Free(allocator, kMemManager);
}

template<class Allocator>
void* TLSAllocator<Allocator>::Allocate(size_t size, size_t alignment)
{
    Allocator* allocator = GetThreadAllocator();
    return allocator ? allocator->Allocate(size, alignment) : nullptr;
}

template<class Allocator>
void* TLSAllocator<Allocator>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    Allocator* allocator = GetThreadAllocator();
    return allocator ? allocator->Reallocate(ptr, size, alignment) : nullptr;
}

template<class Allocator>
bool TLSAllocator<Allocator>::TryDeallocate(void* ptr)
{
    Allocator* allocator = GetThreadAllocator();
    return allocator ? allocator->TryDeallocate(ptr) : false;
}

template<class Allocator>
void TLSAllocator<Allocator>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template<class Allocator>
bool TLSAllocator<Allocator>::Contains(const void* ptr) const
{
    Allocator* allocator = GetThreadAllocator();
    return allocator != nullptr && allocator->Contains(ptr);
}

template<class Allocator>
size_t TLSAllocator<Allocator>::GetPtrSize(const void* ptr) const
{
    Allocator* allocator = GetThreadAllocator();
    return allocator ? allocator->GetPtrSize(ptr) : 0;
}

template<class Allocator>
bool TLSAllocator<Allocator>::IsAssigned() const
{
    return GetThreadAllocator() != nullptr;
}

template<class Allocator>
void TLSAllocator<Allocator>::FrameMaintenance(bool cleanup)
{
    if (Allocator* allocator = GetThreadAllocator())
        allocator->FrameMaintenance(cleanup);
}

template<class Allocator>
size_t TLSAllocator<Allocator>::SumOverThreads(size_t (BaseAllocator::*query)() const) const
{
    Mutex::AutoLock lock(TableMutex());
    size_t total = 0;
    for (Allocator* slot : m_Slots)
        total += slot ? (slot->*query)() : 0;
    return total;
}

template<class Allocator>
size_t TLSAllocator<Allocator>::GetAllocatedMemorySize() const
{
    return SumOverThreads(&BaseAllocator::GetAllocatedMemorySize);
}

template<class Allocator>
size_t TLSAllocator<Allocator>::GetReservedSize() const
{
    return SumOverThreads(&BaseAllocator::GetReservedSize);
}

template<class Allocator>
size_t TLSAllocator<Allocator>::GetOverheadSize() const
{
    return SumOverThreads(&BaseAllocator::GetOverheadSize);
}

template<class Allocator>
int TLSAllocator<Allocator>::GetThreadAllocatorCount() const
{
    Mutex::AutoLock lock(TableMutex());
    int count = 0;
    for (Allocator* slot : m_Slots)
        count += slot != nullptr;
    return count;
}

template class TLSAllocator<StackAllocator>;
