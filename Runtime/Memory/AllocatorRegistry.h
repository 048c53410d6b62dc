#pragma once
// The memory manager: maps every label to its allocator, routes temporary allocations to the
// calling thread's stack allocator, finds the owner of a pointer, keeps the allocators for the
// whole run and reports exhaustion. One instance, built in a static arena on first use.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Threads/Mutex.h"

class BaseAllocator;
class IphoneNewLabelAllocator;
class StackAllocator;
class ThreadsafeLinearAllocator;
template<class Allocator>
class TLSAllocator;

class AllocatorRegistry
{
public:
    static constexpr int kMaxRegisteredAllocators = 16;
    static constexpr size_t kMainThreadTempBlockSize = 1048576;
    static constexpr size_t kOverflowGuardBytes = 65536;

    // Every request is served with an alignment of at least 16.
    static constexpr size_t EffectiveAlignment(size_t alignment) { return (((alignment ? alignment : 1) - 1) | 15) + 1; }

    AllocatorRegistry();
    AllocatorRegistry(const AllocatorRegistry&) = delete;
    AllocatorRegistry& operator=(const AllocatorRegistry&) = delete;

    void* Allocate(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    void Free(void* ptr, MemLabelId label);

    BaseAllocator* GetAllocatorForLabel(MemLabelId label)
    {
        int32_t id = label.identifier;
        if (id >= 0 && id < kMemLabelCount)
            return m_DebugAllocatorMode ? m_Registered[0] : m_Labels[id].allocator;
        return GetCustomAllocator(id);
    }
    BaseAllocator* FindAllocatorForPointer(const void* ptr);
    MemLabelId GetSubstituteLabel(MemLabelId label) const;

    // Calls every registered allocator's frame maintenance (once a frame; with true at shutdown).
    static void FrameMaintenance(bool cleanup);
    // Gives the calling thread its TempAlloc stack; the main thread's first call sets up the allocators.
    static void ThreadInitialize(size_t tempBlockSize);
    // Tears down the calling thread's allocators; on the main thread, all of them.
    static void ThreadCleanup();

    // What the start-up code read from the command line for "debugallocator", before set-up.
    static void SetDebugAllocatorOption(bool present, const char* value);

    // Custom labels (150 and up): each names one entry of the custom-allocator table. The label
    // has identifier -1 when the table is full.
    MemLabelId AddCustomAllocator(BaseAllocator* allocator);
    void RemoveCustomAllocator(MemLabelId label);

    // Logs the out-of-memory report with the memory overview.
    void ReportOutOfMemory(size_t size, size_t alignment, MemLabelId label, int line, const char* file);

    bool AreAllocatorsSetUp() const { return m_AllocatorsSetUp.load(std::memory_order_acquire); }
    bool ArePerThreadAllocatorsSetUp() const { return m_PerThreadAllocatorsSetUp.load(std::memory_order_acquire); }
    bool IsDebugAllocatorMode() const { return m_DebugAllocatorMode; }
    int GetRegisteredAllocatorCount() const { return m_RegisteredCount; }
    BaseAllocator* GetRegisteredAllocator(int index) const { return m_Registered[index]; }
    IphoneNewLabelAllocator* GetBootstrapAllocator() const { return m_Bootstrap; }
    TLSAllocator<StackAllocator>* GetThreadTempAllocator() const { return m_ThreadTemp; }
    // The linear allocator that serves TempJobAlloc or TempBackgroundJobAlloc once set up; null
    // for other labels, before set-up and in debug-allocator mode.
    ThreadsafeLinearAllocator* GetJobTempAllocator(MemLabelId label) const
    {
        if (label.identifier == kMemTempJobAllocId)
            return m_JobTemp[0].load(std::memory_order_acquire);
        if (label.identifier == kMemTempBackgroundJobAllocId)
            return m_JobTemp[1].load(std::memory_order_acquire);
        return nullptr;
    }

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        int32_t substitute;
    };

    BaseAllocator* GetCustomAllocator(int32_t id);
    void SetUpAllocators();
    void TearDownAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    void PointAllLabelsAt(BaseAllocator* allocator);
    bool PassesOverflowGuard(size_t size, size_t alignment, int options) const;
    void FreeByPointer(void* ptr);
    void* ReallocateUnowned(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
    template<class T, class... Args>
    T* NewInArena(Args&&... args);

    BaseAllocator* m_Registered[kMaxRegisteredAllocators] = {};
    int m_RegisteredCount = 0;
    uintptr_t m_Custom[kMaxCustomMemLabels];
    int m_CustomCount = 0;
    uintptr_t m_CustomFreeHead = 0;
    mutable Mutex m_CustomMutex;
    LabelEntry m_Labels[kMemLabelCount] = {};
    IphoneNewLabelAllocator* m_Bootstrap = nullptr;
    TLSAllocator<StackAllocator>* m_ThreadTemp = nullptr;
    std::atomic<ThreadsafeLinearAllocator*> m_JobTemp[2] = {};
    std::atomic<bool> m_AllocatorsSetUp{false};
    std::atomic<bool> m_PerThreadAllocatorsSetUp{false};
    bool m_DebugAllocatorMode = false;
    size_t m_ArenaMark = 0;
};

namespace memory_detail
{
extern std::atomic<AllocatorRegistry*> g_AllocatorRegistry;
AllocatorRegistry& CreateAllocatorRegistry();
}

// The single registry, built on the first call.
inline AllocatorRegistry& GetAllocatorRegistry()
{
    if (AllocatorRegistry* registry = memory_detail::g_AllocatorRegistry.load(std::memory_order_acquire))
        return *registry;
    return memory_detail::CreateAllocatorRegistry();
}

BaseAllocator* GetAllocatorForLabel(MemLabelId label);
BaseAllocator* FindAllocatorForPointer(const void* ptr);
// The label's substitute (only TempAlloc has one: TempJobAlloc), else the label itself.
MemLabelId GetSubstituteLabel(MemLabelId label);
// Restores the calling thread's stack block to its configured size when it is empty.
void ThreadFrameMaintenance();
// Sets up the allocators and the main thread's 1 MB TempAlloc stack, unless already done.
void InitializeMainThreadAllocators();
