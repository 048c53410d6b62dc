#pragma once
// Decimal text to numbers. No overflow detection: values wrap.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/CoreString.h"

// Leading white space, an optional sign, then digits up to the first other character; 0 when
// there are no digits.
int32_t StringToInt(std::string_view text);
int64_t StringToInt64(std::string_view text);
// The same, but a leading "-" gives 0.
uint32_t StringToUInt(std::string_view text);
uint64_t StringToUInt64(std::string_view text);
// Optional sign, digits, optionally "." and fraction digits; no exponent, no white space.
// consumed receives the number of characters used.
float StringToFloat(std::string_view text, size_t* consumed = nullptr);

inline int32_t StringToInt(const core::string& text) { return StringToInt(text.view()); }
inline int64_t StringToInt64(const core::string& text) { return StringToInt64(text.view()); }
inline uint32_t StringToUInt(const core::string& text) { return StringToUInt(text.view()); }
inline uint64_t StringToUInt64(const core::string& text) { return StringToUInt64(text.view()); }
inline float StringToFloat(const core::string& text, size_t* consumed = nullptr) { return StringToFloat(text.view(), consumed); }
inline int32_t StringToInt(const char* text) { return StringToInt(std::string_view(text)); }
inline int64_t StringToInt64(const char* text) { return StringToInt64(std::string_view(text)); }
inline uint32_t StringToUInt(const char* text) { return StringToUInt(std::string_view(text)); }
inline uint64_t StringToUInt64(const char* text) { return StringToUInt64(std::string_view(text)); }
inline float StringToFloat(const char* text, size_t* consumed = nullptr) { return StringToFloat(std::string_view(text), consumed); }
