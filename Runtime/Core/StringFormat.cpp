/*
 * Formats text in two ways: printf-style through a fixed stack buffer, and with numbered
 * placeholders through a measured string. The printf functions all end in VFormatToBuffer, which
 * bounds and terminates the output, so long results are cut and not grown. The number helpers use
 * a smaller buffer that suits their short output, and the indexed form runs the same expansion
 * twice, first for the length and then for the text.
 */
#include "Runtime/Core/StringFormat.h"

#include <cstdio>

namespace
{
// Matches the single digit read from a placeholder, 0 to 9.
constexpr int kMaxIndexedArgs = 10;

// Expands the indexed placeholders into out (when given) and returns the length.
size_t ExpandIndexedArgs(const char* format, const char* const* args, int argCount, char* out)
{
    size_t length = 0;
    // Without an output buffer this only counts, so the measuring and writing passes cannot
    // disagree on the length.
    auto put = [&](const char* text, size_t count) {
        if (out != nullptr)
            std::memcpy(out + length, text, count);
        length += count;
    };

    const char* cursor = format;
    while (*cursor != '\0')
    {
        char c = *cursor;
        // A doubled brace gives one literal brace, so "{{0}}" comes out as "{0}". This must be
        // tested before placeholders, or the first brace would open one.
        if ((c == '{' && cursor[1] == '{') || (c == '}' && cursor[1] == '}'))
        {
            put(cursor, 1);
            cursor += 2;
            continue;
        }
        if (c != '{')
        {
            put(cursor, 1);
            ++cursor;
            continue;
        }
        const char* close = std::strchr(cursor, '}');
        // An unclosed placeholder runs to the end of the format.
        const char* placeholderEnd = close != nullptr ? close + 1 : cursor + std::strlen(cursor);
        char first = cursor[1];
        if (first >= '0' && first <= '9')
        {
            int index = first - '0';
            if (index < argCount)
                put(args[index], std::strlen(args[index]));
            else
                put(cursor, static_cast<size_t>(placeholderEnd - cursor));
        }
        cursor = placeholderEnd;
    }
    return length;
}

core::string FormatWithValue(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string FormatWithValue(const char* format, ...)
{
    // Enough for the callers here: a 64-bit integer needs at most 20 characters, sign included.
    char buffer[64];
    va_list args;
    va_start(args, format);
    VFormatToBuffer(buffer, sizeof(buffer), format, args);
    va_end(args);
    return core::string(buffer);
}
}

core::string VFormatString(const char* format, va_list args)
{
    char buffer[kFormatStringBufferSize];
    VFormatToBuffer(buffer, sizeof(buffer), format, args);
    return core::string(buffer);
}

core::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    core::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args)
{
    if (buffer == nullptr || size == 0)
        return 0;
    int length = std::vsnprintf(buffer, size, format, args);
    buffer[size - 1] = '\0';
    // A formatting error yields an empty string, not whatever was partly written.
    if (length < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    // A return equal to size means the text was cut. With size 8 and 12 characters to write, 7 are
    // stored and 8 is returned; text that fits returns at most 7.
    return static_cast<size_t>(length) < size ? length : static_cast<int>(size);
}

int FormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = VFormatToBuffer(buffer, size, format, args);
    va_end(args);
    return length;
}

core::string FormatWithIndexedArgs(const char* format, ...)
{
    const char* args[kMaxIndexedArgs];
    int argCount = 0;
    va_list list;
    va_start(list, format);
    // The arguments must be C strings ended by a null pointer, since nothing else tells their
    // number. After ten the reading stops without looking for the null.
    while (argCount < kMaxIndexedArgs)
    {
        const char* arg = va_arg(list, const char*);
        if (arg == nullptr)
            break;
        args[argCount++] = arg;
    }
    va_end(list);

    // The format is returned as it stands here, so doubled braces stay doubled.
    if (argCount == 0)
        return core::string(format);
    core::string result;
    size_t length = ExpandIndexedArgs(format, args, argCount, nullptr);
    result.resize(length);
    // Writes only if the string really has the measured length, because the second pass does no
    // bounds checks.
    if (result.size() == length && length != 0)
        ExpandIndexedArgs(format, args, argCount, result.mutable_data());
    return result;
}

core::string IntToString(int32_t value)
{
    return FormatWithValue("%i", value);
}

core::string UnsignedToString(uint32_t value)
{
    return FormatWithValue("%u", value);
}

core::string Int64ToString(int64_t value)
{
    return FormatWithValue("%lli", static_cast<long long>(value));
}

core::string UInt64ToString(uint64_t value)
{
    return FormatWithValue("%llu", static_cast<unsigned long long>(value));
}

core::string DoubleToString(double value)
{
    // "%f" of a large double needs more than a small buffer.
    return FormatString("%f", value);
}

core::string FormatBytes(int64_t count)
{
    // Each unit takes over at half its size, so 512 bytes print as "0.5 KB" and 524288 bytes as
    // "0.5 MB".
    if (count < 0)
        return core::string("Unknown");
    if (count <= 511)
        return FormatWithValue("%lld B", static_cast<long long>(count));
    if (count < 524288)
        return FormatWithValue("%01.1f KB", static_cast<double>(count) / 1024.0);
    // The integer division drops the odd bytes below a whole KB before the fraction is taken; the
    // GB line does the same with whole MB.
    if (count <= 536870911)
        return FormatWithValue("%01.1f MB", static_cast<double>(count / 1024) / 1024.0);
    return FormatWithValue("%01.2f GB", static_cast<double>(count / 1048576) / 1024.0);
}
