#pragma once
// The open-addressing hash table of the engine's registries.
// Buckets hold {stored hash, key, value}; the stored hash has its two low bits cleared so the
// markers kEmpty (-1) and kDeleted (-2) never collide with it. Probing steps 1, 2, 3, ... buckets
// further. At most two thirds of the buckets hold live or deleted entries; on reaching that
// limit the table is rebuilt at the same size when under a third is live, else at double size.
// Not locked: owners guard it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/Memory/MemoryManager.h"

// Robert Jenkins' 32-bit integer hash.
inline uint32_t JenkinsIntHash(uint32_t a)
{
    a = (a + 0x7ed55d16) + (a << 12);
    a = (a ^ 0xc761c23c) ^ (a >> 19);
    a = (a + 0x165667b1) + (a << 5);
    a = (a + 0xd3a2646c) ^ (a << 9);
    a = (a + 0xfd7046c5) + (a << 3);
    a = (a ^ 0xb55a4f09) ^ (a >> 16);
    return a;
}

struct NoHashValue
{
};

template<typename Key, typename Value, typename Hasher, typename Equal>
class OpenHashTable
{
public:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr uint32_t kDeleted = 0xFFFFFFFEu;

    struct Bucket
    {
        uint32_t hash;
        Key key;
        [[no_unique_address]] Value value;
    };

    explicit OpenHashTable(MemLabelId label, uint32_t initialBuckets = 0)
        : m_Label(label)
    {
        if (initialBuckets)
            Allocate(RoundUpToPowerOfTwo(initialBuckets));
    }
    ~OpenHashTable() { ORVAN_FREE(m_Label, m_Buckets); }
    OpenHashTable(const OpenHashTable&) = delete;
    OpenHashTable& operator=(const OpenHashTable&) = delete;

    // The bucket holding key, or null.
    Bucket* Find(const Key& key) const
    {
        if (m_Buckets == nullptr)
            return nullptr;
        uint32_t hash = StoredHash(key);
        uint32_t index = hash & m_Mask;
        for (uint32_t step = 1;; ++step)
        {
            Bucket& bucket = m_Buckets[index];
            if (bucket.hash == kEmpty)
                return nullptr;
            if (bucket.hash == hash && Equal()(bucket.key, key))
                return &bucket;
            index = (index + step) & m_Mask;
        }
    }

    // Inserts when the key is absent; returns the bucket of the key and whether it was inserted.
    // An existing entry is kept unchanged. Null only when growing failed.
    Bucket* Insert(const Key& key, const Value& value, bool* inserted)
    {
        *inserted = false;
        if (Bucket* existing = Find(key))
            return existing;
        if (m_Buckets == nullptr)
        {
            if (!Allocate(64))
                return nullptr;
        }
        else if ((m_Used + 1) * 3 > (m_Mask + 1) * 2)
        {
            uint32_t size = m_Mask + 1;
            if (!Rebuild(m_Live * 3 < size ? size : size * 2))
                return nullptr;
        }
        uint32_t hash = StoredHash(key);
        uint32_t index = hash & m_Mask;
        for (uint32_t step = 1;; ++step)
        {
            Bucket& bucket = m_Buckets[index];
            if (bucket.hash == kEmpty || bucket.hash == kDeleted)
            {
                if (bucket.hash == kEmpty)
                    ++m_Used;
                ++m_Live;
                bucket.key = key;
                bucket.value = value;
                bucket.hash = hash;
                *inserted = true;
                return &bucket;
            }
            index = (index + step) & m_Mask;
        }
    }

    bool Erase(const Key& key)
    {
        Bucket* bucket = Find(key);
        if (bucket == nullptr)
            return false;
        EraseBucket(bucket);
        return true;
    }
    // Erases the entry in a bucket that Find or Insert gave since the last change, without probing again.
    void EraseBucket(Bucket* bucket)
    {
        bucket->hash = kDeleted;
        --m_Live;
    }

    // Visits live entries in bucket order.
    template<typename Visitor>
    void ForEach(Visitor&& visit) const
    {
        for (uint32_t i = 0; m_Buckets && i <= m_Mask; ++i)
            if (m_Buckets[i].hash < kDeleted)
                visit(m_Buckets[i]);
    }

    void Clear()
    {
        ORVAN_FREE(m_Label, m_Buckets);
        m_Buckets = nullptr;
        m_Mask = 0;
        m_Used = m_Live = 0;
    }

    uint32_t size() const { return m_Live; }
    uint32_t GetBucketCount() const { return m_Buckets ? m_Mask + 1 : 0; }

private:
    static uint32_t StoredHash(const Key& key) { return Hasher()(key) & ~3u; }

    static uint32_t RoundUpToPowerOfTwo(uint32_t n)
    {
        uint32_t size = 1;
        while (size < n)
            size <<= 1;
        return size;
    }

    bool Allocate(uint32_t buckets)
    {
        Bucket* fresh = static_cast<Bucket*>(ORVAN_MALLOC_ALIGNED(m_Label, sizeof(Bucket) * buckets, alignof(Bucket)));
        if (fresh == nullptr)
            return false;
        for (uint32_t i = 0; i < buckets; ++i)
            new (&fresh[i]) Bucket{kEmpty, Key(), Value()};
        m_Buckets = fresh;
        m_Mask = buckets - 1;
        m_Used = m_Live = 0;
        return true;
    }

    bool Rebuild(uint32_t buckets)
    {
        Bucket* old = m_Buckets;
        uint32_t oldSize = m_Mask + 1;
        if (!Allocate(buckets))
        {
            m_Buckets = old;
            return false;
        }
        for (uint32_t i = 0; i < oldSize; ++i)
        {
            if (old[i].hash >= kDeleted)
                continue;
            uint32_t index = old[i].hash & m_Mask;
            for (uint32_t step = 1; m_Buckets[index].hash != kEmpty; ++step)
                index = (index + step) & m_Mask;
            m_Buckets[index] = old[i];
            ++m_Used;
            ++m_Live;
        }
        ORVAN_FREE(m_Label, old);
        return true;
    }

    MemLabelId m_Label;
    Bucket* m_Buckets = nullptr;
    uint32_t m_Mask = 0;
    uint32_t m_Used = 0; // live and deleted
    uint32_t m_Live = 0;
};
