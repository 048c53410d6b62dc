#pragma once
// The noise kernels: the curl of three gradient-noise samples per particle, remapped, scaled by the
// strengths and added to the animated velocity, rotation and noise channels; and their launcher,
// which splits a block into jobs of at most 500 particles. Twelve members, by dimension (1, 2, 3),
// one octave or a fractal sum, and one strength and remap curve or three.
//
//     ScheduleNoiseJobs<3, true, false>(module, buffer, readOnlyState, first, end, deltaTime);
#include <cstddef>
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"

class NoiseModule;
class ParticleBuffer;
class ParticleSystemReadOnlyState;

// What one noise job works on; read-only to the kernel.
struct alignas(16) NoiseJob
{
    const NoiseModule* module;
    ParticleBuffer* particles;
    uint64_t first; // a multiple of 4
    uint64_t end;
    float offset[4]; // the system's r0, r1, r2 in [0, 1], and 0
    float deltaTime[4];
};

// The job function of one member, taking its NoiseJob.
template<int kDimensions, bool kFractal, bool kSeparateAxes>
void NoiseKernel(void* job);

// Runs the member over [first, end) and returns when every particle is done: inline for one job,
// else on the job system while the caller waits. deltaTime points at four lanes.
template<int kDimensions, bool kFractal, bool kSeparateAxes>
void ScheduleNoiseJobs(const NoiseModule& module, ParticleBuffer& particles, const ParticleSystemReadOnlyState& state, uint64_t first,
    uint64_t end, const float* deltaTime);

// The launcher with the job function given: what every member's ScheduleNoiseJobs does.
void ScheduleNoiseJobsWith(JobFunction kernel, const NoiseModule& module, ParticleBuffer& particles, const ParticleSystemReadOnlyState& state,
    uint64_t first, uint64_t end, const float* deltaTime);

// quality × 4 + (octaves ≥ 2 ? 0 : 2) + (separateAxes ? 0 : 1): the members in table order, quality
// 0 to 2.
inline int NoiseJobKind(int quality, bool severalOctaves, bool separateAxes)
{
    return quality * 4 + (severalOctaves ? 0 : 2) + (separateAxes ? 0 : 1);
}
inline constexpr int kNoiseJobKindCount = 12;

using NoiseJobLauncher = void (*)(const NoiseModule&, ParticleBuffer&, const ParticleSystemReadOnlyState&, uint64_t, uint64_t, const float*);
// The launcher and the job function of a kind.
NoiseJobLauncher GetNoiseJobLauncher(int kind);
JobFunction GetNoiseKernel(int kind);
