/*
 * Each change to the stack is a single swap of the head pointer together with its tag, retried
 * from a fresh read of the head whenever another thread got in first. The nodes belong to the
 * callers: the stack only links them and never frees them.
 */
#include "Runtime/Threads/LockFreeStack.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"

void LockFreeStack::PushAll(LockFreeNode* first, LockFreeNode* last)
{
    TaggedNodePointer head = lockfree::Load(&m_Head);
    for (;;)
    {
        // Linked before the swap, since the chain is visible to other threads as soon as the swap
        // succeeds, and relinked on each retry because the top may have changed.
        lockfree::StoreNext(last, head.pointer);
        if (lockfree::CompareAndSwap(&m_Head, head, TaggedNodePointer{first, head.tag + 1}))
            return;
        head = lockfree::Load(&m_Head);
    }
}

LockFreeNode* LockFreeStack::Pop()
{
    for (;;)
    {
        TaggedNodePointer head = lockfree::Load(&m_Head);
        if (head.pointer == nullptr)
            return nullptr;
        // May be out of date if another thread pops this node first; the tag has then moved on and
        // the swap fails.
        LockFreeNode* next = lockfree::LoadNext(head.pointer);
        if (lockfree::CompareAndSwap(&m_Head, head, TaggedNodePointer{next, head.tag + 1}))
            return head.pointer;
    }
}

LockFreeNode* LockFreeStack::PopChain(uint32_t maxCount, LockFreeNode*& last, uint32_t& count)
{
    for (;;)
    {
        TaggedNodePointer head = lockfree::Load(&m_Head);
        if (head.pointer == nullptr || maxCount == 0)
        {
            count = 0;
            last = nullptr;
            return nullptr;
        }
        // The walk may read nodes another thread pops and relinks meanwhile; they stay allocated,
        // and any such pop moves the head, so the swap below then fails and the walk starts again.
        LockFreeNode* end = head.pointer;
        LockFreeNode* rest = lockfree::LoadNext(end);
        uint32_t taken = 1;
        while (taken < maxCount && rest != nullptr)
        {
            // With A, B, C on the stack and maxCount 2, the walk stops with end at B and rest at
            // C, so C becomes the new top.
            end = rest;
            rest = lockfree::LoadNext(end);
            ++taken;
        }
        if (lockfree::CompareAndSwap(&m_Head, head, TaggedNodePointer{rest, head.tag + 1}))
        {
            count = taken;
            last = end;
            return head.pointer;
        }
    }
}

LockFreeNode* LockFreeStack::PopAll()
{
    for (;;)
    {
        TaggedNodePointer head = lockfree::Load(&m_Head);
        if (head.pointer == nullptr)
            return nullptr;
        if (lockfree::CompareAndSwap(&m_Head, head, TaggedNodePointer{nullptr, head.tag + 1}))
            return head.pointer;
    }
}

LockFreeStack* CreateLockFreeStack()
{
    void* memory = ORVAN_MALLOC_ALIGNED(kMemThread, sizeof(LockFreeStack), 64);
    return memory ? new (memory) LockFreeStack() : nullptr;
}

void DestroyLockFreeStack(LockFreeStack* stack)
{
    if (stack == nullptr)
        return;
    // Nodes still linked are not released, and no other thread may be using the stack by now.
    stack->~LockFreeStack();
    ORVAN_FREE(kMemThread, stack);
}
