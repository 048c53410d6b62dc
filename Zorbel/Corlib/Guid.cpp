/*
 * Reads, writes, makes and orders GUIDs. Parsing reduces the accepted text forms to 32 checked
 * digits and then cuts those into the four fields; Parse shares that path with TryParse and turns
 * a refusal into an exception. Writing runs the other way, from the fields to 32 lower-case digits
 * and then to the requested form. Three fields are signed, so printing and ordering cast them to
 * the unsigned type of the same width first.
 */
#include "Zorbel/Corlib/Guid.h"

#include <cstring>
#include <random>
#include <string>

#include "Zorbel/Corlib/String.h"

namespace Managed::System {

namespace {
int GuidHexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The 32 digits of the text, or false when it is none of the three forms.
bool GuidDigits(std::u16string_view text, char16_t (&digits)[32]) {
    // Braces come off only around the hyphenated form; around 32 bare digits (34 characters) they
    // are refused.
    if (text.size() == 38 && text.front() == u'{' && text.back() == u'}') text = text.substr(1, 36);
    size_t count = 0;
    if (text.size() == 36) {
        for (size_t i = 0; i < text.size(); ++i) {
            const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
            // Fails both ways: on a hyphen out of place and on another character where a hyphen
            // belongs. The 36 - 4 = 32 others fill digits exactly.
            if (hyphen != (text[i] == u'-')) return false;
            if (!hyphen) digits[count++] = text[i];
        }
    } else if (text.size() == 32) {
        for (char16_t c : text) digits[count++] = c;
    } else {
        return false;
    }
    for (char16_t c : digits)
        if (GuidHexValue(c) < 0) return false;
    return true;
}

// Expects digits that GuidDigits has accepted, since a -1 from GuidHexValue would spoil the sum.
// "1f" gives 1 * 16 + 15 = 31.
uint64_t GuidNumber(const char16_t* digits, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value * 16 + static_cast<uint64_t>(GuidHexValue(digits[i]));
    return value;
}
}  // namespace

bool Guid::TryParse(Ref<String> input, Guid& result) {
    // Cleared first, so a refused text leaves the all-zero value in result.
    result = Guid{};
    char16_t digits[32];
    if (!input || !GuidDigits(input->View(), digits)) return false;
    // Going through the unsigned type keeps the bit pattern: "ffffffff" is stored as -1.
    result._a = static_cast<int32_t>(static_cast<uint32_t>(GuidNumber(digits, 8)));
    result._b = static_cast<int16_t>(static_cast<uint16_t>(GuidNumber(digits + 8, 4)));
    result._c = static_cast<int16_t>(static_cast<uint16_t>(GuidNumber(digits + 12, 4)));
    for (int i = 0; i < 8; ++i) result._d[i] = static_cast<uint8_t>(GuidNumber(digits + 16 + 2 * i, 2));
    return true;
}

Guid Guid::Parse(Ref<String> input) {
    if (!input) zorbel::RaiseNew("System", "ArgumentNullException", "Value cannot be null.\nParameter name: input");
    Guid result;
    if (!TryParse(input, result))
        zorbel::RaiseNew("System", "FormatException",
                         "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
    return result;
}

Ref<String> Guid::ToString(Ref<String> format) const {
    const std::string form = String::IsNullOrEmpty(format) ? std::string("D") : format->ToUtf8();
    char hex[33];
    // Without the unsigned casts a negative _b would be sign-extended and print eight digits
    // instead of four.
    std::snprintf(hex, sizeof hex, "%08x%04x%04x", static_cast<uint32_t>(_a), static_cast<uint16_t>(_b), static_cast<uint16_t>(_c));
    // Each call ends with a terminator that the next one overwrites; the last lands at 16 + 14 + 2
    // = 32, the final byte of hex.
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 16 + 2 * i, 3, "%02x", _d[i]);
    const std::string digits(hex, 32);
    if (form == "N" || form == "n") return String::FromUtf8(digits.c_str());
    const std::string hyphens =
        digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4) + "-" + digits.substr(20);
    if (form == "D" || form == "d") return String::FromUtf8(hyphens.c_str());
    if (form == "B" || form == "b") return String::FromUtf8(("{" + hyphens + "}").c_str());
    zorbel::RaiseNew("System", "FormatException", "Format String can be only \"D\", \"d\", \"N\", \"n\", \"B\" or \"b\".");
}

Ref<String> Guid::ToString() const { return ToString(nullptr); }

// The fields take 4 + 2 + 2 + 8 = 16 bytes, so there is no padding to upset a raw comparison.
bool Guid::Equals(const Guid& other) const { return std::memcmp(this, &other, sizeof(Guid)) == 0; }

Guid Guid::NewGuid() {
    std::random_device source;
    uint8_t bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        const uint32_t word = source();
        std::memcpy(bytes + i, &word, 4);
    }
    Guid made;
    std::memcpy(&made, bytes, sizeof made);
    // The top four bits become the version, 4: 0xABCD turns into 0x4BCD.
    made._c = static_cast<int16_t>((static_cast<uint16_t>(made._c) & 0x0FFFu) | 0x4000u);
    // The top two bits become the variant, binary 10: 0xFF turns into 0xBF.
    made._d[0] = static_cast<uint8_t>((made._d[0] & 0x3Fu) | 0x80u);
    return made;
}

// The first field that differs decides. An _a of -1 counts as 0xffffffff and sorts after 1.
int32_t Guid::CompareTo(const Guid& other) const {
    auto order = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
    if (int32_t c = order(static_cast<uint32_t>(_a), static_cast<uint32_t>(other._a))) return c;
    if (int32_t c = order(static_cast<uint16_t>(_b), static_cast<uint16_t>(other._b))) return c;
    if (int32_t c = order(static_cast<uint16_t>(_c), static_cast<uint16_t>(other._c))) return c;
    for (size_t i = 0; i < sizeof _d; ++i)
        if (int32_t c = order(_d[i], other._d[i])) return c;
    return 0;
}

ZORBEL_STRUCT_BEGIN(Guid, "System", "Guid", zorbel::CorlibImageDef)
    ZORBEL_FIELD(_a, zorbel::kPrivate)
    ZORBEL_FIELD(_b, zorbel::kPrivate)
    ZORBEL_FIELD(_c, zorbel::kPrivate)
    ZORBEL_METHOD(NewGuid, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::System
