#pragma once
// Four-lane arithmetic for the particle kernels. Every operation is the correctly rounded
// single-precision one, so a kernel gives the same bits as its one-particle reference written with
// the scalar helpers below.
// Reciprocals are exact divisions, never hardware estimates, whose bits differ between CPUs.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

// Four-wide vectors of the compiler's vector extension: on x86-64 each operation is one SSE2
// instruction (or a short fixed sequence), with the same IEEE single-precision result per lane
// as the scalar operation.
typedef float Float4Vector __attribute__((vector_size(16)));
typedef int32_t Int4Vector __attribute__((vector_size(16)));
typedef uint32_t UInt4Vector __attribute__((vector_size(16)));

struct Lane4
{
    Float4Vector v;

    static Lane4 Broadcast(float x) { return Lane4{Float4Vector{x, x, x, x}}; }
    static Lane4 Load(const float* p)
    {
        Lane4 r;
        __builtin_memcpy(&r.v, p, sizeof(r.v));
        return r;
    }
    void Store(float* p) const { __builtin_memcpy(p, &v, sizeof(v)); }
    float operator[](int i) const { return v[i]; }
    // Lane access for writing: a reference into the vector's storage.
    float& operator[](int i) { return reinterpret_cast<float*>(&v)[i]; }
    const float* Data() const { return reinterpret_cast<const float*>(&v); }
    float* Data() { return reinterpret_cast<float*>(&v); }
};

struct UInt4
{
    UInt4Vector v;

    static UInt4 Broadcast(uint32_t x) { return UInt4{UInt4Vector{x, x, x, x}}; }
    static UInt4 Load(const uint32_t* p)
    {
        UInt4 r;
        __builtin_memcpy(&r.v, p, sizeof(r.v));
        return r;
    }
    uint32_t operator[](int i) const { return v[i]; }
};

// Lane masks: all ones where the comparison holds.
struct Mask4
{
    Int4Vector v;
    bool operator[](int i) const { return v[i] != 0; }
};

inline Lane4 operator+(const Lane4& a, const Lane4& b) { return Lane4{a.v + b.v}; }
inline Lane4 operator-(const Lane4& a, const Lane4& b) { return Lane4{a.v - b.v}; }
inline Lane4 operator*(const Lane4& a, const Lane4& b) { return Lane4{a.v * b.v}; }
inline Lane4 operator/(const Lane4& a, const Lane4& b) { return Lane4{a.v / b.v}; }
inline UInt4 operator+(const UInt4& a, const UInt4& b) { return UInt4{a.v + b.v}; }
inline UInt4 operator*(const UInt4& a, const UInt4& b) { return UInt4{a.v * b.v}; }
inline UInt4 operator^(const UInt4& a, const UInt4& b) { return UInt4{a.v ^ b.v}; }
inline UInt4 operator&(const UInt4& a, const UInt4& b) { return UInt4{a.v & b.v}; }
inline UInt4 operator<<(const UInt4& a, int s) { return UInt4{a.v << s}; }
inline UInt4 operator>>(const UInt4& a, int s) { return UInt4{a.v >> s}; }

inline Mask4 operator>(const Lane4& a, const Lane4& b) { return Mask4{a.v > b.v}; }
// Where the mask holds: whenTrue, else whenFalse.
inline Lane4 Select(const Mask4& m, const Lane4& whenTrue, const Lane4& whenFalse)
{
    const Int4Vector t = (Int4Vector)(whenTrue.v);
    const Int4Vector f = (Int4Vector)(whenFalse.v);
    const Int4Vector r = (m.v & t) | (~m.v & f);
    return Lane4{(Float4Vector)(r)};
}

// Unsigned to float, lane by lane; the values must be below 2^31 (the 23-bit random mantissas).
inline Lane4 ToFloat4(const UInt4& a)
{
    return Lane4{__builtin_convertvector((Int4Vector)(a.v), Float4Vector)};
}

inline Lane4 Abs4(const Lane4& a)
{
    const Int4Vector bits = (Int4Vector)(a.v) & Int4Vector{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    return Lane4{(Float4Vector)(bits)};
}
// magnitude's absolute value with sign's sign bit.
inline Lane4 CopySign4(const Lane4& magnitude, const Lane4& sign)
{
    const Int4Vector high = Int4Vector{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const Int4Vector bits = ((Int4Vector)(Abs4(magnitude).v)) | ((Int4Vector)(sign.v) & high);
    return Lane4{(Float4Vector)(bits)};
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
    const Lane4 k = Lane4::Broadcast(c);
    return Select(a > k, a, k);
}
inline Lane4 ParticleMin4(const Lane4& a, float c)
{
    const Lane4 k = Lane4::Broadcast(c);
    return Select(k > a, a, k);
}
inline Lane4 RcpRefined4(const Lane4& a)
{
    return Lane4::Broadcast(1.0f) / a;
}
inline Lane4 RsqrtRefined4(const Lane4& a)
{
    Lane4 root;
#if defined(__SSE2__)
    // The vector square root is correctly rounded too: the same bits as std::sqrt per lane.
    root.v = (Float4Vector)__builtin_ia32_sqrtps(a.v);
#else
    for (int i = 0; i < 4; ++i)
        root[i] = std::sqrt(a[i]);
#endif
    return Lane4::Broadcast(1.0f) / root;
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
    const Lane4 s = CopySign4(Lane4::Broadcast(8388608.0f), a);
    const Lane4 n = (a + s) - s;
    const Lane4 g = Lane4::Broadcast(0.25f) - Abs4(a - n);
    const Lane4 g2 = g * g;
    const Lane4 g4 = g2 * g2;
    const Lane4 A = g2 * Lane4::Broadcast(std::bit_cast<float>(0xC2992322u)) + Lane4::Broadcast(std::bit_cast<float>(0x42A33422u));
    const Lane4 B = g2 * Lane4::Broadcast(std::bit_cast<float>(0xC2255DDCu)) + Lane4::Broadcast(std::bit_cast<float>(0x40C90FDAu));
    return g * ((g4 * g4) * Lane4::Broadcast(std::bit_cast<float>(0x421EA0CDu)) + (B + g4 * A));
}
inline Lane4 SinTurns4(const Lane4& a)
{
    return CosTurns4(a + Lane4::Broadcast(-0.25f));
}

// 1/2π in single precision, the factor from radians to turns.
inline const float kRadiansToTurns = std::bit_cast<float>(0x3E22F983u);
// The normalised age factor 0.01 in single precision (age percentage to [0, 1]).
inline const float kAgePercentToTime = std::bit_cast<float>(0x3C23D70Au);
