#include <gtest/gtest.h>

#include "Host/Foundation/Url.h"

using host::foundation::Url;

TEST(HostUrl, ValidStringsGiveTheirParts)
{
    struct Case
    {
        const char* text;
        const char* scheme;
        const char* user;
        const char* password;
        const char* host;
        std::optional<int> port;
        const char* path;
        const char* query;
        const char* fragment;
        bool file;
    };
    const Case cases[] = {
        {"https://user:pa%20ss@example.com:8443/a/b%20c?x=1&y=%41#frag", "https", "user", "pa ss", "example.com", 8443,
         "/a/b c", "x=1&y=%41", "frag", false},
        {"http://127.0.0.1/", "http", "", "", "127.0.0.1", std::nullopt, "/", "", "", false},
        {"http://example.com", "http", "", "", "example.com", std::nullopt, "", "", "", false},
        {"file:///var/mobile/Data/level0", "file", "", "", "", std::nullopt, "/var/mobile/Data/level0", "", "", true},
        {"FILE:///tmp", "FILE", "", "", "", std::nullopt, "/tmp", "", "", true},
        {"orvan://level/3", "orvan", "", "", "level", std::nullopt, "/3", "", "", false},
        {"mailto:someone@example.com", "mailto", "", "", "", std::nullopt, "someone@example.com", "", "", false},
        {"relative/path?q", "", "", "", "", std::nullopt, "relative/path", "q", "", false},
        {"http://[::1]:80/x", "http", "", "", "::1", 80, "/x", "", "", false},
    };
    for (const auto& c : cases)
    {
        auto url = Url::Parse(c.text);
        ASSERT_TRUE(url.has_value()) << c.text;
        EXPECT_EQ(url->absoluteString, c.text);
        EXPECT_EQ(url->scheme, c.scheme) << c.text;
        EXPECT_EQ(url->user, c.user) << c.text;
        EXPECT_EQ(url->password, c.password) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->path, c.path) << c.text;
        EXPECT_EQ(url->query, c.query) << c.text;
        EXPECT_EQ(url->fragment, c.fragment) << c.text;
        EXPECT_EQ(url->IsFileUrl(), c.file) << c.text;
    }
}

TEST(HostUrl, InvalidStringsGiveNoUrl)
{
    const char* cases[] = {
        "",
        "http://example.com/a b",          // space
        " http://example.com/",            // leading space
        "http://example.com/\t",           // control character
        "http://exämple.com/",             // non-ASCII
        "http://example.com/%zz",          // bad escape
        "http://example.com/%4",           // short escape
        "http://example.com/%",            // lone percent
        "http://example.com/<tag>",        // refused by RFC 3986
        "http://example.com/a|b",
        "http://example.com/a{b}",
        "http://example.com/#a#b",         // two fragments
        "http://[::1/",                    // broken IP literal
        "http://example.com:99999999999/", // port beyond an int
        "ht tp://example.com/",
    };
    for (const char* text : cases)
        EXPECT_FALSE(Url::Parse(text).has_value()) << text;
}
