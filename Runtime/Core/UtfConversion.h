#pragma once
// Stateless conversion between UTF-8 byte ranges and UTF-16 unit ranges. The range routines move
// their cursors as far as they converted and say why they stopped; the two wrappers convert a whole
// range into a buffer the caller sizes (one unit per byte, four bytes per unit). Code points from
// U+10000 read from UTF-8 become U+FFFD: no surrogate pairs are made on that side.
#include <cstdint>

enum UtfConversionResult : int
{
    kUtfConversionOk = 0,
    kUtfConversionSourceExhausted = 1,    // the source ends inside a character (UTF-8 source)
    kUtfConversionTargetExhausted = 2,    // the next character does not fit (UTF-8 target)
    kUtfConversionIllegal = 3,
};

// mode: 0 strict, any other value lenient.
int Utf8ToUtf16Range(const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target, int mode);
int Utf16ToUtf8Range(const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target, const uint8_t* targetEnd,
    int mode);
bool IsWellFormedUtf8Sequence(const uint8_t* bytes, int length);

// Lenient. False (count 0) only for illegal UTF-8; an incomplete last sequence is left out.
bool Utf8ToUtf16(const char* bytes, int32_t byteCount, uint16_t* units, int32_t* unitCount);
// Lenient, so it never fails; `bytes` holds 4 per unit.
bool Utf16ToUtf8(const uint16_t* units, int32_t unitCount, char* bytes, int32_t* byteCount);
