#include "Runtime/Scripting/ManagedTempMem.h"

#include <atomic>
#include <mutex>
#include <new>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Threads/LockFreeStack.h"

// A pooled block: its free-list link (which also points back at the block), then the stack allocator at 64.
struct alignas(64) ManagedTempMemBlock
{
    LockFreeNode link;
    alignas(64) unsigned char allocatorStorage[kManagedTempMemBlockSize - 64];

    StackAllocator& Allocator() { return *std::launder(reinterpret_cast<StackAllocator*>(allocatorStorage)); }
};
static_assert(sizeof(ManagedTempMemBlock) == kManagedTempMemBlockSize);
static_assert(offsetof(ManagedTempMemBlock, allocatorStorage) == 64);
static_assert(sizeof(StackAllocator) <= kManagedTempMemBlockSize - 64);

namespace
{
thread_local ManagedTempMemScope* tCurrentScope = nullptr;

std::mutex gPoolLock;
std::atomic<LockFreeStack*> gPool{nullptr};
std::atomic<size_t> gBlockCount{0};

LockFreeStack& Pool()
{
    LockFreeStack* pool = gPool.load(std::memory_order_acquire);
    if (pool != nullptr)
        return *pool;
    std::lock_guard<std::mutex> lock(gPoolLock);
    pool = gPool.load(std::memory_order_relaxed);
    if (pool == nullptr)
    {
        pool = CreateLockFreeStack();
        gPool.store(pool, std::memory_order_release);
    }
    return *pool;
}

ManagedTempMemBlock* NewBlock()
{
    void* memory = AllocateWithLabel(sizeof(ManagedTempMemBlock), kMemPoolAlloc, 64, __FILE__, __LINE__);
    auto* block = new (memory) ManagedTempMemBlock();
    block->link.next = nullptr;
    block->link.data[0] = block;
    new (block->allocatorStorage) StackAllocator(kManagedTempMemStackSize, kMemTempAlloc, "ManagedTempMem");
    gBlockCount.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void DestroyPool(void*)
{
    LockFreeStack* pool = gPool.exchange(nullptr);
    if (pool == nullptr)
        return;
    while (LockFreeNode* node = pool->Pop())
    {
        auto* block = static_cast<ManagedTempMemBlock*>(node->data[0]);
        block->Allocator().~StackAllocator();
        FreeWithLabel(block, kMemPoolAlloc);
    }
    DestroyLockFreeStack(pool);
}

RuntimeInitRegistration gPoolRegistration([](void*) { Pool(); }, &DestroyPool, kRuntimeInitOrderDefault);
}

ManagedTempMemScope::ManagedTempMemScope()
    : m_Pointers(kMemDynamicArray)
{
    LockFreeNode* node = Pool().Pop();
    m_Block = node ? static_cast<ManagedTempMemBlock*>(node->data[0]) : NewBlock();
    m_Previous = tCurrentScope;
    tCurrentScope = this;
    m_Allocator = &m_Block->Allocator();
}

ManagedTempMemScope::~ManagedTempMemScope()
{
    for (void* pointer : m_Pointers)
        m_Allocator->Deallocate(pointer);
    m_Allocator->ReleaseAll();
    tCurrentScope = m_Previous;
    Pool().Push(&m_Block->link);
    m_Pointers.clear_dealloc();
}

void* ManagedTempMemScope::Allocate(size_t size, size_t alignment)
{
    void* pointer = m_Allocator->Allocate(size, alignment);
    if (pointer != nullptr)
        m_Pointers.push_back(pointer);
    return pointer;
}

ManagedTempMemScope* ManagedTempMemScope::GetCurrent()
{
    return tCurrentScope;
}

size_t GetManagedTempMemBlockCount()
{
    return gBlockCount.load(std::memory_order_relaxed);
}
