#include "Runtime/Core/UnicodeConversion.h"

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
        ++*index;
        return kReplacementCharacter;
    }
    size_t i = 1;
    for (; i < length; ++i)
    {
        if (*index + i >= count || !IsContinuation(text[*index + i]))
            break;
        codePoint = (codePoint << 6) | (text[*index + i] & 0x3F);
    }
    *index += i;
    if (i < length || codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return kReplacementCharacter;
    return codePoint;
}

void AppendUTF8(uint32_t codePoint, core::string& out)
{
    char bytes[4];
    size_t length;
    if (codePoint < 0x80)
    {
        bytes[0] = static_cast<char>(codePoint);
        length = 1;
    }
    else if (codePoint < 0x800)
    {
        bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        length = 2;
    }
    else if (codePoint < 0x10000)
    {
        bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        length = 3;
    }
    else
    {
        bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
        bytes[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
        length = 4;
    }
    out.append(bytes, length);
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
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t codePoint = units[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
        {
            codePoint = kReplacementCharacter;
        }
        AppendUTF8(codePoint, out);
    }
}
