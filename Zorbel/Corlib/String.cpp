// System.String: allocation, UTF-8 conversion both ways, ordinal comparison and interned literals.
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "Zorbel/Internal.h"
#include "Zorbel/Runtime.h"

namespace Managed::System {

namespace {

// The caller fills in the characters. Nothing here writes the terminator, so the extra unit must
// already be zero in the memory that AllocateObjectMemory returns.
String* AllocateString(int32_t length) {
    const zorbel::Class& c = String::StaticClass();
    // The characters start at byte 20 and one more unit holds the NUL: length 3 takes 20 + 2 * 4 =
    // 28 bytes.
    size_t size = 20 + 2 * (static_cast<size_t>(length) + 1);
    void* p = zorbel::AllocateObjectMemory(&c, size);
    if (!p) zorbel::RaiseOutOfMemory();
    auto* s = new (p) String;
    s->klass_ = &c;
    s->length_ = length;
    return s;
}

// Decodes one UTF-8 sequence; malformed input gives U+FFFD and consumes one byte.
char32_t DecodeUtf8(const unsigned char* p, size_t n, size_t& used) {
    unsigned char b = p[0];
    used = 1;
    if (b < 0x80) return b;
    // Counts the continuation bytes the lead byte calls for. Stray continuation bytes, C0 and C1
    // (which could only start overlong forms) and F5 upwards give -1.
    int extra = (b >= 0xF0 && b < 0xF5) ? 3 : (b >= 0xE0) && b < 0xF0 ? 2 : (b >= 0xC2 && b < 0xE0) ? 1 : -1;
    // A sequence needs extra + 1 bytes, so one cut off by the end of the input is malformed too.
    if (extra < 0 || static_cast<size_t>(extra) >= n) return 0xFFFD;
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
    // three continuation bytes.
    char32_t cp = b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // The smallest code point each length may encode. E0 80 80 decodes to 0, below 0x800, and is
    // rejected as overlong.
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    // Set only after every check has passed, so after a failure the caller resumes at the very
    // next byte.
    used = static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

Ref<String> String::New(std::u16string_view chars) {
    String* s = AllocateString(static_cast<int32_t>(chars.size()));
    if (!chars.empty()) std::memcpy(&s->firstChar_, chars.data(), chars.size() * 2);
    return Ref<String>(s);
}

Ref<String> String::FromUtf8(std::string_view utf8) {
    // ASCII text, the common case, is widened straight into the new string.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    bool ascii = true;
    for (size_t i = 0; i < utf8.size(); ++i)
        ascii &= bytes[i] < 0x80;
    // Empty input also takes this path and gets a newly allocated string, not the interned one.
    if (ascii) {
        String* s = AllocateString(static_cast<int32_t>(utf8.size()));
        char16_t* chars = &s->firstChar_;
        for (size_t i = 0; i < utf8.size(); ++i) chars[i] = static_cast<char16_t>(bytes[i]);
        return Ref<String>(s);
    }
    std::u16string out;
    // Enough for any input, since no UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        size_t used;
        char32_t cp = DecodeUtf8(p + i, n - i, used);
        i += used;
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose top bits 0x3D give D83D
            // and low ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return New(out);
}

Ref<String> String::Empty() { return zorbel::InternLiteral("", 0); }

std::string String::ToUtf8() const {
    std::string out;
    out.reserve(static_cast<size_t>(length_));
    const char16_t* c = Chars();
    for (int32_t i = 0; i < length_; ++i) {
        char32_t cp = c[i];
        // The bound on i + 1 keeps a high surrogate at the very end from pairing with the
        // terminator. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < length_ && c[i + 1] >= 0xDC00 && c[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (c[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;   // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC: the top four bits go into the lead byte, then two groups of
            // six.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

char16_t String::get_Chars(int32_t index) {
    // The unsigned comparison rejects negative indexes as well, as -1 turns into 4294967295. The
    // terminator at length_ is out of range too.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(length_)) zorbel::RaiseIndexOutOfRange();
    return Chars()[index];
}

bool String::Equals(Ref<String> a, Ref<String> b) {
    // Covers the same object on both sides and also two nulls, which count as equal.
    if (a.Object() == b.Object()) return true;
    if (!a.Object() || !b.Object()) return false;
    return a.Get()->View() == b.Get()->View();
}

bool String::Equals(Ref<Object> other) {
    // The class test must come before the conversion to String; comparing klass_ exactly is enough
    // because String is final.
    return other.Object() && other->klass_ == klass_ && Equals(Ref<String>(this), Ref<String>::FromObject(other.Object()));
}

// Depends on the characters alone, so strings that compare equal hash equal. Each unit is mixed in
// low byte first, and unsigned arithmetic makes the wrap-around well defined. An empty string
// gives the starting value, -2128831035 as a signed result.
int32_t String::GetHashCode() {
    uint32_t h = 2166136261u;   // FNV-1a over the UTF-16 units
    for (char16_t c : View()) {
        h = (h ^ (c & 0xFF)) * 16777619u;
        h = (h ^ (c >> 8)) * 16777619u;
    }
    return static_cast<int32_t>(h);
}

Ref<String> String::ToString() { return Ref<String>(this); }

// A null operand counts as empty, so two nulls give an empty string and not null.
Ref<String> String::Concat(Ref<String> a, Ref<String> b) {
    std::u16string s;
    if (a.Object()) s += a.Get()->View();
    if (b.Object()) s += b.Get()->View();
    return New(s);
}

// Equals is overloaded, so its signature is spelled out to pick the instance override; the static
// two-argument form is not registered.
ZORBEL_CLASS_BEGIN(String, "System", "String", zorbel::CorlibImageDef)
    ZORBEL_FIELD(length_, zorbel::kPrivate)
    ZORBEL_FIELD(firstChar_, zorbel::kPrivate)
    ZORBEL_METHOD(get_Length, zorbel::kPublic)
    ZORBEL_METHOD(get_Chars, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Equals, bool (Self::*)(Ref<Object>), zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetHashCode, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IsNullOrEmpty, zorbel::kPublic)
    ZORBEL_METHOD(Concat, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System

namespace zorbel {

Ref<Managed::System::String> InternLiteral(const char* utf8, size_t length) {
    // Lock and table are allocated and never deleted, so they stay usable while other static
    // objects are destroyed at exit.
    static std::mutex* lock = new std::mutex;
    static auto* table = new std::unordered_map<std::string, uint32_t>;   // strong handles: literals live forever
    // Held across lookup, creation and insertion, so threads asking for the same text at once end
    // up with one object.
    std::lock_guard g(*lock);
    std::string key(utf8, length);
    auto it = table->find(key);
    if (it != table->end()) return Ref<Managed::System::String>::FromObject(HandleTarget(it->second));
    auto s = Managed::System::String::FromUtf8(key);
    // The handle is never freed, which keeps the string alive for later lookups. The key may be
    // moved now because the string has already been built from it.
    table->emplace(std::move(key), NewStrongHandle(s.Object()));
    return s;
}

}  // namespace zorbel
