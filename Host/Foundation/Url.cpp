/*
 * Splits URL text into its parts in two stages: a character scan refuses what the platform does
 * not take, then uriparser finds the components. The parser's ranges point into the input text, so
 * each is copied into the Url. Components are cut apart first and percent-decoded after, so an
 * escaped delimiter cannot move a boundary. AddingPercentEscapes is a separate step for raw text
 * that is to become a URL.
 */
#include "Host/Foundation/Url.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace host::foundation
{
namespace
{
bool IsHex(char c)
{
    // The cast matters: isxdigit is undefined for a negative char.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The characters and escapes the platform refuses before any RFC 3986 parsing.
bool HasRefusedCharacters(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7f)
            return true;
        // Both digits must lie inside the text: "%4" has size 2 and fails at 0 + 2 >= 2, while
        // "%41" passes.
        if (c == '%' && (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])))
            return true;
    }
    return false;
}

std::string Range(const UriTextRangeA& range)
{
    // An absent component has null pointers, so it comes out the same as an empty one.
    if (!range.first || !range.afterLast)
        return {};
    return std::string(range.first, range.afterLast);
}

std::string Decoded(std::string text)
{
    if (text.empty())
        return text;
    // Decoding only shrinks the text, so it fits in place; the returned end gives the new length.
    // URI_FALSE leaves '+' as a plus instead of a space.
    const char* end = uriUnescapeInPlaceExA(text.data(), URI_FALSE, URI_BR_DONT_TOUCH);
    text.resize(size_t(end - text.data()));
    return text;
}

std::string PathOf(const UriUriA& uri)
{
    std::string path;
    if (uri.absolutePath || (uri.hostText.first && uri.pathHead))
        path = "/";
    for (const UriPathSegmentA* segment = uri.pathHead; segment; segment = segment->next)
    {
        path += Range(segment->text);
        if (segment->next)
            path += "/";
    }
    return Decoded(path);
}
}

bool Url::IsFileUrl() const
{
    // Schemes ignore case, so "FILE" counts too; the stored scheme keeps its spelling.
    std::string lower = scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "file";
}

std::optional<Url> Url::Parse(const std::string& text)
{
    if (text.empty() || HasRefusedCharacters(text))
        return std::nullopt;
    UriUriA uri;
    const char* errorPos = nullptr;
    if (uriParseSingleUriA(&uri, text.c_str(), &errorPos) != URI_SUCCESS)
        return std::nullopt;

    Url url;
    url.absoluteString = text;
    url.scheme = Range(uri.scheme);
    std::string userInfo = Range(uri.userInfo);
    // The first colon divides the two: "me:a:b" gives user "me" and password "a:b". Without a
    // colon, substr takes the whole text as the user.
    size_t colon = userInfo.find(':');
    url.user = Decoded(userInfo.substr(0, colon));
    if (colon != std::string::npos)
        url.password = Decoded(userInfo.substr(colon + 1));
    url.host = Decoded(Range(uri.hostText));
    std::string port = Range(uri.portText);
    // Remembers a refused port, so that the parser's memory is still freed below before returning.
    bool ok = true;
    if (!port.empty())
    {
        int value = 0;
        auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // A port that does not fit an int cannot be reported; refuse the URL rather than wrap it.
        if (error != std::errc() || end != port.data() + port.size())
            ok = false;
        else
            url.port = value;
    }
    url.path = PathOf(uri);
    url.query = Range(uri.query);
    url.fragment = Range(uri.fragment);
    uriFreeUriMembersA(&uri);
    if (!ok)
        return std::nullopt;
    return url;
}

std::string AddingPercentEscapes(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        // strchr also matches the terminating zero, so a zero byte needs its own test to be
        // escaped.
        const bool keep = c != 0 && (std::isalnum(c) || std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr);
        if (keep)
            out += static_cast<char>(c);
        else
        {
            // High half first: byte 0xC3 gives "%C3".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
}
