/*
 * Recycles job groups and job nodes through two lock-free stacks, so the heap is used only when a
 * stack has run dry. Everything newly allocated is also linked into a push-only list, which lets
 * DestroyJobPools free items whether they are pooled or still out. CreateJobPools must run before
 * anything is taken or returned, because those functions use the stacks without a null check.
 * Releasing keeps the memory for reuse; it goes back to the heap only at destruction.
 */
#include "Runtime/Jobs/JobPools.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/LockFreeStack.h"

namespace
{
// Groups travel on a separate carrier node whose first data word points to the group, whereas job
// nodes are chained through their own first member.
std::atomic<LockFreeStack*> g_FreeGroups{nullptr};
std::atomic<LockFreeStack*> g_FreeNodes{nullptr};
// Push-only lists of everything allocated; read only when the pools are destroyed.
std::atomic<JobGroup*> g_AllGroups{nullptr};
std::atomic<JobNode*> g_AllNodes{nullptr};

template<typename T>
void LinkAllocated(std::atomic<T*>& list, T* item)
{
    T* head = list.load(std::memory_order_relaxed);
    do
    {
        // A failed exchange reloads head, so the link has to be written again on every attempt.
        item->nextAllocated = head;
    } while (!list.compare_exchange_weak(head, item, std::memory_order_release, std::memory_order_relaxed));
}

void FreeDependencyArray(JobGroup* group)
{
    if (group->dependencies != nullptr)
    {
        ORVAN_FREE(kMemTempJobAlloc, group->dependencies);
        group->dependencies = nullptr;
    }
    group->dependencyCount = 0;
}
}

// A stack that already exists is kept, so a repeated call does not lose pooled items.
void CreateJobPools()
{
    if (g_FreeGroups.load(std::memory_order_acquire) == nullptr)
        g_FreeGroups.store(CreateLockFreeStack(), std::memory_order_release);
    if (g_FreeNodes.load(std::memory_order_acquire) == nullptr)
        g_FreeNodes.store(CreateLockFreeStack(), std::memory_order_release);
}

bool JobPoolsExist()
{
    return g_FreeGroups.load(std::memory_order_acquire) != nullptr;
}

// No other thread may still use the pools or anything taken from them, since items in use are
// freed too.
void DestroyJobPools()
{
    JobGroup* group = g_AllGroups.exchange(nullptr, std::memory_order_acq_rel);
    while (group != nullptr)
    {
        // The link lies inside the memory about to be freed, so it is read first.
        JobGroup* next = group->nextAllocated;
        FreeDependencyArray(group);
        ORVAN_FREE(kMemThread, group->poolNode);
        group->~JobGroup();
        ORVAN_FREE(kMemThread, group);
        group = next;
    }
    JobNode* node = g_AllNodes.exchange(nullptr, std::memory_order_acq_rel);
    while (node != nullptr)
    {
        JobNode* next = node->nextAllocated;
        ORVAN_FREE(kMemThread, node);
        node = next;
    }
    DestroyLockFreeStack(g_FreeGroups.exchange(nullptr, std::memory_order_acq_rel));
    DestroyLockFreeStack(g_FreeNodes.exchange(nullptr, std::memory_order_acq_rel));
}

// Returns null when memory runs out. A recycled group keeps its state, including the version:
// restarting it at 0 could make old handles match a later use of the group.
JobGroup* TakeJobGroup()
{
    if (LockFreeNode* poolNode = g_FreeGroups.load(std::memory_order_acquire)->Pop())
    {
        JobGroup* group = static_cast<JobGroup*>(poolNode->data[0]);
        // Records the node that came off the stack, so the next release pushes the one that names
        // this group.
        group->poolNode = poolNode;
        return group;
    }
    LockFreeNode* poolNode = static_cast<LockFreeNode*>(ORVAN_MALLOC_ALIGNED(kMemThread, sizeof(LockFreeNode), 16));
    if (poolNode == nullptr)
        return nullptr;
    void* memory = ORVAN_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup));
    if (memory == nullptr)
    {
        // The group is not linked anywhere yet, so the carrier would otherwise leak.
        ORVAN_FREE(kMemThread, poolNode);
        return nullptr;
    }
    JobGroup* group = new (memory) JobGroup();
    group->state = JobGroupState{nullptr, 0};
    group->remaining.store(0, std::memory_order_relaxed);
    group->last = nullptr;
    group->completionFunction = nullptr;
    group->completionUserData = nullptr;
    group->dependencies = nullptr;
    group->dependencyCount = 0;
    group->startMode = 0;
    poolNode->next = nullptr;
    poolNode->data[0] = group;
    poolNode->data[1] = nullptr;
    poolNode->data[2] = nullptr;
    group->poolNode = poolNode;
    // Published only once fully set up, with the carrier that DestroyJobPools will free through
    // it.
    LinkAllocated(g_AllGroups, group);
    return group;
}

void ReleaseJobGroup(JobGroup* group)
{
    // Must come before the push, after which another thread may already own the group.
    FreeDependencyArray(group);
    // The pool node's first word names the group wherever the node has travelled.
    g_FreeGroups.load(std::memory_order_acquire)->Push(group->poolNode);
}

// A recycled node still holds its previous function, user data and group, so the caller has to set
// them anew.
JobNode* TakeJobNode()
{
    if (LockFreeNode* node = g_FreeNodes.load(std::memory_order_acquire)->Pop())
        return JobNode::FromLink(node);
    void* memory = ORVAN_MALLOC_ALIGNED(kMemThread, sizeof(JobNode), alignof(JobNode));
    if (memory == nullptr)
        return nullptr;
    JobNode* node = new (memory) JobNode();
    LinkAllocated(g_AllNodes, node);
    return node;
}

void ReturnJobNodes(JobNode* first)
{
    while (first != nullptr)
    {
        // Once pushed, the node's link belongs to the pool and may change at once, so the
        // successor is read beforehand.
        JobNode* next = first->Next();
        ReturnJobNode(first);
        first = next;
    }
}

// All or nothing: on success the chain holds count nodes and ends in null, on failure both ends
// are null and the nodes already taken are back in the pool. A count of 0 succeeds with null ends.
bool TakeJobNodes(uint32_t count, JobNode*& first, JobNode*& last)
{
    // A long walk between the head's read and its swap loses the swap to every push meanwhile.
    constexpr uint32_t kNodesPerSwap = 32;
    LockFreeStack* pool = g_FreeNodes.load(std::memory_order_acquire);
    first = nullptr;
    last = nullptr;
    uint32_t taken = 0;
    while (taken < count)
    {
        LockFreeNode* chainLast = nullptr;
        uint32_t chainCount = 0;
        // Asking for 70 nodes takes at least three swaps, for example 32, 32 and 6; chainCount
        // says how many really came.
        LockFreeNode* chain = pool->PopChain(std::min(count - taken, kNodesPerSwap), chainLast, chainCount);
        if (chain == nullptr)
        {
            // With the pool empty, a single node is allocated, then the loop tries the pool again
            // in case others have returned some.
            JobNode* node = TakeJobNode();
            if (node == nullptr)
            {
                if (first != nullptr)
                {
                    // Ends the chain explicitly, as ReturnJobNodes follows the links until null.
                    last->SetNext(nullptr);
                    ReturnJobNodes(first);
                }
                first = nullptr;
                last = nullptr;
                return false;
            }
            chain = &node->link;
            chainLast = chain;
            chainCount = 1;
        }
        if (last != nullptr)
            last->SetNext(JobNode::FromLink(chain));
        else
            first = JobNode::FromLink(chain);
        last = JobNode::FromLink(chainLast);
        taken += chainCount;
    }
    // The last link may still lead to a node that was not taken.
    if (last != nullptr)
        last->SetNext(nullptr);
    return true;
}

void ReturnJobNode(JobNode* node)
{
    g_FreeNodes.load(std::memory_order_acquire)->Push(&node->link);
}
