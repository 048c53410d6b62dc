#include "Runtime/Threads/LockFreeQueue.h"

#include <new>

#include "Runtime/Memory/MemoryManager.h"

LockFreeQueue::LockFreeQueue(MemLabelId label, LockFreeNode* dummy)
    : m_Head{dummy, 0}
    , m_Tail(dummy)
    , m_Label(label)
{
    dummy->next = nullptr;
}

void LockFreeQueue::EnqueueAll(LockFreeNode* first, LockFreeNode* last)
{
    lockfree::StoreNext(last, nullptr);
    LockFreeNode* previous = m_Tail.exchange(last, std::memory_order_acq_rel);
    lockfree::StoreNext(previous, first);
}

LockFreeNode* LockFreeQueue::Dequeue()
{
    for (;;)
    {
        TaggedNodePointer head = lockfree::Load(&m_Head);
        LockFreeNode* next = lockfree::LoadNext(head.pointer);
        if (next == nullptr)
            return nullptr;
        void* words[3];
        for (int i = 0; i < 3; ++i)
            words[i] = __atomic_load_n(&next->data[i], __ATOMIC_RELAXED);
        if (!lockfree::CompareAndSwap(&m_Head, head, TaggedNodePointer{next, head.tag + 1}))
            continue;
        // The old dummy is ours now: no enqueuer links to it (it has a successor) and no
        // dequeuer can swap it in again (the tag has moved on).
        LockFreeNode* node = head.pointer;
        // Stores stay atomic: a dequeuer whose swap will fail may still be reading this node.
        for (int i = 0; i < 3; ++i)
            __atomic_store_n(&node->data[i], words[i], __ATOMIC_RELAXED);
        lockfree::StoreNext(node, nullptr);
        return node;
    }
}

bool LockFreeQueue::IsEmpty() const
{
    return lockfree::LoadNext(lockfree::Load(&m_Head).pointer) == nullptr;
}

LockFreeQueue* CreateLockFreeQueue(MemLabelId label)
{
    void* memory = ORVAN_MALLOC_ALIGNED(label, sizeof(LockFreeQueue), 64);
    if (memory == nullptr)
        return nullptr;
    LockFreeNode* dummy = static_cast<LockFreeNode*>(ORVAN_MALLOC_ALIGNED(label, sizeof(LockFreeNode), 8));
    if (dummy == nullptr)
    {
        ORVAN_FREE(label, memory);
        return nullptr;
    }
    return new (memory) LockFreeQueue(label, dummy);
}

void DestroyLockFreeQueue(LockFreeQueue* queue)
{
    if (queue == nullptr)
        return;
    MemLabelId label = queue->GetLabel();
    ORVAN_FREE(label, queue->GetDummy());
    queue->~LockFreeQueue();
    ORVAN_FREE(label, queue);
}
