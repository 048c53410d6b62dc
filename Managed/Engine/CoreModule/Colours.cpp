// The managed arithmetic and conversions of OrvanEngine.Color and Color32.
#include <cmath>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine {

Color Color32::ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

Color Color::LerpUnclamped(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
        from.a + (to.a - from.a) * t};
}

// Limits t before blending, so t = 1.5 is taken as 1.
Color Color::Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, Mathf::Clamp01(t)); }

// Only r, g and b go through the gamma curve; alpha is copied unchanged.
Color Color::get_linear() const {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

// The cast drops the fraction instead of rounding: 0.5 scales to 127.5 and becomes 127. Only an
// input of 1 or more, after clamping, reaches 255.
static uint8_t ColourChannelToByte(float channel) {
    const float scaled = Mathf::Clamp01(channel) * 255.0f;
    // The clamp lets NaN through; a NaN channel reads as 0 rather than an undefined conversion.
    return std::isnan(scaled) ? 0 : static_cast<uint8_t>(scaled);
}

Color32 Color::ToColor32() const {
    return {ColourChannelToByte(r), ColourChannelToByte(g), ColourChannelToByte(b), ColourChannelToByte(a)};
}

bool Color::Equals(const Color& o) const {
    return FloatEquals(r, o.r) && FloatEquals(g, o.g) && FloatEquals(b, o.b) && FloatEquals(a, o.a);
}

Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color operator*(Color a, float d) { return {a.r * d, a.g * d, a.b * d, a.a * d}; }

}  // namespace Managed::OrvanEngine
