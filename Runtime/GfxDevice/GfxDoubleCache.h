#pragma once
// A cache from a fixed-size key to an object pointer that any thread may read without a lock.
// Readers probe the current table; a miss takes the writer mutex, which either adds the key to
// the same table (the value is published after the key, with a release store) or builds a larger
// copy, publishes it and retires the old table. Retired tables are freed at the end of the frame
// after their replacement, so readers must not keep a table across a frame end.
//
// Keys are compared and hashed by their bytes. The empty-bucket key (all 0xFE) and the
// deleted-bucket key (all 0xFF) cannot be stored; Get returns null for them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"

template<typename Key, typename Value, typename Hash>
class GfxDoubleCache
{
    static_assert(std::is_trivially_copyable_v<Key>, "keys are copied and compared as bytes");

public:
    static constexpr uint32_t kInitialBucketCount = 32;
    static constexpr uint8_t kEmptyKeyByte = 0xFE;
    static constexpr uint8_t kDeletedKeyByte = 0xFF;
    // A retired table survives this many frame ends.
    static constexpr int kRetiredFrameEnds = 2;

    GfxDoubleCache() : m_Table(MakeTable(kInitialBucketCount)) {}
    ~GfxDoubleCache()
    {
        FreeTable(m_Table.load(std::memory_order_acquire));
        for (const Retired& retired : m_Retired)
            FreeTable(retired.table);
    }
    GfxDoubleCache(const GfxDoubleCache&) = delete;
    GfxDoubleCache& operator=(const GfxDoubleCache&) = delete;

    // Lock-free: the value stored for the key, or null.
    Value* Find(const Key& key) const
    {
        const Table* table = m_Table.load(std::memory_order_acquire);
        const uint32_t hash = Hash()(key);
        uint32_t index = hash & table->mask;
        for (uint32_t probe = 1; probe <= table->mask + 1; ++probe)
        {
            const Bucket& bucket = table->buckets[index];
            // A null value means an empty bucket or a key still being added: the caller locks.
            Value* value = bucket.value.load(std::memory_order_acquire);
            if (value == nullptr)
                return nullptr;
            if (std::memcmp(&bucket.key, &key, sizeof(Key)) == 0)
                return value;
            index = (index + probe) & table->mask;
        }
        return nullptr;
    }

    // The value for the key, made with create(key) under the writer mutex on the first request.
    // Null only for the two reserved keys or when create fails.
    template<typename Create>
    Value* Get(const Key& key, Create&& create)
    {
        if (Value* found = Find(key))
            return found;
        if (IsReservedKey(key))
            return nullptr;
        Mutex::AutoLock lock(m_Mutex);
        Table* table = m_Table.load(std::memory_order_acquire);
        Bucket* bucket = FindOrClaim(*table, key, false);
        if (bucket == nullptr)
        {
            table = Grow(*table);
            bucket = FindOrClaim(*table, key, true);
        }
        Value* value = bucket->value.load(std::memory_order_acquire);
        if (value == nullptr)
        {
            value = create(key);
            bucket->value.store(value, std::memory_order_release);
        }
        return value;
    }

    // Empties the cache at once; only when no other thread uses it.
    void Clear()
    {
        Mutex::AutoLock lock(m_Mutex);
        Table* fresh = MakeTable(kInitialBucketCount);
        FreeTable(m_Table.exchange(fresh, std::memory_order_acq_rel));
    }

    // Frees the tables retired before the previous frame end.
    void OnFrameEnd()
    {
        Mutex::AutoLock lock(m_Mutex);
        size_t kept = 0;
        for (Retired& retired : m_Retired)
        {
            if (--retired.frameEndsLeft <= 0)
                FreeTable(retired.table);
            else
                m_Retired[kept++] = retired;
        }
        m_Retired.resize(kept);
    }

    // Calls f(key, value) for every stored entry; only while no other thread adds.
    template<typename F>
    void ForEach(F&& f) const
    {
        const Table* table = m_Table.load(std::memory_order_acquire);
        for (uint32_t i = 0; i <= table->mask; ++i)
        {
            Value* value = table->buckets[i].value.load(std::memory_order_acquire);
            if (value != nullptr)
                f(table->buckets[i].key, value);
        }
    }

    uint32_t GetBucketCount() const { return m_Table.load(std::memory_order_acquire)->mask + 1; }
    uint32_t GetEntryCount() const { return m_Table.load(std::memory_order_acquire)->live; }
    size_t GetRetiredTableCount()
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Retired.size();
    }

private:
    struct Bucket
    {
        Key key;
        std::atomic<Value*> value;
    };
    struct Table
    {
        uint32_t mask;
        uint32_t live;
        Bucket* buckets;
    };
    struct Retired
    {
        Table* table;
        int frameEndsLeft;
    };

    static bool IsReservedKey(const Key& key)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&key);
        bool empty = true;
        bool deleted = true;
        for (size_t i = 0; i < sizeof(Key); ++i)
        {
            empty = empty && bytes[i] == kEmptyKeyByte;
            deleted = deleted && bytes[i] == kDeletedKeyByte;
        }
        return empty || deleted;
    }

    static Table* MakeTable(uint32_t bucketCount)
    {
        Table* table = static_cast<Table*>(ORVAN_MALLOC(kMemGfxDevice, sizeof(Table)));
        table->mask = bucketCount - 1;
        table->live = 0;
        table->buckets = static_cast<Bucket*>(ORVAN_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Bucket) * bucketCount, alignof(Bucket)));
        for (uint32_t i = 0; i < bucketCount; ++i)
        {
            Bucket* bucket = new (&table->buckets[i]) Bucket;
            std::memset(static_cast<void*>(&bucket->key), kEmptyKeyByte, sizeof(Key));
            bucket->value.store(nullptr, std::memory_order_relaxed);
        }
        return table;
    }

    static void FreeTable(Table* table)
    {
        if (table == nullptr)
            return;
        ORVAN_FREE(kMemGfxDevice, table->buckets);
        ORVAN_FREE(kMemGfxDevice, table);
    }

    static bool IsEmptyBucket(const Bucket& bucket)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&bucket.key);
        for (size_t i = 0; i < sizeof(Key); ++i)
            if (bytes[i] != kEmptyKeyByte)
                return false;
        return true;
    }

    // Under the writer mutex: the key's bucket, or a newly claimed one when the table can take
    // one more key without growing (or growth is not allowed); null when it must grow first.
    static Bucket* FindOrClaim(Table& table, const Key& key, bool mayFill)
    {
        uint32_t index = Hash()(key) & table.mask;
        for (uint32_t probe = 1; probe <= table.mask + 1; ++probe)
        {
            Bucket& bucket = table.buckets[index];
            if (std::memcmp(&bucket.key, &key, sizeof(Key)) == 0)
                return &bucket;
            if (IsEmptyBucket(bucket))
            {
                // Grow when more than half the buckets would be used.
                if (!mayFill && (table.live + 1) * 2 > table.mask + 1)
                    return nullptr;
                std::memcpy(static_cast<void*>(&bucket.key), &key, sizeof(Key));
                ++table.live;
                return &bucket;
            }
            index = (index + probe) & table.mask;
        }
        return nullptr;
    }

    Table* Grow(Table& old)
    {
        uint32_t bucketCount = kInitialBucketCount;
        while (bucketCount / 2 <= old.live + 1)
            bucketCount *= 2;
        Table* grown = MakeTable(bucketCount);
        for (uint32_t i = 0; i <= old.mask; ++i)
        {
            Value* value = old.buckets[i].value.load(std::memory_order_acquire);
            if (value == nullptr)
                continue;
            Bucket* bucket = FindOrClaim(*grown, old.buckets[i].key, true);
            bucket->value.store(value, std::memory_order_relaxed);
        }
        m_Table.store(grown, std::memory_order_release);
        m_Retired.push_back({&old, kRetiredFrameEnds});
        return grown;
    }

    std::atomic<Table*> m_Table;
    Mutex m_Mutex;
    std::vector<Retired> m_Retired;
};
