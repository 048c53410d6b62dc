#pragma once
// The hash of every Metal cache key: xxHash32 of all the key's bytes, so builders zero-fill keys
// before setting fields.
#include <cstdint>
#include <xxhash.h>

inline constexpr uint32_t kGfxCacheHashSeed = 0x8f37154bu;

template<typename Key>
struct GfxBytesHash
{
    uint32_t operator()(const Key& key) const { return XXH32(&key, sizeof(Key), kGfxCacheHashSeed); }
};
