/*
 * Remembers which shader variant was chosen for a keyword set, in a hash table whose callers
 * supply the hash. Find, Insert and Grow all locate buckets through Probe, which needs at least
 * one empty bucket to end on a miss; Insert keeps that true by growing first. A set must come with
 * the same hash each time, since the stored hash is part of the match.
 */
#include "Runtime/Shaders/ShaderVariantCache.h"

#include <xxhash.h>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kKeywordSetHashSeed = 0x8f37154b;
constexpr size_t kMinBuckets = 32;

const ShaderKeywordSet kEmptyKey{{~0ull, ~0ull, ~0ull, ~0ull}};
}

uint32_t HashShaderKeywordSet(const ShaderKeywordSet& set)
{
    static_assert(sizeof(ShaderKeywordSet) == 32, "a keyword set hashes as its 32 bytes");
    return XXH32(&set, sizeof(set), kKeywordSetHashSeed);
}

ShaderVariantCache::ShaderVariantCache() { Allocate(kMinBuckets); }

ShaderVariantCache::~ShaderVariantCache() { ORVAN_FREE(kMemSTL, m_Buckets); }

void ShaderVariantCache::Allocate(size_t bucketCount)
{
    m_Buckets = static_cast<Bucket*>(ORVAN_MALLOC(kMemSTL, bucketCount * sizeof(Bucket)));
    m_BucketCount = bucketCount;
    m_Size = 0;
    for (size_t i = 0; i < bucketCount; ++i)
        m_Buckets[i] = Bucket{kEmptyKey, 0, nullptr};
}

void ShaderVariantCache::Reset()
{
    ORVAN_FREE(kMemSTL, m_Buckets);
    Allocate(kMinBuckets);
}

// Returns the bucket holding the set, or the empty one where it would go. Steps grow by one: with
// 32 buckets and hash 30 the order is 30, 31, 1, 4. On a power-of-two table this reaches every
// bucket.
size_t ShaderVariantCache::Probe(const ShaderKeywordSet& set, uint32_t hash) const
{
    const size_t mask = m_BucketCount - 1;
    size_t index = hash & mask;
    for (size_t step = 1;; ++step)
    {
        const Bucket& bucket = m_Buckets[index];
        if (bucket.key == kEmptyKey || (bucket.hash == hash && bucket.key == set))
            return index;
        index = (index + step) & mask;
    }
}

bool ShaderVariantCache::Find(const ShaderKeywordSet& set, uint32_t hash, SubProgram*& outVariant) const
{
    // The empty-bucket key itself is never stored.
    if (set == kEmptyKey)
        return false;
    const Bucket& bucket = m_Buckets[Probe(set, hash)];
    if (bucket.key == kEmptyKey)
        return false;
    outVariant = bucket.variant;
    return true;
}

void ShaderVariantCache::Grow()
{
    size_t bucketCount = kMinBuckets;
    // Counts the entry about to be added: with 15 stored, 2 * 16 reaches 32, so the table goes to
    // 64.
    while (2 * (m_Size + 1) >= bucketCount)
        bucketCount *= 2;
    if (bucketCount == m_BucketCount)
        return;
    Bucket* old = m_Buckets;
    const size_t oldCount = m_BucketCount;
    // Allocate zeroes m_Size, so the count is kept here and put back after the entries have moved.
    const size_t size = m_Size;
    Allocate(bucketCount);
    for (size_t i = 0; i < oldCount; ++i)
    {
        if (!(old[i].key == kEmptyKey))
            m_Buckets[Probe(old[i].key, old[i].hash)] = old[i];
    }
    m_Size = size;
    ORVAN_FREE(kMemSTL, old);
}

void ShaderVariantCache::Insert(const ShaderKeywordSet& set, uint32_t hash, SubProgram* variant)
{
    if (set == kEmptyKey)
        return;
    Bucket& found = m_Buckets[Probe(set, hash)];
    if (!(found.key == kEmptyKey))
    {
        found.variant = variant;
        return;
    }
    if (2 * (m_Size + 1) >= m_BucketCount)
        Grow();
    // Probed again because Grow may have replaced the array, which leaves the earlier reference
    // and index stale.
    m_Buckets[Probe(set, hash)] = Bucket{set, hash, variant};
    ++m_Size;
}
