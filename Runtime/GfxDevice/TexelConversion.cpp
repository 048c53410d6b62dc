/*
 * Converts one texel at a time between raw bytes and an 8-bit or float colour, with a switch on
 * the format number choosing the byte layout. Packing and unpacking each have one helper for the
 * half, float and shared-exponent formats, used by both the 8-bit and the float functions. The
 * float functions handle the 16-bit packed layouts at their own precision and leave the remaining
 * ones to the 8-bit functions. Pointers are not checked, so the caller must supply room for a full
 * texel of the given format.
 */
#include "Runtime/GfxDevice/TexelConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/InstancedProperties.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr int32_t kImageFormatABGR32 = 1000;
constexpr int32_t kImageFormatLuminance8 = 1001;
constexpr int32_t kImageFormatARGB1555 = 1002;

constexpr const char* kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
constexpr const char* kUnsupportedRead =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";

// Packing an 8-bit colour into a half or float format scales by this instead of dividing.
constexpr float kByteToFloatScale = 0.003921569f;

constexpr float kRGB9E5Max = 65408.0f; // (511 / 512) * 2^16

float Clamp01(float v)
{
    // NaN is the one value unequal to itself. It becomes 0 here, since std::clamp would hand it
    // back and converting NaN to an integer is undefined.
    if (!(v == v))
        return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

// clamp to [0, 1], times the channel's maximum, plus 0.5, truncated.
uint32_t Quantize(float v, uint32_t maximum)
{
    // The 0.5 turns truncation into rounding to nearest: 0.5 with a maximum of 31 gives 15.5 + 0.5
    // = 16.
    return static_cast<uint32_t>(Clamp01(v) * static_cast<float>(maximum) + 0.5f);
}

uint16_t Load16(const uint8_t* p)
{
    // Low byte first whatever the host's byte order, matching Store16, and with no alignment
    // demand on the pointer.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Store16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void StoreFloats(uint8_t* p, const float* values, int count)
{
    std::memcpy(p, values, sizeof(float) * static_cast<size_t>(count));
}

void StoreHalves(uint8_t* p, const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        Store16(p + i * 2, FloatToHalfRounded(values[i]));
}

// Repeats the top bits in the freed low bits so that the full range is reached: 31 becomes 248 | 7
// = 255 and 16 becomes 128 | 4 = 132.
uint8_t Expand5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
uint8_t Expand6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// The float formats, written from a float colour whichever colour the caller had.
bool PackFloatFormats(uint8_t* out, const ColorRGBAf& c, int32_t format)
{
    // Passing &c.r with a count relies on r, g, b and a lying next to each other in ColorRGBAf.
    // The ARGB layout puts alpha first, so it needs its own array.
    switch (format)
    {
    case kTexFormatARGBFloat: { const float v[4] = {c.a, c.r, c.g, c.b}; StoreFloats(out, v, 4); return true; }
    case kTexFormatRHalf: StoreHalves(out, &c.r, 1); return true;
    case kTexFormatRGHalf: StoreHalves(out, &c.r, 2); return true;
    case kTexFormatRGBAHalf: StoreHalves(out, &c.r, 4); return true;
    case kTexFormatRFloat: StoreFloats(out, &c.r, 1); return true;
    case kTexFormatRGFloat: StoreFloats(out, &c.r, 2); return true;
    case kTexFormatRGBAFloat: StoreFloats(out, &c.r, 4); return true;
    case kTexFormatRGBFloat: StoreFloats(out, &c.r, 3); return true;
    case kTexFormatRGB9e5Float: { const uint32_t v = EncodeRGB9E5(c.r, c.g, c.b); std::memcpy(out, &v, 4); return true; }
    default: return false;
    }
}

// The formats whose reading goes through a float colour; false for the others.
bool UnpackFloatFormats(const uint8_t* in, int32_t format, ColorRGBAf& c)
{
    float v[4];
    switch (format)
    {
    case kTexFormatARGBFloat: std::memcpy(v, in, 16); c = ColorRGBAf(v[1], v[2], v[3], v[0]); return true;
    case kTexFormatRHalf: c = ColorRGBAf(HalfToFloat(Load16(in)), 1.0f, 1.0f, 1.0f); return true;
    case kTexFormatRGHalf: c = ColorRGBAf(HalfToFloat(Load16(in)), HalfToFloat(Load16(in + 2)), 1.0f, 1.0f); return true;
    case kTexFormatRGBAHalf:
        c = ColorRGBAf(HalfToFloat(Load16(in)), HalfToFloat(Load16(in + 2)), HalfToFloat(Load16(in + 4)), HalfToFloat(Load16(in + 6)));
        return true;
    case kTexFormatRFloat: std::memcpy(v, in, 4); c = ColorRGBAf(v[0], 1.0f, 1.0f, 1.0f); return true;
    case kTexFormatRGFloat: std::memcpy(v, in, 8); c = ColorRGBAf(v[0], v[1], 1.0f, 1.0f); return true;
    case kTexFormatRGBAFloat: std::memcpy(v, in, 16); c = ColorRGBAf(v[0], v[1], v[2], v[3]); return true;
    case kTexFormatRGBFloat: std::memcpy(v, in, 12); c = ColorRGBAf(v[0], v[1], v[2], 1.0f); return true;
    case kTexFormatRGB9e5Float:
    {
        uint32_t packed;
        std::memcpy(&packed, in, 4);
        DecodeRGB9E5(packed, c.r, c.g, c.b);
        c.a = 1.0f;
        return true;
    }
    // The colour is left as it was, so callers must test the result before using it.
    default: return false;
    }
}
}

bool IsTexelConvertibleFormat(int32_t format)
{
    // Has to stay in step with the pack and unpack switches. The float functions ask here before
    // they hand a format to the 8-bit ones, so a byte layout added there but not here would be
    // refused by them.
    switch (format)
    {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
    case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 22: case 23:
    case 62: case 63: case kImageFormatABGR32: case kImageFormatLuminance8: case kImageFormatARGB1555:
        return true;
    default:
        return false;
    }
}

uint32_t EncodeRGB9E5(float r, float g, float b)
{
    constexpr int kMantissaBits = 9;
    constexpr int kBias = 15;
    // NaN goes to 0 and infinity to 65408, so the exponent search below works on finite,
    // non-negative numbers.
    const auto clampChannel = [](float v) { return v == v ? std::clamp(v, 0.0f, kRGB9E5Max) : 0.0f; };
    const float rc = clampChannel(r), gc = clampChannel(g), bc = clampChannel(b);
    const float largest = std::max({rc, gc, bc});
    int exponent = -kBias - 1; // floor(log2(largest)), no lower than the smallest exponent
    if (largest > 0.0f)
    {
        // frexp returns a fraction in [0.5, 1), so e - 1 is the floor of the base-2 logarithm: 1.0
        // is 0.5 * 2^1, giving exponent 0.
        int e = 0;
        std::frexp(largest, &e);
        exponent = std::max(exponent, e - 1);
    }
    // The biased exponent shared by all three channels. For a largest value of 1.0 it is 0 + 1 +
    // 15 = 16, the scale becomes 8 and the mantissa 256, which decodes as 256 * 2^-8 = 1.0.
    int shared = exponent + 1 + kBias;
    // For a largest value of 1.999, 1.999 * 256 rounds to 512, which does not fit nine bits. With
    // the exponent raised from 16 to 17 the mantissa becomes 256, read back as 2.0.
    if (std::floor(std::ldexp(largest, -(shared - kBias - kMantissaBits)) + 0.5f) == static_cast<float>(1 << kMantissaBits))
        ++shared; // rounding carried into a tenth mantissa bit
    const int scale = -(shared - kBias - kMantissaBits);
    // Smaller channels use the largest one's scale, so they lose precision, or drop to 0, beside a
    // much brighter one. The cap at 511 keeps a field from spilling into its neighbour.
    const auto mantissa = [scale](float v) { return std::min<uint32_t>(static_cast<uint32_t>(std::floor(std::ldexp(v, scale) + 0.5f)), 511u); };
    return mantissa(rc) | (mantissa(gc) << 9) | (mantissa(bc) << 18) | (static_cast<uint32_t>(shared) << 27);
}

void DecodeRGB9E5(uint32_t packed, float& r, float& g, float& b)
{
    // Removes the bias and the nine mantissa bits in one step: a stored exponent of 16 gives a
    // scale of -8. There is no implicit leading one, so a mantissa of 0 is 0 at any exponent.
    const int scale = static_cast<int>(packed >> 27) - 15 - 9;
    r = std::ldexp(static_cast<float>(packed & 0x1FF), scale);
    g = std::ldexp(static_cast<float>((packed >> 9) & 0x1FF), scale);
    b = std::ldexp(static_cast<float>((packed >> 18) & 0x1FF), scale);
}

// Splits the half into sign, exponent and mantissa and rebuilds the magnitude by class. A normal
// number gets its implicit one back: 0x3C00 has exponent 15 and mantissa 0, so 1024 * 2^(15 - 25)
// = 1.0. Exponent 0 covers zero and the subnormals, which count in steps of 2^-24.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    float magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
    {
        // Exponent 31 maps to the float's all-ones exponent, with the ten mantissa bits moved to
        // the top of the 23-bit field. Mantissa 0 is infinity.
        const uint32_t bits = 0x7F800000 | (mantissa << 13) | (mantissa != 0 ? 0x00400000u : 0u); // NaN stays quiet
        std::memcpy(&magnitude, &bits, 4);
    }
    else
        magnitude = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
    // The sign is set on the bits, not by arithmetic, so that -0 and the sign of a NaN survive.
    uint32_t bits;
    std::memcpy(&bits, &magnitude, 4);
    bits |= sign;
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}

bool PackColor32(void* destination, const ColorRGBA32& color, int32_t format)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t r = color.r(), g = color.g(), b = color.b(), a = color.a();
    // Rounds to the nearest level where a shift would drop the low bits: 248 becomes 14.59 + 0.5,
    // so 15.
    const auto to4 = [](uint8_t v) { return Quantize(v / 255.0f, 15); };
    const auto to5 = [](uint8_t v) { return Quantize(v / 255.0f, 31); };
    switch (format)
    {
    case kTexFormatAlpha8: out[0] = a; return true;
    case kTexFormatARGB4444: Store16(out, (to4(a) << 12) | (to4(r) << 8) | (to4(g) << 4) | to4(b)); return true;
    case kTexFormatRGB24: out[0] = r; out[1] = g; out[2] = b; return true;
    case kTexFormatRGBA32: out[0] = r; out[1] = g; out[2] = b; out[3] = a; return true;
    case kTexFormatARGB32: out[0] = a; out[1] = r; out[2] = g; out[3] = b; return true;
    case kTexFormatRGB565: Store16(out, (to5(r) << 11) | (Quantize(g / 255.0f, 63) << 5) | to5(b)); return true;
    case kTexFormatBGR24: out[0] = b; out[1] = g; out[2] = r; return true;
    // 257 is 0x101, so the byte is repeated in both halves: 128 becomes 0x8080 and 255 becomes
    // 65535. UnpackToColor32 reads the high byte and gets the same value back.
    case kTexFormatR16: Store16(out, r * 257u); return true;
    case kTexFormatRGBA4444: Store16(out, (to4(r) << 12) | (to4(g) << 8) | (to4(b) << 4) | to4(a)); return true;
    case kTexFormatBGRA32: out[0] = b; out[1] = g; out[2] = r; out[3] = a; return true;
    case kTexFormatRG16: out[0] = r; out[1] = g; return true;
    case kTexFormatR8: out[0] = r; return true;
    case kImageFormatABGR32: out[0] = a; out[1] = b; out[2] = g; out[3] = r; return true;
    case kImageFormatLuminance8: out[0] = static_cast<uint8_t>(0.299f * r + 0.587f * g + 0.114f * b); return true;
    case kImageFormatARGB1555:
        // One alpha bit: 127 / 255 rounds to 0 and 128 / 255 to 1.
        Store16(out, (static_cast<uint32_t>(std::round(a / 255.0f)) << 15) | (to5(r) << 10) | (to5(g) << 5) | to5(b));
        return true;
    default:
        break;
    }
    const ColorRGBAf scaled(r * kByteToFloatScale, g * kByteToFloatScale, b * kByteToFloatScale, a * kByteToFloatScale);
    if (PackFloatFormats(out, scaled, format))
        return true;
    ErrorString(kUnsupportedWrite);
    return false;
}

bool PackColorFloat(void* destination, const ColorRGBAf& color, int32_t format)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    // Float formats come first because they take the colour unquantized; the layouts below clamp
    // it to 0..1.
    if (PackFloatFormats(out, color, format))
        return true;
    const auto q8 = [](float v) { return static_cast<uint8_t>(Quantize(v, 255)); };
    switch (format)
    {
    case kTexFormatRGB565:
        Store16(out, (Quantize(color.r, 31) << 11) | (Quantize(color.g, 63) << 5) | Quantize(color.b, 31));
        return true;
    case kTexFormatARGB4444:
        Store16(out, (Quantize(color.a, 15) << 12) | (Quantize(color.r, 15) << 8) | (Quantize(color.g, 15) << 4) | Quantize(color.b, 15));
        return true;
    case kTexFormatRGBA4444:
        Store16(out, (Quantize(color.r, 15) << 12) | (Quantize(color.g, 15) << 8) | (Quantize(color.b, 15) << 4) | Quantize(color.a, 15));
        return true;
    // Quantized straight to 16 bits, since PackColor32 would leave just 256 distinct levels.
    case kTexFormatR16: Store16(out, Quantize(color.r, 65535)); return true;
    case kImageFormatLuminance8: out[0] = q8(0.299f * color.r + 0.587f * color.g + 0.114f * color.b); return true;
    case kImageFormatARGB1555:
        Store16(out, (static_cast<uint32_t>(std::round(Clamp01(color.a))) << 15) | (Quantize(color.r, 31) << 10) | (Quantize(color.g, 31) << 5)
                         | Quantize(color.b, 31));
        return true;
    default:
        break;
    }
    if (!IsTexelConvertibleFormat(format))
    {
        ErrorString(kUnsupportedWrite);
        return false;
    }
    // The remaining formats hold whole bytes: quantize once and share the byte writer.
    return PackColor32(out, ColorRGBA32(q8(color.r), q8(color.g), q8(color.b), q8(color.a)), format);
}

ColorRGBA32 UnpackToColor32(const void* source, int32_t format)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    switch (format)
    {
    case kTexFormatAlpha8: return ColorRGBA32(255, 255, 255, in[0]);
    case kTexFormatARGB4444:
    {
        const uint16_t v = Load16(in);
        // Multiplying by 17 repeats the four bits, taking 15 to 255 and 8 to 136.
        return ColorRGBA32(((v >> 8) & 0xF) * 17, ((v >> 4) & 0xF) * 17, (v & 0xF) * 17, (v >> 12) * 17);
    }
    case kTexFormatRGB24: return ColorRGBA32(in[0], in[1], in[2], 255);
    case kTexFormatRGBA32: return ColorRGBA32(in[0], in[1], in[2], in[3]);
    case kTexFormatARGB32: return ColorRGBA32(in[1], in[2], in[3], in[0]);
    case kTexFormatRGB565:
    {
        const uint16_t v = Load16(in);
        return ColorRGBA32(Expand5(v >> 11), Expand6((v >> 5) & 0x3F), Expand5(v & 0x1F), 255);
    }
    case kTexFormatBGR24: return ColorRGBA32(in[2], in[1], in[0], 255);
    // Byte 1 is the high half of the little-endian value; the low half is dropped.
    case kTexFormatR16: return ColorRGBA32(in[1], 255, 255, 255);
    case kTexFormatRGBA4444:
    {
        const uint16_t v = Load16(in);
        return ColorRGBA32((v >> 12) * 17, ((v >> 8) & 0xF) * 17, ((v >> 4) & 0xF) * 17, (v & 0xF) * 17);
    }
    case kTexFormatBGRA32: return ColorRGBA32(in[2], in[1], in[0], in[3]);
    case kTexFormatRG16: return ColorRGBA32(in[0], in[1], 255, 255);
    case kTexFormatR8: return ColorRGBA32(in[0], 255, 255, 255);
    case kImageFormatABGR32: return ColorRGBA32(in[3], in[2], in[1], in[0]);
    case kImageFormatLuminance8: return ColorRGBA32(in[0], in[0], in[0], 255);
    case kImageFormatARGB1555:
    {
        const uint16_t v = Load16(in);
        return ColorRGBA32(Expand5((v >> 10) & 0x1F), Expand5((v >> 5) & 0x1F), Expand5(v & 0x1F), (v & 0x8000) != 0 ? 255 : 0);
    }
    default:
        break;
    }
    ColorRGBAf c;
    if (UnpackFloatFormats(in, format, c))
        return ColorRGBA32(c);
    ErrorString(kUnsupportedRead);
    return ColorRGBA32(255, 255, 255, 255);
}

ColorRGBAf UnpackToColorFloat(const void* source, int32_t format)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    ColorRGBAf c;
    if (UnpackFloatFormats(in, format, c))
        return c;
    switch (format)
    {
    case kTexFormatARGB4444:
    {
        const uint16_t v = Load16(in);
        // Each field is divided by its own maximum without passing through a byte, so the largest
        // code reads as exactly 1.0.
        return ColorRGBAf(((v >> 8) & 0xF) / 15.0f, ((v >> 4) & 0xF) / 15.0f, (v & 0xF) / 15.0f, (v >> 12) / 15.0f);
    }
    case kTexFormatRGBA4444:
    {
        const uint16_t v = Load16(in);
        return ColorRGBAf((v >> 12) / 15.0f, ((v >> 8) & 0xF) / 15.0f, ((v >> 4) & 0xF) / 15.0f, (v & 0xF) / 15.0f);
    }
    case kTexFormatRGB565:
    {
        const uint16_t v = Load16(in);
        return ColorRGBAf((v >> 11) / 31.0f, ((v >> 5) & 0x3F) / 63.0f, (v & 0x1F) / 31.0f, 1.0f);
    }
    // Keeps all 16 bits: 0x8000 and 0x8001 stay apart here, while UnpackToColor32 reads both as
    // 128.
    case kTexFormatR16: return ColorRGBAf(Load16(in) / 65535.0f, 1.0f, 1.0f, 1.0f);
    case kImageFormatARGB1555:
    {
        const uint16_t v = Load16(in);
        return ColorRGBAf(((v >> 10) & 0x1F) / 31.0f, ((v >> 5) & 0x1F) / 31.0f, (v & 0x1F) / 31.0f, (v & 0x8000) != 0 ? 1.0f : 0.0f);
    }
    default:
        break;
    }
    if (!IsTexelConvertibleFormat(format))
    {
        ErrorString(kUnsupportedRead);
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // The layouts left here hold whole bytes, so the 8-bit reader loses nothing, and the 255 of a
    // channel the format lacks turns into 1.0.
    const ColorRGBA32 bytes = UnpackToColor32(in, format);
    return ColorRGBAf(bytes.r() / 255.0f, bytes.g() / 255.0f, bytes.b() / 255.0f, bytes.a() / 255.0f);
}
