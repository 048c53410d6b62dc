#pragma once
// The limit-velocity-over-lifetime module: slows particles whose total speed (or a component of it)
// exceeds a limit over their normalised age, removing a fraction of the excess per thirtieth of a
// second, then applies a drag that can grow with the particle's size and speed. Only the velocity
// channel is written, so the animated velocity other modules wrote this step stays.
#include <cstddef>

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

enum : uint32_t
{
    kClampVelocityRandomOffset = 0x13371337u,
    kDragRandomOffset = 0xA6790296u,
};

class ClampVelocityModule : public ParticleSystemModule
{
public:
    explicit ClampVelocityModule(MemLabelId label);
    // Off, local axes, one limit for the speed, both drag multipliers on, dampen 0, drag constant
    // 0; the four limits keep their values (constant 1 when new).
    void Reset() override;

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    // "enabled", "x", "y", "z", "magnitude" (scalars ≤ 0 become 0), "separateAxis", "inWorldSpace",
    // "multiplyDragByParticleSize", "multiplyDragByParticleVelocity", "dampen" in [0, 1], "drag" in
    // [0, 100000].
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    MinMaxCurve drag;
    bool inWorldSpace = false;
    bool separateAxis = false;
    bool multiplyDragByParticleSize = true;
    bool multiplyDragByParticleVelocity = true;
    float dampen = 0.0f; // fraction of the excess removed per thirtieth of a second
};

// Limits, then drags, the velocities of [first, end); dt holds the step of each lane.
void ClampVelocityModuleUpdate(const ClampVelocityModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state,
    ParticleBuffer& buffer, size_t first, size_t end, const float dt[4]);
