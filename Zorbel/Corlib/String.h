// System.String: UTF-16 characters at +20, NUL-terminated, immutable.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "Zorbel/Corlib/Object.h"

namespace Managed::System {

// The characters lie inside the object, running on past firstChar_, so an instance needs memory
// sized for its length, as AllocateString provides.
class String final : public Object {
    ZORBEL_CLASS(String, Object)
    static Ref<String> New(std::u16string_view chars);
    static Ref<String> FromUtf8(std::string_view utf8);
    static Ref<String> Empty();

    int32_t get_Length() const { return length_; }
    const char16_t* Chars() const { return &firstChar_; }
    // Spans length_ units without the terminator, so NULs inside the text are kept. It points into
    // the object and must not outlive it.
    std::u16string_view View() const { return {&firstChar_, static_cast<size_t>(length_)}; }
    char16_t get_Chars(int32_t index);
    std::string ToUtf8() const;

    bool Equals(Ref<Object> other) override;
    int32_t GetHashCode() override;
    Ref<String> ToString() override;
    static bool Equals(Ref<String> a, Ref<String> b);
    static bool IsNullOrEmpty(Ref<String> s) { return !s.Object() || s.Get()->length_ == 0; }
    static Ref<String> Concat(Ref<String> a, Ref<String> b);

    // Counts UTF-16 units, not code points: U+1F600 counts as 2.
    int32_t length_;
    char16_t firstChar_;
};

}  // namespace Managed::System

// AllocateString has the 20-byte offset written in as a number, so a layout change must fail here
// at compile time.
static_assert(offsetof(Managed::System::String, length_) == 16);
static_assert(offsetof(Managed::System::String, firstChar_) == 20);

namespace zorbel {
// Ordinal value equality of strings, as the managed string type compares.
inline bool operator==(Ref<Managed::System::String> a, Ref<Managed::System::String> b) {
    // Compares contents, not references, and accepts null on either side.
    return Managed::System::String::Equals(a, b);
}

// "text"_s: an interned literal, made once per literal.
template <size_t N>
struct StringLiteral {
    // N includes the terminating NUL: "abc" copies four bytes.
    constexpr StringLiteral(const char (&s)[N]) { for (size_t i = 0; i < N; ++i) text[i] = s[i]; }
    char text[N];
};
Ref<Managed::System::String> InternLiteral(const char* utf8, size_t length);
template <StringLiteral L>
Ref<Managed::System::String> operator""_s() {
    // Drops the literal's NUL, so "abc" passes length 3. The static saves the locked table lookup
    // on later uses.
    static Ref<Managed::System::String> s = InternLiteral(L.text, sizeof(L.text) - 1);
    return s;
}
}  // namespace zorbel
