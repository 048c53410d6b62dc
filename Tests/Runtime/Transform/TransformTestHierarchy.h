#pragma once
// Builds hierarchy blocks straight from parent lists, for tests of the storage, the dispatch and
// the spatial code that need no Transform objects. Slots 0 .. n - 1 are in depth-first order.
#include <initializer_list>
#include <vector>

#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

namespace orvan::test
{
// parents[i] is the parent slot of slot i (-1 for slot 0); each parent comes before its children
// and every subtree is contiguous. Extra capacity stays on the free list. Every slot starts with
// identity TRS and no interest or changes.
inline TransformHierarchy* MakeTestHierarchy(const std::vector<int>& parents, uint32_t capacity = 0)
{
    const uint32_t n = static_cast<uint32_t>(parents.size());
    TransformHierarchy* h = CreateTransformHierarchy(capacity ? capacity : n, kMemTransform);
    h->firstFreeIndex = h->nextIndices[n - 1];
    if (h->firstFreeIndex != -1)
        h->prevIndices[h->firstFreeIndex] = -1;
    h->nextIndices[n - 1] = -1;
    for (uint32_t i = 0; i < n; ++i)
    {
        h->parentIndices[i] = parents[i];
        h->deepChildCount[i] = 0;
        h->transforms[i] = nullptr;
        h->systemChanged[i] = 0;
        h->systemInterested[i] = 0;
        h->hierarchySystemInterested[i] = 0;
        WriteLocalTRS(*h, i, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
    }
    for (uint32_t i = 0; i < n; ++i)
        for (int a = static_cast<int>(i); a != -1; a = parents[a])
            ++h->deepChildCount[a];
    return h;
}

// A chain root -> 1 -> 2 -> ... of the given depth (number of transforms).
inline TransformHierarchy* MakeTestChain(int count)
{
    std::vector<int> parents(count);
    for (int i = 0; i < count; ++i)
        parents[i] = i - 1;
    return MakeTestHierarchy(parents);
}

// Every slot interested in the given systems.
inline void SetInterestEverywhere(TransformHierarchy& h, uint64_t systems)
{
    for (int32_t i = 0; i != -1; i = h.nextIndices[i])
    {
        h.systemInterested[i] |= systems;
        h.combinedSystemInterest |= systems;
    }
}

inline std::vector<int> UsedOrder(const TransformHierarchy& h)
{
    std::vector<int> order;
    for (int32_t i = 0; i != -1; i = h.nextIndices[i])
        order.push_back(i);
    return order;
}

inline std::vector<int> FreeOrder(const TransformHierarchy& h)
{
    std::vector<int> order;
    for (int32_t i = h.firstFreeIndex; i != -1; i = h.nextIndices[i])
        order.push_back(i);
    return order;
}
}
