#pragma once
// Keyword set to chosen variant (null: no variant fits): open addressing with triangular probing
// over a power-of-two bucket array of at least 32, kept under half full. The set with every bit on
// marks an empty bucket.
#include <cstddef>
#include <cstdint>

#include "Runtime/Profiler/ShaderKeywordSet.h"

class SubProgram;

uint32_t HashShaderKeywordSet(const ShaderKeywordSet& set);

class ShaderVariantCache
{
public:
    ShaderVariantCache();
    ~ShaderVariantCache();
    ShaderVariantCache(const ShaderVariantCache&) = delete;
    ShaderVariantCache& operator=(const ShaderVariantCache&) = delete;

    // False on a miss; on a hit the cached variant (possibly null).
    bool Find(const ShaderKeywordSet& set, uint32_t hash, SubProgram*& outVariant) const;
    // Adds or replaces.
    void Insert(const ShaderKeywordSet& set, uint32_t hash, SubProgram* variant);
    // Back to 32 empty buckets.
    void Reset();

    size_t Size() const { return m_Size; }
    size_t BucketCount() const { return m_BucketCount; }

private:
    struct Bucket
    {
        ShaderKeywordSet key;
        uint32_t hash;
        SubProgram* variant;
    };

    void Allocate(size_t bucketCount);
    void Grow();
    size_t Probe(const ShaderKeywordSet& set, uint32_t hash) const;

    Bucket* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    size_t m_Size = 0;
};
