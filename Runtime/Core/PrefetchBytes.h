#pragma once
// Asks for every cache line of a record ahead of its use, so a walk over many scattered records
// waits on several misses at once instead of one after another.
#include <cstddef>

inline void PrefetchBytes(const void* begin, size_t size)
{
    const auto* first = static_cast<const char*>(begin);
    for (size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(first + offset);
    __builtin_prefetch(first + size - 1);
}
