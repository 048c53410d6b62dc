#pragma once
// The per-channel rules every converter shares: loads and stores, bit replication, 8-bit to float
// and back, floats to halves.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Math/HalfFloatConversion.h"

namespace pixel_rules
{
inline uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline float LoadF(const uint8_t* p, int index = 0)
{
    float v;
    std::memcpy(&v, p + 4 * index, 4);
    return v;
}
inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void StoreF(uint8_t* p, int index, float v) { std::memcpy(p + 4 * index, &v, 4); }
inline void StoreH(uint8_t* p, int index, uint16_t v) { std::memcpy(p + 2 * index, &v, 2); }
inline uint16_t LoadH(const uint8_t* p, int index) { return Load16(p + 2 * index); }

// Widening by bit replication.
inline uint8_t Widen4(uint32_t v) { return static_cast<uint8_t>(v * 17); }
inline uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
inline uint8_t Widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// An 8-bit value to float: times the single-precision constant nearest 1/255 (not a division).
inline float U8ToFloat(uint32_t v)
{
    constexpr uint32_t kBits = 0x3B808081;
    float scale;
    std::memcpy(&scale, &kBits, 4);
    return static_cast<float>(v) * scale;
}

// A float to 8 bits: 0 below 0 and for NaN, 255 from 1 up, else trunc(x * 255 + 0.5).
inline uint8_t FloatToU8(float x)
{
    if (!(x >= 0.0f))
        return 0;
    const float clamped = x < 1.0f ? x : 1.0f;
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

inline uint16_t ToHalf(float x) { return ConvertFloatToHalf(x); }
inline float FromHalf(uint16_t h) { return ConvertHalfToFloat(h); }

inline constexpr uint16_t kHalfOne = 0x3C00;
}
