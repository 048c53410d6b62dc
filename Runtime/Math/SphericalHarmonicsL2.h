#pragma once
// Second-order spherical harmonics of an RGB signal (ambient light, light probes): nine
// coefficients per channel, channel-major. Per channel: 0 constant; 1 to 3 the linear terms in
// y, z, x; 4 to 8 the quadratic terms xy, yz, 3z^2 - 1, xz, x^2 - y^2.
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class ShaderVectorProperties;

// The built-in property indices of the seven SH shader vectors, in vector order.
inline constexpr int kFirstSHBuiltinPropertyIndex = 68;
inline constexpr int kSHShaderVectorCount = 7;

struct SphericalHarmonicsL2
{
    enum { kCoefficientCount = 9, kChannelCount = 3, kFloatCount = kCoefficientCount * kChannelCount };

    float sh[kFloatCount];

    float& Get(int channel, int coefficient) { return sh[channel * kCoefficientCount + coefficient]; }
    float Get(int channel, int coefficient) const { return sh[channel * kCoefficientCount + coefficient]; }

    void SetZero();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float factor);
    // Adds the colour to the constant term of each channel, unscaled.
    void AddAmbient(const ColorRGBAf& color);
    // A directional light from the unit direction, with the given colour.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);

    // The seven shader vectors: red, green, blue linear (c3, c1, c2, c0 - c6); red, green, blue
    // quadratic (c4, c5, 3 c6, c7); and (red c8, green c8, blue c8, 1).
    void GetShaderConstants(Vector4f out[kSHShaderVectorCount]) const;
};

// Zero vectors and (0, 0, 0, 1), each replaced by the sheet's vector with the matching built-in
// property index when a sheet is given.
void GetSHShaderConstantsWithOverrides(const ShaderVectorProperties* sheet, Vector4f out[kSHShaderVectorCount]);
