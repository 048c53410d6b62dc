#pragma once
// The limit-velocity module's kernels: the per-axis limit, the magnitude limit and the drag, each
// one loop per curve kind (fifteen), plus a per-axis limit for axes whose curves are in different
// states, which evaluates each axis by its own kind.
#include <cstddef>

#include "Runtime/ParticleSystem/Kernels/VelocityKernels.h"

class ParticleBuffer;

struct AxisLimitCurves
{
    const MinMaxCurve* axis[3];
};

// toModule and toSimulation are null when the simulation and module spaces agree. k holds the
// limit strength of each lane.
void AxisLimitKernel(const AxisLimitCurves& curves, const CurveSpaceTransform* toModule, const CurveSpaceTransform* toSimulation,
    ParticleBuffer& buffer, size_t first, size_t end, const Lane4& k);
void MagnitudeLimitKernel(const MinMaxCurve& magnitude, ParticleBuffer& buffer, size_t first, size_t end, const Lane4& k);

struct DragSettings
{
    const MinMaxCurve* drag;
    bool bySize;
    bool byVelocity;
};
void DragKernel(const DragSettings& settings, ParticleBuffer& buffer, size_t first, size_t end, const Lane4& dt);
