#pragma once
// The noise module: moves particles through the curl of gradient-noise fields sampled at their
// positions, scaled by per-axis strengths, optionally turning them, scaling their size and feeding
// the noise-sum and noise-impulse channels. This file holds its settings, the scrolling, the
// split of an update into jobs of at most 500 particles, and the size step; the jobs' bodies are
// the noise kernels (Kernels/NoiseJobs.h).
#include <cstddef>

#include "Runtime/ParticleSystem/Kernels/NoiseJobs.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class ParticleSystemReadOnlyState;

enum : uint32_t
{
    kNoiseStrengthRandomOffset = 0x3EDCBA94u,
    kNoisePositionRandomOffset = 0xB77CE39Au,
    kNoiseRotationRandomOffset = 0xA92BEDCBu,
    kNoiseSizeRandomOffset = 0x38683AAFu,
};

inline constexpr const char* kNoiseDimensionsMessage = "Unexpected number of dimensions passed to particle noise";
// The largest range one noise job works on.
inline constexpr size_t kNoiseJobParticles = 500;

class NoiseModule : public ParticleSystemModule
{
public:
    explicit NoiseModule(MemLabelId label);
    void Reset() override;

    static const char* GetTypeString() { return "NoiseModule"; }
    // "enabled", "strength", "strengthY", "strengthZ", "separateAxes", "frequency", "damping",
    // "octaves", "octaveMultiplier", "octaveScale", "quality", "scrollSpeed", "remap", "remapY",
    // "remapZ", "remapEnabled", "positionAmount", "rotationAmount", "sizeAmount", each clamped
    // right after it.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    float frequency = 0.5f;
    bool separateAxes = false;
    bool damping = true; // strength divided by the frequency
    int32_t octaves = 1;
    float octaveMultiplier = 0.5f;
    float octaveScale = 2.0f;
    int32_t quality = 2; // dimensions of the noise: 0 one, 1 two, 2 three
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled = false;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
    float scrollOffset = 0.0f; // run-time only
};

// The field stops scrolling back to its start (awake, reset, restart).
void NoiseModuleResetScroll(NoiseModule& module);
// One pre-integration step over [first, end): the scroll (regular steps only), then the noise
// jobs. loopTime is the seconds into the current cycle.
void NoiseModuleUpdate(NoiseModule& module, const ParticleSystemReadOnlyState& ro, ParticleBuffer& buffer, size_t first, size_t end,
    const float dt[4], bool regularStep, float loopTime);
// Current size = base × max(1 + 0.5 × sizeAmount × impulse, 0); base is the current size when an
// earlier size module wrote it this pass, else the start size.
void NoiseModuleUpdateSize(const NoiseModule& module, ParticleBuffer& buffer, bool sizeAlreadyWritten, size_t first, size_t end);

// The per-system sample offsets (ox, oy, oz): the first three draws of the system seed's own
// sequence, times 100.
void NoiseSampleOffsets(uint32_t randomSeed, float offsets[3]);
// The job ranges of [first, end): at most 500 particles each, slices a multiple of 4.
struct NoiseJobSplit
{
    size_t count;
    size_t slice;
};
NoiseJobSplit SplitNoiseRange(size_t first, size_t end);
// The record over the whole of [first, end), with the system's three random values and the step.
NoiseJob NoiseJobForRange(const NoiseModule& module, const ParticleSystemReadOnlyState& ro, ParticleBuffer& buffer, size_t first, size_t end,
    const float dt[4]);
// Job j of whole split as split: slice j of its range, the rest as in whole.
NoiseJob NoiseJobSlice(const NoiseJob& whole, const NoiseJobSplit& split, size_t j);
