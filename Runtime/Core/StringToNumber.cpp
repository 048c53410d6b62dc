/*
 * Reads decimal numbers from a character range without using the locale, errno or the heap. The
 * integer parsers share one scan that yields a 64-bit magnitude and a sign, and differ in how they
 * narrow it and apply the sign. The float parser scans on its own and can report where it stopped.
 */
#include "Runtime/Core/StringToNumber.h"

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Magnitude in unsigned arithmetic (so it wraps instead of overflowing) and the sign.
uint64_t ParseMagnitude(std::string_view text, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    uint64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    return value;
}
}

int32_t StringToInt(std::string_view text)
{
    bool negative;
    // Keeps the low 32 bits, so "4294967297" gives 1.
    uint32_t magnitude = static_cast<uint32_t>(ParseMagnitude(text, negative));
    // Negating while unsigned lets "-2147483648" through: the magnitude 0x80000000 negates to
    // itself and the cast reads it as the minimum.
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

int64_t StringToInt64(std::string_view text)
{
    bool negative;
    uint64_t magnitude = ParseMagnitude(text, negative);
    return static_cast<int64_t>(negative ? 0ull - magnitude : magnitude);
}

uint32_t StringToUInt(std::string_view text)
{
    bool negative;
    uint32_t magnitude = static_cast<uint32_t>(ParseMagnitude(text, negative));
    return negative ? 0u : magnitude;
}

uint64_t StringToUInt64(std::string_view text)
{
    bool negative;
    uint64_t magnitude = ParseMagnitude(text, negative);
    return negative ? 0u : magnitude;
}

float StringToFloat(std::string_view text, size_t* consumed)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0.0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10.0 + (text[i] - '0');
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        // Weight of the next fraction digit: "12.25" adds 2 * 0.1 and then 5 * 0.01 to 12.
        double scale = 0.1;
        for (; i < text.size() && IsDigit(text[i]); ++i)
        {
            value += (text[i] - '0') * scale;
            scale *= 0.1;
        }
    }
    // The sign and the point count even without digits: "-" gives 1 and "7." gives 2.
    if (consumed != nullptr)
        *consumed = i;
    return static_cast<float>(negative ? -value : value);
}
