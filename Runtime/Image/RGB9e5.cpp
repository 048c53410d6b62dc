/*
 * Packs three floats into one 32-bit word with a common exponent and unpacks them again. The
 * largest channel decides the exponent, and the others are rounded to the same scale, so small
 * channels beside a large one lose precision.
 */
#include "Runtime/Image/RGB9e5.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// This is 511 * 128, the largest mantissa at the largest exponent.
constexpr float kLargestValue = 65408.0f;
constexpr int kSmallestExponent = -16;

float ClampChannel(float value)
{
    // Written so that NaN fails the first test and becomes 0.
    if (!(value > 0.0f))
        return 0.0f;
    return value > kLargestValue ? kLargestValue : value;
}

// Reads the exponent bits of the float: 1.0 gives 0, 0.75 gives -1. Zero gives -127, which the
// caller raises to kSmallestExponent.
int UnbiasedExponent(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return static_cast<int>((bits >> 23) & 0xFF) - 127;
}

uint32_t Mantissa(float value, float scale)
{
    return static_cast<uint32_t>(std::floor(value / scale + 0.5f)) & 0x1FF;
}
}

uint32_t PackRGB9e5(float r, float g, float b)
{
    r = ClampChannel(r);
    g = ClampChannel(g);
    b = ClampChannel(b);
    const float largest = std::max(r, std::max(g, b));
    int exponent = std::max(UnbiasedExponent(largest), kSmallestExponent);
    float scale = std::ldexp(1.0f, exponent - 8);
    // The largest channel may round up to 512, which needs the next exponent.
    if (std::floor(static_cast<double>(largest / scale) + 0.5) == 512.0)
    {
        scale *= 2.0f;
        ++exponent;
    }
    // For 1, 0.5, 0 the exponent is 0 and the scale 1/256, so the mantissas are 256, 128, 0 and
    // the exponent field is 16.
    return Mantissa(r, scale) | (Mantissa(g, scale) << 9) | (Mantissa(b, scale) << 18) | (static_cast<uint32_t>(exponent + 16) << 27);
}

void UnpackRGB9e5(uint32_t word, float& r, float& g, float& b)
{
    // The 24 is the bias 15 plus the 9 mantissa bits. Field 16 gives 1/256, so mantissa 256 reads
    // back as 1.0.
    const float scale = std::ldexp(1.0f, static_cast<int>(word >> 27) - 24);
    r = static_cast<float>(word & 0x1FF) * scale;
    g = static_cast<float>((word >> 9) & 0x1FF) * scale;
    b = static_cast<float>((word >> 18) & 0x1FF) * scale;
}
