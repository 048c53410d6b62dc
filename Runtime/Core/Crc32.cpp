/*
 * Runs a byte-at-a-time, table-driven CRC-32 over bytes, over 16-bit units and over whole strings.
 * The update functions read a table filled by a registered initialiser, while CRC32Feed reads one
 * fixed at compile time. Both tables come from TableEntry, so the two paths give the same result
 * from the same state. The loops neither set nor invert the state; ComputeStringCRC does that
 * around them.
 */
#include "Runtime/Core/Crc32.h"

#include <array>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/UnicodeConversion.h"

namespace
{
constexpr uint32_t kReflectedPolynomial = 0xEDB88320u;

constexpr uint32_t TableEntry(uint32_t index)
{
    uint32_t value = index;
    // One step per bit of the index: 128 shifts down to 1 in seven steps, and the eighth gives 0 ^
    // 0xEDB88320, the polynomial itself.
    for (int bit = 0; bit < 8; ++bit)
        value = (value & 1) ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
    return value;
}

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = TableEntry(i);
    return table;
}

constexpr std::array<uint32_t, 256> kConstantTable = MakeTable();

uint32_t s_StartupTable[256];

void BuildStartupTable(void*)
{
    for (uint32_t i = 0; i < 256; ++i)
        s_StartupTable[i] = TableEntry(i);
}

RuntimeInitRegistration s_Crc32TableInit(&BuildStartupTable, nullptr, -1);
}

void CRC32Update(uint32_t& state, const uint8_t* begin, const uint8_t* end)
{
    uint32_t crc = state;
    for (const uint8_t* p = begin; p != end; ++p)
        crc = (crc >> 8) ^ s_StartupTable[(crc ^ *p) & 0xFF];
    state = crc;
}

void CRC32UpdateLowBytes(uint32_t& state, const uint16_t* begin, const uint16_t* end)
{
    uint32_t crc = state;
    // The mask drops each unit's high byte, so 0x0141 counts the same as 0x41.
    for (const uint16_t* p = begin; p != end; ++p)
        crc = (crc >> 8) ^ s_StartupTable[(crc ^ *p) & 0xFF];
    state = crc;
}

uint32_t CRC32Feed(uint32_t crc, const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ kConstantTable[(crc ^ bytes[i]) & 0xFF];
    return crc;
}

uint32_t ComputeStringCRC(const uint16_t* characters, int32_t length)
{
    uint32_t crc = CRC32Begin();
    // Null or empty text gives ~0xFFFFFFFF, which is 0.
    if (characters == nullptr || length <= 0)
        return CRC32End(crc);
    bool ascii = true;
    for (int32_t i = 0; i < length && ascii; ++i)
        ascii = characters[i] < 128;
    if (ascii)
    {
        // ASCII text is hashed in place, without a temporary string.
        CRC32UpdateLowBytes(crc, characters, characters + length);
        return CRC32End(crc);
    }
    core::string utf8(kMemTempAlloc);
    ConvertUTF16toUTF8(characters, length, utf8);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(utf8.c_str());
    CRC32Update(crc, bytes, bytes + utf8.size());
    return CRC32End(crc);
}
