/*
 * Stores header pairs and screens the headers a caller wants to send. SetRequestHeader checks the
 * name, then the value, then the reserved names, unfolds the value and passes it to
 * HeaderHelper::Set, which tests for line breaks again because some callers come to it directly.
 * Name lookups go through HeaderNameEquals, so the list, the reserved names and the prefixes share
 * one notion of equality.
 */
#include "Services/WebRequest/HeaderHelper.h"

#include <cstring>

#include "Services/WebRequest/WebRequestErrors.h"

namespace
{
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && HeaderNameEquals(text.substr(0, prefix.size()), prefix);
}

bool HoldsLineBreakOrNul(std::string_view text)
{
    // The explicit length 3 keeps the NUL in the set; built from the literal alone, the view would
    // end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

constexpr const char* kSystemHeaderNames[] = {
    "Accept-Charset", "Access-Control-Request-Headers", "Access-Control-Request-Method", "Connection", "Content-Length",
    "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer", "TE", "Trailer", "Transfer-Encoding", "Upgrade",
    "Via", "X-Orvan-Version",
};
static_assert(sizeof(kSystemHeaderNames) / sizeof(kSystemHeaderNames[0]) == 18);

constexpr std::string_view kSeparators = "()<>@,;:\\/[]?={}\"";
static_assert(kSeparators.size() == 17);

bool IsSystemHeaderName(std::string_view name)
{
    if (StartsWithFolded(name, "sec-") || StartsWithFolded(name, "proxy-"))
        return true;
    for (const char* system : kSystemHeaderNames)
        if (HeaderNameEquals(name, system))
            return true;
    return false;
}

// In the values of these three headers an unquoted parenthesis is an error; elsewhere it opens or
// closes a comment.
bool CommentsAllowedFor(std::string_view name)
{
    return !HeaderNameEquals(name, "Accept-Encoding") && !HeaderNameEquals(name, "Accept-Language") && !HeaderNameEquals(name, "From");
}

// Each CR LF blank of an accepted folded value becomes one space.
core::string UnfoldValue(std::string_view value)
{
    core::string unfolded(kMemWebRequest);
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] == '\r')
        {
            unfolded += ' ';
            // Skips the LF; the loop's own step then skips the blank, so "a", CR, LF, tab, "b"
            // gives "a b". Relies on IsValidHeaderValue having passed the value, as nothing is
            // checked here.
            i += 2;
            continue;
        }
        unfolded += value[i];
    }
    return unfolded;
}
}

bool HeaderNameEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// The pointer leads into m_Pairs and may go stale once a pair is added or removed.
HeaderPair* HeaderHelper::FindPair(std::string_view name)
{
    for (HeaderPair& pair : m_Pairs)
        if (HeaderNameEquals(pair.name.view(), name))
            return &pair;
    return nullptr;
}

const core::string* HeaderHelper::Find(std::string_view name) const
{
    for (const HeaderPair& pair : m_Pairs)
        if (HeaderNameEquals(pair.name.view(), name))
            return &pair.value;
    return nullptr;
}

bool HeaderHelper::Set(std::string_view name, std::string_view value, bool replace)
{
    if (HoldsLineBreakOrNul(name) || HoldsLineBreakOrNul(value))
        return false;
    if (HeaderPair* pair = FindPair(name))
    {
        if (replace)
            pair->value.assign(value.data(), value.size());
        else
        {
            // A second Accept value b after a is stored as a,b in the same pair, so names stay
            // unique in the list.
            pair->value += ',';
            pair->value.append(value.data(), value.size());
        }
        return true;
    }
    HeaderPair added;
    added.name.assign(name.data(), name.size());
    added.value.assign(value.data(), value.size());
    return m_Pairs.push_back(added);
}

bool HeaderHelper::Remove(std::string_view name)
{
    for (size_t i = 0; i < m_Pairs.size(); ++i)
    {
        if (!HeaderNameEquals(m_Pairs[i].name.view(), name))
            continue;
        // Moves the later pairs down one place instead of swapping in the last, so the list keeps
        // its order.
        for (size_t j = i + 1; j < m_Pairs.size(); ++j)
            m_Pairs[j - 1] = m_Pairs[j];
        m_Pairs.pop_back();
        return true;
    }
    return false;
}

bool IsValidHeaderName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte > 0x7E || kSeparators.find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

// One pass with two pieces of state: quoted, and the nesting depth of comments. A parenthesis
// inside quotes is plain text, so "a(" (b) is valid where comments are allowed: depth goes to 1
// and back to 0.
bool IsValidHeaderValue(std::string_view value, bool commentsAllowed)
{
    bool quoted = false;
    int depth = 0;
    for (size_t i = 0; i < value.size(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(value[i]);
        if (byte == '"')
        {
            quoted = !quoted;
            continue;
        }
        if (byte == '\\')
        {
            if (!quoted)
                return false;
            // The escaped byte is taken unchecked, but never a line break: that would end the line.
            if (i + 1 < value.size() && (value[i + 1] == '\r' || value[i + 1] == '\n' || value[i + 1] == '\0'))
                return false;
            // With the backslash as the last byte this steps past the end; the quote is then still
            // open and the final test refuses the value.
            ++i;
            continue;
        }
        if (!quoted && byte == '(')
        {
            if (!commentsAllowed)
                return false;
            ++depth;
            continue;
        }
        if (!quoted && byte == ')')
        {
            if (depth == 0)
                return false;
            --depth;
            continue;
        }
        if (byte == '\r')
        {
            // At least one blank must follow CR LF, so a value cannot end in a line break.
            if (i + 2 >= value.size() || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
            continue;
        }
        // A tab is refused here too; it passes only as the blank of a fold or behind a backslash.
        if (byte < 0x20 || byte > 0x7E)
            return false;
    }
    return !quoted && depth == 0;
}

int SetRequestHeader(HeaderHelper& headers, std::string_view name, std::string_view value, bool replace)
{
    if (!IsValidHeaderName(name))
        return kWebErrorHeaderNameContainsInvalidCharacters;
    if (!IsValidHeaderValue(value, CommentsAllowedFor(name)))
        return kWebErrorHeaderValueContainsInvalidCharacters;
    if (IsSystemHeaderName(name))
        return kWebErrorCannotOverrideSystemHeaders;
    const core::string unfolded = UnfoldValue(value);
    if (!headers.Set(name, unfolded.view(), replace))
        return kWebErrorHeaderValueContainsInvalidCharacters;
    return kWebErrorOK;
}
