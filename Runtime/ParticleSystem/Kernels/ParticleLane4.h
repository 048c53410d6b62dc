#pragma once
// Four-lane arithmetic for the particle kernels. Plain loops over four floats (the compiler turns
// them into vector code); every operation is the correctly rounded single-precision one, so a
// kernel gives the same bits as its one-particle reference written with the scalar helpers below.
// Reciprocals are exact divisions, never hardware estimates, whose bits differ between CPUs.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

struct Lane4
{
    float v[4];

    static Lane4 Broadcast(float x) { return Lane4{{x, x, x, x}}; }
    static Lane4 Load(const float* p) { return Lane4{{p[0], p[1], p[2], p[3]}}; }
    void Store(float* p) const
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }
    float operator[](int i) const { return v[i]; }
    float& operator[](int i) { return v[i]; }
};

struct UInt4
{
    uint32_t v[4];

    static UInt4 Broadcast(uint32_t x) { return UInt4{{x, x, x, x}}; }
    static UInt4 Load(const uint32_t* p) { return UInt4{{p[0], p[1], p[2], p[3]}}; }
    uint32_t operator[](int i) const { return v[i]; }
};

// Lane masks: all ones where the comparison holds.
struct Mask4
{
    bool v[4];
    bool operator[](int i) const { return v[i]; }
};

#define ORVAN_LANE4_BINARY(Type, op)                                                                                                       \
    inline Type operator op(const Type& a, const Type& b)                                                                                  \
    {                                                                                                                                      \
        Type r;                                                                                                                            \
        for (int i = 0; i < 4; ++i)                                                                                                        \
            r.v[i] = a.v[i] op b.v[i];                                                                                                     \
        return r;                                                                                                                          \
    }
ORVAN_LANE4_BINARY(Lane4, +)
ORVAN_LANE4_BINARY(Lane4, -)
ORVAN_LANE4_BINARY(Lane4, *)
ORVAN_LANE4_BINARY(Lane4, /)
ORVAN_LANE4_BINARY(UInt4, +)
ORVAN_LANE4_BINARY(UInt4, *)
ORVAN_LANE4_BINARY(UInt4, ^)
ORVAN_LANE4_BINARY(UInt4, &)
#undef ORVAN_LANE4_BINARY

inline UInt4 operator<<(const UInt4& a, int s)
{
    UInt4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] << s;
    return r;
}
inline UInt4 operator>>(const UInt4& a, int s)
{
    UInt4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] >> s;
    return r;
}

inline Mask4 operator>(const Lane4& a, const Lane4& b)
{
    return Mask4{{a.v[0] > b.v[0], a.v[1] > b.v[1], a.v[2] > b.v[2], a.v[3] > b.v[3]}};
}
// Where the mask holds: whenTrue, else whenFalse.
inline Lane4 Select(const Mask4& m, const Lane4& whenTrue, const Lane4& whenFalse)
{
    Lane4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = m.v[i] ? whenTrue.v[i] : whenFalse.v[i];
    return r;
}

// Unsigned to float, lane by lane (the 23-bit random mantissas fit exactly).
inline Lane4 ToFloat4(const UInt4& a)
{
    Lane4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = static_cast<float>(a.v[i]);
    return r;
}

// Scalar helpers shared by the kernels and their references. The particle value goes first: a
// NaN there yields the constant (the comparison fails), as vector max/min instructions do.
inline float ParticleMax(float particleValue, float constant) { return particleValue > constant ? particleValue : constant; }
inline float ParticleMin(float particleValue, float constant) { return particleValue < constant ? particleValue : constant; }
inline float RcpRefined(float x) { return 1.0f / x; }
inline float RsqrtRefined(float x) { return 1.0f / std::sqrt(x); }
// Truncation toward zero, saturated to the int32 range; NaN gives 0.
inline int32_t SaturatingFloatToInt(float x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483648.0f)
        return INT32_MAX;
    if (x <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

inline Lane4 ParticleMax4(const Lane4& a, float c)
{
    Lane4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = ParticleMax(a.v[i], c);
    return r;
}
inline Lane4 ParticleMin4(const Lane4& a, float c)
{
    Lane4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = ParticleMin(a.v[i], c);
    return r;
}
inline Lane4 RcpRefined4(const Lane4& a)
{
    Lane4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = RcpRefined(a.v[i]);
    return r;
}
inline Lane4 RsqrtRefined4(const Lane4& a)
{
    Lane4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = RsqrtRefined(a.v[i]);
    return r;
}

// cos(2π·a) for an angle a in turns, periodic by reducing to the nearest whole turn; sin(2π·a) is
// CosTurns(a − 0.25). CosTurns(0) = 1 and CosTurns(−0.25) = 0 exactly.
inline float CosTurns(float a)
{
    const float s = std::copysign(8388608.0f, a);
    const float n = (a + s) - s;
    const float g = 0.25f - std::fabs(a - n);
    const float g2 = g * g;
    const float g4 = g2 * g2;
    const float A = g2 * std::bit_cast<float>(0xC2992322u) + std::bit_cast<float>(0x42A33422u);
    const float B = g2 * std::bit_cast<float>(0xC2255DDCu) + std::bit_cast<float>(0x40C90FDAu);
    return g * ((g4 * g4) * std::bit_cast<float>(0x421EA0CDu) + (B + g4 * A));
}
inline float SinTurns(float a) { return CosTurns(a + (-0.25f)); }
inline Lane4 CosTurns4(const Lane4& a)
{
    Lane4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = CosTurns(a.v[i]);
    return r;
}
inline Lane4 SinTurns4(const Lane4& a)
{
    Lane4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = SinTurns(a.v[i]);
    return r;
}

// 1/2π in single precision, the factor from radians to turns.
inline const float kRadiansToTurns = std::bit_cast<float>(0x3E22F983u);
// The normalised age factor 0.01 in single precision (age percentage to [0, 1]).
inline const float kAgePercentToTime = std::bit_cast<float>(0x3C23D70Au);
