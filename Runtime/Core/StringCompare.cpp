/*
 * Compares and searches C strings byte by byte, without the locale. The four comparison functions
 * share one template that differs only in folding and in the length limit. The suffix tests take
 * explicit lengths, while the other C string arguments must be terminated or, where a limit is
 * given, readable up to it.
 */
#include "Runtime/Core/StringCompare.h"

#include <cstring>

namespace
{
unsigned char Fold(char c)
{
    // Unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

template<bool CaseInsensitive>
int Compare(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        unsigned char x = CaseInsensitive ? Fold(a[i]) : static_cast<unsigned char>(a[i]);
        unsigned char y = CaseInsensitive ? Fold(b[i]) : static_cast<unsigned char>(b[i]);
        // The sign gives the order: "a" against "B" is 97 - 98 = -1 when folded, but 97 - 66 = 31
        // when not.
        if (x != y)
            return static_cast<int>(x) - static_cast<int>(y);
        if (x == 0)
            return 0;
    }
    return 0;
}
}

int StrICmp(const char* a, const char* b)
{
    // The largest size_t, so in practice only the terminator ends the comparison.
    return Compare<true>(a, b, static_cast<size_t>(-1));
}

int StrCmp(const char* a, const char* b)
{
    return Compare<false>(a, b, static_cast<size_t>(-1));
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    return Compare<true>(a, b, n);
}

int StrNCmp(const char* a, const char* b, size_t n)
{
    return Compare<false>(a, b, n);
}

bool BeginsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    return StrNICmp(text, prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    return suffixLength <= length && std::memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    // Checked first, as the subtraction below would otherwise wrap.
    if (suffixLength > length)
        return false;
    const char* tail = text + length - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i)
    {
        if (Fold(tail[i]) != Fold(suffix[i]))
            return false;
    }
    return true;
}

const char* FindString(const char* text, const char* pattern)
{
    return std::strstr(text, pattern);
}

const char* FindStringInPrefix(const char* text, const char* pattern, size_t n)
{
    size_t patternLength = std::strlen(pattern);
    if (patternLength == 0)
        return text;
    // The whole pattern must fit: with n = 5 and 3 characters, starts 0, 1 and 2 are tried.
    for (size_t start = 0; start + patternLength <= n && text[start] != '\0'; ++start)
    {
        if (std::strncmp(text + start, pattern, patternLength) == 0)
            return text + start;
    }
    return nullptr;
}

int FindFirstNotOf(const core::string& text, const char* characters, size_t position)
{
    for (size_t i = position; i < text.size(); ++i)
    {
        // strchr also matches the set's terminator, so a zero byte in the text needs its own test
        // to count as outside the set.
        if (std::strchr(characters, text[i]) == nullptr || text[i] == '\0')
            return static_cast<int>(i);
    }
    return -1;
}
