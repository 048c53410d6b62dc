#pragma once
// The arithmetic every shape sampler shares: the four-lane generator step, polynomial sine, cube
// root and arctangent, and the truncating floor. Square roots and reciprocals are the correctly
// rounded operations (the refined estimates they stand for agree with them to the last bits, and
// exact ones give the same bits on every CPU).
#include <bit>
#include <cmath>
#include <cstdint>

#include "Runtime/Math/Random.h"

namespace shape_math
{
inline constexpr float kUnitScale = 1.19209304e-7f; // the float with bits 0x34000001
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToTurns = 0.15915494f;
inline constexpr float kTwoPi = 6.2831855f;

inline float UnitFloat(uint32_t value)
{
    return static_cast<float>(value & 0x7FFFFFu) * kUnitScale;
}

typedef uint32_t ShapeUInt4 __attribute__((vector_size(16)));
typedef float ShapeFloat4 __attribute__((vector_size(16)));
typedef int32_t ShapeInt4 __attribute__((vector_size(16)));
// Eight lanes: two blocks side by side, for the processors with 256-bit registers.
typedef uint32_t ShapeUInt8 __attribute__((vector_size(32)));
typedef float ShapeFloat8 __attribute__((vector_size(32)));
typedef int32_t ShapeInt8 __attribute__((vector_size(32)));

template<class F>
struct ShapeLaneTypes;
template<>
struct ShapeLaneTypes<ShapeFloat4>
{
    using UInt = ShapeUInt4;
    using Int = ShapeInt4;
};
template<>
struct ShapeLaneTypes<ShapeFloat8>
{
    using UInt = ShapeUInt8;
    using Int = ShapeInt8;
};

// One step of all four generators side by side; out[j] is generator j's output.
inline void Step4(RandomGenerator4& r, uint32_t out[4])
{
    ShapeUInt4 x, y, z, w;
    __builtin_memcpy(&x, r.x, 16);
    __builtin_memcpy(&y, r.y, 16);
    __builtin_memcpy(&z, r.z, 16);
    __builtin_memcpy(&w, r.w, 16);
    const ShapeUInt4 t = x ^ (x << 11);
    const ShapeUInt4 next = w ^ (w >> 19) ^ t ^ (t >> 8);
    __builtin_memcpy(r.x, &y, 16);
    __builtin_memcpy(r.y, &z, 16);
    __builtin_memcpy(r.z, &w, 16);
    __builtin_memcpy(r.w, &next, 16);
    __builtin_memcpy(out, &next, 16);
}

inline void Uniform4(RandomGenerator4& r, float out[4])
{
    uint32_t raw[4];
    Step4(r, raw);
    ShapeUInt4 bits;
    __builtin_memcpy(&bits, raw, 16);
    // Below 2^23, so the signed conversion (one instruction) is exact, as the unsigned one is.
    const ShapeFloat4 f = __builtin_convertvector((ShapeInt4)(bits & 0x7FFFFFu), ShapeFloat4) * kUnitScale;
    __builtin_memcpy(out, &f, 16);
}

// The four generators held as values for one call's loop (taken from and given back to the
// module's state around it): stepping them then stays in registers, where the state in memory
// would be stored and reloaded in pieces every step.
struct ShapeLaneRandom
{
    ShapeUInt4 x, y, z, w;
};

inline ShapeLaneRandom LoadLaneRandom(const RandomGenerator4& r)
{
    ShapeLaneRandom g;
    __builtin_memcpy(&g.x, r.x, 16);
    __builtin_memcpy(&g.y, r.y, 16);
    __builtin_memcpy(&g.z, r.z, 16);
    __builtin_memcpy(&g.w, r.w, 16);
    return g;
}

inline void StoreLaneRandom(const ShapeLaneRandom& g, RandomGenerator4& r)
{
    __builtin_memcpy(r.x, &g.x, 16);
    __builtin_memcpy(r.y, &g.y, 16);
    __builtin_memcpy(r.z, &g.z, 16);
    __builtin_memcpy(r.w, &g.w, 16);
}

// The same step and uniform values as the forms above.
inline void Step4(ShapeLaneRandom& r, uint32_t out[4])
{
    const ShapeUInt4 t = r.x ^ (r.x << 11);
    const ShapeUInt4 next = r.w ^ (r.w >> 19) ^ t ^ (t >> 8);
    r.x = r.y;
    r.y = r.z;
    r.z = r.w;
    r.w = next;
    __builtin_memcpy(out, &next, 16);
}

inline ShapeFloat4 UniformLanes(ShapeLaneRandom& r)
{
    uint32_t raw[4];
    Step4(r, raw);
    ShapeUInt4 bits;
    __builtin_memcpy(&bits, raw, 16);
    return __builtin_convertvector((ShapeInt4)(bits & 0x7FFFFFu), ShapeFloat4) * kUnitScale;
}

inline void Uniform4(ShapeLaneRandom& r, float out[4])
{
    const ShapeFloat4 f = UniformLanes(r);
    __builtin_memcpy(out, &f, 16);
}

// The nearest integer (ties to even) by adding and removing 2^23 with a's sign (the build keeps
// strict IEEE arithmetic, so the sum is rounded and not folded away).
inline float NearestInteger(float a)
{
    const float c = std::copysign(8388608.0f, a);
    return (a + c) - c;
}

// cos(2 pi a) for a in turns.
inline float FastCosTurns(float a)
{
    const float s = 0.25f - std::fabs(a - NearestInteger(a));
    const float q = s * s;
    return s * (6.283185f + q * (-41.34166f + q * (81.60182f + q * (-76.56862f + q * 39.657032f))));
}

inline float FastSinTurns(float a)
{
    return FastCosTurns(a - 0.25f);
}

// trunc(y) - 1 when trunc(y) > y, else trunc(y).
inline float TruncFloor(float y)
{
    const float t = std::trunc(y);
    return t > y ? t - 1.0f : t;
}

// The spread's random positions from four uniform values: the range times each, or with a step,
// one of the steps that reach into the range.
inline void SpreadFromUniform4(float range, float step, const float r[4], float out[4])
{
    if (step > 0.0f)
    {
        const float quotient = range / step;
        const float whole = std::trunc(quotient);
        const float n = quotient > whole ? whole + 1.0f : whole;
        for (int j = 0; j < 4; ++j)
            out[j] = step * TruncFloor(n * r[j]);
        return;
    }
    for (int j = 0; j < 4; ++j)
        out[j] = range * r[j];
}

// 2^(log2(v) / 3) with the polynomial log2 and exp2.
inline float FastCbrt(float v)
{
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const float e = static_cast<float>(static_cast<int32_t>(bits >> 23)) - 127.0f;
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    float l = (e + m * 1.4379071f + m * m * (m * 0.19438113f - 0.6322882f)) * 0.33333334f;
    l = l > -127.0f ? l : -127.0f;
    const float n = TruncFloor(l);
    const float r = l - n;
    const float scale = std::bit_cast<float>(static_cast<uint32_t>(0x3F800000 + (static_cast<int32_t>(n) << 23)));
    return (r * r * 0.31772992f + r * 0.6822701f + 1.0f) * scale;
}

// The same forms on whole vectors of four or eight lanes (the same operations, so the same bits).
// FastCosTurns on every lane.
template<class F>
[[gnu::always_inline]] inline F FastCosTurnsLanes(F a)
{
    using U = typename ShapeLaneTypes<F>::UInt;
    const F c = (F)(((U)a & 0x80000000u) | 0x4B000000u); // 2^23 with a's sign
    const F nearest = (a + c) - c;
    const F s = 0.25f - (F)((U)(a - nearest) & 0x7FFFFFFFu);
    const F q = s * s;
    return s * (6.283185f + q * (-41.34166f + q * (81.60182f + q * (-76.56862f + q * 39.657032f))));
}

inline ShapeFloat4 FastCosTurns4(ShapeFloat4 a)
{
    return FastCosTurnsLanes(a);
}

// Cosines and sines of four angles in radians.
inline void CosSinRadians4(const float angles[4], float cosines[4], float sines[4])
{
    ShapeFloat4 a;
    __builtin_memcpy(&a, angles, 16);
    const ShapeFloat4 turns = a * kRadiansToTurns;
    const ShapeFloat4 c = FastCosTurns4(turns), s = FastCosTurns4(turns - 0.25f);
    __builtin_memcpy(cosines, &c, 16);
    __builtin_memcpy(sines, &s, 16);
}

template<class F>
[[gnu::always_inline]] inline F TruncFloorLanes(F y)
{
    const F t = __builtin_convertvector(__builtin_convertvector(y, typename ShapeLaneTypes<F>::Int), F);
    return t > y ? t - 1.0f : t;
}

inline ShapeFloat4 TruncFloor4(ShapeFloat4 y)
{
    return TruncFloorLanes(y);
}

// FastCbrt on every lane, for values in (0, 1].
template<class F>
[[gnu::always_inline]] inline F FastCbrtLanes(F v)
{
    using U = typename ShapeLaneTypes<F>::UInt;
    using I = typename ShapeLaneTypes<F>::Int;
    const U bits = (U)v;
    const F e = __builtin_convertvector(__builtin_convertvector(bits >> 23, I), F) - 127.0f;
    const F m = (F)((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    F l = (e + m * 1.4379071f + m * m * (m * 0.19438113f - 0.6322882f)) * 0.33333334f;
    l = l > -127.0f ? l : -127.0f;
    const F n = TruncFloorLanes(l);
    const F r = l - n;
    const U scaleBits = __builtin_convertvector(__builtin_convertvector(n, I) << 23, U) + 0x3F800000u;
    return (r * r * 0.31772992f + r * 0.6822701f + 1.0f) * (F)scaleBits;
}

inline void FastCbrt4(const float values[4], float out[4])
{
    ShapeFloat4 v;
    __builtin_memcpy(&v, values, 16);
    const ShapeFloat4 result = FastCbrtLanes(v);
    __builtin_memcpy(out, &result, 16);
}

// atan(q) for q in [0, 1].
inline float AtanUnit(float q)
{
    const float s = q * q;
    return q * (0.99999946f + s * (-0.3332646f + s * (0.19881524f + s * (-0.13487266f + s * (0.08387136f + s * (-0.037013143f + s * 0.007862508f))))));
}

inline float FastAtan2(float n, float d)
{
    const float an = std::fabs(n), ad = std::fabs(d);
    float angle;
    if (an <= ad)
        angle = ad > 0.0f ? AtanUnit(an / ad) : 0.0f;
    else
        angle = 1.5707964f - AtanUnit(ad / an);
    if (std::signbit(d))
        angle = 3.1415927f - angle;
    return std::copysign(angle, n);
}

// The per-byte product of two colours, rounded to nearest: (x + 128 + ((x + 128) >> 8)) >> 8.
inline uint32_t MultiplyColorBytes(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t x = ((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) + 128u;
        result |= (((x + (x >> 8)) >> 8) & 0xFFu) << shift;
    }
    return result;
}
}
