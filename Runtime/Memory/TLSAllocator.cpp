/*
 * Gives each thread its own temporary allocator and forwards allocation calls to the one bound to
 * the calling thread. The binding is a thread-local pointer tagged with a generation number, so
 * finding it takes no lock. A table of the same allocators, guarded by one mutex, lets the
 * statistics and the destructor reach those of other threads. A thread calls ThreadInitialize
 * before it allocates, or it gets null, and ThreadCleanup when it is done.
 */
#include "Runtime/Memory/TLSAllocator.h"

#include <atomic>
#include <cstdint>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Threads/Mutex.h"

namespace memory_detail
{
// Generation 0 differs from the starting generation 1, so a thread that was never initialized
// reads as unbound.
constinit thread_local ThreadTempBinding t_ThreadTempBinding{nullptr, 0};
std::atomic<uint32_t> g_ThreadTempKeyGeneration{1};
}

namespace
{
using memory_detail::BoundThreadTempAllocator;
using memory_detail::g_ThreadTempKeyGeneration;

std::atomic<int> s_InstanceCount{0};

// Binding null is how a thread is unbound. The tag is the generation of this moment, so the
// binding holds until the next increment.
void Bind(void* allocator)
{
    memory_detail::t_ThreadTempBinding = memory_detail::ThreadTempBinding{allocator, g_ThreadTempKeyGeneration.load(std::memory_order_relaxed)};
}

Mutex& TableMutex()
{
    // Built on the first call, so it is ready even when that call comes during static
    // initialization.
    static Mutex mutex;
    return mutex;
}
}

void RecreateThreadTempAllocatorKey()
{
    // A binding tagged 1 reads as null once the generation is 2, without touching another thread's
    // storage. The table entries stay as they are, and a thread has to go through ThreadInitialize
    // again to be bound.
    g_ThreadTempKeyGeneration.fetch_add(1);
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
    // fetch_add returns the earlier count, so the first instance sees 0. A second one is reported
    // but still constructed, and it would share the same thread-local binding.
    if (s_InstanceCount.fetch_add(1) != 0)
        DebugStringToFile("Only one instance of the TLS allocator is allowed because of TLS implementation", __FILE__, __LINE__, kError);
}

template<class Allocator>
TLSAllocator<Allocator>::~TLSAllocator()
{
    Mutex::AutoLock lock(TableMutex());
    bool destroyedAny = false;
    for (Allocator*& slot : m_Slots)
    {
        if (slot == nullptr)
            continue;
        slot->~Allocator();
        // The destructor call and the release are separate steps, so an allocator passed to
        // ThreadInitialize must sit in memory taken under kMemManager.
        GetAllocatorRegistry().Free(slot, kMemManager);
        slot = nullptr;
        destroyedAny = true;
    }
    // Other threads may still be bound to the allocators just destroyed; a new key generation
    // drops those bindings, so the entry points' direct path cannot reach them.
    if (destroyedAny)
        RecreateThreadTempAllocatorKey();
    s_InstanceCount.fetch_sub(1);
}

template<class Allocator>
Allocator* TLSAllocator<Allocator>::GetThreadAllocator() const
{
    return static_cast<Allocator*>(BoundThreadTempAllocator());
}

// Takes over ownership of the allocator, which must really be an Allocator, as the casts check
// nothing. Its address is stored as a plain pointer and cast back in GetThreadAllocator, which
// relies on BaseAllocator being the first and only base.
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
    // Unbinding comes before destruction, so a lookup on this thread no longer finds the dying
    // allocator.
    Bind(nullptr);
    {
        // The entry leaves the table under the lock before the destructor runs, otherwise
        // SumOverThreads could query a destroyed allocator. An allocator that found no room in the
        // table simply matches nothing.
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
    // Asks the calling thread's allocator only, not those in the table.
    Allocator* allocator = GetThreadAllocator();
    return allocator ? allocator->TryDeallocate(ptr) : false;
}

template<class Allocator>
void TLSAllocator<Allocator>::Deallocate(void* ptr)
{
    // The result is dropped, so a thread without an allocator does nothing here.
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

// Reaches the calling thread's allocator alone; each thread has to make this call for itself.
template<class Allocator>
void TLSAllocator<Allocator>::FrameMaintenance(bool cleanup)
{
    if (Allocator* allocator = GetThreadAllocator())
        allocator->FrameMaintenance(cleanup);
}

// The call through the member pointer is virtual, so it lands in the Allocator's override. Holding
// the lock for the whole loop keeps each slot's allocator alive while it is queried. Two threads
// with 100 and 40 live bytes give 140.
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

// The member bodies are visible only here, so another Allocator type needs its own instantiation
// line next to this one.
template class TLSAllocator<StackAllocator>;
