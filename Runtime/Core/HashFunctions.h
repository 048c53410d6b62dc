#pragma once
// The two published non-cryptographic hashes used for cache keys and content identity. Both read
// their input as little-endian words at any alignment and allocate nothing, so a value computed
// here equals the one of the published reference code on every platform.
#include <cstdint>

// CityHash64 of CityHash 1.1, without seed.
uint64_t ComputeHash64(const void* data, uint64_t length);

// SpookyHash V2, 128 bits. h1 and h2 hold the seeds on entry and the two halves of the hash on
// return. Inputs below 192 bytes take the short path.
void ComputeHash128(const void* data, uint64_t length, uint64_t* h1, uint64_t* h2);
// SpookyHash V2's short-message path, for any length.
void ComputeHash128Short(const void* data, uint64_t length, uint64_t* h1, uint64_t* h2);
