/*
 * Cuts "#ifdef" blocks out of shader text and takes uniform names apart, by plain substring
 * search. Block extraction alternates between finding an opening token and its matching "#endif",
 * copying the body to the result and the text between blocks to the remainder. The uniform helpers
 * work on single names and share nothing with it.
 */
#include "Runtime/GfxDevice/GlslSourceUtilities.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/StringFormat.h"

namespace
{
constexpr size_t kNpos = core::string::npos;
// "#endif" plus the character after it (normally the line break).
constexpr size_t kSkipAfterEndif = 7;

// Tab to carriage return, or a space. Requiring one keeps a search for "#ifdef FOO" from stopping
// at "#ifdef FOO_BAR"; a token that ends the source is not accepted either.
bool IsDirectiveFollower(char c)
{
    return (c >= 9 && c <= 13) || c == 32;
}

// The next "#ifdef NAME" followed by white space, from pos.
size_t FindAcceptableToken(const core::string& source, const core::string& token, size_t pos)
{
    for (;;)
    {
        const size_t found = source.find(token, pos);
        if (found == kNpos)
            return kNpos;
        const size_t after = found + token.size();
        if (after < source.size() && IsDirectiveFollower(source[after]))
            return found;
        pos = found + 1;
    }
}

// The "#endif" matching a block whose body starts at pos; npos when unterminated.
size_t FindMatchingEndif(const core::string& source, size_t pos)
{
    int depth = 1;
    for (;;)
    {
        const size_t endif = source.find("#endif", pos);
        if (endif == kNpos)
            return kNpos;
        // "#if" is also the start of "#ifdef" and "#ifndef", so all three deepen the nesting,
        // while "#endif" does not contain it. Whichever directive comes first is consumed, so a
        // body holding one nested block goes through depths 1, 2, 1, 0.
        const size_t nestedIf = source.find("#if", pos);
        if (nestedIf != kNpos && nestedIf < endif)
        {
            ++depth;
            pos = nestedIf + 3;
            continue;
        }
        if (--depth == 0)
            return endif;
        pos = endif + 6;
    }
}

void AppendRange(core::string& out, const core::string& source, size_t begin, size_t end)
{
    // An empty or out-of-range start appends nothing. This matters when "#endif" ends the source:
    // the resume position is then one past the size.
    if (begin < end && begin < source.size())
        out.append(source.data() + begin, (end < source.size() ? end : source.size()) - begin);
}
}

core::string ExtractDefineBlock(const char* defineName, const core::string& source, core::string* remainder)
{
    core::string token("#ifdef ", kMemTempAlloc);
    token.append(defineName);
    core::string result;
    // Cleared before the source is read, so the remainder must not be the same string as the
    // source.
    if (remainder != nullptr)
        *remainder = core::string();

    bool anyBlock = false;
    size_t restStart = 0;   // where the text after the previous block resumes
    size_t searchFrom = 0;
    for (;;)
    {
        const size_t tokenPos = FindAcceptableToken(source, token, searchFrom);
        if (tokenPos == kNpos)
            break;
        const size_t bodyStart = tokenPos + token.size();
        const size_t endif = FindMatchingEndif(source, bodyStart);
        if (endif == kNpos)
            break; // unterminated: it stays in the remainder with all that follows
        AppendRange(result, source, bodyStart, endif);
        if (remainder != nullptr)
            AppendRange(*remainder, source, restStart, tokenPos);
        anyBlock = true;
        restStart = endif + kSkipAfterEndif;
        // The search resumes behind the outer "#endif", so a nested block of the same name stays
        // in the result as text, directives included, and is not extracted twice.
        searchFrom = endif + 1;
    }

    if (remainder != nullptr)
    {
        if (!anyBlock)
            *remainder = source;
        else
            AppendRange(*remainder, source, restStart, source.size());
    }
    return result;
}

bool IsArrayUniformName(const char* name, size_t length, int arraySize, bool* endsWithZeroIndex)
{
    // The comparison runs to the terminator, so length must be that of the whole string. "a[0]"
    // passes, a bare "[0]" does not.
    const bool zeroIndex = length >= 4 && std::strcmp(name + length - 3, "[0]") == 0;
    if (endsWithZeroIndex != nullptr)
        *endsWithZeroIndex = zeroIndex;
    return zeroIndex || arraySize > 1;
}

bool ParseStructUniformName(const char* name, core::string& arrayName, core::string& memberName, int& index,
    core::string& error)
{
    const char* close = std::strstr(name, "].");
    if (close == nullptr)
    {
        // A name without "]." can still match by its "Array." part: "LightArray.color" gives array
        // "LightArray", member "color" and index 0.
        const char* arrayWord = std::strstr(name, "Array.");
        if (arrayWord == nullptr)
            return false;
        arrayName = core::string(name, static_cast<size_t>(arrayWord - name) + 5);
        memberName = core::string(arrayWord + 6);
        index = 0;
        return true;
    }
    if (std::strstr(close + 2, "].") != nullptr)
    {
        error = FormatString("struct parameter '%s' has nested arrays", name);
        return true;
    }
    const char* open = std::strchr(name, '[');
    if (open == nullptr || open > close)
    {
        error = FormatString("array index of struct parameter '%s' cannot be recognized", name);
        return true;
    }
    const core::string indexText(open + 1, static_cast<size_t>(close - open - 1));
    const int value = std::atoi(indexText.c_str());
    // atoi answers 0 for text that is no number, so a zero index counts only when spelled exactly
    // "0". "lights[2].color" gives "lights", 2 and "color"; "lights[].color" sets the error and
    // leaves the other outputs untouched. Success does not clear the error, so callers should pass
    // it in empty.
    if (std::strcmp(indexText.c_str(), "0") == 0 || value != 0)
    {
        arrayName = core::string(name, static_cast<size_t>(open - name));
        memberName = core::string(close + 2);
        index = value;
        return true;
    }
    error = FormatString("array index of struct parameter '%s' cannot be recognized", name);
    return true;
}
