#pragma once
// What a particle event hands to a sub-emitter: the per-particle probability decision, the
// random state seeded from the parent particle, what the child inherits (colour, size,
// rotation, lifetime, event time) and the emission into the child system; death sub-emitters of
// removed particles; and the space helpers modules share (module-to-simulation matrices, space
// conversion pairs, speed ranges as scale and offset).
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/SubEmitterData.h"

class ParticleBuffer;
class ParticleSystem;
struct SubEmitterEntry;
class ParticleUpdateContext;

struct SubEmitterInheritRecord
{
    uint32_t color = 0xFFFFFFFFu;
    Vector3f size = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f rotation = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f rotationAxis = Vector3f(0.0f, 0.0f, 1.0f);
    float lifetime = 1.0f;
    float eventTime = INFINITY;
    uint32_t parentSeed = 0;
};

// One parent particle as the child sees it.
struct ParentParticleSnapshot
{
    Vector3f position;
    Vector3f velocity;
    Vector3f moduleVelocity;
    Vector3f rotationAxis;
    Vector3f rotation;
    Vector3f size;
    uint32_t color;
    uint32_t randomSeed;
    float remainingLifetime;
    float startLifetime;
};

// A child emission: where and how fast the parent particle is (world space), what it hands on,
// how many particles, and how much of the parent's update is left to simulate them.
struct SubEmitterRequest
{
    EmissionState random;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    SubEmitterInheritRecord inherit;
    size_t count = 0;
    size_t rateCount = 0;
    float interval = 0.0f;
    float eventStart = 0.0f;
    float eventEnd = 0.0f;
    float remainingTime = 0.0f;
    bool gamePlaying = true;
};

// The emission state of a child emission: interval and accumulator 0, the generator seeded with
// the parent's first emission word plus the particle's seed.
EmissionState SeedSubEmitterRandom(uint32_t parentEmissionWord, uint32_t particleSeed);
// The particle's fixed draw in [0, 1] against which the entry's probability is tested.
float SubEmitterProbabilityDraw(uint32_t particleSeed);
bool SubEmitterFires(float probability, uint32_t particleSeed);

ParentParticleSnapshot ReadParentSnapshot(const ParticleBuffer& buffer, size_t index);
// Position and velocity (with the module velocity) in world space.
void ParticleToWorld(const ParentParticleSnapshot& parent, bool systemInWorld, const Matrix4x4f& localToWorld, Vector3f& position,
    Vector3f& velocity);
void ApplySubEmitterInheritance(SubEmitterInheritRecord& record, uint32_t flags, const ParentParticleSnapshot& parent,
    const ParticleSystem& parentSystem, float eventValue);

// Completes the pending updates of the systems the parent emits into, before it writes to them.
void CompleteSubEmitterUpdates(ParticleSystem& parent);
// After the parent ran ahead of the frame: each sub-emitter's bounds and renderer follow what
// the parent emitted into it.
void RefreshSubEmitterBounds(ParticleSystem& parent);
// The sub-emitters of one event type that a call's context gathered for its system; none without
// a context or while the system's sub-emitter module is off.
struct SubEmitterGroup
{
    const SubEmitterEntry* entries = nullptr;
    size_t count = 0;
};
SubEmitterGroup GetSubEmitterGroup(const ParticleUpdateContext* context, int type);
// The context of the call running on the system (its update, an immediate update or a scripted
// call); null outside one.
const ParticleUpdateContext* GetActiveUpdateContext(const ParticleSystem& system);
// One sub-emitter of the context's group of the type for one particle of the context's system,
// over [t0, t1] of the update.
void TriggerSubEmitter(const ParticleUpdateContext& context, EmissionState& random, int type, size_t subEmitterIndex, size_t particle, float t0,
    float t1, float eventValue0, float eventValue1, float remainingTime);
// Every death sub-emitter of the system for the particle.
void EmitDeathSubEmitters(ParticleSystem& system, size_t particle, float remainingTime);
// The particle's death sub-emitters, then the last particle takes its slot; count goes down by one.
void RemoveParticle(ParticleSystem& system, size_t index, size_t& count, float remainingTime);
// Particles of a parent event created in the sub-emitter and simulated over the time left, through
// the given context of the sub-emitter's update (one of the request's interval is built without).
void EmitFromParentParticle(ParticleSystem& system, SubEmitterRequest& request, const ParticleUpdateContext* context = nullptr);

// Rows of the matrix taking module vectors into simulation space.
struct ModuleToSimulationMatrix
{
    float rows[3][4];
};
ModuleToSimulationMatrix BuildModuleToSimulationMatrix(bool systemInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld,
    const Matrix4x4f& worldToLocal, const Vector3f& scale);
// To the module's space and back; false (both identity) when the two spaces agree.
bool BuildSpaceConversionPair(bool systemInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
    Matrix3x3f& toModule, Matrix3x3f& fromModule);
bool BuildSpaceConversionPair4(bool systemInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
    Matrix4x4f& toModule, Matrix4x4f& fromModule);
// value × scale + offset maps min to 0 and max to 1; an empty range keeps min as its scale.
void RangeToScaleOffset(float min, float max, float& scale, float& offset);
