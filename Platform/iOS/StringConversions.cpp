/*
 * Checks text for well-formed UTF-8 and converts between engine strings, std::string and C
 * strings. The converters run the check over the whole text before they copy it, so one bad byte
 * empties the result instead of cutting it short. No state is kept between calls.
 */
#include "Platform/iOS/StringConversions.h"

#include <cstdint>
#include <cstring>

bool IsValidUTF8(const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    while (i < length)
    {
        const uint8_t lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // E2 82 AC starts with code 2 and two more bytes, then grows to 0x82 and 0x20AC, above the
        // minimum of 0x800.
        size_t extra;
        uint32_t code, minimum;
        if ((lead & 0xE0) == 0xC0)
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        else
            return false;
        // Since i is below length, the subtraction cannot wrap. With two bytes left and extra at
        // 2, the sequence is cut short.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not text.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

core::string NSStringToEngineString(const std::string* text)
{
    if (!text || !IsValidUTF8(text->data(), text->size()))
        return core::string();
    return core::string(text->data(), text->size());
}

std::string EngineStringToNSString(const core::string& text)
{
    return IsValidUTF8(text.c_str(), text.size()) ? std::string(text.c_str(), text.size()) : std::string();
}

std::string CStringToNSString(const char* text)
{
    return text && IsValidUTF8(text, std::strlen(text)) ? std::string(text) : std::string();
}
