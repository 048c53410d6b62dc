#pragma once
// The colour-by-speed kernels: a gradient colour per particle from its mapped speed, multiplied
// into the packed colours made for drawing, four particles at a time. Key tables are read with
// lane masks: the scan starts at the first key some lane has not passed and stops once every lane
// is settled. Each evaluation has a one-particle reference that gives the same bits.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"
#include "Runtime/ParticleSystem/Kernels/ParticleSpeedRange.h"

class MinMaxGradient;
class ParticleBuffer;

// Per-particle random stage offset of the two-colour, two-gradient and random-colour states.
inline constexpr uint32_t kColorBySpeedRandomOffset = 0x40EB95E4u;

// Packed colours of four lanes.
struct Color4
{
    uint32_t c[4];
};

// Four lanes of a key table by blend or fixed evaluation (white where no key applies).
Color4 OptimizedGradientBlend4(const OptimizedGradient& form, const Lane4& t);
Color4 OptimizedGradientFixed4(const OptimizedGradient& form, const Lane4& t);
// One lane of the same, written straight from the rules.
uint32_t OptimizedGradientBlendReference(const OptimizedGradient& form, float t);
uint32_t OptimizedGradientFixedReference(const OptimizedGradient& form, float t);
// The min and max forms evaluated as the flags say, mixed by each lane's random value.
template<bool kMinFixed, bool kMaxFixed>
Color4 OptimizedGradientPairEvaluate4(const OptimizedGradient& minForm, const OptimizedGradient& maxForm, const Lane4& t, const Lane4& random);

// m + (((M − m) × F + 128) >> 8) per byte, in 16-bit wrapping arithmetic.
uint32_t MixColorBytes(uint32_t m, uint32_t M, int32_t F);
// F = trunc(r × 255).
int32_t ColorMixFactor(float r);
// round(c × g / 255) per byte: x = c·g + 128, (x + (x >> 8)) >> 8.
uint32_t MultiplyColorRounded(uint32_t c, uint32_t g);
// (c × (g + 1)) >> 8 per byte, the one-particle form.
uint32_t MultiplyColorSingle(uint32_t c, uint32_t g);

enum class ColorBySpeedKernel : uint8_t
{
    GradientBlend,
    GradientFixed,
    TwoGradientsBlendBlend,
    TwoGradientsBlendFixed,
    TwoGradientsFixedBlend,
    TwoGradientsFixedFixed,
    Generic,
};
// The kernel for the parameter's state and its gradients' modes.
ColorBySpeedKernel SelectColorBySpeedKernel(const MinMaxGradient& gradient);

// Multiplies colors[0, count rounded up to four) by the gradient colour at each particle's mapped
// speed. maxForm and minForm are the parameter's built key tables (those its state uses).
void RunColorBySpeedKernel(ColorBySpeedKernel kernel, const MinMaxGradient& gradient, const OptimizedGradient& maxForm,
    const OptimizedGradient& minForm, const SpeedScaleOffset& mapping, const ParticleBuffer& buffer, uint32_t* colors);
