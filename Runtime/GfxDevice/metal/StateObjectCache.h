#pragma once
// Interns render-state descriptions: each distinct description (compared by its bytes) gets one
// heap copy for the cache's lifetime, so its address can stand for the description. Lookups
// share a read lock; a miss takes the write lock, so a grown-out table is freed at once.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/metal/GfxBytesHash.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ReadWriteLock.h"

template<typename Description, typename Object>
class StateObjectCache
{
    static_assert(std::is_trivially_copyable_v<Description>, "descriptions are compared as bytes");

public:
    static constexpr uint32_t kInitialBucketCount = 16;

    StateObjectCache() : m_Buckets(kInitialBucketCount) {}
    ~StateObjectCache() { Clear(); }
    StateObjectCache(const StateObjectCache&) = delete;
    StateObjectCache& operator=(const StateObjectCache&) = delete;

    // The interned object of the description, made from it on the first request.
    const Object* Get(const Description& description)
    {
        const uint32_t hash = GfxBytesHash<Description>()(description);
        {
            ReadWriteLock::AutoReadLock lock(m_Lock);
            if (const Object* found = Find(description, hash))
                return found;
        }
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        if (const Object* found = Find(description, hash))
            return found;
        if ((m_Count + 1) * 2 > m_Buckets.size())
            Grow();
        Object* object = ORVAN_NEW(Object, kMemGfxDevice, Object{description});
        Place(hash, object);
        ++m_Count;
        return object;
    }

    size_t Count()
    {
        ReadWriteLock::AutoReadLock lock(m_Lock);
        return m_Count;
    }

    // Frees every interned copy (device tear-down).
    void Clear()
    {
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        for (Bucket& bucket : m_Buckets)
            if (bucket.object != nullptr)
                ORVAN_DELETE(bucket.object, kMemGfxDevice);
        m_Buckets.assign(kInitialBucketCount, Bucket{});
        m_Count = 0;
    }

private:
    struct Bucket
    {
        uint32_t hash = 0;
        Object* object = nullptr;
    };

    const Object* Find(const Description& description, uint32_t hash) const
    {
        const size_t mask = m_Buckets.size() - 1;
        size_t index = hash & mask;
        for (size_t probe = 1; probe <= m_Buckets.size(); ++probe)
        {
            const Bucket& bucket = m_Buckets[index];
            if (bucket.object == nullptr)
                return nullptr;
            if (bucket.hash == hash && std::memcmp(&bucket.object->sourceState, &description, sizeof(Description)) == 0)
                return bucket.object;
            index = (index + probe) & mask;
        }
        return nullptr;
    }

    void Place(uint32_t hash, Object* object)
    {
        const size_t mask = m_Buckets.size() - 1;
        size_t index = hash & mask;
        for (size_t probe = 1; m_Buckets[index].object != nullptr; ++probe)
            index = (index + probe) & mask;
        m_Buckets[index] = {hash, object};
    }

    void Grow()
    {
        std::vector<Bucket> old(m_Buckets.size() * 2);
        old.swap(m_Buckets);
        for (const Bucket& bucket : old)
            if (bucket.object != nullptr)
                Place(bucket.hash, bucket.object);
    }

    ReadWriteLock m_Lock;
    std::vector<Bucket> m_Buckets;
    size_t m_Count = 0;
};
