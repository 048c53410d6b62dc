/*
 * Turns literals, booleans, numbers and vectors into managed strings. Fixed texts go through Lit
 * and are interned, while formatted values are built as UTF-8 first and then converted to a
 * managed string.
 */
#include "Game/Framework/GameStrings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace Game {

namespace {

std::string FloatText(float value) {
    // NaN and the infinities leave first, because printf would spell them NAN and INF.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    std::string text = buffer;
    // Exponents read "E+07" / "E-05", as the runtime writes them, with at least two digits.
    const size_t e = text.find('E');
    if (e != std::string::npos) {
        // Skips the E and its sign. A C library that writes 1E+007 is cut to 1E+07; 12345678 reads
        // 1.234568E+07.
        std::string exponent = text.substr(e + 2);
        while (exponent.size() > 2 && exponent[0] == '0') exponent.erase(0, 1);
        text = text.substr(0, e + 2) + exponent;
    }
    return text;
}

// Rounds before printing: 0.25 becomes 2.5, then 3, then 0.3, where printf alone may give 0.2.
std::string OneDecimal(float value) {
    char buffer[64];
    // Halves round away from zero, as the runtime's fixed-point format does.
    std::snprintf(buffer, sizeof buffer, "%.1f", std::round(static_cast<double>(value) * 10.0) / 10.0);
    return buffer;
}

}  // namespace

// The length comes from strlen, so text must be non-null and zero-terminated.
Ref<Managed::System::String> Lit(const char* text) { return zorbel::InternLiteral(text, std::strlen(text)); }

Ref<Managed::System::String> TextOf(bool value) { return Lit(value ? "True" : "False"); }

Ref<Managed::System::String> TextOf(int32_t value) {
    return Managed::System::String::FromUtf8(std::to_string(value));
}

Ref<Managed::System::String> TextOf(float value) { return Managed::System::String::FromUtf8(FloatText(value)); }

Ref<Managed::System::String> TextOf(Managed::OrvanEngine::Vector2 value) {
    return Managed::System::String::FromUtf8("(" + OneDecimal(value.x) + ", " + OneDecimal(value.y) + ")");
}

Ref<Managed::System::String> TextOf(Managed::OrvanEngine::Vector3 value) {
    return Managed::System::String::FromUtf8(
        "(" + OneDecimal(value.x) + ", " + OneDecimal(value.y) + ", " + OneDecimal(value.z) + ")");
}

bool HasText(Ref<Managed::System::String> text) { return text && text->get_Length() > 0; }

}  // namespace Game
