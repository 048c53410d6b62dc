#pragma once
// URLs parsed by RFC 3986, refusing what the platform refuses on top of it: spaces, control and
// non-ASCII characters, and '%' not followed by two hex digits. Invalid strings give no URL.
#include <optional>
#include <string>

namespace host::foundation
{
struct Url
{
    std::string absoluteString;    // the text as given
    std::string scheme;
    std::string user;        // percent-decoded
    std::string password;    // percent-decoded
    std::string host;        // percent-decoded
    std::optional<int> port;
    std::string path;        // percent-decoded
    std::string query;       // as written
    std::string fragment;    // as written

    bool IsFileUrl() const;

    static std::optional<Url> Parse(const std::string& text);
};

// The text with every byte a URL may not hold as it is (spaces, controls, non-ASCII, quotes...)
// written as %XX; reserved characters and '%' stay.
std::string AddingPercentEscapes(const std::string& text);
}
