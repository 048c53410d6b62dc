/*
 * Serves allocation requests by label and finds the owner when a block is freed or resized under a
 * label that does not hold it. The registry and its allocators are built in a static arena; until
 * the main thread's ThreadInitialize sets them up, and again after its ThreadCleanup, requests go
 * to the bootstrap allocator. Afterwards a label leads to its allocator through a table, temporary
 * requests try the calling thread's stack first, and failures there move on to the overflow label.
 * Custom allocators share one locked table with the list of its free slots.
 */
#include "Runtime/Memory/AllocatorRegistry.h"

#include <cstring>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DebugAllocator.h"
#include "Runtime/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/MemoryPassthrough.h"
#include "Runtime/Memory/OrvanDefaultAllocator.h"
#include "Runtime/Memory/PhysicalMemory.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
// The registry and every allocator it creates live here: they cannot come from the heap they manage.
constexpr size_t kArenaSize = 64 * 1024;
alignas(64) unsigned char s_Arena[kArenaSize];
size_t s_ArenaUsed = 0;

// The "debugallocator" command-line option, handed over by the start-up code.
bool s_DebugAllocatorRequested = false;
DebugAllocator::GuardMode s_DebugAllocatorGuardMode = DebugAllocator::kGuardNoAccess;

using DefaultAllocator = OrvanDefaultAllocator<LowLevelAllocator>;

// Bump allocation: with 100 bytes used and an alignment of 64, the block starts at (100 + 63) &
// ~63 = 128. The alignment must be a power of two and no more than the arena's own 64, since only
// the offset is rounded. Running out stops the program, as there is no heap to fall back on.
void* ArenaAllocate(size_t size, size_t alignment)
{
    size_t start = (s_ArenaUsed + alignment - 1) & ~(alignment - 1);
    if (start + size > kArenaSize)
        __builtin_trap();
    s_ArenaUsed = start + size;
    return s_Arena + start;
}
}

// The objects are never passed to delete: their storage belongs to the arena, and tear-down runs
// the destructors of the registered ones itself.
template<class T, class... Args>
T* AllocatorRegistry::NewInArena(Args&&... args)
{
    return new (ArenaAllocate(sizeof(T), alignof(T))) T(static_cast<Args&&>(args)...);
}

namespace memory_detail
{
std::atomic<AllocatorRegistry*> g_AllocatorRegistry{nullptr};

AllocatorRegistry& CreateAllocatorRegistry()
{
    // The local static lets one thread build the registry while other first callers wait. The
    // release store then publishes the finished object to the lock-free path in
    // GetAllocatorRegistry.
    static AllocatorRegistry* registry = [] {
        AllocatorRegistry* created = new (ArenaAllocate(sizeof(AllocatorRegistry), alignof(AllocatorRegistry))) AllocatorRegistry();
        g_AllocatorRegistry.store(created, std::memory_order_release);
        return created;
    }();
    return *registry;
}
}

AllocatorRegistry::AllocatorRegistry()
{
    // Threads a free list through the unused slots: slot 0 holds 1, slot 1 holds 2, and the last
    // holds kMaxCustomMemLabels, which ends the list. Values up to that limit are links; larger
    // ones are allocator pointers.
    for (int i = 0; i < kMaxCustomMemLabels; ++i)
        m_Custom[i] = static_cast<uintptr_t>(i + 1);
    m_Bootstrap = NewInArena<IphoneNewLabelAllocator>("IOS new_delete");
    PointAllLabelsAt(m_Bootstrap);
    // Taken after the registry and the bootstrap allocator were placed, so rewinding to this mark
    // keeps both.
    m_ArenaMark = s_ArenaUsed;
}

// Only the first character counts: "0" turns guarding off, "1" makes it read-only, and a null
// value or other text selects no access. The settings are read in SetUpAllocators, so a later call
// does not affect allocators already built.
void AllocatorRegistry::SetDebugAllocatorOption(bool present, const char* value)
{
    s_DebugAllocatorRequested = present;
    char mode = value ? value[0] : '\0';
    s_DebugAllocatorGuardMode = mode == '0' ? DebugAllocator::kGuardNone
                              : mode == '1' ? DebugAllocator::kGuardReadOnly
                                            : DebugAllocator::kGuardNoAccess;
}

void AllocatorRegistry::PointAllLabelsAt(BaseAllocator* allocator)
{
    // A substitute of 0 means the label has none.
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{allocator, 0};
}

// Registration order matters: pointer searches go through the table from the front, and in
// debug-allocator mode GetAllocatorForLabel returns slot 0. Set-up registers at most seven
// allocators, well within the 16 slots.
void AllocatorRegistry::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_RegisteredCount < kMaxRegisteredAllocators)
        m_Registered[m_RegisteredCount++] = allocator;
}

void AllocatorRegistry::SetUpAllocators()
{
    if (s_DebugAllocatorRequested)
    {
        DebugAllocator* debug = NewInArena<DebugAllocator>("ALLOC_DEBUG", s_DebugAllocatorGuardMode);
        RegisterAllocator(debug);
        PointAllLabelsAt(debug);
        m_DebugAllocatorMode = true;
    }
    else if (!m_DebugAllocatorMode)
    {
#if defined(__GLIBC__)
        // The default allocator records its blocks in a few 4 GB address banks; glibc gives busy
        // threads arenas of their own, scattered far enough apart that blocks of many threads fall
        // outside every bank and their allocations fail. A few shared arenas keep them close.
        if (!kAllocatorPassthrough)
            mallopt(M_ARENA_MAX, 4);
#endif
        DefaultAllocator* defaultAllocator = NewInArena<DefaultAllocator>("ALLOC_DEFAULT");
        RegisterAllocator(defaultAllocator);
        // Must come before the assignments below, which redirect single labels and would otherwise
        // be overwritten.
        PointAllLabelsAt(defaultAllocator);

        // Pass-through linear allocators own no blocks: every allocation overflows to TempOverflow.
        size_t jobBlockSize = kAllocatorPassthrough ? 0 : (GetPhysicalMemoryMB() < 2048 ? 262144 : 1048576);
        int jobMaxBlocks = kAllocatorPassthrough ? 0 : 64;
        ThreadsafeLinearAllocator* tempJob = NewInArena<ThreadsafeLinearAllocator>(jobBlockSize, jobMaxBlocks, true, "ALLOC_TEMP_JOB");
        RegisterAllocator(tempJob);
        m_Labels[kMemTempJobAllocId].allocator = tempJob;
        ThreadsafeLinearAllocator* backgroundJob = NewInArena<ThreadsafeLinearAllocator>(jobBlockSize, jobMaxBlocks, false, "ALLOC_TEMP_BACKGROUND_JOB");
        RegisterAllocator(backgroundJob);
        m_Labels[kMemTempBackgroundJobAllocId].allocator = backgroundJob;
        // Job allocators are also published on their own, so GetJobTempAllocator can read them
        // without going through the label table.
        m_JobTemp[0].store(tempJob, std::memory_order_release);
        m_JobTemp[1].store(backgroundJob, std::memory_order_release);

        BaseAllocator* newDelete = NewInArena<IphoneNewLabelAllocator>("IOS new_delete");
        RegisterAllocator(newDelete);
        m_Labels[kMemNewDeleteId].allocator = newDelete;

        BaseAllocator* gameObject = NewInArena<DefaultAllocator>("ALLOC_GAMEOBJECT");
        RegisterAllocator(gameObject);
        m_Labels[kMemBaseObjectId].allocator = gameObject;

        BaseAllocator* gfx = NewInArena<DefaultAllocator>("ALLOC_GFX");
        RegisterAllocator(gfx);
        for (int id : {kMemDynamicGeometryId, kMemVertexDataId, kMemImmediateGeometryId, kMemGeometryId, kMemBatchedGeometryId, kMemTextureId})
            m_Labels[id].allocator = gfx;

        // The bootstrap allocator is given a label but is not registered, so tear-down does not
        // destroy it.
        m_Labels[kMemBootstrapId].allocator = m_Bootstrap;
    }

    m_ThreadTemp = NewInArena<TLSAllocator<StackAllocator>>("ALLOC_TEMP_THREAD");
    // Done in both modes. The substitute makes GetSubstituteLabel answer TempJobAlloc for
    // TempAlloc.
    m_Labels[kMemTempAllocId] = LabelEntry{m_ThreadTemp, kMemTempJobAllocId};
    RegisterAllocator(m_ThreadTemp);
    // The flags are raised last, with release order, so a thread that sees them set also sees the
    // filled tables.
    m_PerThreadAllocatorsSetUp.store(true, std::memory_order_release);
    m_AllocatorsSetUp.store(true, std::memory_order_release);
}

void AllocatorRegistry::TearDownAllocators()
{
    // Shared pointers and flags are withdrawn before the allocators behind them are destroyed.
    m_ThreadTemp = nullptr;
    m_JobTemp[0].store(nullptr, std::memory_order_release);
    m_JobTemp[1].store(nullptr, std::memory_order_release);
    m_AllocatorsSetUp.store(false, std::memory_order_release);
    m_PerThreadAllocatorsSetUp.store(false, std::memory_order_release);
    // Destroys in reverse order of creation. Only destructors run; the storage comes back when the
    // arena is rewound.
    for (int i = m_RegisteredCount - 1; i >= 0; --i)
    {
        m_Registered[i]->~BaseAllocator();
        m_Registered[i] = nullptr;
    }
    m_RegisteredCount = 0;
    // Nothing is left to answer for the debug allocator, so its mode ends with it.
    m_DebugAllocatorMode = false;
    PointAllLabelsAt(m_Bootstrap);
    // Lets a later set-up reuse the same bytes; without this, repeated set-up and tear-down would
    // use up the arena and trap.
    s_ArenaUsed = m_ArenaMark;
}

void AllocatorRegistry::ThreadInitialize(size_t tempBlockSize)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    // Only the main thread triggers set-up. Another thread that arrives earlier finds no thread
    // allocator below and returns without a stack.
    if (IsMainThread() && !registry.m_PerThreadAllocatorsSetUp.load(std::memory_order_acquire))
        registry.SetUpAllocators();
    // In debug-allocator mode threads get no stack: TempAlloc falls through to TempOverflow.
    TLSAllocator<StackAllocator>* threadTemp = registry.m_ThreadTemp;
    if (registry.m_DebugAllocatorMode || threadTemp == nullptr || threadTemp->IsAssigned())
        return;

    static_assert(sizeof(StackAllocator) <= 256);
    // Holds the StackAllocator object itself, whose size the assertion keeps within 256 bytes. If
    // this fails the thread simply has no stack, and temporary requests use the overflow label.
    void* memory = registry.Allocate(256, 64, kMemManager, kAllocateOptionNone, "", __LINE__);
    if (memory == nullptr)
        return;
    MemLabelId fallback = IsMainThread() ? kMemTempJobAlloc : kMemTempOverflow;
    // Pass-through stacks have no block: every TempAlloc goes to the fallback label.
    StackAllocator* stack = new (memory) StackAllocator(kAllocatorPassthrough ? 0 : tempBlockSize, fallback, "ALLOC_TEMP_THREAD");
    threadTemp->ThreadInitialize(stack);
}

void AllocatorRegistry::ThreadCleanup()
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    // Each allocator drops its state for this thread first; on the main thread the allocators
    // themselves go afterwards.
    for (int i = 0; i < registry.m_RegisteredCount; ++i)
        registry.m_Registered[i]->ThreadCleanup();
    if (IsMainThread() && registry.AreAllocatorsSetUp())
        registry.TearDownAllocators();
}

void AllocatorRegistry::FrameMaintenance(bool cleanup)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    // Covers registered allocators only; the bootstrap allocator is not among them.
    for (int i = 0; i < registry.m_RegisteredCount; ++i)
        registry.m_Registered[i]->FrameMaintenance(cleanup);
}

bool AllocatorRegistry::PassesOverflowGuard(size_t size, size_t alignment, int options) const
{
    // ~size is the room left above size in size_t, so the test avoids the sum that could wrap.
    // With an alignment of 16 the room must be at least 65552; a negative length such as -100
    // converted to size_t leaves 99 and is refused.
    if (~size >= alignment + kOverflowGuardBytes)
        return true;
    if (options & kAllocateOptionReturnNullIfOutOfMemory)
        DebugStringToFile("Overflow in memory allocator.", __FILE__, __LINE__, kAssetImportWarning);
    else
        DebugStringToFile("Overflow in memory allocator.", __FILE__, __LINE__, kError | kFatal);
    return false;
}

void* AllocatorRegistry::Allocate(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // A request for no bytes is served as one byte, so it takes the normal path.
    if (size == 0)
        size = 1;
    alignment = EffectiveAlignment(alignment);
    if (!PassesOverflowGuard(size, alignment, options))
        return nullptr;
    // Before set-up the label plays no part; every request goes to the bootstrap allocator.
    if (!AreAllocatorsSetUp())
        return m_Bootstrap->Allocate(size, alignment);

    if (label.identifier == kMemTempAllocId)
    {
        if (void* ptr = m_ThreadTemp->Allocate(size, alignment))
            return ptr;
        // Recurses once at most, because the overflow label does not enter this branch. That call
        // also does the out-of-memory reporting.
        return Allocate(size, alignment, kMemTempOverflow, options, file, line);
    }
    BaseAllocator* allocator = GetAllocatorForLabel(label);
    // The allocator is null for a custom label whose slot is empty or out of range; this is
    // handled like exhausted memory.
    void* ptr = allocator ? allocator->Allocate(size, alignment) : nullptr;
    if (ptr == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, alignment, label, line, file);
    return ptr;
}

void AllocatorRegistry::Free(void* ptr, MemLabelId label)
{
    if (ptr == nullptr)
        return;
    if (!AreAllocatorsSetUp())
    {
        FreeByPointer(ptr);
        return;
    }
    if (label.identifier == kMemTempAllocId)
    {
        // Mirrors Allocate: a temporary block that is not on the stack may have been served by the
        // overflow label, so that is tried next, and after it the search by pointer.
        if (!m_ThreadTemp->TryDeallocate(ptr))
            Free(ptr, kMemTempOverflow);
        return;
    }
    // Every label, the temporary ones included, frees only what its allocator owns; anything
    // else is looked up by pointer rather than trusted to carry a header of this allocator.
    BaseAllocator* allocator = GetAllocatorForLabel(label);
    if (allocator == nullptr || !allocator->TryDeallocate(ptr))
        FreeByPointer(ptr);
}

// The slow path, which asks the allocators in turn. Before set-up an unknown pointer is ignored
// without a message.
void AllocatorRegistry::FreeByPointer(void* ptr)
{
    if (BaseAllocator* owner = FindAllocatorForPointer(ptr))
    {
        owner->Deallocate(ptr);
        return;
    }
    // An address no allocator handed out may not be the start of a C-library block: freeing it
    // would corrupt the heap, so it is reported and left alone.
    if (AreAllocatorsSetUp())
        DebugStringToFile("Freeing a pointer that no allocator owns; it is left alone.", __FILE__, __LINE__, kError);
}

// Follows realloc: a null pointer allocates, and a size of zero frees and returns null. When the
// new block cannot be had, the paths that move a block here leave the old one in place.
void* AllocatorRegistry::Reallocate(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Free(ptr, label);
        return nullptr;
    }
    alignment = EffectiveAlignment(alignment);
    if (!PassesOverflowGuard(size, alignment, options))
        return nullptr;
    if (!AreAllocatorsSetUp())
    {
        if (m_Bootstrap->Contains(ptr))
            return m_Bootstrap->Reallocate(ptr, size, alignment);
        return ReallocateUnowned(ptr, size, alignment, label, options, file, line);
    }

    if (label.identifier == kMemTempAllocId)
    {
        // Only a thread without a stack retries under TempOverflow; a stack that failed has
        // already asked its fallback label.
        if (m_ThreadTemp->IsAssigned())
            return m_ThreadTemp->Reallocate(ptr, size, alignment);
        return Reallocate(ptr, size, alignment, kMemTempOverflow, options, file, line);
    }
    BaseAllocator* allocator = GetAllocatorForLabel(label);
    // A block can belong to another allocator than its label names, for example after a temporary
    // request overflowed; it is then moved into this label's allocator.
    if (allocator == nullptr || !allocator->Contains(ptr))
        return ReallocateUnowned(ptr, size, alignment, label, options, file, line);
    if (void* moved = allocator->Reallocate(ptr, size, alignment))
        return moved;
    // When the overflow allocator does not hold the block, the nested call reaches
    // ReallocateUnowned, which copies it over and frees it at its real owner. Excluding the
    // overflow label itself ends the recursion.
    if (IsTempLabel(label) && label.identifier != kMemTempOverflowId)
        return Reallocate(ptr, size, alignment, kMemTempOverflow, options, file, line);
    if (!(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

// The label's allocator does not hold the block: move it to a new block of the label. Without
// an owner the old size is unknown, so nothing is touched.
void* AllocatorRegistry::ReallocateUnowned(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    BaseAllocator* owner = FindAllocatorForPointer(ptr);
    if (owner == nullptr)
    {
        DebugStringToFile("Reallocating a pointer that no allocator owns; it is left alone.", __FILE__, __LINE__, kError);
        return nullptr;
    }
    // Allocates before touching the old block, so a failure leaves the caller's data where it was.
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    size_t oldSize = owner->GetPtrSize(ptr);
    // Copies the smaller size: growing from 100 to 200 bytes copies 100, shrinking from 100 to 40
    // copies 40. The old block is freed only afterwards, by its owner rather than by the label.
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    owner->Deallocate(ptr);
    return moved;
}

BaseAllocator* AllocatorRegistry::GetCustomAllocator(int32_t id)
{
    int32_t index = id - kFirstCustomMemLabel;
    // Also turns away the label -1 that AddCustomAllocator returns on failure.
    if (id < kFirstCustomMemLabel || index >= kMaxCustomMemLabels)
        return nullptr;
    Mutex::AutoLock lock(m_CustomMutex);
    uintptr_t entry = m_Custom[index];
    // A small value is a free-list link, not a pointer, so the slot has no allocator.
    return entry <= static_cast<uintptr_t>(kMaxCustomMemLabels) ? nullptr : reinterpret_cast<BaseAllocator*>(entry);
}

// Asks the registered allocators first, then the bootstrap allocator, and takes the lock only if
// the custom table has to be searched.
BaseAllocator* AllocatorRegistry::FindAllocatorForPointer(const void* ptr)
{
    for (int i = 0; i < m_RegisteredCount; ++i)
    {
        BaseAllocator* allocator = m_Registered[i];
        if (allocator->IsAssigned() && allocator->Contains(ptr))
            return allocator;
    }
    if (m_Bootstrap->Contains(ptr))
        return m_Bootstrap;
    {
        Mutex::AutoLock lock(m_CustomMutex);
        // The lock is held through the Contains calls, so no entry can be removed between being
        // read and being asked.
        for (uintptr_t entry : m_Custom)
        {
            if (entry > static_cast<uintptr_t>(kMaxCustomMemLabels) && reinterpret_cast<BaseAllocator*>(entry)->Contains(ptr))
                return reinterpret_cast<BaseAllocator*>(entry);
        }
    }
    if (m_ThreadTemp != nullptr && m_ThreadTemp->Contains(ptr))
        return m_ThreadTemp;
    return nullptr;
}

MemLabelId AllocatorRegistry::GetSubstituteLabel(MemLabelId label) const
{
    if (label.identifier >= 0 && label.identifier < kMemLabelCount && m_Labels[label.identifier].substitute != 0)
        return MemLabelId{m_Labels[label.identifier].substitute};
    return label;
}

// Takes the slot at the head of the free list. In a new registry the first two calls return labels
// 150 and 151; removing 150 puts slot 0 back at the head, so the next call returns 150 again.
// Adding one allocator twice gives it two labels.
MemLabelId AllocatorRegistry::AddCustomAllocator(BaseAllocator* allocator)
{
    Mutex::AutoLock lock(m_CustomMutex);
    uintptr_t index = m_CustomFreeHead;
    if (allocator == nullptr || index >= static_cast<uintptr_t>(kMaxCustomMemLabels))
        return MemLabelId{-1};
    // The link has to be read before the pointer overwrites it in the same slot.
    m_CustomFreeHead = m_Custom[index];
    m_Custom[index] = reinterpret_cast<uintptr_t>(allocator);
    ++m_CustomCount;
    return MemLabelId{static_cast<int32_t>(kFirstCustomMemLabel + index)};
}

// Only empties the slot; the allocator is not destroyed and stays with the caller.
void AllocatorRegistry::RemoveCustomAllocator(MemLabelId label)
{
    int32_t index = label.identifier - kFirstCustomMemLabel;
    if (index < 0 || index >= kMaxCustomMemLabels)
        return;
    Mutex::AutoLock lock(m_CustomMutex);
    // A slot that is already free is left alone; linking it in twice would corrupt the free list.
    if (m_Custom[index] <= static_cast<uintptr_t>(kMaxCustomMemLabels))
        return;
    m_Custom[index] = m_CustomFreeHead;
    m_CustomFreeHead = static_cast<uintptr_t>(index);
    --m_CustomCount;
}

BaseAllocator* GetAllocatorForLabel(MemLabelId label)
{
    return GetAllocatorRegistry().GetAllocatorForLabel(label);
}

BaseAllocator* FindAllocatorForPointer(const void* ptr)
{
    return GetAllocatorRegistry().FindAllocatorForPointer(ptr);
}

MemLabelId GetSubstituteLabel(MemLabelId label)
{
    return GetAllocatorRegistry().GetSubstituteLabel(label);
}

void ThreadFrameMaintenance()
{
    // The thread allocator is null before set-up and after tear-down, and then there is nothing to
    // maintain.
    if (TLSAllocator<StackAllocator>* threadTemp = GetAllocatorRegistry().GetThreadTempAllocator())
        threadTemp->FrameMaintenance(false);
}

// Has to run on the main thread, since ThreadInitialize sets up the allocators only there. Once
// they are set up, further calls do nothing.
void InitializeMainThreadAllocators()
{
    if (!GetAllocatorRegistry().ArePerThreadAllocatorsSetUp())
        AllocatorRegistry::ThreadInitialize(AllocatorRegistry::kMainThreadTempBlockSize);
}
