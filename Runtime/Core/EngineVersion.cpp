/*
 * Parses version text with one cursor that the readers advance by reference, and orders the
 * resulting records. A reader that meets the end of the text succeeds with 0, so short texts need
 * no special cases, while an unexpected character is logged and stops the parse. The engine's own
 * version goes through the same parser on first request.
 */
#include "Runtime/Core/EngineVersion.h"

#include <climits>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kEngineVersionText = "6.0.0f1";
const char* const kEngineVersionAndRevisionText = "6.0.0f1 (orvan)";

namespace
{
const char* const kExpectedDigit = "number digit(0 - 9)";
const char* const kExpectedSeparator = "separator (.)";
const char* const kExpectedReleaseType = "release type(a|b|f|p|x)";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Fail(const char* expected, char got)
{
    const core::string message = FormatString("Invalid version provided - %s or end of string expected, got %c", expected, got);
    DebugStringToFile(message.c_str(), __FILE__, __LINE__, kError);
    return false;
}

// Digits at *cursor into value (saturating at INT32_MAX); an ended text gives 0.
bool ReadNumber(const char*& cursor, int32_t& value)
{
    value = 0;
    if (*cursor == 0)
        return true;
    if (!IsDigit(*cursor))
        return Fail(kExpectedDigit, *cursor);
    int64_t number = 0;
    for (; IsDigit(*cursor); ++cursor)
    {
        // Clamping after each digit keeps the 64-bit product far from overflow, and the remaining
        // digits are still consumed, so the cursor ends past the whole number.
        number = number * 10 + (*cursor - '0');
        if (number > INT32_MAX)
            number = INT32_MAX;
    }
    value = static_cast<int32_t>(number);
    return true;
}

bool ReadSeparatedNumber(const char*& cursor, int32_t& value)
{
    value = 0;
    if (*cursor == 0)
        return true;
    if (*cursor != '.')
        return Fail(kExpectedSeparator, *cursor);
    ++cursor;
    // A trailing separator is accepted: "4." gives minor 0.
    return ReadNumber(cursor, value);
}
}

bool ParseEngineVersion(EngineVersion& version, const char* text)
{
    version = EngineVersion();
    const char* cursor = text != nullptr ? text : "";
    // The chain stops at the first failure. The release letter is reached only after three
    // numbers, so "6.0f1" fails at "f", where a separator is expected.
    if (!ReadNumber(cursor, version.major) || !ReadSeparatedNumber(cursor, version.minor) || !ReadSeparatedNumber(cursor, version.revision))
        return false;

    switch (*cursor)
    {
        case 0: version.releaseType = kReleaseTypeFinal; return true;
        case 'a': case 'A': version.releaseType = kReleaseTypeAlpha; break;
        case 'b': case 'B': version.releaseType = kReleaseTypeBeta; break;
        case 'f': case 'F': version.releaseType = kReleaseTypeFinal; break;
        case 'p': case 'P': version.releaseType = kReleaseTypePatch; break;
        case 'x': case 'X': version.releaseType = kReleaseTypeExperimental; return true;
        default: return Fail(kExpectedReleaseType, *cursor);
    }
    ++cursor;
    // Text after the build number is not examined, so "6.0.0f1 (orvan)" parses like "6.0.0f1".
    return ReadNumber(cursor, version.buildNumber);
}

bool EngineVersionLess(const EngineVersion& a, const EngineVersion& b)
{
    // Most significant field first: 6.0.0b9 is less than 6.0.0f1, because release types 1 and 2
    // differ before the build numbers are compared.
    const int32_t left[] = {a.major, a.minor, a.revision, a.releaseType, a.buildNumber};
    const int32_t right[] = {b.major, b.minor, b.revision, b.releaseType, b.buildNumber};
    for (int i = 0; i < 5; ++i)
    {
        if (left[i] != right[i])
            return left[i] < right[i];
    }
    // Equal versions are not less than each other, as a strict ordering requires.
    return false;
}

const EngineVersion& GetEngineVersion()
{
    static const EngineVersion s_Version = [] {
        EngineVersion version;
        ParseEngineVersion(version, kEngineVersionText);
        return version;
    }();
    return s_Version;
}
