/*
 * Exercises request header checks at two levels: SetRequestHeader, which answers 0 or an error
 * code, and HeaderHelper::Set below it, which answers a bool. The table tests build a fresh list
 * for each row, so no row sees the headers of another and Count tells whether that one row was
 * stored. The remaining list tests pin how a stored value is unfolded, found, replaced and joined.
 * The last test covers the texts that belong to error codes and HTTP statuses.
 */
#include <gtest/gtest.h>

#include <string>

#include "Services/WebRequest/HeaderHelper.h"
#include "Services/WebRequest/WebRequestErrors.h"

namespace
{
struct HeaderCase
{
    const char* name;
    // A std::string and not a plain pointer, so that one row can carry a NUL with an explicit
    // length of 3.
    std::string value;
    int expected;
};

// The rows also pin which code wins: "Sec(" with the value "a (b" has a bad name and an unclosed
// comment and yields 32, so the name is judged before the value. A parenthesised comment passes
// for User-Agent but gives 33 for Accept-Encoding. CR LF passes only as a fold, with a space or
// tab right after it, and a backslash inside quotes does not change that.
TEST(HeaderRules, EachRuleGivesItsCodeInOrder)
{
    const HeaderCase cases[] = {
        {"User-Agent", "Orvan/1.0", 0},
        {"Sec-Foo", "x", 34},
        {"PROXY-Authorization", "x", 34},
        {"content-length", "5", 34},
        {"X-Orvan-Version", "1", 34},
        {"dnt", "1", 34},
        {"Transfer-Encoding", "chunked", 34},
        {"Accept-Encoding", "gzip (x)", 33},
        {"Accept-Language", "en (x)", 33},
        {"From", "a (b)", 33},
        {"User-Agent", "gzip (x)", 0},
        {"User-Agent", "a (b (c))", 0},
        {"X-Quote", "\"a \\\" b\"", 0},
        {"X-Quote", "\"open", 33},
        {"X-Comment", "(open", 33},
        {"X-Comment", "close)", 33},
        {"X-Slash", "a\\b", 33},
        {"X-Tab", "a\tb", 33},
        {"X-Utf8", "caf\xC3\xA9", 33},
        {"X-Del", "a\x7F", 33},
        {"X-Folded", "a\r\n b", 0},
        {"X-Folded", "a\r\n\tb", 0},
        {"X-Bare-LF", "a\nb", 33},
        {"X-Bare-CR", "a\rb", 33},
        {"X-Crlf-Then-Header", "a\r\nX-Evil: 1", 33},
        {"X-Crlf-At-End", "a\r\n", 33},
        {"X-Nul", std::string("a\0b", 3), 33},
        {"X-Escaped-CR", "\"a\\\r\nX: 1\"", 33},
        {"X-Empty", "", 0},
        {"Bad Name", "x", 32},
        {"Bad:Name", "x", 32},
        {"Bad\xC3\xA9", "x", 32},
        {"", "x", 32},
        {"Sec(", "a (b", 32},
        {"Accept-Encoding", "(x", 33},
    };
    for (const HeaderCase& c : cases)
    {
        HeaderHelper headers;
        EXPECT_EQ(SetRequestHeader(headers, c.name, c.value, true), c.expected) << c.name << ": " << c.value;
        // A refused header must leave nothing behind in the list.
        EXPECT_EQ(headers.Count(), c.expected == 0 ? 1u : 0u) << c.name;
    }
}

TEST(HeaderRules, AllSeparatorsAreRefusedInNames)
{
    // Looping over a std::string leaves out the terminating NUL, which a loop over the literal
    // would include.
    for (char separator : std::string("()<>@,;:\\/[]?={}\""))
    {
        HeaderHelper headers;
        const std::string name = std::string("X") + separator + "Y";
        EXPECT_EQ(SetRequestHeader(headers, name, "v", true), kWebErrorHeaderNameContainsInvalidCharacters) << name;
    }
}

TEST(HeaderRules, EverySystemNameIsRefusedInAnyCase)
{
    // The bare "proxy-" shows that the prefix alone is enough.
    const char* names[] = {"accept-charset", "ACCESS-CONTROL-REQUEST-HEADERS", "Access-Control-Request-Method", "connection",
        "Content-Length", "date", "dnt", "EXPECT", "host", "keep-alive", "Origin", "referer", "te", "Trailer", "transfer-encoding",
        "UPGRADE", "via", "x-orvan-version", "Sec-WebSocket-Key", "proxy-", "Proxy-Connection"};
    for (const char* name : names)
    {
        HeaderHelper headers;
        EXPECT_EQ(SetRequestHeader(headers, name, "v", true), kWebErrorCannotOverrideSystemHeaders) << name;
    }
    HeaderHelper headers;
    // Near misses: a system name must match as a whole, and a reserved prefix counts only at the
    // start.
    EXPECT_EQ(SetRequestHeader(headers, "Hosts", "v", true), 0);
    EXPECT_EQ(SetRequestHeader(headers, "X-Sec-Thing", "v", true), 0);
}

TEST(HeaderRules, FoldedValueIsStoredUnfoldedSoNoLineBreakReachesTheWire)
{
    HeaderHelper headers;
    // Each CR LF together with the space or tab after it collapses into one space.
    ASSERT_EQ(SetRequestHeader(headers, "X-Folded", "first\r\n second\r\n\tthird", true), 0);
    ASSERT_NE(headers.Find("x-folded"), nullptr);
    EXPECT_EQ(headers.Find("x-folded")->view(), "first second third");
}

TEST(HeaderHelperList, FindIgnoresAsciiCaseOnlyAndSetReplacesOrJoins)
{
    HeaderHelper headers;
    ASSERT_TRUE(headers.Set("X-A", "1", true));
    ASSERT_NE(headers.Find("x-a"), nullptr);
    EXPECT_EQ(headers.Find("x-a")->view(), "1");
    // The two bytes are a non-ASCII letter in UTF-8, which must not be folded to a plain A.
    EXPECT_EQ(headers.Find("x-\xC3\x81"), nullptr);

    EXPECT_EQ(SetRequestHeader(headers, "X-A", "2", true), 0);
    EXPECT_EQ(headers.Count(), 1u);
    EXPECT_EQ(headers.Find("X-A")->view(), "2");

    // With false the value is appended after a comma: "2" becomes "2,3" and then "2,3,4".
    headers.Set("x-a", "3", false);
    headers.Set("X-A", "4", false);
    EXPECT_EQ(headers.Count(), 1u);
    EXPECT_EQ(headers.Find("X-A")->view(), "2,3,4");
    // The entry keeps the spelling of its first Set, although a later one used "x-a".
    EXPECT_EQ(headers.At(0).name.view(), "X-A");
}

TEST(HeaderHelperList, UncheckedSetStillRefusesLineBreaksAndNul)
{
    HeaderHelper headers;
    EXPECT_FALSE(headers.Set("X-A", "a\r\nInjected: 1", true));
    EXPECT_FALSE(headers.Set("X-A\n", "a", true));
    EXPECT_FALSE(headers.Set("X-A", std::string_view("a\0b", 3), true));
    EXPECT_EQ(headers.Count(), 0u);
    ASSERT_TRUE(headers.Set("X-A", "ok", true));
    // A refused join leaves the old value as it was, with no part of the new one appended.
    EXPECT_FALSE(headers.Set("X-A", "more\r", false));
    EXPECT_EQ(headers.Find("X-A")->view(), "ok");
}

TEST(WebRequestTexts, ErrorTextsAndReasonPhrases)
{
    // Codes without a text give null, so a caller has to check before printing; an unlisted status
    // gets a fallback text instead.
    EXPECT_EQ(GetWebErrorString(0), nullptr);
    EXPECT_EQ(GetWebErrorString(1), nullptr);
    EXPECT_EQ(GetWebErrorString(39), nullptr);
    EXPECT_STREQ(GetWebErrorString(2), "Unknown Error");
    EXPECT_STREQ(GetWebErrorString(17), "Request aborted");
    EXPECT_STREQ(GetWebErrorString(30), "Encountered invalid redirect (missing Location header?)");
    EXPECT_STREQ(GetWebErrorString(38), "No Internet Connection");

    EXPECT_STREQ(GetHTTPStatusString(200), "OK");
    EXPECT_STREQ(GetHTTPStatusString(413), "Payload Too Large");
    EXPECT_STREQ(GetHTTPStatusString(414), "URI Too Long");
    EXPECT_STREQ(GetHTTPStatusString(416), "Range Not Satisfiable");
    EXPECT_STREQ(GetHTTPStatusString(418), "I'm a teapot");
    EXPECT_STREQ(GetHTTPStatusString(505), "HTTP Version Not Supported");
    EXPECT_STREQ(GetHTTPStatusString(511), "Network Authentication Required");
    EXPECT_STREQ(GetHTTPStatusString(306), "Unknown HTTP status");
    EXPECT_STREQ(GetHTTPStatusString(425), "Unknown HTTP status");
    EXPECT_STREQ(GetHTTPStatusString(0), "Unknown HTTP status");
}
}
