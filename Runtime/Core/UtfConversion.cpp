/*
 * Converts between UTF-8 and UTF-16 one character at a time on local cursors, which are written
 * back on every exit. When a range routine stops early, the source cursor therefore stands at the
 * start of the character that stopped it, and the output before it is complete. The whole-range
 * wrappers run these routines in lenient mode and turn the cursor movement into a count.
 */
#include "Runtime/Core/UtfConversion.h"

#include <cstring>

namespace
{
constexpr uint16_t kReplacement = 0xFFFD;

// Judges by the lead alone. A stray continuation byte counts as length 1 and leads from 0xF8 as 5
// or 6; IsWellFormedUtf8Sequence then rejects both.
int TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    return lead < 0xFC ? 4 : 5;
}

// What accumulating the lead mark and n - 1 bytes 0x80 gives; subtracting it strips every marker bit.
constexpr uint32_t kSequenceOffset[5] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
// Indexed by the encoded length in bytes, like the table above.
constexpr uint8_t kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

bool InRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }
}

// Reads up to length bytes, so the caller must have checked that they exist.
bool IsWellFormedUtf8Sequence(const uint8_t* bytes, int length)
{
    if (length < 1 || length > 4)
        return false;
    const uint8_t lead = bytes[0];
    // Only bytes from the third on have a fixed range; the second byte's range depends on the lead
    // and is tested below.
    for (int i = 2; i < length; ++i)
        if (!InRange(bytes[i], 0x80, 0xBF))
            return false;
    if (length == 1)
        return lead <= 0x7F;
    const uint8_t second = bytes[1];
    switch (length)
    {
    // Leads C0 and C1 are refused because they could only encode values below 0x80.
    case 2:
        return InRange(lead, 0xC2, 0xDF) && InRange(second, 0x80, 0xBF);
    case 3:
        // After E0, a second byte below A0 would be overlong; after ED, one above 9F would encode
        // a surrogate.
        if (lead == 0xE0)
            return InRange(second, 0xA0, 0xBF);
        if (lead == 0xED)
            return InRange(second, 0x80, 0x9F);
        return (InRange(lead, 0xE1, 0xEC) || InRange(lead, 0xEE, 0xEF)) && InRange(second, 0x80, 0xBF);
    default:
        // After F0, a second byte below 90 would be overlong; after F4, one above 8F would pass
        // U+10FFFF.
        if (lead == 0xF0)
            return InRange(second, 0x90, 0xBF);
        if (lead == 0xF4)
            return InRange(second, 0x80, 0x8F);
        return InRange(lead, 0xF1, 0xF3) && InRange(second, 0x80, 0xBF);
    }
}

// The target has no end pointer: the caller must provide one unit per source byte, which suffices
// because every sequence writes a single unit.
int Utf8ToUtf16Range(const uint8_t** source, const uint8_t* sourceEnd, uint16_t** target, int mode)
{
    const uint8_t* in = *source;
    uint16_t* out = *target;
    int result = kUtfConversionOk;
    while (in < sourceEnd)
    {
        // Runs of ASCII, the common case, go across eight bytes at a time.
        while (sourceEnd - in >= 8)
        {
            // Copied with memcpy because the cursor may stand at an unaligned address.
            uint64_t word;
            std::memcpy(&word, in, sizeof(word));
            // A set top bit in any of the eight bytes marks non-ASCII text, so the code below
            // takes over for one character.
            if ((word & 0x8080808080808080ull) != 0)
                break;
            for (int i = 0; i < 8; ++i)
                out[i] = in[i];
            in += 8;
            out += 8;
        }
        if (in == sourceEnd)
            break;
        if (*in < 0x80)
        {
            *out++ = *in++;
            continue;
        }
        const int length = 1 + TrailingBytes(*in);
        // The length test comes before the legality test: a cut-off sequence is incomplete, not illegal.
        if (sourceEnd - in <= length - 1)
        {
            result = kUtfConversionSourceExhausted;
            break;
        }
        // This also keeps length at 4 or less, within the bounds of kSequenceOffset.
        if (!IsWellFormedUtf8Sequence(in, length))
        {
            result = kUtfConversionIllegal;
            break;
        }
        uint32_t value = 0;
        for (int i = 0; i < length; ++i)
            value = value * 64 + in[i];
        // For C3 A9 the sum is 0xC3 * 64 + 0xA9 = 0x3169, and taking away 0x3080 leaves 0xE9.
        value -= kSequenceOffset[length];
        // The four bytes of U+1F600 become a single 0xFFFD, in strict mode too.
        if (value > 0xFFFF)
        {
            if (mode == 0 && value > 0x10FFFF)
            {
                result = kUtfConversionIllegal;
                break;
            }
            *out++ = kReplacement;
        }
        else if (value >= 0xD800 && value <= 0xDFFF)
        {
            if (mode == 0)
            {
                result = kUtfConversionIllegal;
                break;
            }
            *out++ = kReplacement;
        }
        else
        {
            *out++ = static_cast<uint16_t>(value);
        }
        in += length;
    }
    *source = in;
    *target = out;
    return result;
}

int Utf16ToUtf8Range(const uint16_t** source, const uint16_t* sourceEnd, uint8_t** target, const uint8_t* targetEnd,
    int mode)
{
    const uint16_t* in = *source;
    uint8_t* out = *target;
    int result = kUtfConversionOk;
    while (in < sourceEnd)
    {
        uint32_t codePoint = in[0];
        int consumed = 1;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && in + 1 < sourceEnd)
        {
            const uint32_t second = in[1];
            if (second >= 0xDC00 && second <= 0xDFFF)
            {
                // D83D DE00 gives 0x3D * 1024 + 0x200 + 0x10000 = 0x1F600.
                codePoint = (codePoint - 0xD800) * 1024 + (second - 0xDC00) + 0x10000;
                consumed = 2;
            }
            else if (mode == 0)
            {
                result = kUtfConversionIllegal;
                break;
            }
        }
        else if (mode == 0 && codePoint >= 0xDC00 && codePoint <= 0xDFFF)
        {
            result = kUtfConversionIllegal;
            break;
        }
        const int count = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
        // Tested before anything is written, so the target never ends in a partial character.
        if (targetEnd - out < count)
        {
            result = kUtfConversionTargetExhausted;
            break;
        }
        // Fills from the last byte back, six bits at a time. U+20AC gives AC, then 82, and the
        // remaining 2 joins the mark E0 as E2.
        for (int i = count - 1; i > 0; --i)
        {
            out[i] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
            codePoint >>= 6;
        }
        out[0] = static_cast<uint8_t>(kFirstByteMark[count] | codePoint);
        out += count;
        in += consumed;
    }
    *source = in;
    *target = out;
    return result;
}

bool Utf8ToUtf16(const char* bytes, int32_t byteCount, uint16_t* units, int32_t* unitCount)
{
    *unitCount = 0;
    if (byteCount <= 0)
        return true;
    const uint8_t* in = reinterpret_cast<const uint8_t*>(bytes);
    uint16_t* out = units;
    // Source exhaustion still counts as success, keeping the characters before the cut. After
    // illegal input the buffer may hold units although the count is 0.
    if (Utf8ToUtf16Range(&in, in + byteCount, &out, 1) == kUtfConversionIllegal)
        return false;
    *unitCount = static_cast<int32_t>(out - units);
    return true;
}

bool Utf16ToUtf8(const uint16_t* units, int32_t unitCount, char* bytes, int32_t* byteCount)
{
    *byteCount = 0;
    if (unitCount <= 0)
        return true;
    const uint16_t* in = units;
    uint8_t* out = reinterpret_cast<uint8_t*>(bytes);
    // The widened multiplication keeps 4 * unitCount from overflowing, and a target of that size
    // cannot run out.
    const int result = Utf16ToUtf8Range(&in, units + unitCount, &out, out + 4 * static_cast<int64_t>(unitCount), 1);
    if (result == kUtfConversionIllegal)
        return false;
    *byteCount = static_cast<int32_t>(out - reinterpret_cast<uint8_t*>(bytes));
    return true;
}
