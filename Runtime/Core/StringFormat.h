#pragma once
// printf-style and brace-placeholder formatting into engine strings, and number texts.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

// At most kFormatStringBufferSize - 1 characters survive.
constexpr size_t kFormatStringBufferSize = 10240;

core::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string VFormatString(const char* format, va_list args);

// Formats into the caller's buffer, always terminated; returns the smaller of size and the
// length the full text would have. A size of 0 writes nothing; a formatting failure counts as 0.
int FormatToBuffer(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args);

// Replaces "{0}" to "{9}" with the C-string arguments that follow the format, up to the first
// null (at most ten). "{{" and "}}" give single braces; a placeholder without its argument stays as
// written; "{" followed by anything else is dropped up to and including the next "}".
core::string FormatWithIndexedArgs(const char* format, ...);

core::string IntToString(int32_t value);
core::string UnsignedToString(uint32_t value);
core::string Int64ToString(int64_t value);
core::string UInt64ToString(uint64_t value);
core::string DoubleToString(double value);

// "511 B", "0.5 KB", "0.5 MB", "0.50 GB"; "Unknown" for a negative count.
core::string FormatBytes(int64_t count);
