#pragma once

// Register-sized value of the vectorised routines: four floats, 16-byte aligned. Written as plain
// element-wise code; the compiler maps it onto the host's vector unit where it can.
struct alignas(16) float4
{
    float x, y, z, w;

    float4() = default;
    constexpr float4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    explicit constexpr float4(float s) : x(s), y(s), z(s), w(s) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
};

inline float4 operator+(const float4& a, const float4& b) { return float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline float4 operator-(const float4& a, const float4& b) { return float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline float4 operator*(const float4& a, const float4& b) { return float4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline float4 operator*(const float4& a, float s) { return float4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline float4 operator-(const float4& a) { return float4(-a.x, -a.y, -a.z, -a.w); }

static_assert(sizeof(float4) == 16 && alignof(float4) == 16);
