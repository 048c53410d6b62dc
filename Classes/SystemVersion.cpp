/*
 * Compares version strings by number and keeps, for a fixed list of versions, whether the system
 * has reached each one. ReadSystemVersionFlags has to run before the queries: the flags start out
 * false, and the queries only look up what it stored.
 */
#include "Classes/SystemVersion.h"

#include <array>
#include <cctype>
#include <cstring>

namespace
{
constexpr std::array<const char*, 12> kFlagVersions = {"8.1", "8.2", "8.3", "9.0", "9.1", "10.0",
                                                       "10.1", "10.2", "10.3", "11.0", "11.1", "11.2"};
// Shares its indices with kFlagVersions.
std::array<bool, kFlagVersions.size()> gFlags{};

bool IsDigit(char c)
{
    // The cast matters because isdigit is undefined for negative values other than EOF, which a
    // signed char can hold.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
}

int CompareVersionsNumerically(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        if (IsDigit(a[i]) && IsDigit(b[j]))
        {
            // Leading zeros do not count; a longer run of significant digits is the larger number.
            while (i < a.size() && a[i] == '0' && i + 1 < a.size() && IsDigit(a[i + 1]))
                ++i;
            while (j < b.size() && b[j] == '0' && j + 1 < b.size() && IsDigit(b[j + 1]))
                ++j;
            size_t endA = i, endB = j;
            while (endA < a.size() && IsDigit(a[endA]))
                ++endA;
            while (endB < b.size() && IsDigit(b[endB]))
                ++endB;
            // "10" against "9" is two digits against one, so 10 is larger. Nothing is converted to
            // an integer, so a long run cannot overflow.
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            // With equal lengths, text order is also numeric order.
            if (int order = a.compare(i, endA - i, b, j, endB - j); order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i == a.size() && j == b.size())
        return 0;
    return i == a.size() ? -1 : 1;
}

void ReadSystemVersionFlags(const std::string& systemVersion)
{
    for (size_t n = 0; n < kFlagVersions.size(); ++n)
        gFlags[n] = CompareVersionsNumerically(systemVersion, kFlagVersions[n]) >= 0;
}

bool IsSystemVersionAtLeast(const char* version)
{
    // The text must match exactly: "9.01" finds no flag, although it compares equal to "9.1".
    for (size_t n = 0; n < kFlagVersions.size(); ++n)
        if (version && std::strcmp(version, kFlagVersions[n]) == 0)
            return gFlags[n];
    return false;
}

bool IsSystemVersionAtLeast9_1()
{
    return IsSystemVersionAtLeast("9.1");
}

bool IsSystemVersionAtLeast11_0()
{
    return IsSystemVersionAtLeast("11.0");
}
