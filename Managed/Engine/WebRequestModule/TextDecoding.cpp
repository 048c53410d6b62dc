#include "Managed/Engine/WebRequestModule/TextDecoding.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include <iconv.h>

namespace Managed::OrvanEngine::Networking
{
namespace
{
constexpr char16_t kReplacement = u'\uFFFD';

std::string Lower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Names only: iconv reads "//" suffixes as options, and a header must not choose those.
bool IsPlainCharsetName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':')
            return false;
    return true;
}

std::u16string DecodeUtf16(const uint8_t* bytes, size_t length, bool bigEndian)
{
    std::u16string text;
    text.reserve(length / 2 + 1);
    for (size_t i = 0; i + 1 < length; i += 2)
        text.push_back(static_cast<char16_t>(bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8)));
    // A lone last byte is half a character.
    if (length % 2 != 0)
        text.push_back(kReplacement);
    return text;
}

class Converter
{
public:
    explicit Converter(const std::string& from) : m_Handle(iconv_open("UTF-16LE", from.c_str())) {}
    ~Converter()
    {
        if (IsOpen())
            iconv_close(m_Handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool IsOpen() const { return m_Handle != reinterpret_cast<iconv_t>(-1); }

    std::u16string Decode(const uint8_t* bytes, size_t length)
    {
        std::u16string text;
        char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
        size_t inLeft = length;
        std::vector<char> out(4096);
        while (inLeft > 0)
        {
            char* cursor = out.data();
            size_t outLeft = out.size();
            const size_t result = iconv(m_Handle, &in, &inLeft, &cursor, &outLeft);
            Append(text, out.data(), cursor);
            if (result != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // An invalid or cut-off sequence: one replacement for its first byte, then on.
            text.push_back(kReplacement);
            ++in;
            --inLeft;
            iconv(m_Handle, nullptr, nullptr, nullptr, nullptr);
        }
        char* cursor = out.data();
        size_t outLeft = out.size();
        iconv(m_Handle, nullptr, nullptr, &cursor, &outLeft);
        Append(text, out.data(), cursor);
        return text;
    }

private:
    static void Append(std::u16string& text, const char* begin, const char* end)
    {
        for (const char* p = begin; p + 1 < end; p += 2)
            text.push_back(static_cast<char16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8)));
    }

    iconv_t m_Handle;
};
}

std::optional<std::u16string> DecodeText(const std::string& charset, const uint8_t* bytes, size_t length)
{
    const std::string name = Lower(charset);
    if (name == "us-ascii" || name == "ascii")
    {
        std::u16string text;
        for (size_t i = 0; i < length; ++i)
            text.push_back(bytes[i] > 127 ? u'?' : static_cast<char16_t>(bytes[i]));
        return text;
    }
    if (name == "utf-16" || name == "unicode")
    {
        if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
            return DecodeUtf16(bytes + 2, length - 2, true);
        if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
            return DecodeUtf16(bytes + 2, length - 2, false);
        return DecodeUtf16(bytes, length, false);
    }
    if (name == "utf-16le" || name == "utf-16be")
        return DecodeUtf16(bytes, length, name == "utf-16be");
    if (!IsPlainCharsetName(name))
        return std::nullopt;
    Converter converter(name == "utf8" ? "utf-8" : name);
    if (!converter.IsOpen())
        return std::nullopt;
    return converter.Decode(bytes, length);
}
}
