#pragma once
// Sorted-on-demand tables keyed by a Hash128, with a content hash over the keys that is
// recomputed only after a change: an unchanged table is recognised by comparing two 128-bit
// values. HashSet holds bare hashes; KeyedTable<Record> holds records whose first member is the key.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Serialize/Hash128.h"

// Ascending by the first word, then the second, both unsigned.
inline bool Hash128Less(const Hash128& a, const Hash128& b)
{
    return a.u64[0] != b.u64[0] ? a.u64[0] < b.u64[0] : a.u64[1] < b.u64[1];
}

// The hash of the two values' bytes, chained from zero.
Hash128 HashIntPair(int32_t a, int32_t b);

template<typename Record>
class KeyedTable
{
public:
    KeyedTable() = default;
    KeyedTable(const KeyedTable&) = delete;
    KeyedTable& operator=(const KeyedTable&) = delete;

    // A record at the end with a zero key, for the caller to fill; null when the array cannot grow.
    Record* Append()
    {
        if (!m_Entries.push_back(Record()))
            return nullptr;
        MarkChanged();
        return &m_Entries.back();
    }

    // Sorts and drops repeated keys when entries were added or removed since the last call.
    void Normalise()
    {
        if (!m_NeedsSort)
            return;
        if (m_Entries.size() >= 2)
        {
            std::sort(m_Entries.begin(), m_Entries.end(), [](const Record& a, const Record& b) { return Hash128Less(KeyOf(a), KeyOf(b)); });
            Record* last = std::unique(m_Entries.begin(), m_Entries.end(), [](const Record& a, const Record& b) { return KeyOf(a) == KeyOf(b); });
            m_Entries.resize_uninitialized(size_t(last - m_Entries.begin()));
        }
        m_NeedsSort = false;
    }

    const dynamic_array<Record>& Entries()
    {
        Normalise();
        return m_Entries;
    }

    Record* Find(const Hash128& key)
    {
        Normalise();
        Record* it = LowerBound(key);
        return it != m_Entries.end() && KeyOf(*it) == key ? it : nullptr;
    }

    // The last entry takes the removed one's place. Absent keys change nothing.
    bool Remove(const Hash128& key)
    {
        Record* found = Find(key);
        if (found == nullptr)
            return false;
        *found = m_Entries.back();
        m_Entries.resize_uninitialized(m_Entries.size() - 1);
        MarkChanged();
        return true;
    }

    // Removes every listed key that is present, each by moving the last record into its place,
    // highest index first; returns how many went. Index arrays of up to 499 entries stay on the stack.
    size_t RemoveKeys(const Hash128* keys, size_t count)
    {
        Normalise();
        uint32_t stackIndexes[499];
        dynamic_array<uint32_t> indexes(kMemTempAlloc);
        indexes.set_external(stackIndexes, 0, 499);
        for (size_t i = 0; i < count; ++i)
        {
            Record* it = LowerBound(keys[i]);
            if (it != m_Entries.end() && KeyOf(*it) == keys[i])
                indexes.push_back(static_cast<uint32_t>(it - m_Entries.begin()));
        }
        if (indexes.empty())
            return 0;
        std::sort(indexes.begin(), indexes.end());
        uint32_t* last = std::unique(indexes.begin(), indexes.end());
        const size_t removed = size_t(last - indexes.begin());
        for (size_t i = removed; i-- > 0;)
        {
            m_Entries[indexes[i]] = m_Entries.back();
            m_Entries.resize_uninitialized(m_Entries.size() - 1);
        }
        MarkChanged();
        return removed;
    }

    void Clear()
    {
        m_Entries.clear_dealloc();
        MarkChanged();
    }

    // The keys hashed one after the other, the running value seeding each step; zero when empty.
    Hash128 GetContentHash()
    {
        if (m_CachedHashStale)
        {
            Normalise();
            Hash128 running;
            for (const Record& entry : m_Entries)
                ComputeHash128(&KeyOf(entry), sizeof(Hash128), &running.u64[0], &running.u64[1]);
            m_CachedHash = running;
            m_CachedHashStale = false;
            ++m_ContentHashComputations;
        }
        return m_CachedHash;
    }

    // For callers that changed a record's key in place.
    void MarkChanged()
    {
        m_NeedsSort = true;
        m_CachedHashStale = true;
    }

    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    // How often the content hash was actually computed (not answered from the cache).
    uint64_t GetContentHashComputations() const { return m_ContentHashComputations; }

protected:
    static const Hash128& KeyOf(const Hash128& hash) { return hash; }
    template<typename T>
    static const Hash128& KeyOf(const T& record)
    {
        return record.key;
    }

    Record* LowerBound(const Hash128& key)
    {
        return std::lower_bound(m_Entries.begin(), m_Entries.end(), key, [](const Record& a, const Hash128& k) { return Hash128Less(KeyOf(a), k); });
    }

    dynamic_array<Record> m_Entries;
    bool m_NeedsSort = false;
    Hash128 m_CachedHash;
    bool m_CachedHashStale = false;
    uint64_t m_ContentHashComputations = 0;
};

class HashSet : public KeyedTable<Hash128>
{
public:
    bool Append(const Hash128& hash)
    {
        Hash128* slot = KeyedTable<Hash128>::Append();
        if (slot != nullptr)
            *slot = hash;
        return slot != nullptr;
    }
    // Empties the set and takes the given hashes.
    void Assign(const Hash128* hashes, size_t count);
    bool Contains(const Hash128& hash) { return Find(hash) != nullptr; }
};

// Walks both sets in order: hashes only in wanted go to toAdd, hashes only in current to toRemove.
// Returns the number of differences; 0 at once when the content hashes are equal.
size_t ComputeHashSetDifference(HashSet& current, HashSet& wanted, dynamic_array<Hash128>& toAdd, dynamic_array<Hash128>& toRemove);
