/*
 * Turns bytes into hexadecimal text and back; the two identifier formats order their digits
 * differently, so their texts are not interchangeable.
 */
#include "Runtime/Core/HexText.h"

#include <cstdio>

namespace
{
constexpr char kHexDigits[] = "0123456789abcdef";

uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 'a' + 10);
    // Other characters count as 0, so a bad digit goes unreported.
    return 0;
}
}

void BytesToHex(const void* bytes, size_t count, char* out)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kHexDigits[in[i] >> 4];
        out[2 * i + 1] = kHexDigits[in[i] & 15];
    }
}

void HexToBytes(const char* text, size_t count, void* out)
{
    uint8_t* bytes = static_cast<uint8_t*>(out);
    // Letters past F can overflow the byte, and the cast keeps the low 8 bits: "zz" is 35 * 16 +
    // 35 = 595, stored as 83.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(HexDigitValue(text[2 * i]) * 16 + HexDigitValue(text[2 * i + 1]));
}

core::string Hash128ToString(const uint8_t (&bytes)[16])
{
    // snprintf ends each pair with a terminator that the next pair overwrites; the last one needs
    // the 33rd character.
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02hhx", bytes[i]);
    return core::string(text, 32);
}

core::string GuidToString(const uint32_t (&words)[4])
{
    char text[32];
    for (int word = 0; word < 4; ++word)
    {
        // The word 0x12345678 becomes "87654321".
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kHexDigits[(words[word] >> (4 * nibble)) & 15];
    }
    return core::string(text, 32);
}
