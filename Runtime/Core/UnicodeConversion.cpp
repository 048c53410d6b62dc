/*
 * Converts whole texts in both directions. Towards UTF-16, each step decodes one code point,
 * replaces what is malformed and writes one or two units. Towards UTF-8, the units pass through a
 * fixed stack buffer slice by slice and are appended to the caller's string.
 */
#include "Runtime/Core/UnicodeConversion.h"

#include "Runtime/Core/UtfConversion.h"

namespace
{
constexpr uint32_t kReplacementCharacter = 0xFFFD;

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Decodes one code point at text[*index] and advances the index past it.
uint32_t DecodeUTF8(const uint8_t* text, size_t count, size_t* index)
{
    const uint8_t lead = text[*index];
    size_t length;
    uint32_t codePoint;
    // Smallest code point that needs this length; anything lower is an overlong form.
    uint32_t minimum;
    if (lead < 0x80)
    {
        ++*index;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        // A stray continuation byte or an impossible lead uses up one byte, so decoding always
        // moves on.
        ++*index;
        return kReplacementCharacter;
    }
    size_t i = 1;
    for (; i < length; ++i)
    {
        // Stops before the byte that does not fit, which is then decoded afresh: E2 82 41 gives
        // U+FFFD and then "A".
        if (*index + i >= count || !IsContinuation(text[*index + i]))
            break;
        codePoint = (codePoint << 6) | (text[*index + i] & 0x3F);
    }
    *index += i;
    // C0 80 decodes to 0, below the minimum 0x80, so both bytes together become one U+FFFD.
    // Encoded surrogates such as ED A0 80 end the same way.
    if (i < length || codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return kReplacementCharacter;
    return codePoint;
}
}

size_t ConvertUTF8toUTF16(const char* utf8, size_t byteCount, uint16_t* out)
{
    const uint8_t* text = reinterpret_cast<const uint8_t*>(utf8);
    size_t written = 0;
    size_t index = 0;
    while (index < byteCount)
    {
        // A 4-byte sequence gives two units, so output never outruns the input bytes.
        const uint32_t codePoint = DecodeUTF8(text, byteCount, &index);
        if (codePoint >= 0x10000)
        {
            // U+1F600 leaves offset 0xF600, whose upper part 0x3D gives D83D and lower part 0x200
            // gives DE00.
            const uint32_t offset = codePoint - 0x10000;
            out[written++] = static_cast<uint16_t>(0xD800 | (offset >> 10));
            out[written++] = static_cast<uint16_t>(0xDC00 | (offset & 0x3FF));
        }
        else
        {
            out[written++] = static_cast<uint16_t>(codePoint);
        }
    }
    return written;
}

void ConvertUTF16toUTF8(const uint16_t* units, size_t count, core::string& out)
{
    // Four bytes per unit always suffice; converted in slices so the scratch stays on the stack.
    constexpr size_t kSlice = 256;
    char bytes[kSlice * 4];
    for (size_t done = 0; done < count;)
    {
        // Only a full slice can be shortened for a surrogate pair, so take stays at least 255
        // there and the loop always advances.
        size_t take = count - done < kSlice ? count - done : kSlice;
        // A surrogate pair is never split between two slices.
        if (done + take < count && units[done + take - 1] >= 0xD800 && units[done + take - 1] <= 0xDBFF)
            --take;
        int32_t written = 0;
        Utf16ToUtf8(units + done, static_cast<int32_t>(take), bytes, &written);
        out.append(bytes, static_cast<size_t>(written));
        done += take;
    }
}
