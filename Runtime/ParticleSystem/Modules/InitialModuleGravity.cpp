/*
 * Adds one step of gravity to a range of particles and picks the gravity vector for it.
 * InitialGravityPass takes the world vector from InitialGravity, brings it into simulation space,
 * scales it by the modifier and adds it to the velocities, then clears the per-step velocity
 * channels. The state shared between calls is a process-wide flag that limits the default-gravity
 * warning to one.
 */
#include <atomic>

#include "Runtime/Dynamics/IPhysics.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
// Gives the gravity modifier its own draw from a particle's seed; changing it changes the factor
// that existing seeds produce.
constexpr uint32_t kGravityModifierOffset = 0xE2B7C3C3u;
// Below this squared length gravity adds nothing worth a pass.
constexpr float kNegligibleGravity = 1e-8f;

std::atomic<bool> s_DefaultGravityReported{false};

bool IsRandomMode(const MinMaxCurve& curve)
{
    return curve.minMaxState == kMinMaxStateTwoCurves || curve.minMaxState == kMinMaxStateTwoConstants;
}
}

Vector3f InitialGravity(const InitialModule& module)
{
    if (module.gravityModifier.scalar == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    if (const IPhysics* physics = GetPhysicsInterface())
        return physics->GetGravity();
    // exchange returns the old value, so of several threads arriving together just one sees false
    // and logs.
    if (!s_DefaultGravityReported.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value  of 9.81m/sec/sec "
                      "for gravity. Disable stripping in Player Settings to fix this.");
    return Vector3f(0.0f, -9.81f, 0.0f);
}

void InitialGravityPass(const InitialModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer,
                        size_t first, size_t end, float dt, bool clearAngularVelocity)
{
    // The modifier follows the system's time, not the particle's age: 2 s into a 5 s system gives
    // t = 0.4.
    const float t = state.time / ro.lengthInSec;
    const Vector3f world = InitialGravity(module);
    const Vector3f g = ro.moveWithTransform == 1 ? world : state.worldToLocal.MultiplyVector3(world);
    const MinMaxCurve& modifier = module.gravityModifier;
    // A factor of 0.5 over 0.02 s with g.y = -9.81 adds -0.0981 to velocity.y.
    auto push = [&](size_t p, float k) {
        buffer.velocity.x[p] += k * dt * g.x;
        buffer.velocity.y[p] += k * dt * g.y;
        buffer.velocity.z[p] += k * dt * g.z;
    };
    if (IsRandomMode(modifier))
    {
        // The draw depends on the particle's seed and a constant, so a particle keeps the same
        // random value from step to step.
        for (size_t p = first; p < end; ++p)
            push(p, MinMaxCurveEvaluate(modifier, t, ParticleSeedRandom(buffer.randomSeed[p], kGravityModifierOffset)));
    }
    else if (world.x * world.x + world.y * world.y + world.z * world.z > kNegligibleGravity)
    {
        const float k = MinMaxCurveEvaluate(modifier, t, 0.0f);
        for (size_t p = first; p < end; ++p)
            push(p, k);
    }
    for (size_t p = first; p < end; ++p)
        buffer.moduleVelocity.x[p] = buffer.moduleVelocity.y[p] = buffer.moduleVelocity.z[p] = 0.0f;
    if (!clearAngularVelocity || !buffer.usesAngularVelocity)
        return;
    for (size_t p = first; p < end; ++p)
    {
        buffer.angularVelocity.z[p] = 0.0f;
        if (buffer.uses3DRotation)
            buffer.angularVelocity.x[p] = buffer.angularVelocity.y[p] = 0.0f;
    }
}
