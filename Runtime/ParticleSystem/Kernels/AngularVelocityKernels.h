#pragma once
// The rotation modules' kernels: one axis's angular velocity gains sign × curve(x), x being the
// particle's normalised age or its speed mapped into [0, 1]. One kernel per curve kind and time
// source.
#include <cstddef>

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"

class ParticleBuffer;

// The curve time of the by-speed kernels: clamp(offset + speed × scale, 0, 1).
struct AngularSpeedRemap
{
    float scale;
    float offset;
};

struct AngularVelocityAxis
{
    const MinMaxCurve* curve;
    float* angularVelocity; // the axis's channel
    uint32_t randomOffset; // the module's two-constant / two-curve stream
};

// +1 where the particle's sign draw is above direction, else −1.
Lane4 RotationDirectionSign4(const UInt4& seeds, const Lane4& direction);

// The kind comes from the axis's own curve.
void AngularVelocityByAgeKernel(const AngularVelocityAxis& axis, const ParticleBuffer& buffer, const Lane4& direction, size_t first, size_t end);
void AngularVelocityBySpeedKernel(const AngularVelocityAxis& axis, const ParticleBuffer& buffer, const Lane4& direction,
    const AngularSpeedRemap& remap, size_t first, size_t end);
