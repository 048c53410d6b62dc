/*
 * Accumulates ambient and directional light into 27 spherical harmonics coefficients and repacks
 * them as seven shader vectors. The Add functions sum onto what is stored, so a probe starts from
 * SetZero and lights may follow in any order. A separate function builds the same seven vectors
 * from defaults and a property sheet instead of from coefficients.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include "Runtime/Math/ShaderVectorProperties.h"

namespace
{
// Projection of a directional light: normalisation constants A of the basis functions and the
// convolution weights B, with the overall factor kDirectionalScale.
constexpr float kDirectionalScale = 2.956793f;
constexpr float kBasisConstants[9] = { 0.2820948f, 0.48860252f, 0.48860252f, 0.48860252f, 1.0925485f,
                                       1.0925485f, 0.9461747f, 1.0925485f, 0.54627424f };
// The negative weights pair with the negated terms of the basis table in AddDirectionalLight, so
// the products have positive signs for y, x, yz and xz.
constexpr float kConvolutionWeights[9] = { 0.2820948f, -0.325735f, 0.325735f, -0.325735f, 0.27313706f,
                                           -0.27313706f, 0.078848f, -0.27313706f, 0.13656855f };
}

// Needed before the first Add call on a local instance, because sh has no initialiser.
void SphericalHarmonicsL2::SetZero()
{
    for (float& c : sh)
        c = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float factor)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * factor;
}

void SphericalHarmonicsL2::AddAmbient(const ColorRGBAf& color)
{
    Get(0, 0) += color.r;
    Get(1, 0) += color.g;
    Get(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    const float x = direction.x;
    const float y = direction.y;
    const float z = direction.z;
    // For direction (0, 0, 1) and a channel of 1, c0 is about 0.235, c2 0.471 and c6 0.147.
    // Evaluated along that direction, c0 + c2 z + c6 (3z^2 - 1) gives about 1.0.
    const float basis[9] = { 1.0f, -y, z, -x, x * y, -y * z, z * z - 1.0f / 3.0f, -x * z, x * x - y * y };
    const float channels[3] = { color.r, color.g, color.b };
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (int i = 0; i < kCoefficientCount; ++i)
            Get(channel, i) += kDirectionalScale * channels[channel] * kBasisConstants[i] * kConvolutionWeights[i] * basis[i];
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[kSHShaderVectorCount]) const
{
    for (int channel = 0; channel < kChannelCount; ++channel)
    {
        // The term c6 (3z^2 - 1) is split: its constant part -c6 joins c0 here, and 3 c6 goes with
        // z^2 in the quadratic vector. The linear terms are reordered to x, y, z.
        out[channel] = Vector4f(Get(channel, 3), Get(channel, 1), Get(channel, 2), Get(channel, 0) - Get(channel, 6));
        out[3 + channel] = Vector4f(Get(channel, 4), Get(channel, 5), 3.0f * Get(channel, 6), Get(channel, 7));
    }
    out[6] = Vector4f(Get(0, 8), Get(1, 8), Get(2, 8), 1.0f);
}

void GetSHShaderConstantsWithOverrides(const ShaderVectorProperties* sheet, Vector4f out[kSHShaderVectorCount])
{
    for (int i = 0; i < kSHShaderVectorCount - 1; ++i)
        out[i] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    out[kSHShaderVectorCount - 1] = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    if (sheet == nullptr)
        return;
    const int count = sheet->GetVectorCount();
    for (int i = 0; i < count; ++i)
    {
        // Index 70 maps to slot 2; the -1 of a name that is not built in maps to -69 and is
        // skipped. If two entries share a slot, the later one wins.
        const int slot = sheet->GetVectorBuiltinIndex(i) - kFirstSHBuiltinPropertyIndex;
        if (slot >= 0 && slot < kSHShaderVectorCount)
            out[slot] = sheet->GetVectorValue(i);
    }
}
