/*
 * Expands composite format strings against an argument array. FormatComposite walks the text once,
 * copying literals and parsing each braced item into an index, an alignment and a specifier.
 * PrimitiveText then turns a boxed primitive into text through Integer, Floating or a direct
 * conversion, and any other object falls back to its ToString. The result is padded to the
 * alignment and appended. Malformed input raises FormatException from wherever it is found, so no
 * partial result is returned.
 */
#include "Managed/Engine/CoreModule/CompositeFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Registration.h"

namespace Managed::OrvanEngine {
namespace {

using System::String;

constexpr const char* kBadFormat = "Input string was not in a correct format.";
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
constexpr const char* kBadSpecifier = "Format specifier was invalid.";

[[noreturn]] void RaiseFormat(const char* message) { zorbel::RaiseNew("System", "FormatException", message); }

// Copies char by char with no decoding, which is correct for the ASCII digits, signs and words
// produced here but not for UTF-8 text.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// "G" of the system's floating-point text: the shortest of fixed and exponent forms at the given precision,
// exponent as "E+XX" / "E-XX".
std::string GeneralFloat(double value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0) return std::signbit(value) ? "-0" : "0";
    char buffer[64];
    // Rounds to the wanted digits before reading the exponent, because rounding can raise it:
    // 9999999.6 at precision 7 prints as 1.000000e+07, so the exponent is 7 and not 6.
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    const std::string scientific(buffer);
    const int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    if (exponent >= -5 && exponent < precision) {
        // The digits before the point use up part of the precision. For 123.456 at precision 7 the
        // exponent is 2, which leaves 4 decimals: "123.4560", trimmed below to "123.456".
        std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, precision - 1 - exponent), value);
        std::string fixed(buffer);
        // Zeros are trimmed only behind a decimal point; without this test 1000000 would shrink to
        // "1".
        if (fixed.find('.') != std::string::npos) {
            fixed.erase(fixed.find_last_not_of('0') + 1);
            if (fixed.back() == '.') fixed.pop_back();
        }
        return fixed;
    }
    std::string mantissa = scientific.substr(0, scientific.find('e'));
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    // Pads the exponent to two digits, so 1.5e-7 ends up as "1.5E-07".
    std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + buffer;
}

struct Specifier {
    char kind = 0;       // 0 for none
    int precision = -1;  // -1 when not given
};

// Splits text such as "F2" into kind F and precision 2. Empty text gives the default Specifier; an
// unknown letter, a non-digit or more than two digits raises FormatException.
Specifier ParseSpecifier(std::u16string_view text) {
    Specifier s;
    if (text.empty()) return s;
    const char16_t kind = text[0] >= u'a' && text[0] <= u'z' ? static_cast<char16_t>(text[0] - 32) : text[0];
    if (kind != u'D' && kind != u'X' && kind != u'F' && kind != u'G') RaiseFormat(kBadSpecifier);
    s.kind = static_cast<char>(kind);
    if (text.size() > 1) {
        if (text.size() > 3) RaiseFormat(kBadSpecifier);
        s.precision = 0;
        for (char16_t c : text.substr(1)) {
            if (c < u'0' || c > u'9') RaiseFormat(kBadSpecifier);
            s.precision = s.precision * 10 + (c - u'0');
        }
    }
    // The kind was upper-cased for the check above, but x must stay distinct from X because it
    // selects lower-case hex digits.
    if (text[0] == u'x') s.kind = 'x';
    return s;
}

// value carries the sign for decimal output, and bits holds the same number as an unsigned pattern
// of its own width for hex.
std::string Integer(long long value, unsigned long long bits, Specifier s) {
    char buffer[80];
    switch (s.kind) {
    case 'X':
    case 'x':
        std::snprintf(buffer, sizeof buffer, s.kind == 'X' ? "%0*llX" : "%0*llx", std::max(s.precision, 1), bits);
        return buffer;
    case 'F':
        std::snprintf(buffer, sizeof buffer, "%lld%s%s", value, s.precision == 0 ? "" : ".",
                      std::string(s.precision < 0 ? 2 : s.precision, '0').c_str());
        return buffer;
    default: {
        // Negating in unsigned arithmetic gives the right magnitude even for the smallest 64-bit
        // value, whose negative does not fit in long long. The sign is added after padding, so -42
        // with D5 becomes "-00042".
        std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value) : bits);
        if (s.kind == 'D' && s.precision > static_cast<int>(digits.size()))
            digits.insert(0, static_cast<size_t>(s.precision) - digits.size(), '0');
        return value < 0 ? "-" + digits : digits;
    }
    }
}

// Integer-only kinds raise. NaN and the infinities skip the fixed form and get their names from
// GeneralFloat, even with F.
std::string Floating(double value, int defaultPrecision, Specifier s) {
    if (s.kind == 'D' || s.kind == 'X' || s.kind == 'x') RaiseFormat(kBadSpecifier);
    if (s.kind == 'F' && std::isfinite(value)) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", s.precision < 0 ? 2 : s.precision, value);
        return buffer;
    }
    return GeneralFloat(value, s.precision > 0 ? s.precision : defaultPrecision);
}

// The text of one argument, or false when it is no primitive and takes its ToString.
bool PrimitiveText(System::Object* arg, Specifier s, std::u16string& out) {
    const zorbel::Class* c = arg->klass_;
    void* p = reinterpret_cast<char*>(arg) + 16;  // a boxed value sits right after the header
    auto is = [c]<class T>(T*) { return c == &zorbel::ClassOf<T>(); };
    auto integer = [&]<class T>(T* v) {
        // Goes through the unsigned type of the same width first, so an int8_t of -1 prints as FF
        // in hex and not as sixteen F digits.
        out = Widen(Integer(static_cast<long long>(*v), static_cast<unsigned long long>(static_cast<std::make_unsigned_t<T>>(*v)), s));
    };
    // The null pointers only carry a type to the lambda and are never read. The class must match
    // exactly.
    if (is(static_cast<int32_t*>(nullptr))) integer(static_cast<int32_t*>(p));
    else if (is(static_cast<uint32_t*>(nullptr))) integer(static_cast<uint32_t*>(p));
    else if (is(static_cast<int64_t*>(nullptr))) integer(static_cast<int64_t*>(p));
    else if (is(static_cast<int16_t*>(nullptr))) integer(static_cast<int16_t*>(p));
    else if (is(static_cast<uint16_t*>(nullptr))) integer(static_cast<uint16_t*>(p));
    else if (is(static_cast<int8_t*>(nullptr))) integer(static_cast<int8_t*>(p));
    else if (is(static_cast<uint8_t*>(nullptr))) integer(static_cast<uint8_t*>(p));
    else if (is(static_cast<uint64_t*>(nullptr))) {
        const uint64_t v = *static_cast<uint64_t*>(p);
        // The hex branch of Integer reads only bits, so 0 can be passed as the value.
        out = Widen(s.kind == 'X' || s.kind == 'x' ? Integer(0, v, s) : std::to_string(v));
    } else if (is(static_cast<float*>(nullptr))) out = Widen(Floating(*static_cast<float*>(p), 7, s));
    else if (is(static_cast<double*>(nullptr))) out = Widen(Floating(*static_cast<double*>(p), 15, s));
    else if (is(static_cast<bool*>(nullptr))) out = *static_cast<const uint8_t*>(p) ? u"True" : u"False";
    else if (is(static_cast<char16_t*>(nullptr))) out = std::u16string(1, *static_cast<char16_t*>(p));
    else return false;
    return true;
}

}  // namespace

Ref<String> FormatComposite(Ref<String> format, Ref<System::Array<Ref<System::Object>>> args) {
    if (!format.Object()) zorbel::RaiseArgumentNull("format");
    if (!args.Object()) zorbel::RaiseArgumentNull("args");
    const std::u16string_view text = format->View();
    std::u16string result;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'}') {
            // A doubled brace yields one and skips its partner, so "{{0}}" comes out as "{0}" with
            // no argument used.
            if (i + 1 < text.size() && text[i + 1] == u'}') {
                result += u'}';
                ++i;
                continue;
            }
            RaiseFormat(kBadFormat);
        }
        if (c != u'{') {
            result += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'{') {
            result += u'{';
            ++i;
            continue;
        }
        const size_t close = text.find(u'}', i);
        if (close == std::u16string_view::npos) RaiseFormat(kBadFormat);
        const std::u16string_view item = text.substr(i + 1, close - i - 1);
        // The loop's own ++i then steps past the closing brace.
        i = close;

        size_t at = 0;
        // The digit loop stops once index reaches 1000000, which keeps it clear of overflow.
        // Digits left over make the item malformed further down.
        long index = 0;
        if (at >= item.size() || item[at] < u'0' || item[at] > u'9') RaiseFormat(kBadFormat);
        while (at < item.size() && item[at] >= u'0' && item[at] <= u'9' && index < 1000000) index = index * 10 + (item[at++] - u'0');
        while (at < item.size() && item[at] == u' ') ++at;
        long alignment = 0;
        if (at < item.size() && item[at] == u',') {
            ++at;
            while (at < item.size() && item[at] == u' ') ++at;
            const bool left = at < item.size() && item[at] == u'-';
            if (left) ++at;
            if (at >= item.size() || item[at] < u'0' || item[at] > u'9') RaiseFormat(kBadFormat);
            while (at < item.size() && item[at] >= u'0' && item[at] <= u'9' && alignment < 1000000) alignment = alignment * 10 + (item[at++] - u'0');
            while (at < item.size() && item[at] == u' ') ++at;
            if (left) alignment = -alignment;
        }
        std::u16string_view specifierText;
        // Everything after the colon belongs to the specifier, spaces included. Without a colon
        // the item must end here.
        if (at < item.size() && item[at] == u':') specifierText = item.substr(at + 1);
        else if (at != item.size()) RaiseFormat(kBadFormat);
        // Comes after the syntax checks, so a malformed item is reported as such even if its index
        // is also too large.
        if (index >= args->get_Length()) RaiseFormat(kBadIndex);

        std::u16string value;
        System::Object* arg = (*args)[static_cast<int32_t>(index)].Object();
        // A null argument skips specifier parsing and stays empty, yet is still padded. For other
        // arguments the specifier is parsed before the type is known, so a bad one raises even for
        // an object that would use ToString.
        if (arg != nullptr && !PrimitiveText(arg, ParseSpecifier(specifierText), value)) {
            Ref<String> own = Ref<System::Object>(arg)->ToString();
            if (own.Object()) value = std::u16string(own->View());
        }
        // The alignment is a minimum width: "abc" with -8 gets five spaces after it, with 8 five
        // before it, and longer text is not cut.
        const size_t width = static_cast<size_t>(std::labs(alignment));
        if (value.size() < width && alignment > 0) result.append(width - value.size(), u' ');
        result += value;
        if (value.size() < width && alignment < 0) result.append(width - value.size(), u' ');
    }
    return String::New(result);
}

}  // namespace Managed::OrvanEngine
