/*
 * Expands patterns such as "{0,-8:D3}" by copying literal text and handing each resolved
 * placeholder to the formatter its argument descriptor names. A placeholder is split into a
 * reference, an alignment and a specification; the formatter appends straight to the output, and
 * the alignment is applied afterwards from the length it added. Malformed or unresolved
 * placeholders are written out as text instead of failing. The integer formatter and the two
 * stream writers share the same digit conversion.
 */
#include "Runtime/Core/CompositeFormat.h"

#include <cstdio>
#include <cstring>

namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal digits of a text, with an optional leading sign when allowed; false when none.
bool ParseDecimal(TextRef text, bool allowSign, int64_t& value)
{
    // On failure the value is left untouched, and callers rely on that to keep their defaults.
    // Spaces are not skipped, and text after the digits is ignored, so "3abc" gives 3.
    size_t i = 0;
    bool negative = false;
    if (allowSign && i < text.length && (text.data[i] == '-' || text.data[i] == '+'))
    {
        negative = text.data[i] == '-';
        ++i;
    }
    if (i >= text.length || !IsDigit(text.data[i]))
        return false;
    value = 0;
    for (; i < text.length && IsDigit(text.data[i]); ++i)
    {
        // Stops accumulating once the value reaches 1,000,000,000, which prevents overflow on long
        // input: "12345678901" gives 1234567890. The remaining digits are still consumed.
        if (value < 1000000000)
            value = value * 10 + (text.data[i] - '0');
    }
    if (negative)
        value = -value;
    return true;
}

// Decimal digits of a magnitude, most significant first; returns the count.
int Digits(uint64_t magnitude, char (&digits)[24])
{
    char reversed[24];
    int count = 0;
    // Runs at least once, so that zero yields "0". A 64-bit magnitude has at most 20 digits, which
    // fits the buffers; no terminator is written.
    do
    {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    for (int i = 0; i < count; ++i)
        digits[i] = reversed[count - 1 - i];
    return count;
}

// A count of zero or less appends nothing. Callers depend on this when they pass a precision minus
// a digit count that may be negative.
void AppendPadding(core::string& output, char padding, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        output.push_back(padding);
}

// One digit, ".", precision digits (rounded half up), the exponent letter, "+" and an exponent
// of at least exponentDigits digits.
void AppendExponential(core::string& output, uint64_t magnitude, int64_t precision, char letter, int exponentDigits)
{
    char digits[24];
    int count = Digits(magnitude, digits);
    // The value is an integer, so the exponent is not negative and the "+" below can be fixed
    // text. The precision must be 0 or more.
    int exponent = count - 1;
    int64_t kept = precision + 1;
    char mantissa[64];
    // The buffer caps the stored digits, and zeros make up the rest. With precision 100, 101
    // digits are wanted: 64 are held here and 37 zeros are appended later.
    int64_t limit = kept < static_cast<int64_t>(sizeof(mantissa)) ? kept : static_cast<int64_t>(sizeof(mantissa));
    for (int64_t i = 0; i < limit; ++i)
        mantissa[i] = i < count ? digits[i] : '0';
    // Only the first dropped digit decides. With precision 2, 12345 gives 1.23 and 12355 gives
    // 1.24. Rounding needs fewer kept digits than the number has, so the carry stays well inside
    // the mantissa buffer.
    if (kept < count && digits[kept] >= '5')
    {
        // Carry into the kept digits; a carry out of the first digit moves the exponent.
        int64_t i = kept - 1;
        for (; i >= 0; --i)
        {
            if (mantissa[i] != '9')
            {
                ++mantissa[i];
                break;
            }
            mantissa[i] = '0';
        }
        // All kept digits were 9: 9996 with precision 2 turns 999 into 000, then 100, and the
        // exponent goes from 3 to 4, giving 1.00E+004.
        if (i < 0)
        {
            mantissa[0] = '1';
            ++exponent;
        }
    }
    output.push_back(mantissa[0]);
    if (precision > 0)
    {
        output.push_back('.');
        output.append(mantissa + 1, static_cast<size_t>(limit - 1));
        AppendPadding(output, '0', kept - limit);
    }
    char exponentText[16];
    std::snprintf(exponentText, sizeof(exponentText), "%c+%0*d", letter, exponentDigits, exponent);
    output.append(exponentText);
}

void AppendHex(core::string& output, uint32_t magnitude, bool upper, int64_t precision)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int bytes = 1;
    // Output covers whole bytes, so 0 gives "00", 255 gives "FF" and 256 gives "0100". Testing
    // bytes < 4 first avoids shifting a 32-bit value by 32.
    while (bytes < 4 && (magnitude >> (8 * bytes)) != 0)
        ++bytes;
    // The precision is a minimum digit count and does not truncate: 255 with X4 becomes "00FF".
    AppendPadding(output, '0', precision - 2 * bytes);
    for (int nibble = 2 * bytes - 1; nibble >= 0; --nibble)
        output.push_back(digits[(magnitude >> (4 * nibble)) & 15]);
}

void AppendText(core::string& output, const char* text, size_t length)
{
    output.append(text, length);
}
}

void FormatCStringArg(core::string& output, TextRef, const void* argument)
{
    // The argument is the address of a char pointer, not the text. A null pointer writes nothing,
    // though the caller may still pad the empty result.
    const char* text = *static_cast<const char* const*>(argument);
    if (text != nullptr)
        AppendText(output, text, std::strlen(text));
}

void FormatCharArrayArg(core::string& output, TextRef, const void* argument)
{
    // Here the argument is the address of the first character itself, so there is one dereference
    // less than for a C string. The array must be zero-terminated.
    const char* text = static_cast<const char*>(argument);
    AppendText(output, text, std::strlen(text));
}

void FormatCoreStringArg(core::string& output, TextRef, const void* argument)
{
    const core::string& text = *static_cast<const core::string*>(argument);
    AppendText(output, text.data(), text.size());
}

void FormatInt32Arg(core::string& output, TextRef specification, const void* argument)
{
    int32_t value = *static_cast<const int32_t*>(argument);
    char letter = specification.length > 0 ? specification.data[0] : 'G';
    // -1 means that no precision was given; each letter below picks its own default.
    int64_t precision = -1;
    if (specification.length > 1)
        ParseDecimal(TextRef(specification.data + 1, specification.length - 1), false, precision);

    // The sign is written before the letter is examined, so the cases below work on the magnitude
    // and padding counts digits alone: -5 with D3 gives "-005".
    if (value < 0)
        output.push_back('-');
    // Negating as unsigned keeps the smallest value defined: -2147483648 has no positive int32_t,
    // but its magnitude 2147483648 fits uint32_t.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    char digits[24];
    switch (letter)
    {
        case 'D':
        case 'd':
        {
            int count = Digits(magnitude, digits);
            AppendPadding(output, '0', precision - count);
            output.append(digits, static_cast<size_t>(count));
            return;
        }
        case 'E':
        case 'e':
            AppendExponential(output, magnitude, precision < 0 ? 6 : precision, letter, 3);
            return;
        case 'F':
        case 'f':
        {
            int count = Digits(magnitude, digits);
            output.append(digits, static_cast<size_t>(count));
            // The value has no fraction, so the decimals are zeros: 5 with F2 gives "5.00", and
            // without a precision no point is written.
            if (precision > 0)
            {
                output.push_back('.');
                AppendPadding(output, '0', precision);
            }
            return;
        }
        case 'X':
        case 'x':
            AppendHex(output, magnitude, letter == 'X', precision);
            return;
        default:
        {
            // Also handles letters not listed above. The default of 10 gives a limit no 32-bit
            // magnitude exceeds, so plain digits result. With G3 the limit is 1000: 1000 stays
            // plain, while 12345 becomes 1.235E+04.
            int64_t p = precision < 0 ? 10 : precision;
            // 10^p beyond 10^19 cannot be exceeded by a 32-bit magnitude.
            uint64_t limit = 1;
            bool limitReachable = true;
            for (int64_t i = 0; i < p && limitReachable; ++i)
            {
                if (limit > UINT64_MAX / 10)
                    limitReachable = false;
                else
                    limit *= 10;
            }
            if (limitReachable && magnitude > limit)
            {
                AppendExponential(output, magnitude, p, letter == 'G' ? 'E' : 'e', 2);
                return;
            }
            int count = Digits(magnitude, digits);
            output.append(digits, static_cast<size_t>(count));
            return;
        }
    }
}

// Appends to the output and keeps what it already holds. The pattern must not view the output's
// own buffer, since reserving and appending may move it.
void FormatCompositeTo(core::string& output, TextRef pattern, const FormatArgList& arguments)
{
    output.reserve(output.size() + pattern.length);
    const FormatArgsDescriptor& descriptor = *arguments.descriptor;
    const char* cursor = pattern.data;
    const char* end = pattern.data + pattern.length;
    core::string placeholder(kMemTempAlloc);
    while (cursor < end)
    {
        char c = *cursor;
        // Checked before a placeholder can start, so "{{0}}" yields the text "{0}". A single "}"
        // outside a placeholder falls through and is copied as is.
        if ((c == '{' || c == '}') && cursor + 1 < end && cursor[1] == c)
        {
            output.push_back(c);
            cursor += 2;
            continue;
        }
        if (c != '{')
        {
            output.push_back(c);
            ++cursor;
            continue;
        }

        // The placeholder's text up to the next single "}", doubled braces counting as one.
        placeholder.clear();
        const char* scan = cursor + 1;
        bool closed = false;
        while (scan < end)
        {
            if ((*scan == '{' || *scan == '}') && scan + 1 < end && scan[1] == *scan)
            {
                placeholder.push_back(*scan);
                scan += 2;
                continue;
            }
            if (*scan == '}')
            {
                closed = true;
                break;
            }
            placeholder.push_back(*scan);
            ++scan;
        }
        // Without a closing brace the rest of the pattern is copied raw from the "{" and
        // formatting ends. "{0}}" lands here, because its two closing braces are read as one
        // literal brace.
        if (!closed)
        {
            output.append(cursor, static_cast<size_t>(end - cursor));
            return;
        }
        cursor = scan + 1;

        TextRef text(placeholder.data(), placeholder.size());
        // The colon is searched from the comma onward when there is one. "{0,-8:D3}" splits into
        // reference "0", alignment -8 and specification "D3".
        size_t comma = TextRefFind(text, ",", 0, 1);
        size_t colon = TextRefFind(text, ":", comma == TextRef::npos ? 0 : comma, 1);
        size_t referenceEnd = comma != TextRef::npos ? comma : (colon != TextRef::npos ? colon : text.length);
        TextRef reference(text.data, referenceEnd);
        int64_t alignment = 0;
        if (comma != TextRef::npos)
        {
            size_t alignmentEnd = colon != TextRef::npos ? colon : text.length;
            // An unreadable alignment leaves 0, which means no padding.
            ParseDecimal(TextRef(text.data + comma + 1, alignmentEnd - comma - 1), true, alignment);
        }
        TextRef specification = colon != TextRef::npos ? TextRef(text.data + colon + 1, text.length - colon - 1) : TextRef();

        int64_t index = -1;
        // The first character decides: a digit means an index, so a name starting with a digit
        // cannot be matched.
        if (reference.length > 0 && IsDigit(reference.data[0]))
        {
            ParseDecimal(reference, false, index);
        }
        else
        {
            // Arguments flagged in namedMask are read as beginning with a pointer to their name;
            // the first equal name wins. The mask is tested with a 32-bit shift, so the count must
            // not exceed 32.
            for (uint32_t i = 0; i < descriptor.count; ++i)
            {
                if ((descriptor.namedMask & (1u << i)) == 0)
                    continue;
                const char* name = *static_cast<const char* const*>(arguments.values[i]);
                if (name != nullptr && std::strlen(name) == reference.length && std::memcmp(name, reference.data, reference.length) == 0)
                {
                    index = i;
                    break;
                }
            }
        }
        // An unknown name or an index past the arguments puts the placeholder back as text, so
        // "{7}" with two arguments stays "{7}". Doubled braces inside it have already been reduced
        // to one.
        if (index < 0 || index >= static_cast<int64_t>(descriptor.count))
        {
            output.push_back('{');
            output.append(placeholder);
            output.push_back('}');
            continue;
        }

        size_t start = output.size();
        descriptor.arguments[index].formatter(output, specification, arguments.values[index]);
        // Measuring by the growth of the output requires that formatters append only. The width
        // counts char elements, not displayed characters.
        int64_t width = static_cast<int64_t>(output.size() - start);
        int64_t wanted = alignment < 0 ? -alignment : alignment;
        if (width >= wanted)
            continue;
        if (alignment < 0)
        {
            AppendPadding(output, ' ', wanted - width);
        }
        else
        {
            // A positive alignment right-aligns: the text is copied aside, the output is cut back
            // to where it began, and spaces go in first. "123" with alignment 6 gets three leading
            // spaces.
            core::string formatted(output.data() + start, static_cast<size_t>(width), kMemTempAlloc);
            output.resize(start);
            AppendPadding(output, ' ', wanted - width);
            output.append(formatted);
        }
    }
}

core::string FormatComposite(TextRef pattern, const FormatArgList& arguments)
{
    core::string result(kMemTempAlloc);
    FormatCompositeTo(result, pattern, arguments);
    return result;
}

void TextStreamWriteInt(core::string& output, int32_t value)
{
    if (value < 0)
        output.push_back('-');
    char digits[24];
    // Uses the same unsigned negation as FormatInt32Arg, so the smallest int32_t prints correctly.
    int count = Digits(value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value), digits);
    output.append(digits, static_cast<size_t>(count));
}

void TextStreamWriteUInt(core::string& output, uint32_t value)
{
    char digits[24];
    int count = Digits(value, digits);
    output.append(digits, static_cast<size_t>(count));
}
