/*
 * Builds new strings from pieces and edits existing ones. Most functions leave their input alone
 * and return a new string; SplitString appends to the caller's array without clearing it, and
 * ReplaceString changes its argument. Lengths are taken from the engine strings, so only the plain
 * C string arguments depend on a terminator.
 */
#include "Runtime/Core/StringEdit.h"

#include <cstring>

namespace
{
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

core::string Joined(const char* a, size_t aLength, const char* b, size_t bLength)
{
    core::string result;
    // Reserves the total up front, so the two appends need not grow the string.
    result.reserve(aLength + bLength);
    result.append(a, aLength);
    result.append(b, bLength);
    return result;
}
}

core::string ConcatCStrings(const char* a, const char* b)
{
    return Joined(a, std::strlen(a), b, std::strlen(b));
}

core::string Concat(const core::string& text, const char* tail)
{
    return Joined(text.data(), text.size(), tail, std::strlen(tail));
}

core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b)
{
    core::string result(a);
    if (!a.empty() && !b.empty())
        result.append(separator);
    result.append(b);
    return result;
}

core::string Trim(const core::string& text, const char* characters)
{
    size_t begin = 0;
    size_t end = text.size();
    // strchr would match a zero byte with the set's own terminator, so that byte is excluded and
    // never trimmed.
    while (begin < end && std::strchr(characters, text[begin]) != nullptr && text[begin] != '\0')
        ++begin;
    // Stops at begin, so a text made up only of trimmed characters gives a length of 0 and not a
    // negative one.
    while (end > begin && std::strchr(characters, text[end - 1]) != nullptr && text[end - 1] != '\0')
        --end;
    return core::string(text.data() + begin, end - begin);
}

void SplitString(const core::string& text, char separator, dynamic_array<core::string>& parts, size_t maxParts)
{
    if (maxParts == 1)
    {
        parts.push_back(text);
        return;
    }
    size_t added = 0;
    size_t position = 0;
    while (position < text.size())
    {
        // With maxParts 2, "a,,b,c" gives "a" and then "b,c": the remaining text is taken whole,
        // including its separators.
        if (maxParts > 1 && added == maxParts - 1)
        {
            parts.push_back(core::string(text.data() + position, text.size() - position));
            return;
        }
        size_t next = position;
        while (next < text.size() && text[next] != separator)
            ++next;
        // Adjacent separators leave nothing between them, and such empty pieces are neither added
        // nor counted.
        if (next > position)
        {
            parts.push_back(core::string(text.data() + position, next - position));
            ++added;
        }
        // May end up one past the size after the last piece, which ends the loop.
        position = next + 1;
        // Separators between pieces do not start the rest-of-text piece.
        while (maxParts > 1 && added == maxParts - 1 && position < text.size() && text[position] == separator)
            ++position;
    }
}

void ReplaceString(core::string& text, const core::string& from, const core::string& to, size_t start)
{
    if (from.empty() || start >= text.size())
        return;
    // Equal lengths move no other characters, so the text is overwritten in place.
    if (from.size() == to.size())
    {
        char* data = text.mutable_data();
        if (data == nullptr)
            return;
        // The search resumes behind the replacement, so text just written is not matched again.
        for (size_t found = text.find(from, start); found != core::string::npos; found = text.find(from, found + from.size()))
            std::memcpy(data + found, to.data(), to.size());
        return;
    }
    // Built under the text's own memory label, starting with the part before start, which is
    // copied unchanged.
    core::string result(text.get_memory_label());
    result.append(text.data(), start);
    size_t position = start;
    for (size_t found = text.find(from, start); found != core::string::npos; found = text.find(from, position))
    {
        result.append(text.data() + position, found - position);
        result.append(to);
        // Skips the match in the source: replacing "ab" with "x" in "abcab" appends "x", "c", "x"
        // and an empty rest.
        position = found + from.size();
    }
    result.append(text.data() + position, text.size() - position);
    text = result;
}

void CopyBoundedString(char* destination, const char* source, size_t size, size_t length)
{
    if (size == 0)
        return;
    // The early return for 0 keeps size - 1 from wrapping. The source is copied by count, so it
    // needs no terminator.
    size_t count = length < size - 1 ? length : size - 1;
    std::memcpy(destination, source, count);
    destination[count] = '\0';
}

bool IsUrl(const core::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsLetter(text[i]))
        ++i;
    return i > 0 && text.view().substr(i, 3) == "://";
}
