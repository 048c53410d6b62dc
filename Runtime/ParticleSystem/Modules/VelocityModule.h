#pragma once
// The velocity-over-lifetime module: a linear velocity (x, y, z, in local or world space), an
// orbit about a centre (orbital angular velocities, offset and radial speed) and a speed factor
// applied when positions are integrated. Each block update runs up to three straight-line
// kernels chosen once per block from the curves' evaluation kinds.
#include <cstddef>

#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

class VelocityModule : public ParticleSystemModule
{
public:
    // x, y, z and speedModifier take the block's label; the orbit curves always take kMemParticles.
    explicit VelocityModule(MemLabelId label);
    // Off, local space, every curve Constant 0 but speedModifier Constant 1.
    void Reset() override;

    static const char* GetTypeString() { return "VelocityModule"; }
    // "enabled", the eleven curves, "inWorldSpace"; every curve's polynomial bit is rebuilt after it.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    // One block [first, end) of the module pass; first is a multiple of 4 and end the particle
    // count or a multiple of 4. dt holds the step of each lane of a group.
    void Update(const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer, size_t first, size_t end,
        const float dt[4]) const;
    // The linear velocity of particles rebuilt at their current ages: positions move by the
    // distance travelled since birth and the current velocity is added.
    void UpdateProcedural(const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer) const;
    // The displacements the linear velocity allows within lifetime seconds.
    MinMaxBox GetVelocityBounds(const Matrix4x4f& worldToLocal, float lifetime) const;

    // The speed factor needs its own particle channel unless it is the constant 1.
    bool NeedsSpeedModifierChannel() const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve orbitalX;
    MinMaxCurve orbitalY;
    MinMaxCurve orbitalZ;
    MinMaxCurve orbitalOffsetX;
    MinMaxCurve orbitalOffsetY;
    MinMaxCurve orbitalOffsetZ;
    MinMaxCurve radial;
    MinMaxCurve speedModifier;
    bool inWorldSpace = false;
};

// The message posted for each block whose x, y and z curves are in different states.
inline constexpr const char* kVelocityCurvesModeMessage = "Particle Velocity curves must all be in the same mode";
