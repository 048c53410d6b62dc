/*
 * Implements the string's storage changes and the searches, comparisons and concatenations built
 * on them. A null m_data means inline characters; otherwise a nonzero m_capacity marks an owned
 * block and zero marks external characters. Because m_capacity shares its bytes with m_inline, the
 * state has to be read, and inline characters copied out, before either is overwritten. Growth and
 * the step from external to own characters mostly run through CoreStringReallocate, while
 * CoreStringAssignChars replaces the whole text and allocates for itself.
 */
#include "Runtime/Core/CoreString.h"

#include <algorithm>

#include "Runtime/Memory/MemoryManager.h"

using Storage = core::StringStorageDefault<char>;

namespace
{
constexpr size_t kStringAlignment = 16;

char* AllocateChars(size_t capacity, MemLabelId label)
{
    // Capacities do not count the terminating zero, so the extra byte is added here.
    return static_cast<char*>(AllocateWithLabel(capacity + 1, label, kStringAlignment, __FILE__, __LINE__));
}

bool Contains(const char* begin, size_t size, const char* p)
{
    // The end is exclusive: a pointer to the terminator is not inside, and an empty string
    // contains nothing.
    return p >= begin && p < begin + size;
}

// Locale-independent, so results never depend on the machine's settings.
unsigned char LowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
}

// Gives the string its own storage for n characters and keeps its text. Up to 15 it goes inline,
// so an owned block always has a capacity above 15 and can't be mistaken for external characters,
// whose capacity is 0.
bool CoreStringReallocate(Storage& s, size_t n)
{
    const core::StringStorageState state = s.storage_state();
    if (n <= Storage::kInlineCapacity)
    {
        if (state == core::StringStorageState::kInline)
            return true;
        // Back into the inline buffer.
        char* old = s.m_data;
        // The copy below overwrites m_capacity, which is why the state was taken at the top. At
        // most 15 characters survive the move.
        size_t size = std::min(s.m_size, Storage::kInlineCapacity);
        std::memcpy(s.m_inline, old, size);
        s.m_inline[size] = 0;
        s.m_size = size;
        s.m_data = nullptr;
        if (state == core::StringStorageState::kOwned)
            FreeWithLabel(old, s.m_label);
        return true;
    }

    if (state == core::StringStorageState::kOwned)
    {
        // Into a temporary: on failure the old block and its characters stay as they were.
        void* moved = ReallocateWithLabel(s.m_data, n + 1, kStringAlignment, s.m_label, kAllocateOptionNone, __FILE__, __LINE__);
        if (moved == nullptr)
            return false;
        s.m_data = static_cast<char*>(moved);
        s.m_capacity = n;
        return true;
    }

    // For inline or external characters. The copy must come before m_data and m_capacity are set,
    // since data() follows m_data and the capacity lands on top of the inline characters.
    char* block = AllocateChars(n, s.m_label);
    if (block == nullptr)
        return false;
    // The terminator is written rather than copied: external characters need not be followed by one.
    std::memcpy(block, s.data(), s.m_size);
    block[s.m_size] = 0;
    s.m_data = block;
    s.m_capacity = n;
    return true;
}

bool CoreStringAssignChars(Storage& s, const char* src, size_t len)
{
    const core::StringStorageState state = s.storage_state();
    char* data = const_cast<char*>(s.data());
    // External characters are never written to: a part of them is copied like any other source.
    if (state != core::StringStorageState::kExternal && Contains(data, s.m_size, src))
    {
        // A part of the string itself: move it down, nothing to allocate.
        len = std::min(len, s.m_size);
        // With "abcdef", a source at offset 2 and length 3, this leaves "cde". The ranges may
        // overlap, hence memmove.
        if (src != data)
            std::memmove(data, src, len);
        data[len] = 0;
        s.m_size = len;
        return true;
    }

    if (state == core::StringStorageState::kExternal)
    {
        // The external characters belong to someone else and are simply let go.
        if (len <= Storage::kInlineCapacity)
        {
            // A null m_data makes the string inline again. Nothing is freed, so a source inside
            // the external characters can still be read below.
            s.m_data = nullptr;
        }
        else
        {
            char* block = AllocateChars(len, s.m_label);
            if (block == nullptr)
                return false;
            s.m_data = block;
            s.m_capacity = len;
        }
    }
    else if (len > s.capacity())
    {
        // The new block is allocated before the old one is freed, so a failure keeps the old text.
        char* block = AllocateChars(len, s.m_label);
        if (block == nullptr)
            return false;
        if (state == core::StringStorageState::kOwned)
            FreeWithLabel(s.m_data, s.m_label);
        s.m_data = block;
        s.m_capacity = len;
    }

    // Fetched again because the branches above may have switched the storage.
    data = const_cast<char*>(s.data());
    // The test lets an empty source come with a null pointer, which memcpy does not allow even for
    // zero bytes.
    if (len != 0)
        std::memcpy(data, src, len);
    data[len] = 0;
    s.m_size = len;
    return true;
}

// The target keeps its own label. An external source is shared rather than copied, so both strings
// then depend on the same characters staying alive.
bool CoreStringAssign(Storage& s, const Storage& source)
{
    if (&s == &source)
        return true;
    if (source.storage_state() == core::StringStorageState::kExternal)
    {
        CoreStringAdoptExternal(s, source.data(), source.size());
        return true;
    }
    return CoreStringAssignChars(s, source.data(), source.size());
}

// Allocates nothing and so can't fail. The characters must not be null, which would read as the
// inline state, nor lie in the owned block freed here.
void CoreStringAdoptExternal(Storage& s, const char* chars, size_t len)
{
    if (s.storage_state() == core::StringStorageState::kOwned)
        FreeWithLabel(s.m_data, s.m_label);
    s.m_data = const_cast<char*>(chars);
    s.m_capacity = 0;
    s.m_size = len;
}

bool CoreStringReserve(Storage& s, size_t n)
{
    // An equal n goes on to the reallocation: an external string's capacity is its size, so
    // reserving exactly that size gives it its own copy.
    if (n < s.capacity())
        return true;
    return CoreStringReallocate(s, n);
}

bool CoreStringResize(Storage& s, size_t n, bool geometric)
{
    // Never write a size or terminator into characters the string does not own.
    if (s.storage_state() == core::StringStorageState::kExternal && !CoreStringReallocate(s, s.m_size))
        return false;

    const size_t capacity = s.capacity();
    if (capacity < n)
    {
        // Appending passes geometric so that repeated small additions rarely reallocate. From
        // capacity 15, a size of 20 gets 30, while 40 gets exactly 40. The division keeps the
        // doubling from overflowing.
        const bool doubling = geometric && capacity <= static_cast<size_t>(-1) / 2 && n < capacity * 2;
        if (!CoreStringReallocate(s, doubling ? capacity * 2 : n))
            return false;
    }
    // Shrinking only moves the end; an owned block keeps its capacity.
    s.m_size = n;
    const_cast<char*>(s.data())[n] = 0;
    return true;
}

bool CoreStringAppend(Storage& s, const char* src, size_t len)
{
    if (len == 0)
        return true;
    const char* oldData = s.data();
    const size_t oldSize = s.size();
    const bool fromSelf = Contains(oldData, oldSize, src);
    // Taken before the resize, which can free the old block or overwrite the inline characters
    // with the capacity. Appending a 10-character inline string to itself moves it to a block of
    // capacity 30, and the source is found there again at offset 0.
    const size_t offset = fromSelf ? static_cast<size_t>(src - oldData) : 0;

    if (!CoreStringResize(s, oldSize + len, true))
        return false;
    char* data = const_cast<char*>(s.data());
    // The string may have moved: a source inside it follows it.
    if (fromSelf)
        src = data + offset;
    std::memmove(data + oldSize, src, len);
    return true;
}

bool CoreStringErase(Storage& s, size_t pos, size_t count)
{
    if (pos >= s.m_size)
        return true;
    // Clamps the count, so npos erases to the end: "abcdef" from position 2 loses 4 characters.
    const size_t m = std::min(s.m_size - pos, count);
    if (m == 0)
        return true;
    // Done only once something is sure to be erased, so a call without effect leaves the string
    // external.
    if (s.storage_state() == core::StringStorageState::kExternal && !CoreStringReallocate(s, s.m_size))
        return false;
    char* data = const_cast<char*>(s.data());
    std::memmove(data + pos, data + pos + m, s.m_size - pos - m);
    s.m_size -= m;
    data[s.m_size] = 0;
    return true;
}

void CoreStringDeallocate(Storage& s)
{
    if (s.storage_state() == core::StringStorageState::kOwned)
        FreeWithLabel(s.m_data, s.m_label);
    s.m_data = nullptr;
    // Also clears the first inline byte, so the string now reads as an empty, terminated text.
    s.m_capacity = 0;
    s.m_size = 0;
}

// Leaves the fields pointing at the freed block, which suits the destructor; a string that lives
// on needs CoreStringDeallocate.
void CoreStringDestroy(Storage& s)
{
    if (s.storage_state() == core::StringStorageState::kOwned)
        FreeWithLabel(s.m_data, s.m_label);
}

char* CoreStringMutableData(Storage& s)
{
    if (s.storage_state() == core::StringStorageState::kExternal && !CoreStringReallocate(s, s.m_size))
        return nullptr;
    return const_cast<char*>(s.data());
}

char* CoreStringMutableEnd(Storage& s)
{
    // Must run before size is added, since taking a copy changes where the characters are.
    char* data = CoreStringMutableData(s);
    return data != nullptr ? data + s.size() : nullptr;
}

bool CoreStringEquals(const core::string& a, const core::string& b)
{
    // The size test comes first so that memcmp can't read past the shorter text. Zero bytes inside
    // count as characters.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

bool CoreStringLess(const core::string& a, const core::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    // When the common part is equal the shorter text sorts first, so "ab" is less than "abc".
    return order != 0 ? order < 0 : a.size() < b.size();
}

// Compares bytes as unsigned, so those above 127 sort after ASCII. Any mode other than 1 is
// case-sensitive.
int CoreStringCompareCStr(const core::string& s, const char* c, int mode)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(c);
    const bool ignoreCase = mode == 1;
    for (size_t i = 0; i < s.size(); ++i, ++p)
    {
        const unsigned char x = ignoreCase ? LowerAscii(a[i]) : a[i];
        const unsigned char y = ignoreCase ? LowerAscii(*p) : *p;
        if (x != y)
            return static_cast<int>(x) - static_cast<int>(y);
        // The C string ends where the engine string holds a zero byte: the engine string is longer.
        if (x == 0)
            return 1;
    }
    // The engine string has run out: zero if the C string ends here too, otherwise negative. "ab"
    // against "abc" gives -99, from 'c'.
    return -static_cast<int>(ignoreCase ? LowerAscii(*p) : *p);
}

size_t CoreStringFind(const core::string& s, const char* chars, size_t pos, size_t len)
{
    if (len == 0)
        return pos;
    const size_t size = s.size();
    // Checking pos first keeps size - pos from wrapping, and comparing len with the remainder
    // avoids a sum that could overflow.
    if (pos > size || len > size - pos)
        return core::string::npos;
    const char* data = s.data();
    for (size_t i = pos; i <= size - len; ++i)
    {
        if (data[i] == chars[0] && std::memcmp(data + i + 1, chars + 1, len - 1) == 0)
            return i;
    }
    return core::string::npos;
}

size_t CoreStringFindLastOf(const core::string& s, const char* set, size_t pos)
{
    if (s.empty())
        return core::string::npos;
    const char* data = s.data();
    // The default npos starts at the last character. The loop has no condition because i is
    // unsigned: it must stop at 0 before the decrement wraps.
    for (size_t i = pos < s.size() ? pos : s.size() - 1;; --i)
    {
        // A zero byte is the set's terminator, never one of its members.
        if (data[i] != 0 && std::strchr(set, data[i]) != nullptr)
            return i;
        if (i == 0)
            return core::string::npos;
    }
}

namespace
{
core::string Concat(const char* left, size_t leftSize, const char* right, size_t rightSize, MemLabelId label)
{
    core::string result(label);
    // Reserving the total first means at most one allocation: 10 and 10 characters go straight
    // into a block of 20.
    CoreStringReserve(result, leftSize + rightSize);
    CoreStringAssignChars(result, left, leftSize);
    CoreStringAppend(result, right, rightSize);
    return result;
}
}

core::string CoreStringConcat(const core::string& left, const core::string& right)
{
    return Concat(left.data(), left.size(), right.data(), right.size(), left.get_memory_label());
}

core::string CoreStringConcatCStr(const core::string& left, const char* right)
{
    return Concat(left.data(), left.size(), right, std::strlen(right), left.get_memory_label());
}

core::string CoreStringConcatCStrFirst(const char* left, const core::string& right)
{
    // The C string carries no label, so the right operand supplies it.
    return Concat(left, std::strlen(left), right.data(), right.size(), right.get_memory_label());
}

core::string CoreStringToLower(const core::string& s)
{
    // Built from characters rather than by the copy constructor, so even an external source is
    // copied and stays unchanged.
    core::string result(s.data(), s.size(), s.get_memory_label());
    char* data = result.mutable_data();
    for (size_t i = 0; i < result.size(); ++i)
        data[i] = static_cast<char>(LowerAscii(static_cast<unsigned char>(data[i])));
    return result;
}

core::string CoreStringRefFromCString(const char* text, MemLabelId label)
{
    return CoreStringRefFromChars(text, std::strlen(text), label);
}

core::string CoreStringRefFromChars(const char* chars, size_t len, MemLabelId label)
{
    // Returning it by value keeps it external, since copying an external string shares its
    // characters.
    core::string result(label);
    CoreStringAdoptExternal(result, chars, len);
    return result;
}
