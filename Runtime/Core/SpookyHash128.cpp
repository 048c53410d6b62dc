// SpookyHash V2 (128 bits), as published by its author: 12 words of state over 96-byte blocks,
// and a short path on 32- and 16-byte pieces for messages below 192 bytes.
#include <cstring>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Core/LittleEndianRead.h"

namespace
{
// Fills the state words that the two seeds do not cover.
constexpr uint64_t kSpookyConstant = 0xdeadbeefdeadbeefull;
constexpr int kStateWords = 12;
constexpr uint64_t kBlockSize = kStateWords * 8;
// Equals 192 bytes, so the long path has at least two full blocks to mix before its tail.
constexpr uint64_t kShortLimit = 2 * kBlockSize;

inline uint64_t Rot(uint64_t value, int shift) { return RotateLeft64(value, shift); }

// Mixes the four words of the short path after each 16 bytes added to c and d. Every step rotates
// one word, adds its neighbour and folds the sum into a third, so the steps depend on each other
// and cannot be reordered. Changing a rotation changes every hash that passes through here.
inline void ShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h2 = Rot(h2, 50); h2 += h3; h0 ^= h2;
    h3 = Rot(h3, 52); h3 += h0; h1 ^= h3;
    h0 = Rot(h0, 30); h0 += h1; h2 ^= h0;
    h1 = Rot(h1, 41); h1 += h2; h3 ^= h1;
    h2 = Rot(h2, 54); h2 += h3; h0 ^= h2;
    h3 = Rot(h3, 48); h3 += h0; h1 ^= h3;
    h0 = Rot(h0, 38); h0 += h1; h2 ^= h0;
    h1 = Rot(h1, 37); h1 += h2; h3 ^= h1;
    h2 = Rot(h2, 62); h2 += h3; h0 ^= h2;
    h3 = Rot(h3, 34); h3 += h0; h1 ^= h3;
    h0 = Rot(h0, 5);  h0 += h1; h2 ^= h0;
    h1 = Rot(h1, 36); h1 += h2; h3 ^= h1;
}

// Final mix of the short path. It runs once after the tail bytes are added, so that they too reach
// a and b, the two words returned as the hash.
inline void ShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h3 ^= h2; h2 = Rot(h2, 15); h3 += h2;
    h0 ^= h3; h3 = Rot(h3, 52); h0 += h3;
    h1 ^= h0; h0 = Rot(h0, 26); h1 += h0;
    h2 ^= h1; h1 = Rot(h1, 51); h2 += h1;
    h3 ^= h2; h2 = Rot(h2, 28); h3 += h2;
    h0 ^= h3; h3 = Rot(h3, 9);  h0 += h3;
    h1 ^= h0; h0 = Rot(h0, 47); h1 += h0;
    h2 ^= h1; h1 = Rot(h1, 54); h2 += h1;
    h3 ^= h2; h2 = Rot(h2, 32); h3 += h2;
    h0 ^= h3; h3 = Rot(h3, 25); h0 += h3;
    h1 ^= h0; h0 = Rot(h0, 63); h1 += h0;
}

// One 96-byte block into the state; word i is added to state word i, then mixed with its
// neighbours. Written out so every index is a constant.
inline void Mix(const uint64_t* data, uint64_t* s)
{
    // The twelve lines are one step with the indices moved up by one each time, wrapping from 11
    // to 0. Each line uses words changed by the lines before it, so their order is part of the
    // hash.
    s[0] += data[0]; s[2] ^= s[10]; s[11] ^= s[0]; s[0] = Rot(s[0], 11); s[11] += s[1];
    s[1] += data[1]; s[3] ^= s[11]; s[0] ^= s[1]; s[1] = Rot(s[1], 32); s[0] += s[2];
    s[2] += data[2]; s[4] ^= s[0]; s[1] ^= s[2]; s[2] = Rot(s[2], 43); s[1] += s[3];
    s[3] += data[3]; s[5] ^= s[1]; s[2] ^= s[3]; s[3] = Rot(s[3], 31); s[2] += s[4];
    s[4] += data[4]; s[6] ^= s[2]; s[3] ^= s[4]; s[4] = Rot(s[4], 17); s[3] += s[5];
    s[5] += data[5]; s[7] ^= s[3]; s[4] ^= s[5]; s[5] = Rot(s[5], 28); s[4] += s[6];
    s[6] += data[6]; s[8] ^= s[4]; s[5] ^= s[6]; s[6] = Rot(s[6], 39); s[5] += s[7];
    s[7] += data[7]; s[9] ^= s[5]; s[6] ^= s[7]; s[7] = Rot(s[7], 57); s[6] += s[8];
    s[8] += data[8]; s[10] ^= s[6]; s[7] ^= s[8]; s[8] = Rot(s[8], 55); s[7] += s[9];
    s[9] += data[9]; s[11] ^= s[7]; s[8] ^= s[9]; s[9] = Rot(s[9], 54); s[8] += s[10];
    s[10] += data[10]; s[0] ^= s[8]; s[9] ^= s[10]; s[10] = Rot(s[10], 22); s[9] += s[11];
    s[11] += data[11]; s[1] ^= s[9]; s[10] ^= s[11]; s[11] = Rot(s[11], 46); s[10] += s[0];
}

// One round of the long path's finish. Unlike Mix it takes no data; it only spreads what is
// already in the twelve words, and the caller repeats it three times.
inline void EndPartial(uint64_t* h)
{
    h[11] += h[1]; h[2] ^= h[11]; h[1] = Rot(h[1], 44);
    h[0] += h[2]; h[3] ^= h[0]; h[2] = Rot(h[2], 15);
    h[1] += h[3]; h[4] ^= h[1]; h[3] = Rot(h[3], 34);
    h[2] += h[4]; h[5] ^= h[2]; h[4] = Rot(h[4], 21);
    h[3] += h[5]; h[6] ^= h[3]; h[5] = Rot(h[5], 38);
    h[4] += h[6]; h[7] ^= h[4]; h[6] = Rot(h[6], 33);
    h[5] += h[7]; h[8] ^= h[5]; h[7] = Rot(h[7], 10);
    h[6] += h[8]; h[9] ^= h[6]; h[8] = Rot(h[8], 13);
    h[7] += h[9]; h[10] ^= h[7]; h[9] = Rot(h[9], 38);
    h[8] += h[10]; h[11] ^= h[8]; h[10] = Rot(h[10], 53);
    h[9] += h[11]; h[0] ^= h[9]; h[11] = Rot(h[11], 42);
    h[10] += h[0]; h[1] ^= h[10]; h[0] = Rot(h[0], 54);
}

// Fills twelve words from 96 bytes. Reading from a byte pointer means the input is not accessed
// through a uint64_t pointer, whatever its alignment.
inline void LoadBlock(const uint8_t* bytes, uint64_t* words)
{
    for (int i = 0; i < kStateWords; ++i)
        words[i] = ReadLittleEndian64(bytes + 8 * i);
}
}

// Both hash arguments are read as seeds before they are overwritten with the result, so the caller
// must set them first. With a length of 0 no input byte is read. ComputeHash128 comes here only
// below 192 bytes; a direct call with more stays on this path and does not follow the block
// scheme.
void ComputeHash128Short(const void* data, uint64_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kSpookyConstant;
    uint64_t d = kSpookyConstant;

    // Below 16 bytes there is no whole piece, and remainder already equals the length.
    if (length > 15)
    {
        // For 60 bytes this covers one 32-byte piece and leaves 28. The 16-byte step below takes
        // 16 of those, and the switch gets the last 12.
        const uint8_t* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += ReadLittleEndian64(p);
            d += ReadLittleEndian64(p + 8);
            ShortMix(a, b, c, d);
            // Added after the mix, so these 16 bytes are stirred in by the next ShortMix or by
            // ShortEnd.
            a += ReadLittleEndian64(p + 16);
            b += ReadLittleEndian64(p + 24);
        }
        if (remainder >= 16)
        {
            c += ReadLittleEndian64(p);
            d += ReadLittleEndian64(p + 8);
            ShortMix(a, b, c, d);
            // Both must move together: the switch reads its bytes from p and picks its case by
            // remainder.
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0 to 15 bytes, with the length in the top byte.
    d += length << 56;
    // Each case adds its own highest byte and falls through to the lower ones, so nothing past the
    // end of the message is read. Bytes 0 to 7 go to c and bytes 8 to 14 to d.
    switch (remainder)
    {
        // The highest tail byte lands in bits 48 to 55, just under the length in bits 56 to 63.
        case 15: d += static_cast<uint64_t>(p[14]) << 48; [[fallthrough]];
        case 14: d += static_cast<uint64_t>(p[13]) << 40; [[fallthrough]];
        case 13: d += static_cast<uint64_t>(p[12]) << 32; [[fallthrough]];
        // Takes bytes 8 to 11 in one read and bytes 0 to 7 in another, so it ends here instead of
        // falling into the single-byte cases.
        case 12:
            d += ReadLittleEndian32(p + 8);
            c += ReadLittleEndian64(p);
            break;
        case 11: d += static_cast<uint64_t>(p[10]) << 16; [[fallthrough]];
        case 10: d += static_cast<uint64_t>(p[9]) << 8; [[fallthrough]];
        case 9: d += static_cast<uint64_t>(p[8]); [[fallthrough]];
        case 8: c += ReadLittleEndian64(p); break;
        case 7: c += static_cast<uint64_t>(p[6]) << 48; [[fallthrough]];
        case 6: c += static_cast<uint64_t>(p[5]) << 40; [[fallthrough]];
        case 5: c += static_cast<uint64_t>(p[4]) << 32; [[fallthrough]];
        case 4: c += ReadLittleEndian32(p); break;
        case 3: c += static_cast<uint64_t>(p[2]) << 16; [[fallthrough]];
        case 2: c += static_cast<uint64_t>(p[1]) << 8; [[fallthrough]];
        case 1: c += static_cast<uint64_t>(p[0]); break;
        // Reached by an empty message and by lengths that are a multiple of 16.
        case 0:
            c += kSpookyConstant;
            d += kSpookyConstant;
            break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

// The seeds come in and the hash goes out through the same two pointers. The length alone chooses
// the path, so equal input and seeds give equal results.
void ComputeHash128(const void* data, uint64_t length, uint64_t* hash1, uint64_t* hash2)
{
    if (length < kShortLimit)
    {
        ComputeHash128Short(data, length, hash1, hash2);
        return;
    }

    uint64_t h[kStateWords];
    // Repeats seed, seed, constant four times, so words 0, 3, 6 and 9 hold the first seed and
    // words 1, 4, 7 and 10 the second.
    for (int i = 0; i < kStateWords; i += 3)
    {
        h[i] = *hash1;
        h[i + 1] = *hash2;
        h[i + 2] = kSpookyConstant;
    }

    const uint8_t* p = static_cast<const uint8_t*>(data);
    // For 200 bytes this is offset 192: two blocks are mixed and 8 bytes remain for the tail.
    const uint8_t* end = p + (length / kBlockSize) * kBlockSize;
    uint64_t block[kStateWords];
    for (; p < end; p += kBlockSize)
    {
        LoadBlock(p, block);
        Mix(block, h);
    }

    // The tail, zero-padded, with its length in the block's last byte.
    const uint64_t remainder = length - (end - static_cast<const uint8_t*>(data));
    // The remainder is at most 95, so byte 95 is free for the length. That length keeps a tail
    // ending in zero bytes apart from a shorter one padded with them.
    uint8_t last[kBlockSize] = {};
    std::memcpy(last, end, remainder);
    last[kBlockSize - 1] = static_cast<uint8_t>(remainder);
    LoadBlock(last, block);
    // The tail block is only added, not passed through Mix; the three finishing rounds spread it.
    // This happens even when the remainder is 0.
    for (int i = 0; i < kStateWords; ++i)
        h[i] += block[i];
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
    *hash1 = h[0];
    *hash2 = h[1];
}
