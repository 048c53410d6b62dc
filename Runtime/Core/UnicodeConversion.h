#pragma once
// Conversion between UTF-8 and UTF-16 for the platform's and the layout's text, which keeps code points
// from U+10000 as surrogate pairs (UtfConversion.h does not): malformed UTF-8 (bad or truncated
// sequences, overlong forms) becomes U+FFFD rather than being dropped or misread. UTF-16 goes to UTF-8
// through Utf16ToUtf8, so a lone surrogate keeps its own three-byte form.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

// Writes at most one unit per input byte into out (capacity byteCount units is always enough)
// and returns the number of units written.
size_t ConvertUTF8toUTF16(const char* utf8, size_t byteCount, uint16_t* out);

// Appends the UTF-8 form of count units to out.
void ConvertUTF16toUTF8(const uint16_t* units, size_t count, core::string& out);
