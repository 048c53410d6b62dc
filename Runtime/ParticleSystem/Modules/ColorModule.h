#pragma once
// The colour-over-lifetime module: tints the copy of the particle colours made for drawing by a
// colour over each particle's normalised age. Gradients become key tables once per call, and a
// kernel specialised per state and gradient mode walks the particles.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ScriptParticle;

// Per-particle random stage offset of the two-colour and two-gradient choices.
inline constexpr uint32_t kColorRandomOffset = 1494990940u;

class ColorModule : public ParticleSystemModule
{
public:
    explicit ColorModule(MemLabelId label);
    // Off; a white-to-white gradient.
    void Reset() override;

    static const char* GetTypeString() { return "ColorModule"; }
    // "enabled", "gradient".
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxGradient gradient;
};

// Multiplies the module colour of every particle into colors (one per particle, padded to a
// multiple of four), exactly rounded per byte.
void ColorModuleUpdate(const ColorModule& module, const ParticleBuffer& buffer, ColorRGBA32* colors);
// One particle: multiplies the module colour into color as (c × (m + 1)) >> 8 and returns it.
ColorRGBA32 ColorModuleEvaluateParticle(const ColorModule& module, const ScriptParticle& particle, ColorRGBA32& color);

// The module colours of one key table at four ages, blended or stepped (white where no entry
// applies); exposed for the kernels' tests and benchmarks.
struct OptimizedGradient;
void ColorKeyTableBlend4(const OptimizedGradient& table, const float ages[4], uint32_t out[4]);
void ColorKeyTableFixed4(const OptimizedGradient& table, const float ages[4], uint32_t out[4]);
