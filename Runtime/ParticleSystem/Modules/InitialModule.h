#pragma once
// The initial module: the start values of new particles (lifetime, speed, colour, size and
// rotation), the particle budget and the gravity modifier. InitialStartValues writes every
// channel of newly added particles.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct EmitParams;
struct ScriptParticle;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Values set for one scripted or sub-emitter emission; the defaults change nothing.
struct StartOverrides
{
    ColorRGBA32 colorMultiplier = ColorRGBA32(255, 255, 255, 255);
    Vector3f sizeMultipliers = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f rotationOffsets = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f axisOfRotation = Vector3f(0.0f, 0.0f, 1.0f);
    float lifetimeMultiplier = 1.0f;
    float evaluationTime = INFINITY; // +infinity: the emission time
    int32_t trailInteger = 0;
};

// Where new particles start, in simulation space: a basis (axes[2] is the emission direction)
// and a position.
struct ParticleEmitterFrame
{
    Vector3f axes[3] = {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
};

// The frame of an emission matrix: its axes and its translation.
ParticleEmitterFrame EmitterFrameFromMatrix(const Matrix4x4f& m);

class InitialModule : public ParticleSystemModule
{
public:
    explicit InitialModule(MemLabelId label);
    // The start-value defaults and the overrides' defaults; the generator is left as it is.
    void Reset() override;

    static const char* GetTypeString() { return "InitialModule"; }
    // Layout 3; "enabled" is always stored true. Older data keeps its float "inheritVelocity" in
    // oldInheritVelocity and a float "gravityModifier" as a constant.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection = 0.0f;
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;
    MinMaxCurve gravityModifier;
    RandomGenerator4 random;
    StartOverrides overrides;
    float oldInheritVelocity = 0.0f;
};

// Lane i seeded randomSeed + 367·i.
void InitialSeedRandom(InitialModule& module, uint32_t randomSeed);
// The first value of a generator seeded with seed + offset, as a float in [0, 1].
float ParticleSeedRandom(uint32_t seed, uint32_t offset);
// Start values of particles [first, count) at normalised emission time t; particles are taken
// in blocks of four, one generator lane each.
void InitialStartValues(InitialModule& module, ParticleBuffer& buffer, const ParticleEmitterFrame& frame, size_t first, float t);

// The gravity the modifier scales: none when its scalar is 0, else the 3D physics gravity; without a
// 3D physics module (0, -9.81, 0), and the first such use in the process says so.
Vector3f InitialGravity(const InitialModule& module);
// The per-step gravity of particles [first, end) over dt seconds (in simulation space), then the
// module velocity cleared, and the angular velocity too when clearAngularVelocity is set.
void InitialGravityPass(const InitialModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer,
                        size_t first, size_t end, float dt, bool clearAngularVelocity);
// Completes count copies of a script's emission record: every value whose flag is clear comes
// from the start settings at normalised time t, drawn block by block from the module's generator
// (rotation, size, colour, seed, lifetime, each only when not given). The buffer tells which
// per-axis channels exist.
void InitialFillEmitParams(InitialModule& module, const ParticleBuffer& buffer, const ParticleEmitterFrame& frame, const EmitParams& params,
                           ScriptParticle* records, size_t count, float t);

// Particles born during one update at staggered times, created at once: n particles at system
// time t; the first m are aged a0 + dt * (k0 + i), the others a0.
struct AgedEmissionBatch
{
    float time = 0.0f;
    float baseAge = 0.0f;
    float indexOffset = 0.0f;
    float interval = 0.0f;
    size_t staggered = 0;
    size_t count = 0;
};
// Appends the batch's particles at the buffer's count (the caller has made room for them), with
// their ages already lived and the emitter velocity at birth; blocks of four that are all dead
// already are left out. Returns how many were added.
size_t InitialStartValuesAged(InitialModule& module, const ParticleSystemReadOnlyState& ro, ParticleBuffer& buffer, const ParticleEmitterFrame& frame,
                              const Vector3f& emitterVelocity, const AgedEmissionBatch& batch);
