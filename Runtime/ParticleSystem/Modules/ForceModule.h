#pragma once
// The force-over-lifetime module: accelerates every living particle by a force vector of three
// curves over its normalised age, given in the system's local space or in world space and turned
// into the simulation space. It also rebuilds the force integrated over a particle's whole age, and
// bounds the displacement it can cause.
#include <cstddef>

#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

class ForceModule : public ParticleSystemModule
{
public:
    // The generator starts with every lane seeded 0.
    explicit ForceModule(MemLabelId label);
    // Off, local space, fixed blends, every curve constant 0; the generator is left as it is.
    void Reset() override;

    static const char* GetTypeString() { return "ForceModule"; }
    // "enabled", "x", "y", "z", "inWorldSpace", "randomizePerFrame"; no clamps, every curve's
    // polynomial bit rebuilt after every kind.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    // Two-constant and two-curve blends drawn anew each step instead of fixed per particle.
    bool randomizePerFrame = false;
    RandomGenerator4 random; // run-time only
};

// Seeds the generator lanes from seed + 367·i (the system is awakened, reset or restarts).
void ForceModuleResetSeed(ForceModule& module, uint32_t randomSeed);
// velocity += M·f × dt over [first, end); dt holds the step of each lane.
void ForceModuleUpdate(ForceModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer,
    size_t first, size_t end, const float dt[4]);
// Every particle gains the force integrated over its age: velocity M·∫F, position M·∬F.
void ForceModuleApplyIntegrated(const ForceModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state,
    ParticleBuffer& buffer);
// The curve ranges times T² (not T²/2), turned by worldToLocal when the force is in world space.
void ForceModuleGetDisplacementBounds(const ForceModule& module, MinMaxBox& box, const Matrix4x4f& worldToLocal, float T);
