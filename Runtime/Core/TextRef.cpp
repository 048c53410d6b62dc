/*
 * Both searches compare raw bytes at each candidate index, one walking up and the other down, so
 * embedded zero bytes match like other characters.
 */
#include "Runtime/Core/TextRef.h"

size_t TextRefFind(TextRef text, const char* chars, size_t position, size_t length)
{
    if (length == 0)
        return position;
    // The subtraction cannot wrap, because position is already known to be below the length.
    if (position >= text.length || length > text.length - position)
        return TextRef::npos;
    for (size_t i = position; i + length <= text.length; ++i)
    {
        if (std::memcmp(text.data + i, chars, length) == 0)
            return i;
    }
    return TextRef::npos;
}

size_t CoreStringRFind(const core::string& text, const char* chars, size_t position, size_t length)
{
    if (length == 0)
        return position < text.size() ? position : text.size();
    if (length > text.size())
        return TextRef::npos;
    size_t start = text.size() - length;
    if (position < start)
        start = position;
    // Testing before decrementing lets the unsigned index reach 0 and still end the loop.
    for (size_t i = start + 1; i-- > 0;)
    {
        if (std::memcmp(text.data() + i, chars, length) == 0)
            return i;
    }
    return TextRef::npos;
}
