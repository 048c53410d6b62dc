/*
 * Loads words from raw bytes, swapping them on big-endian targets, and rotates 64-bit values.
 */
#pragma once
// Unaligned little-endian word reads from a byte buffer.
#include <cstdint>
#include <cstring>

inline uint64_t ReadLittleEndian64(const uint8_t* p)
{
    uint64_t value;
    // memcpy accepts any address, where a cast pointer would need alignment.
    std::memcpy(&value, p, sizeof(value));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap64(value);
#endif
    return value;
}

inline uint32_t ReadLittleEndian32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    value = __builtin_bswap32(value);
#endif
    return value;
}

inline uint64_t RotateRight64(uint64_t value, int shift)
{
    // Shifting a 64-bit value by 64 is undefined, so 0 is handled apart; shift must lie in 0 to
    // 63.
    return shift == 0 ? value : ((value >> shift) | (value << (64 - shift)));
}

inline uint64_t RotateLeft64(uint64_t value, int shift)
{
    return shift == 0 ? value : ((value << shift) | (value >> (64 - shift)));
}
