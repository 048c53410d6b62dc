#pragma once
// The records the job queue links: groups, job nodes and the 16-byte group state word.
// Internal to the job system.
#include <atomic>
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Threads/LockFreeNode.h"

// Bits of a job node's index-and-flags word.
enum JobNodeFlags : uint32_t
{
    kJobIndexMask = (1u << 29) - 1,
    kJobCallWithIndex = 1u << 29,
    kJobOfMultiJobGroup = 1u << 30,
    kJobDependencyFromArray = 1u << 31,
};

// A job node is a lock-free node whose data words hold {function, user data, group}, followed
// by its index and flags; the link comes first so the lock-free stack can chain it.
struct alignas(16) JobNode
{
    LockFreeNode link;
    uint32_t indexAndFlags;
    // Every node ever made, so the pools can free the ones still out when the system is destroyed.
    JobNode* nextAllocated;

    static JobNode* FromLink(LockFreeNode* node) { return reinterpret_cast<JobNode*>(node); }
    JobNode* Next() const { return FromLink(lockfree::LoadNext(&link)); }
    void SetNext(JobNode* next) { lockfree::StoreNext(&link, next ? &next->link : nullptr); }

    void* Function() const { return link.data[0]; }
    void* UserData() const { return link.data[1]; }
    JobGroup* Group() const { return static_cast<JobGroup*>(link.data[2]); }
    void Set(void* function, void* userData, JobGroup* group, uint32_t flags)
    {
        link.data[0] = function;
        link.data[1] = userData;
        link.data[2] = group;
        indexAndFlags = flags;
    }
};
static_assert(offsetof(JobNode, link) == 0, "the link is the node's first member");

// {head, version}: while built, head is the job chain; once started, the chain of nodes waiting
// for the group; null once complete. The version only grows: V built, V + 1 started, V + 2 done.
struct alignas(16) JobGroupState
{
    JobNode* head;
    uint64_t version;
};
static_assert(sizeof(JobGroupState) == 16, "swapped as one 16-byte unit");

namespace jobstate
{
inline uint64_t LoadVersion(const JobGroupState* state)
{
    return __atomic_load_n(&state->version, __ATOMIC_ACQUIRE);
}

// Every change is a full 16-byte swap, but the halves are read separately: a read racing a claim
// could pair the old version with the new head, so a group just claimed would look built without
// jobs, which readers take for complete. The version never goes back, so when it reads the same
// before and after the head, the pair was the state at the moment the head was read.
inline JobGroupState Load(const JobGroupState* state)
{
    JobGroupState value;
    value.version = __atomic_load_n(&state->version, __ATOMIC_ACQUIRE);
    for (;;)
    {
        value.head = __atomic_load_n(&state->head, __ATOMIC_ACQUIRE);
        uint64_t again = __atomic_load_n(&state->version, __ATOMIC_ACQUIRE);
        if (again == value.version)
            return value;
        value.version = again;
    }
}

inline bool CompareAndSwap(JobGroupState* state, JobGroupState expected, JobGroupState desired)
{
    return lockfree::CompareAndSwap16(state, expected, desired);
}

// Stores the new value and returns the one it replaced.
inline JobGroupState Exchange(JobGroupState* state, JobGroupState desired)
{
    for (;;)
    {
        JobGroupState current = Load(state);
        if (CompareAndSwap(state, current, desired))
            return current;
    }
}
}

// Bit 31 of remaining: a pool node of the group sits in a group queue (or a batch chain).
constexpr uint32_t kGroupQueueReference = 1u << 31;

struct alignas(16) JobGroup
{
    JobGroupState state;
    std::atomic<uint32_t> remaining;
    JobNode* last;
    JobFunction completionFunction;
    void* completionUserData;
    // The free-list node that carries the group through the pools and the group queue.
    LockFreeNode* poolNode;
    JobGroupHandle* dependencies;
    int32_t dependencyCount;
    JobGroupHandle dependency;
    uint8_t startMode;
    // Every group ever made, for the same reason as job nodes.
    JobGroup* nextAllocated;

    uint32_t JobCount() const
    {
        uint32_t count = remaining.load(std::memory_order_acquire) & ~kGroupQueueReference;
        return completionFunction != nullptr && count > 0 ? count - 1 : count;
    }
};
