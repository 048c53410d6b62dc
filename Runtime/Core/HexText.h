#pragma once
// Bytes and identifiers as lower-case hexadecimal text.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

// Writes two lower-case digits per byte (2 * count characters, no terminator).
void BytesToHex(const void* bytes, size_t count, char* out);
// Each pair of characters gives one byte of the count: digits count their value, letters count
// from 10 ("A"/"a" = 10). Nothing is validated.
void HexToBytes(const char* text, size_t count, void* out);
// 32 lower-case digits, byte by byte.
core::string Hash128ToString(const uint8_t (&bytes)[16]);
// 32 digits; each word gives 8 digits starting with its least significant nibble.
core::string GuidToString(const uint32_t (&words)[4]);
