#pragma once
// Gradient noise in one, two and three dimensions, built like Perlin's improved noise (quintic
// fade, the reference permutation, gradients picked by hashing the lattice corners), returning the
// analytic partial derivatives along the first two coordinates, four particles at a time. Each
// function has a one-particle reference built from the same body, so both give the same bits.
//
//     const NoiseDerivatives4 p = FractalNoiseDerivatives<3>(z, y, x, frequency, octaves, scale, multiplier);
//     // p.d1 = ∂n/∂c1 · f, p.d2 = ∂n/∂c2 · f (times 2 in one dimension, √2 in two)
#include <array>
#include <cstdint>

#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"

// The 256-entry permutation stored twice: entry i + 256 equals entry i, so hashes of up to three
// corners index it without masking.
extern const std::array<int32_t, 512> NoisePermutation;
// Taken by hash AND 1, AND 7 and AND 15.
extern const float NoiseGradients1D[2];
extern const float NoiseGradients2D[8][2];
extern const float NoiseGradients3D[16][3];
// Applied to each lattice cell before the first lookup: the noise repeats every 256 cells.
inline constexpr int32_t kNoiseLatticeMask = 255;

template<class T>
struct NoiseDerivativePair
{
    T d1;
    T d2;
};
using NoiseDerivatives4 = NoiseDerivativePair<Lane4>;
using NoiseDerivatives1 = NoiseDerivativePair<float>;

// The derivatives of the noise at (c1·f[, c2·f[, c3·f]]); the one-dimensional form reads c1 only
// and returns d2 = 0, the two-dimensional one reads c1 and c2.
NoiseDerivatives4 NoiseDerivatives1D(const Lane4& c1, const Lane4& c2, const Lane4& c3, const Lane4& f);
NoiseDerivatives4 NoiseDerivatives2D(const Lane4& c1, const Lane4& c2, const Lane4& c3, const Lane4& f);
NoiseDerivatives4 NoiseDerivatives3D(const Lane4& c1, const Lane4& c2, const Lane4& c3, const Lane4& f);

// octaves samples at f, f·scale, f·scale², ... weighted 1, multiplier, multiplier², ..., divided by
// the total weight. kDimensions is 1, 2 or 3.
template<int kDimensions>
NoiseDerivatives4 FractalNoiseDerivatives(const Lane4& c1, const Lane4& c2, const Lane4& c3, const Lane4& f, int32_t octaves,
    const Lane4& octaveScale, const Lane4& octaveMultiplier);

// The one-particle references.
NoiseDerivatives1 NoiseDerivatives1DReference(float c1, float c2, float c3, float f);
NoiseDerivatives1 NoiseDerivatives2DReference(float c1, float c2, float c3, float f);
NoiseDerivatives1 NoiseDerivatives3DReference(float c1, float c2, float c3, float f);
template<int kDimensions>
NoiseDerivatives1 FractalNoiseDerivativesReference(float c1, float c2, float c3, float f, int32_t octaves, float octaveScale,
    float octaveMultiplier);
