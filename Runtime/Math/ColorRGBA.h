/*
 * Holds a colour as four floats or as four packed bytes; building a ColorRGBA32 from a ColorRGBAf
 * clamps and rounds each channel through FloatChannelToByte.
 */
#pragma once

#include <cstdint>

// Linear floating-point colour, serialized under the type name "ColorRGBA".
struct ColorRGBAf
{
    float r, g, b, a;

    // Leaves the channels uninitialized when a local is declared without an initializer.
    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    // Points at r, with g, b and a following in declaration order, so reordering the members
    // changes what each index means.
    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }
};

inline bool operator==(const ColorRGBAf& x, const ColorRGBAf& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
inline bool operator!=(const ColorRGBAf& x, const ColorRGBAf& y) { return !(x == y); }

// Converts one float channel to a byte: trunc(clamp(c, 0, 1) * 255 + 0.5).
inline uint8_t FloatChannelToByte(float c)
{
    float clamped = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    // Only NaN differs from itself. It passes both comparisons above, and converting it to an
    // integer would be undefined.
    if (!(clamped == clamped))
        clamped = 0.0f;
    // Adding 0.5 turns truncation into rounding: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// Colour packed in one 32-bit word: r in bits 0-7, g 8-15, b 16-23, a 24-31; serialized as "rgba".
struct ColorRGBA32
{
    uint32_t rgba;

    ColorRGBA32() = default;
    explicit constexpr ColorRGBA32(uint32_t packed) : rgba(packed) {}
    // Widening before the shift keeps a large alpha out of the sign bit of int. Channels 1, 2, 3,
    // 4 pack to 0x04030201.
    constexpr ColorRGBA32(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : rgba(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24)) {}
    explicit ColorRGBA32(const ColorRGBAf& c)
        : ColorRGBA32(FloatChannelToByte(c.r), FloatChannelToByte(c.g), FloatChannelToByte(c.b), FloatChannelToByte(c.a)) {}

    constexpr uint8_t r() const { return uint8_t(rgba); }
    constexpr uint8_t g() const { return uint8_t(rgba >> 8); }
    constexpr uint8_t b() const { return uint8_t(rgba >> 16); }
    constexpr uint8_t a() const { return uint8_t(rgba >> 24); }
};

inline bool operator==(const ColorRGBA32& x, const ColorRGBA32& y) { return x.rgba == y.rgba; }
inline bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y) { return x.rgba != y.rgba; }

static_assert(sizeof(ColorRGBA32) == 4);
