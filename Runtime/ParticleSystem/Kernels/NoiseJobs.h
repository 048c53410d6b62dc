#pragma once
// What one noise job works on, and the twelve job bodies (dimension × one or several octaves ×
// shared or separate axes) that the noise module's update hands its slices to.
#include <cstddef>

class NoiseModule;
class ParticleBuffer;

struct NoiseJob
{
    const NoiseModule* module;
    ParticleBuffer* buffer;
    size_t first;
    size_t last;
    float offsets[3]; // (ox, oy, oz)
    float dt[4];
};

// quality × 4 + (octaves ≥ 2) × 2 + separateAxes; quality is 0, 1 or 2.
inline int NoiseJobKind(int quality, bool severalOctaves, bool separateAxes)
{
    return quality * 4 + (severalOctaves ? 2 : 0) + (separateAxes ? 1 : 0);
}
inline constexpr int kNoiseJobKindCount = 12;

// Runs the body of one kind over the job's particles.
void RunNoiseJob(int kind, const NoiseJob& job);
