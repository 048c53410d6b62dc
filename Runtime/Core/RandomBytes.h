#pragma once
// Random bytes from the operating system, 128-bit unique identifiers, and folding of 128-bit
// values to smaller keys.
#include <cstddef>
#include <cstdint>

// True only when exactly size bytes were read (0 bytes: true). Uses the kernel's getrandom;
// where that is missing, "/dev/urandom", else "/dev/random" opened non-blocking.
bool ReadRandomBytes(void* buffer, size_t size);

// A new random (version 4) UUID, 16 bytes in their text order.
bool CreateUniqueIdentifier(uint8_t (&out)[16]);
// The same 16 bytes read as two 64-bit words (first bytes in the first word).
bool CreateUniqueIdentifierWords(uint64_t (&out)[2]);

constexpr uint32_t FoldWords32(const uint32_t (&words)[4]) { return words[0] ^ words[1] ^ words[2] ^ words[3]; }
constexpr uint64_t FoldWords64(const uint64_t (&words)[2]) { return words[0] ^ words[1]; }
inline void ClearHash128(uint64_t (&value)[2])
{
    value[0] = 0;
    value[1] = 0;
}
