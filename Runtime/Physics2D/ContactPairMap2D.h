#pragma once
// The contact store's map from a collider pair (lower instance ID first) to the pair's index in
// the store's array: open addressing over 32-byte buckets with triangular probing, at most two
// thirds of the buckets ever in use before the table is rebuilt.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemLabel.h"

class Behaviour;

class ContactPairMap2D
{
public:
    static constexpr size_t kInitialCapacity = 64;

    explicit ContactPairMap2D(MemLabelId label);

    // The stored index, or null when the pair is not in the map.
    int32_t* Find(const Behaviour* a, const Behaviour* b);
    // Adds the pair or overwrites its index.
    void Insert(const Behaviour* a, const Behaviour* b, int32_t value);
    bool Erase(const Behaviour* a, const Behaviour* b);
    void Clear();

    size_t size() const { return m_Live; }
    size_t capacity() const { return m_Buckets.size(); }

    // The bucket hash of two instance IDs (the first is the lower).
    static uint32_t Hash(int32_t a, int32_t b);

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kDeleted = 0xFFFFFFFEu;

    struct Bucket
    {
        uint32_t tag;
        const Behaviour* a;
        const Behaviour* b;
        int32_t value;
    };
    static_assert(sizeof(void*) != 8 || sizeof(Bucket) == 32, "buckets are 32 bytes");

    static uint32_t TagOf(const Behaviour* a, const Behaviour* b);
    // The bucket holding the pair, or -1.
    ptrdiff_t Locate(uint32_t tag, const Behaviour* a, const Behaviour* b) const;
    void Rebuild(size_t capacity);
    void Place(uint32_t tag, const Behaviour* a, const Behaviour* b, int32_t value);

    dynamic_array<Bucket> m_Buckets;
    size_t m_Live = 0;
    // Live and deleted buckets.
    size_t m_Used = 0;
};
