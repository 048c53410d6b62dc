#pragma once
// First-in first-out queue of pooled nodes; any number of threads may enqueue and dequeue at once.
//
// The head always points at a dummy node whose successor holds the first item. Dequeue moves the
// head to that successor (which becomes the new dummy), copies its data words into the old dummy
// and hands the old dummy to the caller. Between an enqueue's exchange of the tail and its link
// the new node is not yet reachable, so the queue may briefly look empty.
#include <atomic>

#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Threads/LockFreeNode.h"

class alignas(64) LockFreeQueue
{
public:
    LockFreeQueue(MemLabelId label, LockFreeNode* dummy);
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    void Enqueue(LockFreeNode* node) { EnqueueAll(node, node); }
    // Enqueues the chain first..last, already linked through next.
    void EnqueueAll(LockFreeNode* first, LockFreeNode* last);
    // A node carrying the oldest item's data words, now owned by the caller; null when empty.
    LockFreeNode* Dequeue();
    bool IsEmpty() const;

    MemLabelId GetLabel() const { return m_Label; }
    // The current dummy, for destruction.
    LockFreeNode* GetDummy() const { return lockfree::Load(&m_Head).pointer; }

private:
    TaggedNodePointer m_Head;
    std::atomic<LockFreeNode*> m_Tail;
    MemLabelId m_Label;
};

// The queue is a 64-byte block under the label; its first dummy a separate 32-byte block.
LockFreeQueue* CreateLockFreeQueue(MemLabelId label);
// Frees the remaining dummy and the queue; items still queued belong to their pools.
void DestroyLockFreeQueue(LockFreeQueue* queue);
