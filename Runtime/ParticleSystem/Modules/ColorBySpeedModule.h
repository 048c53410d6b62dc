#pragma once
// The colour-by-speed module: tints the copy of the particle colours made for drawing by a colour
// read at each particle's speed, mapped through a speed range onto [0, 1]. The particle colour
// channel itself is never changed.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct ScriptParticle;

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    explicit ColorBySpeedModule(MemLabelId label);
    // Off; a white gradient over the speeds (0, 1).
    void Reset() override;

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    // "enabled", "gradient", "range"; both range ends at least 0 after every kind.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxGradient gradient;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

// Multiplies the gradient colour at every particle's speed into colors[0, count rounded up to four).
// The caller tests enabled.
void ColorBySpeedModuleUpdate(const ColorBySpeedModule& module, const ParticleBuffer& buffer, uint32_t* colors);
// One particle: multiplies color in place by the gradient colour at its exact speed,
// (c × (g + 1)) >> 8 per byte, and returns the gradient colour. The caller tests enabled.
ColorRGBA32 ColorBySpeedModuleApplyToParticleColor(const ColorBySpeedModule& module, const ScriptParticle& particle, ColorRGBA32& color);
