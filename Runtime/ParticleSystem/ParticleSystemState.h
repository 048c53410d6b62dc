#pragma once
// The mutable playback state of one particle system: play state, the time owed to the next
// update, emission progress, the transform snapshot of the last update and the bounds.
#include <cmath>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Dynamics/ParticleCollisionRecords.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Physics2D/PhysicsParticles2D.h"

// One step's emission recorded during a procedural fast-forward; its particles are made once
// at the end of the update, aged by the steps that followed.
struct PendingEmission
{
    float emitTime;
    float age;
    float firstOffset;
    float intervalSeconds;
    int64_t count;
    uint64_t rateCount;
};

enum ParticleSystemPlayState : int32_t
{
    kParticleSystemStopped = 0,
    kParticleSystemPlaying = 1,
    kParticleSystemPaused = 2,
};

inline constexpr Matrix4x4f kParticleIdentityMatrix(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);

class ParticleUpdateContext;

// What the bounds take from the system's renderer, copied on the main thread before an update
// so a job never looks the renderer up.
struct ParticleBoundsRendererInputs
{
    bool present = false;
    uint16_t renderMode = 0;
    float velocityScale = 0.0f;
    float lengthScale = 0.0f;
    float largestPivot = 0.0f; // largest absolute pivot component
    Vector3f meshFactor = Vector3f(1.0f, 1.0f, 1.0f); // per axis; 1 without valid mesh bounds
};

struct ParticleSystemState
{
    float accumulatedTime = 0.0f;
    float startDelayRemaining = 0.0f;
    int32_t playState = kParticleSystemStopped;
    bool restartOnPlay = true;
    bool emissionStopped = false;
    int64_t collisionQueryBudgetRounded = 0;
    // Where the next world-collision query window begins.
    int64_t collisionWindowStart = 0;
    bool isSubEmitterOfActive = false;
    bool isProcedural = true;
    bool proceduralInvalid = false;
    bool needsRendererRefresh = false;
    bool forced3DRotation = false;
    bool forced3DSize = false;
    bool isCulled = false;
    bool firstUpdatePending = true;
    double cullStartTime = 0.0;
    double emissionStopTime = 0.0;
    int32_t loopCount = 0;

    Matrix4x4f localToWorld = kParticleIdentityMatrix;
    Matrix4x4f worldToLocal = kParticleIdentityMatrix;
    Matrix4x4f emitterToSimulation = kParticleIdentityMatrix;
    Vector3f previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f particleScale = Vector3f(1.0f, 1.0f, 1.0f);
    bool hasRigidbody = false;
    Vector3f previousRigidbodyPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f rigidbodyPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f rigidbodyVelocity = Vector3f(0.0f, 0.0f, 0.0f);

    Vector3f boundsMin = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f boundsMax = Vector3f(-INFINITY, -INFINITY, -INFINITY);
    float maxExplicitParticleSize = 0.0f;
    ParticleBoundsRendererInputs boundsRenderer;
    float time = 0.0f;
    int32_t ringBufferIndex = 0;
    EmissionState emissionState;
    // Forces for the rigid bodies the particles hit, handed to physics after the update.
    dynamic_array<ParticleForce2D> colliderForces{kMemParticles};
    dynamic_array<ParticleForce3D> colliderForces3D{kMemParticles};
    dynamic_array<PendingEmission> pendingEmissions{kMemParticles};
    // The context of the update running now, for the passes that read its per-update lists.
    const ParticleUpdateContext* updateContext = nullptr;
};
