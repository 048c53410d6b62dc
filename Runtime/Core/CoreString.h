#pragma once
// The engine string: a byte string that keeps up to 15 characters inside the object, puts longer
// texts in a heap block under its own memory label, and can refer to characters it does not own
// (literals, text inside a loaded buffer) until it has to change them.
//
//     core::string name("Player");                 // inline, no allocation
//     name += " one and two and three";            // owned block under kMemString
//     core::string view = CoreStringRefFromCString("literal", kMemString);  // external, no copy
//     view.mutable_data()[0] = 'L';                // first mutation makes its own copy
#include <cstddef>
#include <cstring>
#include <string_view>

#include "Runtime/Memory/MemLabel.h"

namespace core
{
template<typename TChar>
class StringStorageDefault;
}

// The storage routines. They keep the three states (inline, owned, external) consistent; every
// member of the string below goes through them. Routines that may allocate return false when the
// allocation failed, leaving the string as it was.
bool CoreStringReallocate(core::StringStorageDefault<char>& s, size_t n);
bool CoreStringAssignChars(core::StringStorageDefault<char>& s, const char* src, size_t len);
bool CoreStringAssign(core::StringStorageDefault<char>& s, const core::StringStorageDefault<char>& source);
void CoreStringAdoptExternal(core::StringStorageDefault<char>& s, const char* chars, size_t len);
bool CoreStringReserve(core::StringStorageDefault<char>& s, size_t n);
bool CoreStringResize(core::StringStorageDefault<char>& s, size_t n, bool geometric);
bool CoreStringAppend(core::StringStorageDefault<char>& s, const char* src, size_t len);
bool CoreStringErase(core::StringStorageDefault<char>& s, size_t pos, size_t count);
void CoreStringDeallocate(core::StringStorageDefault<char>& s);
void CoreStringDestroy(core::StringStorageDefault<char>& s);
// Null only when an external string could not get its own copy.
char* CoreStringMutableData(core::StringStorageDefault<char>& s);
char* CoreStringMutableEnd(core::StringStorageDefault<char>& s);

namespace core
{
enum class StringStorageState
{
    kInline,
    kOwned,
    kExternal,
};

template<>
class StringStorageDefault<char>
{
public:
    using value_type = char;
    using size_type = size_t;
    static constexpr size_type npos = static_cast<size_type>(-1);
    // Characters kept inside the object; one more byte holds the terminating zero.
    static constexpr size_type kInlineCapacity = 15;

    explicit StringStorageDefault(MemLabelId label = kMemString)
        : m_data(nullptr)
        , m_size(0)
        , m_label(label)
    {
        m_inline[0] = 0;
    }
    ~StringStorageDefault() { CoreStringDestroy(*this); }
    StringStorageDefault(const StringStorageDefault&) = delete;
    StringStorageDefault& operator=(const StringStorageDefault&) = delete;

    const char* data() const { return m_data != nullptr ? m_data : m_inline; }
    size_type size() const { return m_size; }
    // Effective capacity: 15 inline, the stored capacity when owned, the size when external.
    size_type capacity() const
    {
        if (m_data == nullptr)
            return kInlineCapacity;
        return m_capacity != 0 ? m_capacity : m_size;
    }
    MemLabelId get_memory_label() const { return m_label; }
    StringStorageState storage_state() const
    {
        if (m_data == nullptr)
            return StringStorageState::kInline;
        return m_capacity != 0 ? StringStorageState::kOwned : StringStorageState::kExternal;
    }

protected:
    // Appending within the capacity needs no storage change; the common case of building a text
    // piece by piece stays inline in the caller. False when the general path must run.
    bool append_in_place(const char* src, size_t len)
    {
        if (m_data != nullptr && m_capacity == 0)
            return false;
        const size_type limit = m_data != nullptr ? m_capacity : kInlineCapacity;
        if (len > limit - m_size)
            return false;
        char* chars = m_data != nullptr ? m_data : m_inline;
        std::memmove(chars + m_size, src, len);
        m_size += len;
        chars[m_size] = 0;
        return true;
    }

private:
    friend bool ::CoreStringReallocate(StringStorageDefault<char>&, size_t);
    friend bool ::CoreStringAssignChars(StringStorageDefault<char>&, const char*, size_t);
    friend bool ::CoreStringAssign(StringStorageDefault<char>&, const StringStorageDefault<char>&);
    friend void ::CoreStringAdoptExternal(StringStorageDefault<char>&, const char*, size_t);
    friend bool ::CoreStringResize(StringStorageDefault<char>&, size_t, bool);
    friend bool ::CoreStringErase(StringStorageDefault<char>&, size_t, size_t);
    friend void ::CoreStringDeallocate(StringStorageDefault<char>&);
    friend void ::CoreStringDestroy(StringStorageDefault<char>&);
    friend char* ::CoreStringMutableData(StringStorageDefault<char>&);

    // Null while the characters are inline; otherwise an owned block or external characters.
    char* m_data;
    union
    {
        // While m_data is null: the characters and their terminating zero.
        char m_inline[kInlineCapacity + 1];
        // While m_data is set: the owned block's capacity (it holds capacity + 1 bytes), or 0 for
        // external characters.
        size_type m_capacity;
    };
    size_type m_size;
    // Fixed at construction (assignment keeps it); owned blocks are allocated and freed under it.
    MemLabelId m_label;
};

template<typename TChar, typename TStorage = StringStorageDefault<TChar>>
class basic_string : public TStorage
{
public:
    using value_type = TChar;
    using size_type = size_t;
    using const_iterator = const TChar*;
    using iterator = TChar*;
    static constexpr size_type npos = TStorage::npos;

    basic_string()
        : TStorage(kMemString)
    {
    }
    explicit basic_string(MemLabelId label)
        : TStorage(label)
    {
    }
    basic_string(const TChar* text, MemLabelId label = kMemString)
        : TStorage(label)
    {
        CoreStringAssignChars(*this, text, std::strlen(text));
    }
    // Exactly len characters; zero bytes inside are kept.
    basic_string(const TChar* chars, size_type len, MemLabelId label = kMemString)
        : TStorage(label)
    {
        CoreStringAssignChars(*this, chars, len);
    }
    explicit basic_string(std::string_view text, MemLabelId label = kMemString)
        : TStorage(label)
    {
        CoreStringAssignChars(*this, text.data(), text.size());
    }
    basic_string(const TChar* first, const TChar* last, MemLabelId label)
        : TStorage(label)
    {
        CoreStringAssignChars(*this, first, static_cast<size_type>(last - first));
    }
    // Takes the source's label; an external source shares its characters.
    basic_string(const basic_string& other)
        : TStorage(other.get_memory_label())
    {
        CoreStringAssign(*this, other);
    }
    basic_string(const basic_string& other, MemLabelId label)
        : TStorage(label)
    {
        CoreStringAssign(*this, other);
    }

    basic_string& operator=(const basic_string& other)
    {
        CoreStringAssign(*this, other);
        return *this;
    }
    basic_string& operator=(const TChar* text)
    {
        CoreStringAssignChars(*this, text, std::strlen(text));
        return *this;
    }
    basic_string& assign(const TChar* chars, size_type len)
    {
        CoreStringAssignChars(*this, chars, len);
        return *this;
    }

    const TChar* c_str() const { return this->data(); }
    size_type length() const { return this->size(); }
    bool empty() const { return this->size() == 0; }
    const_iterator begin() const { return this->data(); }
    const_iterator end() const { return this->data() + this->size(); }
    const TChar& operator[](size_type i) const { return this->data()[i]; }
    const TChar& back() const { return this->data()[this->size() - 1]; }
    std::string_view view() const { return std::string_view(this->data(), this->size()); }

    // Writable characters; an external string first makes its own copy.
    TChar* mutable_data() { return CoreStringMutableData(*this); }
    TChar* mutable_end() { return CoreStringMutableEnd(*this); }

    void reserve(size_type n) { CoreStringReserve(*this, n); }
    // New characters past the old size are left uninitialised.
    void resize(size_type n) { CoreStringResize(*this, n, false); }
    void resize(size_type n, TChar fill)
    {
        size_type old = this->size();
        if (CoreStringResize(*this, n, false) && n > old)
            std::memset(CoreStringMutableData(*this) + old, fill, n - old);
    }
    void clear()
    {
        // An external string just lets go of the characters; it need not copy them first.
        if (this->storage_state() == StringStorageState::kExternal)
            CoreStringDeallocate(*this);
        else
            CoreStringResize(*this, 0, false);
    }

    basic_string& append(const TChar* chars, size_type len)
    {
        if (!this->append_in_place(chars, len))
            CoreStringAppend(*this, chars, len);
        return *this;
    }
    basic_string& append(const TChar* text) { return append(text, std::strlen(text)); }
    basic_string& append(const basic_string& other) { return append(other.data(), other.size()); }
    basic_string& operator+=(const basic_string& other) { return append(other.data(), other.size()); }
    basic_string& operator+=(const TChar* text) { return append(text, std::strlen(text)); }
    basic_string& operator+=(TChar c) { return append(&c, 1); }
    void push_back(TChar c) { append(&c, 1); }

    basic_string& erase(size_type pos, size_type count = npos)
    {
        CoreStringErase(*this, pos, count);
        return *this;
    }

    size_type find(const TChar* chars, size_type pos, size_type len) const;
    size_type find(const TChar* text, size_type pos = 0) const { return find(text, pos, std::strlen(text)); }
    size_type find(const basic_string& s, size_type pos = 0) const { return find(s.data(), pos, s.size()); }
    size_type find(TChar c, size_type pos = 0) const { return find(&c, pos, 1); }
    size_type find_last_of(const TChar* set, size_type pos = npos) const;

    // Up to count characters from pos, under this string's label.
    basic_string substr(size_type pos, size_type count = npos) const
    {
        if (pos > this->size())
            pos = this->size();
        size_type n = this->size() - pos < count ? this->size() - pos : count;
        return basic_string(this->data() + pos, n, this->get_memory_label());
    }

    // Negative, zero or positive against a C string; mode 1 ignores case.
    int compare(const TChar* text, int mode = 0) const;
};

using string = basic_string<char, StringStorageDefault<char>>;
}

// Routines over whole strings.
bool CoreStringEquals(const core::string& a, const core::string& b);
bool CoreStringLess(const core::string& a, const core::string& b);
int CoreStringCompareCStr(const core::string& s, const char* c, int mode);
size_t CoreStringFind(const core::string& s, const char* chars, size_t pos, size_t len);
size_t CoreStringFindLastOf(const core::string& s, const char* set, size_t pos);
core::string CoreStringConcat(const core::string& left, const core::string& right);
core::string CoreStringConcatCStr(const core::string& left, const char* right);
core::string CoreStringConcatCStrFirst(const char* left, const core::string& right);
core::string CoreStringToLower(const core::string& s);
// External strings over characters the caller keeps alive and unchanged (followed by a zero byte).
core::string CoreStringRefFromCString(const char* text, MemLabelId label);
core::string CoreStringRefFromChars(const char* chars, size_t len, MemLabelId label);

namespace core
{
template<>
inline string::size_type string::find(const char* chars, size_type pos, size_type len) const
{
    return CoreStringFind(*this, chars, pos, len);
}

template<>
inline string::size_type string::find_last_of(const char* set, size_type pos) const
{
    return CoreStringFindLastOf(*this, set, pos);
}

template<>
inline int string::compare(const char* text, int mode) const
{
    return CoreStringCompareCStr(*this, text, mode);
}

inline bool operator==(const string& a, const string& b) { return CoreStringEquals(a, b); }
inline bool operator!=(const string& a, const string& b) { return !CoreStringEquals(a, b); }
inline bool operator<(const string& a, const string& b) { return CoreStringLess(a, b); }
inline bool operator==(const string& a, const char* b) { return a.view() == std::string_view(b); }
inline bool operator!=(const string& a, const char* b) { return !(a == b); }
inline string operator+(const string& a, const string& b) { return CoreStringConcat(a, b); }
inline string operator+(const string& a, const char* b) { return CoreStringConcatCStr(a, b); }
inline string operator+(const char* a, const string& b) { return CoreStringConcatCStrFirst(a, b); }
}
