/*
 * Registration wraps a callback pointer in a heap node and enqueues it on one of two lock-free
 * queues, chosen by a shared atomic index. Triggering drains the queue the index names, then flips
 * the index.
 */
#include "Runtime/Core/EndOfFrameCallbacks.h"

#include <atomic>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeQueue.h"

namespace
{
struct EndOfFrameQueues
{
    LockFreeQueue* queues[2] = {CreateLockFreeQueue(kMemThread), CreateLockFreeQueue(kMemThread)};
    std::atomic<unsigned> current{0};
};

// Made once even when threads race to the first registration. Never destroyed: the graphics
// worker may still register while the process ends.
EndOfFrameQueues& GetEndOfFrameQueues()
{
    static EndOfFrameQueues* queues = ORVAN_NEW(EndOfFrameQueues, kMemThread);
    return *queues;
}
}

void RegisterEndOfFrameCallback(EndOfFrameCallback* callback, bool nextFrame)
{
    if (callback == nullptr)
        return;
    EndOfFrameQueues& queues = GetEndOfFrameQueues();
    LockFreeNode* node = static_cast<LockFreeNode*>(ORVAN_MALLOC(kMemThread, sizeof(LockFreeNode)));
    node->next = nullptr;
    node->data[0] = callback;
    node->data[1] = nullptr;
    node->data[2] = nullptr;
    // XOR with 1 picks the other queue: with current at 1, nextFrame gives 0.
    const unsigned index = queues.current.load(std::memory_order_acquire) ^ (nextFrame ? 1u : 0u);
    queues.queues[index]->Enqueue(node);
}

void TriggerEndOfFrameCallbacks()
{
    EndOfFrameQueues& queues = GetEndOfFrameQueues();
    const unsigned index = queues.current.load(std::memory_order_acquire);
    // The index flips only after this loop, so a callback registered from Run without nextFrame
    // still runs in this same pass.
    while (LockFreeNode* node = queues.queues[index]->Dequeue())
    {
        EndOfFrameCallback* callback = static_cast<EndOfFrameCallback*>(node->data[0]);
        // The callback pointer is already copied out, so Run needs nothing from the node.
        ORVAN_FREE(kMemThread, node);
        callback->Run();
    }
    queues.current.store(index ^ 1u, std::memory_order_release);
}
