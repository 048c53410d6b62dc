#pragma once
// The set of live objects of one type: the members sit in one contiguous array, so a walk is a
// straight read of it, and an address index gives each member's place for removal. Removing a
// member moves the last one into its place; the order of the members is therefore no promise.
// Not locked: the object registry changes and walks its sets under the global object mutex.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/OpenHashTable.h"

class Object;

class DenseObjectSet
{
public:
    // The index starts with this many buckets: most types have a handful of live objects.
    explicit DenseObjectSet(MemLabelId label, uint32_t firstBuckets = 8);
    DenseObjectSet(const DenseObjectSet&) = delete;
    DenseObjectSet& operator=(const DenseObjectSet&) = delete;

    // False when the object is a member already or the set could not grow (then it is no member).
    bool Insert(Object* object);
    // False when the object is no member.
    bool Erase(Object* object);
    bool Contains(Object* object) const { return m_Index.Find(object) != nullptr; }

    Object* const* data() const { return m_Members.data(); }
    size_t size() const { return m_Members.size(); }

private:
    struct AddressHash
    {
        uint32_t operator()(Object* object) const
        {
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object) * 0x5497FDB5u);
        }
    };
    struct AddressEqual
    {
        bool operator()(Object* a, Object* b) const { return a == b; }
    };
    // Each member's place in m_Members.
    using Index = OpenHashTable<Object*, uint32_t, AddressHash, AddressEqual>;

    dynamic_array<Object*> m_Members;
    Index m_Index;
};
