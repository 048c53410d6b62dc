#pragma once
// The small node the lock-free stack and queue link, and the tagged head they swap.
//
// This processor has a 16-byte compare-and-swap but no load/store-exclusive pair, so a plain
// pointer head would suffer ABA: a node popped, recycled through its pool and pushed back between
// another thread's read of the head and its swap would let that swap succeed with a stale next.
// The head therefore carries a counter that every successful swap bumps.
#include <cstdint>
#include <cstring>

struct LockFreeNode
{
    LockFreeNode* next;
    void* data[3];
};
static_assert(sizeof(LockFreeNode) == 32, "nodes are pooled as 32-byte blocks");

struct alignas(16) TaggedNodePointer
{
    LockFreeNode* pointer;
    uint64_t tag;
};
static_assert(sizeof(TaggedNodePointer) == 16, "swapped as one 16-byte unit");

namespace lockfree
{
// The two halves are read separately; a torn pair is harmless because the swap that follows
// compares all 16 bytes.
inline TaggedNodePointer Load(const TaggedNodePointer* head)
{
    TaggedNodePointer value;
    value.tag = __atomic_load_n(&head->tag, __ATOMIC_ACQUIRE);
    value.pointer = __atomic_load_n(&head->pointer, __ATOMIC_ACQUIRE);
    return value;
}

// Swaps any 16-byte record as one unit. With -mcx16 this is an inline lock cmpxchg16b (full barrier).
template<class TRecord>
inline bool CompareAndSwap16(TRecord* target, const TRecord& expected, const TRecord& desired)
{
    static_assert(sizeof(TRecord) == 16 && alignof(TRecord) == 16, "swapped as one aligned 16-byte unit");
    unsigned __int128 expectedBits;
    unsigned __int128 desiredBits;
    std::memcpy(&expectedBits, &expected, sizeof(expectedBits));
    std::memcpy(&desiredBits, &desired, sizeof(desiredBits));
    return __sync_bool_compare_and_swap(reinterpret_cast<unsigned __int128*>(target), expectedBits, desiredBits);
}

inline bool CompareAndSwap(TaggedNodePointer* head, TaggedNodePointer expected, TaggedNodePointer desired)
{
    return CompareAndSwap16(head, expected, desired);
}

// A node's fields may be read by a thread whose swap is about to fail while the node's new owner
// rewrites them, so the containers touch them atomically.
inline LockFreeNode* LoadNext(const LockFreeNode* node)
{
    return __atomic_load_n(&node->next, __ATOMIC_ACQUIRE);
}

inline void StoreNext(LockFreeNode* node, LockFreeNode* next)
{
    __atomic_store_n(&node->next, next, __ATOMIC_RELEASE);
}
}
