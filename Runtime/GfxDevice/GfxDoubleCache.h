#pragma once
// A cache from a fixed-size key to an object pointer that any thread may read without a lock.
// A published table is never written again: a miss takes the writer mutex, builds a copy with
// the new entry (larger when the copy would be more than half full), publishes it with a release
// store and retires the old table. Readers that loaded the old pointer may keep probing it until
// the retired table is freed at the second frame end after its replacement, so readers must not
// keep a table across two frame ends.
//
// A creation that fails is cached as null: later requests for the key return null without
// trying again. Keys are compared and hashed by their bytes. The empty-bucket key (all 0xFE) and
// the deleted-bucket key (all 0xFF) cannot be stored; Get returns null for them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"

// A table taken out of service, with what frees it.
struct GfxRetiredTable
{
    void* table = nullptr;
    void (*destroy)(void* table) = nullptr;
    void Free() const
    {
        if (table != nullptr)
            destroy(table);
    }
};

// Where a cache hands its retired tables; null keeps them in the cache until OnFrameEnd has run
// twice. A device installs one that frees them from the end-of-frame callbacks.
using GfxRetireTableFunction = void (*)(const GfxRetiredTable& retired);

template<typename Key, typename Value, typename KeyHash>
class GfxDoubleCache
{
    static_assert(std::is_trivially_copyable_v<Key>, "keys are copied and compared as bytes");

public:
    static constexpr uint32_t kInitialBucketCount = 32;
    static constexpr uint8_t kEmptyKeyByte = 0xFE;
    static constexpr uint8_t kDeletedKeyByte = 0xFF;
    // A retired table kept by the cache survives this many frame ends.
    static constexpr int kRetiredFrameEnds = 2;

    explicit GfxDoubleCache(GfxRetireTableFunction retire = nullptr) : m_Retire(retire), m_Table(MakeTable(kInitialBucketCount)) {}
    ~GfxDoubleCache()
    {
        FreeTable(m_Table.load(std::memory_order_acquire));
        for (const Retired& retired : m_Retired)
            FreeTable(retired.table);
    }
    GfxDoubleCache(const GfxDoubleCache&) = delete;
    GfxDoubleCache& operator=(const GfxDoubleCache&) = delete;

    // Lock-free: the value stored for the key, or null (absent, or a creation that failed).
    Value* Find(const Key& key) const
    {
        const Table* table = m_Table.load(std::memory_order_acquire);
        const Bucket* bucket = Probe(*table, key);
        return bucket != nullptr ? bucket->value : nullptr;
    }

    // The value for the key, made with create(key) under the writer mutex on the first request.
    // Null for the two reserved keys and, for good, for a key whose creation returned null.
    template<typename Create>
    Value* Get(const Key& key, Create&& create)
    {
        if (Value* found = Find(key))
            return found;
        return FindOrAdd(key, create);
    }

    // Adds the pair unless the key is present; returns the stored value either way.
    Value* Insert(const Key& key, Value* value)
    {
        return FindOrAdd(key, [value](const Key&) { return value; });
    }

    // Drops the key (the value stays its owner's); the table may shrink.
    void Erase(const Key& key)
    {
        Mutex::AutoLock lock(m_Mutex);
        Table* table = m_Table.load(std::memory_order_acquire);
        if (Probe(*table, key) != nullptr)
            Publish(CopyWith(*table, nullptr, nullptr, &key));
    }

    // Empties the cache; readers still in the old table may finish there.
    void Clear()
    {
        Mutex::AutoLock lock(m_Mutex);
        Publish(MakeTable(kInitialBucketCount));
    }

    // Frees the tables this cache keeps once they have seen two frame ends.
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

    // Calls f(key, value) for every entry with a value; only while no other thread adds.
    template<typename F>
    void ForEach(F&& f) const
    {
        const Table* table = m_Table.load(std::memory_order_acquire);
        for (uint32_t i = 0; i <= table->mask; ++i)
            if (IsLive(table->buckets[i]) && table->buckets[i].value != nullptr)
                f(table->buckets[i].key, table->buckets[i].value);
    }

    uint32_t GetBucketCount() const { return m_Table.load(std::memory_order_acquire)->mask + 1; }
    uint32_t GetEntryCount() const { return m_Table.load(std::memory_order_acquire)->live; }
    // Tables retired and still kept by this cache.
    size_t GetRetiredTableCount()
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Retired.size();
    }

private:
    struct Bucket
    {
        Key key;
        Value* value;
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

    static bool KeyIsAll(const Key& key, uint8_t byte)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&key);
        for (size_t i = 0; i < sizeof(Key); ++i)
            if (bytes[i] != byte)
                return false;
        return true;
    }
    static bool IsReservedKey(const Key& key) { return KeyIsAll(key, kEmptyKeyByte) || KeyIsAll(key, kDeletedKeyByte); }
    static bool IsEmpty(const Bucket& bucket) { return KeyIsAll(bucket.key, kEmptyKeyByte); }
    static bool IsLive(const Bucket& bucket) { return !IsReservedKey(bucket.key); }

    // The key's bucket, or null. Probes by 1, 2, 3... buckets.
    static const Bucket* Probe(const Table& table, const Key& key)
    {
        uint32_t index = KeyHash()(key) & table.mask;
        for (uint32_t probe = 1; probe <= table.mask + 1; ++probe)
        {
            const Bucket& bucket = table.buckets[index];
            if (IsEmpty(bucket))
                return nullptr;
            if (std::memcmp(&bucket.key, &key, sizeof(Key)) == 0)
                return &bucket;
            index = (index + probe) & table.mask;
        }
        return nullptr;
    }

    static void Place(Table& table, const Key& key, Value* value)
    {
        uint32_t index = KeyHash()(key) & table.mask;
        for (uint32_t probe = 1;; ++probe)
        {
            Bucket& bucket = table.buckets[index];
            if (IsEmpty(bucket))
            {
                std::memcpy(static_cast<void*>(&bucket.key), &key, sizeof(Key));
                bucket.value = value;
                ++table.live;
                return;
            }
            index = (index + probe) & table.mask;
        }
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
            bucket->value = nullptr;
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

    // A copy of `old` with `added` (and its value) in it and `removed` left out, sized so that it
    // is at most half full.
    static Table* CopyWith(const Table& old, const Key* added, Value* value, const Key* removed)
    {
        const uint32_t live = old.live + (added != nullptr ? 1 : 0) - (removed != nullptr ? 1 : 0);
        uint32_t bucketCount = kInitialBucketCount;
        while (bucketCount < live * 2)
            bucketCount *= 2;
        Table* copy = MakeTable(bucketCount);
        for (uint32_t i = 0; i <= old.mask; ++i)
        {
            const Bucket& bucket = old.buckets[i];
            if (IsLive(bucket) && (removed == nullptr || std::memcmp(&bucket.key, removed, sizeof(Key)) != 0))
                Place(*copy, bucket.key, bucket.value);
        }
        if (added != nullptr)
            Place(*copy, *added, value);
        return copy;
    }

    // Under the mutex: the key's value, or make(key) stored in a new table.
    template<typename Make>
    Value* FindOrAdd(const Key& key, Make&& make)
    {
        if (IsReservedKey(key))
            return nullptr;
        Mutex::AutoLock lock(m_Mutex);
        Table* table = m_Table.load(std::memory_order_acquire);
        if (const Bucket* bucket = Probe(*table, key))
            return bucket->value;
        Value* value = make(key);
        Publish(CopyWith(*table, &key, value, nullptr));
        return value;
    }

    // Under the mutex: makes `table` current and retires the previous one.
    void Publish(Table* table)
    {
        Table* old = m_Table.exchange(table, std::memory_order_acq_rel);
        if (m_Retire != nullptr)
            m_Retire({old, [](void* retired) { FreeTable(static_cast<Table*>(retired)); }});
        else
            m_Retired.push_back({old, kRetiredFrameEnds});
    }

    GfxRetireTableFunction m_Retire;
    std::atomic<Table*> m_Table;
    Mutex m_Mutex;
    std::vector<Retired> m_Retired;
};
