#pragma once
// Inside a scene: the pairs of shapes that met in the broad phase, what the filter shader said of
// each, their touch state and solver impulses (for warm starting), and the reports a step (or a
// removal between steps) leaves for the next fetchResults. Every container allocates through the
// foundation's allocator.
#include <cstdlib>
#include <map>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit::detail
{
template<class T>
struct KitAllocator
{
    using value_type = T;
    const Foundation* foundation;
    explicit KitAllocator(const Foundation& f) : foundation(&f) {}
    template<class U>
    KitAllocator(const KitAllocator<U>& other) : foundation(other.foundation)
    {
    }
    T* allocate(size_t n)
    {
        void* block = foundation->allocate(n * sizeof(T), "Scene pairs", __FILE__, __LINE__);
        // The containers have no way to fail; the allocator callback has reported it already.
        if (block == nullptr)
            std::abort();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t) { foundation->deallocate(p); }
    template<class U>
    bool operator==(const KitAllocator<U>& other) const
    {
        return foundation == other.foundation;
    }
};

template<class T>
using KitVector = std::vector<T, KitAllocator<T>>;

// Shape 0 is the shape made first.
struct PairKey
{
    uint64_t serial0;
    uint64_t serial1;
    bool operator<(const PairKey& o) const { return serial0 != o.serial0 ? serial0 < o.serial0 : serial1 < o.serial1; }
};

struct ShapePair
{
    Shape* shapes[2] = {nullptr, nullptr};
    uint32_t generations[2] = {0, 0};
    uint32_t pairFlags = 0;
    bool filtered = false;
    bool dormant = false;
    bool trigger = false;
    bool touching = false;
    uint64_t seenInStep = 0;
    // Accumulated impulses of the last step: normal, then the two tangents.
    float impulse[3] = {0.0f, 0.0f, 0.0f};
};

struct QueuedContact
{
    ContactPairHeader header;
    ContactPair pair;
    ContactPairPoint point;
};

struct ScenePairs
{
    explicit ScenePairs(const Foundation& f)
        : pairs(std::less<PairKey>(), KitAllocator<std::pair<const PairKey, ShapePair>>(f))
        , triggers(KitAllocator<TriggerPair>(f))
        , contacts(KitAllocator<QueuedContact>(f))
        , breaks(KitAllocator<ConstraintInfo>(f))
        , rangeNotices(KitAllocator<Joint*>(f))
    {
    }
    std::map<PairKey, ShapePair, std::less<PairKey>, KitAllocator<std::pair<const PairKey, ShapePair>>> pairs;
    KitVector<TriggerPair> triggers;
    KitVector<QueuedContact> contacts;
    // Joints that broke in the step, and joints whose minimum lies above their maximum, reported once each.
    KitVector<ConstraintInfo> breaks;
    KitVector<Joint*> rangeNotices;
    uint64_t step = 0;
};
}
