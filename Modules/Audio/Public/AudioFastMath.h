#pragma once
// Powers of two by short polynomial fits, for the per-frame mixer path where library powers cost too
// much: within about 0.6 % of the library's values.
#include <bit>
#include <cstdint>

namespace audio::fastmath
{
// 2^x for x >= -127 (smaller x count as -127, whose power is 0 here). Past 2^127 it stays at 2^127 times the fit.
inline float Exp2(float x)
{
    if (x < -127.0f)
        x = -127.0f;
    int e = static_cast<int>(x);
    if (static_cast<float>(e) > x)
        --e;
    const float f = x - static_cast<float>(e);
    // 2^e straight into the exponent bits.
    const uint32_t biased = static_cast<uint32_t>(e < 127 ? e + 127 : 254);
    return (1.0f + 0.6822701f * f + 0.31772992f * f * f) * std::bit_cast<float>(biased << 23);
}

// log2(v) for a positive finite v.
inline float Log2(float v)
{
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const float exponent = static_cast<float>(static_cast<int>((bits >> 23) & 0xFFu) - 127);
    const float m = static_cast<float>(bits & 0x7FFFFFu) * (1.0f / 8388608.0f);
    return exponent + m * 1.4379071f + m * m * (0.19438113f * m - 0.6322882f);
}

// 1 - (1 - a)^(1 / b): the share a step of 1/b of a ramp covers when the whole ramp covers a; 1 when b <= 0.
inline float OneMinusPowRate(float a, float b)
{
    if (b <= 0.0f)
        return 1.0f;
    return 1.0f - Exp2(Log2(1.0f - a) / b);
}
}
