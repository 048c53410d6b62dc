#pragma once
// The inherit-velocity module: particles of a system simulating in world space move with their
// emitter, by a multiplier curve over their normalised age times the emitter's velocity. Initial
// mode takes the velocity the emitter had at a particle's birth, Current mode the emitter's
// velocity of every step.
#include <cstddef>

#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

enum InheritVelocityMode : int32_t
{
    kInheritVelocityInitial = 0,
    kInheritVelocityCurrent = 1,
};

enum : uint32_t
{
    kInheritVelocityRandomOffset = 0x33E627u,
};

class InheritVelocityModule : public ParticleSystemModule
{
public:
    explicit InheritVelocityModule(MemLabelId label);
    // Off, Initial, the multiplier constant 0.
    void Reset() override;

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    // "enabled", "m_Mode" in [0, 1], "m_Curve" with scalars in [−100000, 100000].
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    // Initial mode with a curve over age: the birth velocity is kept per particle.
    bool NeedsBirthVelocityChannel() const;

    int32_t mode = kInheritVelocityInitial;
    MinMaxCurve m_Curve;
};

// Adds the emitter velocity times the multiplier to the animated velocity of [first, end) (world
// simulation only; Initial mode with a constant multiplier did all its work at birth).
void InheritVelocityModuleUpdate(const InheritVelocityModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state,
    ParticleBuffer& buffer, size_t first, size_t end);
// What a new particle takes at birth (world simulation, module enabled): with a constant
// multiplier in Initial mode its velocity gains emitterVelocity × k; with a curve it keeps
// emitterVelocity in its birth channels; Current mode does nothing here.
void InheritVelocityModuleInitializeParticle(const InheritVelocityModule& module, ParticleBuffer& buffer, size_t particle,
    const Vector3f& emitterVelocity);
