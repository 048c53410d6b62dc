#pragma once
// CRC-32 as zlib and Ethernet use it (polynomial 0x04C11DB7, bit-reflected).
//
//     uint32_t crc = 0xFFFFFFFF;
//     CRC32Update(crc, bytes, bytes + size);
//     crc = ~crc;
//
// CRC32Update reads a table built at start-up, so it is for use after the runtime initialisers
// have run; static initialisers use the Begin/Feed/End group, whose table is a constant.
#include <cstddef>
#include <cstdint>

void CRC32Update(uint32_t& state, const uint8_t* begin, const uint8_t* end);
// The same over the low byte of each 16-bit unit.
void CRC32UpdateLowBytes(uint32_t& state, const uint16_t* begin, const uint16_t* end);

constexpr uint32_t CRC32Begin() { return 0xFFFFFFFFu; }
uint32_t CRC32Feed(uint32_t crc, const void* data, size_t length);
constexpr uint32_t CRC32End(uint32_t crc) { return ~crc; }

// The CRC of a managed string's UTF-16 characters: over their low bytes when every one is below
// 128, else over the text's UTF-8 form (the two agree for ASCII), started and ended as above.
uint32_t ComputeStringCRC(const uint16_t* characters, int32_t length);
