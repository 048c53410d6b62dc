/*
 * Turns the emissions recorded during a procedural run into particles in one go instead of
 * simulating them step by step. Recording and ageing touch only the list in the system's state;
 * the final call makes each record a batch of particles that already have an age, moves them by
 * the constant-acceleration formulas and empties the list. The rotation, velocity and force
 * modules are then applied over the whole buffer, expired particles are removed and sizes are
 * computed last. Ages must be complete before that call, since positions are derived from them
 * once.
 */
#include "Runtime/ParticleSystem/ParticleSystemFastForward.h"

#include <algorithm>

#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"

namespace
{
// Passed with each particle's own seed, so a particle's start speed comes out the same whenever
// its seed does.
constexpr uint32_t kFastForwardStartSpeedOffset = 0x96AA4DE3u;
}

void RecordPendingEmission(ParticleSystem& system, uint64_t rateCount, int64_t count, float time, float emitStep)
{
    ParticleSystemState& s = *system.state;
    int64_t recorded = 0;
    for (const PendingEmission& e : s.pendingEmissions)
        recorded += e.count;
    // The budget counts what earlier records hold, since their particles are not in the buffer
    // yet. With 90 recorded, 20 requested and a maximum of 100, total becomes 100 and this record
    // gets 10.
    int64_t total = recorded + count;
    if (system.readOnlyState->ringBufferMode == kRingBufferOff)
        total = std::min<int64_t>(total, std::max(system.modules->initial.maxNumParticles, 0));
    // Also covers a count of zero or less and a budget already used up, so no empty record is
    // stored.
    if (total <= recorded)
        return;
    // The remainder and spacing are copied now because the emission state may have moved on by the
    // time the particles are made.
    s.pendingEmissions.push_back(
        {time, 0.0f, s.emissionState.remainder, s.emissionState.timePerParticle * emitStep, total - recorded, rateCount});
}

void AgePendingEmissions(ParticleSystem& system, float dt)
{
    for (PendingEmission& e : system.state->pendingEmissions)
        e.age += dt;
}

void FastForwardPendingEmissions(ParticleSystem& system)
{
    ParticleSystemState& s = *system.state;
    if (s.pendingEmissions.empty())
        return;
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    InitialModule& initial = system.modules->initial;
    ParticleBuffer& buffer = *system.particles;
    const Vector3f worldGravity = InitialGravity(initial);
    const float k = initial.gravityModifier.scalar;
    const Vector3f scaled(worldGravity.x * k, worldGravity.y * k, worldGravity.z * k);
    const Vector3f g = ro.moveWithTransform == 1 ? scaled : s.worldToLocal.MultiplyVector3(scaled);
    const bool world = ro.moveWithTransform == 1;
    const Matrix4x4f& emission = world ? s.emitterToSimulation : kParticleIdentityMatrix;
    const ParticleEmitterFrame frame = EmitterFrameFromMatrix(emission);
    const Vector3f emitterVelocity = world ? s.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);

    size_t total = buffer.GetParticleCount();
    for (const PendingEmission& e : s.pendingEmissions)
        total += static_cast<size_t>(std::max<int64_t>(e.count, 0));
    // Room for all records is taken up front, with 4 to spare and rounded up to a multiple of 32:
    // a total of 100 gives 135 / 32 * 32 = 128.
    if (buffer.GetCapacity() < total + 4)
        buffer.Reserve((total + 4 + 31) / 32 * 32);
    for (const PendingEmission& e : s.pendingEmissions)
    {
        AgedEmissionBatch batch;
        batch.time = e.emitTime;
        batch.baseAge = e.age;
        batch.indexOffset = e.firstOffset;
        batch.interval = e.intervalSeconds;
        batch.staggered = static_cast<size_t>(e.rateCount);
        batch.count = static_cast<size_t>(std::max<int64_t>(e.count, 0));
        const size_t first = buffer.GetParticleCount();
        const size_t added = InitialStartValuesAged(initial, ro, buffer, frame, emitterVelocity, batch);
        ShapeEmitForSystem(system, emission, first, added, EmissionSubstep{}, true);
        if (system.modules->lights.enabled)
            system.modules->lights.AssignLightsToNewParticles(buffer, first, added);
        const float t = e.emitTime / ro.lengthInSec;
        for (size_t p = first; p < first + added; ++p)
        {
            // The age each particle has lived, recovered from its life percentage.
            const float age = buffer.lifePercent[p] * 0.01f / buffer.startLifetimeReciprocal[p];
            // Until here velocity holds only the emission direction; the speed is evaluated at the
            // record's emission time, not at the current time.
            const float speed = MinMaxCurveEvaluate(initial.startSpeed, t, ParticleSeedRandom(buffer.randomSeed[p], kFastForwardStartSpeedOffset));
            const Vector3f v(buffer.velocity.x[p] * speed, buffer.velocity.y[p] * speed, buffer.velocity.z[p] * speed);
            // With g = -10, v = 3 and an age of 2, the particle moves by -20 + 6 = -14 and ends
            // with velocity -20 + 3 = -17.
            buffer.position.x[p] += 0.5f * g.x * age * age + v.x * age;
            buffer.position.y[p] += 0.5f * g.y * age * age + v.y * age;
            buffer.position.z[p] += 0.5f * g.z * age * age + v.z * age;
            buffer.velocity.x[p] = g.x * age + v.x;
            buffer.velocity.y[p] = g.y * age + v.y;
            buffer.velocity.z[p] = g.z * age + v.z;
        }
    }
    // Every record has made its particles; none may make them twice.
    s.pendingEmissions.resize_uninitialized(0);
    // The closed forms of the modules that have one. A procedural run starts from a cleared
    // buffer, so every particle here was just made and gains them once.
    const ParticleSystemModules& m = *system.modules;
    if (m.rotation.enabled)
        RotationModuleIntegrate(m.rotation, buffer, Lane4::Broadcast(initial.randomizeRotationDirection));
    if (m.velocity.enabled)
        m.velocity.UpdateProcedural(ro, s, buffer);
    if (m.force.enabled)
        ForceModuleApplyIntegrated(m.force, ro, s, buffer);
    size_t count = buffer.GetParticleCount();
    for (size_t p = 0; p < count;)
    {
        // The last live particle fills the gap and p stays put, so the moved one is tested too.
        // Particle order is not kept.
        if (buffer.lifePercent[p] > 100.0f)
        {
            --count;
            if (p != count)
                buffer.CopyParticle(p, count);
        }
        else
            ++p;
    }
    buffer.Resize(count);
    // Drawn sizes of the particles made here, as a step would leave them.
    ParticleSystemSizePass(system, 0, count);
}
