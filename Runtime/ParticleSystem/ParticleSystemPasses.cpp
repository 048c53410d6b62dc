/*
 * Steps the particles of one system through birth, forces, movement, ageing, death and sizing, and
 * prepares their colours for drawing. Existing particles go through SimulateRange, which runs the
 * module pass, the integration and the post-module pass in that order. New ones go through
 * EmitParticles, which reserves slots starting on a group of four, brings each particle from its
 * birth to the end of the step, then packs the survivors behind the older particles. All stages
 * share the system's particle buffer, module settings and state. Age is stored as a percentage of
 * the lifetime, so 100 marks its end.
 */
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"

namespace
{
constexpr uint32_t kStartSpeedOffset = 0x96AA4DE3u;
// Just above 100: a particle is dead once its age passes it. Just below: held particles never die.
const float kLifeCap = std::bit_cast<float>(0x42C80001u);
// The largest float below 100, so an age cut to it never passes the death test.
const float kHeldLifeCap = std::nextafter(100.0f, 0.0f);
// Least share of a step a new particle is taken to have lived. Burst particles have a computed
// share of 0 and get this one.
constexpr float kMinimumLivedFraction = 0.000001f;

// Next multiple of four, or n itself when it already is one: 5 gives 8, 8 stays 8.
size_t RoundUp4(size_t n) { return (n + 3) & ~size_t(3); }
size_t RoundUp32(size_t n) { return (n + 31) & ~size_t(31); }

// Turns one particle by its angular velocity. The z axis turns whenever angular velocity is in
// use, x and y only with 3D rotation.
void Rotate(ParticleBuffer& buffer, size_t index, float dt)
{
    if (!buffer.usesAngularVelocity)
        return;
    buffer.rotation.z[index] += buffer.angularVelocity.z[index] * dt;
    if (buffer.uses3DRotation)
    {
        buffer.rotation.x[index] += buffer.angularVelocity.x[index] * dt;
        buffer.rotation.y[index] += buffer.angularVelocity.y[index] * dt;
    }
}

// Raw pointers into the buffer's channels, to be used before anything resizes the buffer.
// speedModifier is null when that channel is unused, so only the kSpeedModifier loops may read it.
struct IntegrationArrays
{
    float* life;
    const float* reciprocal;
    float* px;
    float* py;
    float* pz;
    const float *vx, *vy, *vz, *mx, *my, *mz, *speedModifier;
};

IntegrationArrays ArraysOf(ParticleBuffer& b)
{
    return IntegrationArrays{b.lifePercent.data(), b.startLifetimeReciprocal.data(), b.position.x.data(), b.position.y.data(),
        b.position.z.data(), b.velocity.x.data(), b.velocity.y.data(), b.velocity.z.data(), b.moduleVelocity.x.data(),
        b.moduleVelocity.y.data(), b.moduleVelocity.z.data(), b.usesSpeedModifier ? b.speedModifier.data() : nullptr};
}

// One loop per mode, so the common one (no loop range, no speed modifier) vectorises; true when a
// particle died.
template<bool kLoopRange, bool kSpeedModifier>
bool AgeAndMove(const IntegrationArrays& a, size_t first, size_t count, float dt, float cap, size_t maxParticles, float loopEnd,
    float loopLength)
{
    // The restrict qualifiers promise that the written channels overlap nothing else here, which
    // the vectorised loop depends on.
    float* __restrict life = a.life;
    const float* __restrict reciprocal = a.reciprocal;
    float* __restrict px = a.px;
    float* __restrict py = a.py;
    float* __restrict pz = a.pz;
    const float* __restrict vx = a.vx;
    const float* __restrict vy = a.vy;
    const float* __restrict vz = a.vz;
    const float* __restrict mx = a.mx;
    const float* __restrict my = a.my;
    const float* __restrict mz = a.mz;
    // Ages are percentages, hence the 100. With dt 0.02 and a lifetime of 2 seconds the age grows
    // by 0.02 * 100 * 0.5 = 1.
    const float ageStep = dt * 100.0f;
    int dead = 0;
    for (size_t i = first; i < count; ++i)
    {
        // Only particles below the budget loop; those above it age on to their death. With a loop
        // range of 0.25 to 0.75, loopEnd is 75 and loopLength 50, so an age of 76 goes back to 26.
        float age = life[i] + ageStep * reciprocal[i];
        if constexpr (kLoopRange)
            if (i < maxParticles && age >= loopEnd)
                age -= loopLength;
        age = std::min(age, cap);
        life[i] = age;
        // Collected without a branch so the loop can still vectorise. The caller searches for the
        // dead only when this is set. With the held cap the test cannot succeed.
        dead |= age > 100.0f ? 1 : 0;
        // The speed modifier scales the movement only; the ageing above uses the plain step.
        float scale = dt;
        if constexpr (kSpeedModifier)
            scale *= a.speedModifier[i];
        px[i] += (vx[i] + mx[i]) * scale;
        py[i] += (vy[i] + my[i]) * scale;
        pz[i] += (vz[i] + mz[i]) * scale;
    }
    return dead != 0;
}

// The kernels work on whole groups of four. A block that does not start on a group (one newly
// emitted particle) runs its group with the neighbours' lanes of the written channels put back
// afterwards.
template<class TRun>
void RunOnWholeGroups(ParticleBuffer& buffer, size_t first, size_t end, std::initializer_list<float*> written, TRun&& run)
{
    // Nothing has to be saved when the block starts on a group and ends on one or at the last
    // particle, since no live neighbour shares its groups.
    if (first % 4 == 0 && (end % 4 == 0 || end == buffer.GetParticleCount()))
    {
        run(first, end);
        return;
    }
    // For a block of particle 5 alone, the group is 4 to 8: all four lanes are run, then lanes 4,
    // 6 and 7 get their old values back.
    const size_t group = first & ~size_t(3);
    const size_t groupEnd = std::min(RoundUp4(end), group + 4);
    // Room for 16 channels of one group; the longest list passed in, the noise one, has 12. A
    // channel the kernel writes but the list leaves out would change the neighbours.
    float kept[16][4];
    size_t channels = 0;
    for (float* channel : written)
        if (channel != nullptr && channels < 16)
            std::memcpy(kept[channels++], channel + group, sizeof(kept[0]));
    run(group, groupEnd);
    channels = 0;
    // Must walk the list under the same conditions as the saving loop, so that each channel meets
    // its own saved row. Null entries use up no row.
    for (float* channel : written)
        if (channel != nullptr && channels < 16)
        {
            for (size_t i = group; i < group + 4; ++i)
                if (i < first || i >= end)
                    channel[i] = kept[channels][i - group];
            ++channels;
        }
    if (end > groupEnd)
        run(groupEnd, end);
}

// Turns an unused channel into a null entry, which RunOnWholeGroups skips.
float* ChannelIf(bool present, ParticleFloatChannel& channel) { return present ? channel.data() : nullptr; }

void VelocityPass(ParticleSystem& system, size_t first, size_t end, const float (&lanes)[4])
{
    ParticleBuffer& buffer = *system.particles;
    const VelocityModule& velocity = system.modules->velocity;
    // Lists every channel the velocity module may write, the speed modifier only when the buffer
    // has one.
    RunOnWholeGroups(buffer, first, end,
        {buffer.moduleVelocity.x.data(), buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data(),
            ChannelIf(buffer.usesSpeedModifier, buffer.speedModifier)},
        [&](size_t from, size_t to) { velocity.Update(*system.readOnlyState, *system.state, buffer, from, to, lanes); });
}

// The pre-integration pass: initial (gravity, cleared module and angular velocities), external
// forces, rotation, velocity, noise, inherit velocity, force, limit velocity, rotation by speed,
// custom data. regularStep is false when the pass runs for
// particles emitted within the step: then the block is one group, and lane k (of particle
// first & ~3 + k) holds what is left of the step after that particle's birth.
void ParticleSystemModulePass(ParticleSystem& system, size_t first, size_t end, const float (&lanes)[4], bool regularStep)
{
    if (first >= end)
        return;
    ParticleSystemModules& m = *system.modules;
    ParticleBuffer& buffer = *system.particles;
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    const ParticleSystemState& state = *system.state;
    const bool rotating = m.rotation.enabled || m.rotationBySpeed.enabled;
    // In a regular step all lanes hold the same dt, so lanes[0] serves the whole block. New
    // particles differ in their remaining time, and this pass takes a single time, so it runs for
    // one particle at a time.
    if (regularStep)
        InitialGravityPass(m.initial, ro, state, buffer, first, end, lanes[0], rotating);
    else
        for (size_t p = first; p < end; ++p)
            InitialGravityPass(m.initial, ro, state, buffer, p, p + 1, lanes[p % 4], rotating);
    const Lane4 direction = Lane4::Broadcast(m.initial.randomizeRotationDirection);
    // These lists name the channels each kernel writes. The angular entries are null when the
    // buffer keeps no angular velocity.
    const std::initializer_list<float*> angular = {ChannelIf(buffer.usesAngularVelocity, buffer.angularVelocity.x),
        ChannelIf(buffer.usesAngularVelocity, buffer.angularVelocity.y), ChannelIf(buffer.usesAngularVelocity, buffer.angularVelocity.z)};
    const std::initializer_list<float*> velocity = {buffer.velocity.x.data(), buffer.velocity.y.data(), buffer.velocity.z.data()};
    const std::initializer_list<float*> animated = {buffer.moduleVelocity.x.data(), buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data()};
    // Needs the forces gathered for the system's own update, so it is skipped when there is no
    // update context.
    if (m.externalForces.enabled && state.updateContext != nullptr)
        RunOnWholeGroups(buffer, first, end, velocity,
            [&](size_t from, size_t to) { m.externalForces.Update(*state.updateContext, buffer, from, to, lanes); });
    if (m.rotation.enabled)
        RunOnWholeGroups(buffer, first, end, angular, [&](size_t from, size_t to) { RotationModuleUpdate(m.rotation, buffer, direction, from, to); });
    if (m.velocity.enabled)
        VelocityPass(system, first, end, lanes);
    if (m.noise.enabled)
        RunOnWholeGroups(buffer, first, end,
            {buffer.moduleVelocity.x.data(), buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data(), buffer.rotation.z.data(),
                ChannelIf(buffer.uses3DRotation, buffer.rotation.x), ChannelIf(buffer.uses3DRotation, buffer.rotation.y),
                ChannelIf(buffer.usesNoiseTotal, buffer.noiseTotal.x), ChannelIf(buffer.usesNoiseTotal, buffer.noiseTotal.y),
                ChannelIf(buffer.usesNoiseTotal, buffer.noiseTotal.z), ChannelIf(buffer.usesNoiseCurrent, buffer.noiseCurrent.x),
                ChannelIf(buffer.usesNoiseCurrent, buffer.noiseCurrent.y), ChannelIf(buffer.usesNoiseCurrent, buffer.noiseCurrent.z)},
            [&](size_t from, size_t to) { NoiseModuleUpdate(m.noise, ro, buffer, from, to, lanes, regularStep, state.time); });
    if (m.inheritVelocity.enabled)
        RunOnWholeGroups(buffer, first, end, animated,
            [&](size_t from, size_t to) { InheritVelocityModuleUpdate(m.inheritVelocity, ro, state, buffer, from, to); });
    if (m.force.enabled)
        RunOnWholeGroups(buffer, first, end, velocity, [&](size_t from, size_t to) { ForceModuleUpdate(m.force, ro, state, buffer, from, to, lanes); });
    // Runs after external forces and the force module, so the limit applies to the velocity those
    // have already changed.
    if (m.clampVelocity.enabled)
        RunOnWholeGroups(buffer, first, end, velocity,
            [&](size_t from, size_t to) { ClampVelocityModuleUpdate(m.clampVelocity, ro, state, buffer, from, to, lanes); });
    if (m.rotationBySpeed.enabled)
        RunOnWholeGroups(buffer, first, end, angular,
            [&](size_t from, size_t to) { RotationBySpeedModuleUpdate(m.rotationBySpeed, buffer, direction, from, to); });
    if (m.customData.enabled)
        CustomDataModuleUpdate(m.customData, buffer, first, end);
}

// The part of a step that needs final positions and ages. Sizes come after collision, trigger,
// lights and trails, and birth sub-emitters come last.
void ParticleSystemPostModulePass(ParticleSystem& system, size_t first, size_t end, float dt)
{
    if (first >= end)
        return;
    ParticleSystemModules& m = *system.modules;
    ParticleBuffer& buffer = *system.particles;
    // Collisions and triggers read what the update's preparation gathered; without one (particles
    // a parent just emitted into this system) they wait for the system's own update.
    if (const ParticleUpdateContext* context = system.state->updateContext)
    {
        if (m.collision.enabled)
            CollisionModuleUpdate(m.collision, *context, buffer, first, end, dt);
        // The end is cut to the current count, so the trigger update never goes past the live
        // particles if the count has dropped.
        if (m.trigger.enabled)
            TriggerModuleUpdate(m.trigger, *context, buffer, first, std::min(end, buffer.GetParticleCount()), dt);
    }
    if (m.lights.enabled)
        m.lights.Update(buffer, system, first, end);
    // When particle trails are off or in another mode, points left from earlier are emptied so
    // that old trails do not linger.
    if (m.trail.enabled && m.trail.mode == kTrailParticles)
        m.trail.Update(*system.readOnlyState, *system.state, buffer, first, end, dt);
    else if (buffer.trailHistory.GetRingLength() != 0)
        EmptyParticleTrails(buffer);
    // Otherwise the update sizes every particle once after its last step, the new ones included.
    if (SizeNeededDuringSimulation(system))
        ParticleSystemSizePass(system, first, end);
    if (m.sub.enabled)
        SubModuleEmitBirthSubEmitters(m.sub, system, buffer, first, end, dt);
}

// 2^(p log2 x) with the pass's polynomial log2 and exp2.
float ApproximatePower(float x, float p)
{
    // Takes the float apart: the exponent bits give the whole part of the logarithm, the mantissa
    // a fraction f from 0 up to 1 for the polynomial. The sign bit is ignored, so x must be
    // positive.
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float exponent = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFF) - 127);
    const float f = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
    const float log2x = exponent + f * (1.4379071f + f * (-0.6322882f + f * 0.19438113f));
    // The floor keeps the power of two from going below 2^-127 for very small x.
    const float y = std::max(p * log2x, -127.0f);
    // Splits the result's exponent into a whole power for ldexp and a fraction for the polynomial.
    // For x = 0.5 and p = 2.4, y is -2.4, whole is -3 and r is 0.6, giving about 1.524 / 8 =
    // 0.190.
    const float whole = std::floor(y);
    const float r = y - whole;
    return std::ldexp(1.0f + r * (0.6822701f + r * 0.3177299f), static_cast<int>(whole));
}
}

// Finds how many of the requested particles fit and makes room for them from the next group of
// four on. With 10 particles, 4 requested and a budget of 12, first is 10, granted 2 and
// alignedStart 12. Slots 10 and 11 stay a gap until PlaceNewParticles closes it.
EmissionReservation ReserveForEmission(ParticleSystem& system, size_t requested)
{
    ParticleBuffer& buffer = *system.particles;
    const size_t n = buffer.GetParticleCount();
    size_t want = n + requested;
    // Only without a ring buffer does the budget cut the request. The ring modes grant it in full,
    // and PlaceNewParticles deals with the excess.
    if (system.readOnlyState->ringBufferMode == kRingBufferOff)
        want = std::min(want, static_cast<size_t>(std::max(system.modules->initial.maxNumParticles, 0)));
    EmissionReservation r;
    r.first = std::min(want, n);
    // Taken as unsigned: a lowered budget below the count writes the new particles from it on.
    r.granted = std::min(want - n, requested);
    // Both parts are rounded up separately, so the new particles own whole groups and the kernels
    // can write all lanes without touching an older particle. In the example above this is 12 + 4
    // = 16.
    const size_t size = RoundUp4(n) + RoundUp4(r.granted);
    if (buffer.GetCapacity() < size)
        buffer.Reserve(RoundUp32(size));
    buffer.Resize(size);
    r.alignedStart = RoundUp4(r.first);
    return r;
}

// The velocity must still hold the bare emission direction, so this may run only once per
// particle. The random value comes from the particle's own seed, so the same seed and time give
// the same speed.
void ApplyStartSpeed(ParticleSystem& system, size_t p, float t)
{
    ParticleBuffer& buffer = *system.particles;
    const float speed = MinMaxCurveEvaluate(system.modules->initial.startSpeed, t, ParticleSeedRandom(buffer.randomSeed[p], kStartSpeedOffset));
    buffer.velocity.x[p] *= speed;
    buffer.velocity.y[p] *= speed;
    buffer.velocity.z[p] *= speed;
}

// Fills the reserved slots and simulates each new particle over the part of the step after its
// birth. alignedStart must be a multiple of four and the buffer already sized by
// ReserveForEmission. Returns how many survived, packed from alignedStart on.
size_t InitializeNewParticles(ParticleSystem& system, size_t alignedStart, size_t granted, const NewParticleEmission& e)
{
    if (granted == 0)
        return 0;
    ParticleBuffer& buffer = *system.particles;
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    InitialModule& initial = system.modules->initial;
    InitialStartValues(initial, buffer, EmitterFrameFromMatrix(e.matrix), alignedStart, e.start);
    // The shape gets the same spacing and remainder that the ages below are computed from, so both
    // agree on when a particle was born.
    const EmissionSubstep substep{e.emission.timePerParticle, e.emission.remainder};
    ShapeEmitForSystem(system, e.matrix, alignedStart, granted, substep, e.writeRotationAxes);
    const float interval = e.emission.timePerParticle;
    const float accumulator = e.emission.remainder;
    const bool world = ro.moveWithTransform == 1;
    // The emitter correction measures the emitter's travel in unscaled seconds; without a step
    // or a speed there is nothing to correct.
    const float unscaledStep = e.stepLen > 0.0f && ro.simulationSpeed > 0.0f ? e.stepLen / ro.simulationSpeed : 0.0f;
    // The module pass runs once per group of four new particles, each lane with its own particle's
    // share of the step; the lanes past the last new particle repeat its share.
    for (size_t group = 0; group < granted; group += 4)
    {
        // The last group may be short: with 6 granted, the second group holds 2.
        const size_t inGroup = std::min<size_t>(granted - group, 4);
        float lived[4], ages[4];
        for (size_t k = 0; k < inGroup; ++k)
        {
            const size_t i = group + k, p = alignedStart + i;
            // Rate particles are spread over the step. With an interval of 0.25 and a remainder of
            // 0.4, the first has lived 0.1 of the step and the second 0.35; in a step of 0.02
            // seconds that is 0.002 and 0.007 seconds. Particles from rateCount on are born at the
            // very end.
            const float share = i < e.rateCount ? interval * (accumulator + static_cast<float>(i)) : 0.0f;
            lived[k] = std::clamp(share, kMinimumLivedFraction, 1.0f);
            ages[k] = e.stepLen * lived[k];
            // Evaluates the speed curve at the moment of birth: with a step from 0.5 to 0.6 of the
            // duration and 0.1 of it lived, that is 0.59. It has to precede the module pass, which
            // adds to and limits the full velocity.
            ApplyStartSpeed(system, p, std::clamp(e.end - lived[k] * (e.end - e.start), 0.0f, 1.0f));
            if (world && system.modules->inheritVelocity.enabled)
                InheritVelocityModuleInitializeParticle(system.modules->inheritVelocity, buffer, p, e.emitterVelocity);
        }
        // alignedStart is a multiple of four, so lane k is particle first + k.
        const size_t first = alignedStart + group;
        // With two particles in the group, the lanes are ages[0], ages[1], ages[1], ages[1].
        const float lanes[4] = {ages[0], ages[std::min<size_t>(1, inGroup - 1)], ages[std::min<size_t>(2, inGroup - 1)], ages[inGroup - 1]};
        ParticleSystemModulePass(system, first, first + inGroup, lanes, false);
        for (size_t k = 0; k < inGroup; ++k)
        {
            const size_t p = first + k;
            const float age = ages[k];
            buffer.lifePercent[p] += age * 100.0f * buffer.startLifetimeReciprocal[p];
            // Time since birth in unscaled seconds, counting pendingSteps as well. A step of 0.02
            // at simulation speed 2 is 0.01 unscaled; with one pending step and half a step lived,
            // back is 0.015, and an emitter moving at 10 units per second shifts the birth point
            // back by 0.15.
            const float back = unscaledStep * (e.pendingSteps + lived[k]);
            // As in AgeAndMove, the speed modifier changes the distance travelled but not the age.
            const float travel = buffer.usesSpeedModifier ? age * buffer.speedModifier[p] : age;
            buffer.position.x[p] += (buffer.velocity.x[p] + buffer.moduleVelocity.x[p]) * travel - e.emitterVelocity.x * back;
            buffer.position.y[p] += (buffer.velocity.y[p] + buffer.moduleVelocity.y[p]) * travel - e.emitterVelocity.y * back;
            buffer.position.z[p] += (buffer.velocity.z[p] + buffer.moduleVelocity.z[p]) * travel - e.emitterVelocity.z * back;
            Rotate(buffer, p, age);
        }
    }
    // Collisions, triggers, drag, light ranges and trail lifetimes of the step read the sizes.
    if (SizeNeededDuringSimulation(system))
        ParticleSystemSizePass(system, alignedStart, RoundUp4(alignedStart + granted));
    // What the new particles lived of the step counts for their birth sub-emitters too.
    if (system.modules->sub.enabled)
        for (size_t i = 0; i < granted; ++i)
        {
            const size_t p = alignedStart + i;
            // The same share as in the group loop, whose arrays are gone by now. The particles
            // still lie in the order of their birth index, because nothing has been removed yet.
            const float lived = i < e.rateCount ? interval * (accumulator + static_cast<float>(i)) : 0.0f;
            SubModuleEmitBirthSubEmitters(system.modules->sub, system, buffer, p, p + 1, e.stepLen * std::clamp(lived, kMinimumLivedFraction, 1.0f));
        }
    // Particles already past their lifetime within the step are gone at once, with their deaths.
    size_t emitted = granted;
    // Removal comes last, so a particle that dies within its first step has still fed its birth
    // sub-emitters.
    size_t end4 = alignedStart + emitted;
    for (size_t p = alignedStart; p < end4;)
    {
        // p moves on only past a survivor, so after a removal the same slot is tested again.
        if (buffer.lifePercent[p] > 100.0f)
        {
            RemoveParticle(system, p, end4, 0.0f);
            --emitted;
        }
        else
            ++p;
    }
    return emitted;
}

// Emits count particles for the step that ends at time; the first rateCount are spread over the
// step, the rest are born at its end. The three calls below depend on each other's layout and must
// keep their order.
size_t EmitParticles(ParticleSystem& system, size_t rateCount, size_t count, float time, float stepLen, float pendingSteps)
{
    if (count == 0)
        return 0;
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    ParticleSystemState& state = *system.state;
    const EmissionReservation r = ReserveForEmission(system, count);
    NewParticleEmission e{state.emissionState};
    // With moveWithTransform 0 the particles stay in the emitter's own space, so no transform is
    // applied.
    e.matrix = ro.moveWithTransform != 0 ? state.emitterToSimulation : kParticleIdentityMatrix;
    // Zero unless moveWithTransform is 1, which also turns off the backward shift in
    // InitializeNewParticles.
    e.emitterVelocity = ro.moveWithTransform == 1 ? state.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    // Start and end of the step as fractions of the system's duration: time 1.02, step 0.02 and
    // length 5 give 0.2 and 0.204. The length must not be 0.
    e.start = (time - stepLen) / ro.lengthInSec;
    e.end = time / ro.lengthInSec;
    e.stepLen = stepLen;
    e.pendingSteps = pendingSteps;
    e.rateCount = rateCount;
    const size_t emitted = InitializeNewParticles(system, r.alignedStart, r.granted, e);
    PlaceNewParticles(system, r.alignedStart, r.first, emitted, static_cast<size_t>(std::max(system.modules->initial.maxNumParticles, 0)));
    // Counts the survivors of the step, including any that a ring buffer has since moved into an
    // older particle's slot.
    return emitted;
}

// Closes the gap between the old particles and the aligned new ones, then applies the ring buffer
// when the count exceeds the budget.
void PlaceNewParticles(ParticleSystem& system, size_t alignedStart, size_t first, size_t emitted, size_t maxParticles)
{
    ParticleBuffer& buffer = *system.particles;
    ParticleSystemState& state = *system.state;
    // Copies downwards in ascending order, so no source is overwritten before it is read.
    if (alignedStart != first)
        for (size_t i = 0; i < emitted; ++i)
            buffer.CopyParticle(first + i, alignedStart + i);
    size_t count = first + emitted;
    buffer.Resize(count);
    // Works on particle indices, so it has to wait until the new particles are packed.
    if (system.modules->lights.enabled)
        system.modules->lights.AssignLightsToNewParticles(buffer, first, emitted);
    const int32_t mode = system.readOnlyState->ringBufferMode;
    if (mode == kRingBufferOff || count <= maxParticles)
        return;
    // Handled apart because the wrap below divides by maxParticles.
    if (maxParticles == 0)
    {
        state.ringBufferIndex = 0;
        if (mode == kRingBufferHold)
            buffer.Resize(0);
        return;
    }
    if (mode == kRingBufferHold)
    {
        // Each particle over the budget overwrites the slot at the ring index. With a budget of
        // 100, a count of 103 and index 98, slots 98, 99 and 0 are replaced and the index ends at
        // 1.
        for (size_t i = maxParticles; i < count; ++i)
        {
            buffer.CopyParticle(static_cast<size_t>(state.ringBufferIndex), i);
            state.ringBufferIndex = static_cast<int32_t>((static_cast<size_t>(state.ringBufferIndex) + 1) % maxParticles);
        }
        buffer.Resize(maxParticles);
        return;
    }
    // Loop: the replaced particles move above the budget and live out their lifetime there.
    buffer.Resize(count + 1);
    // Swaps slot and newcomer, using the extra particle at count as scratch space. CopyParticle
    // takes the destination first.
    for (size_t i = maxParticles; i < count; ++i)
    {
        const size_t slot = static_cast<size_t>(state.ringBufferIndex);
        buffer.CopyParticle(count, slot);
        buffer.CopyParticle(slot, i);
        buffer.CopyParticle(i, count);
        state.ringBufferIndex = static_cast<int32_t>((slot + 1) % maxParticles);
    }
    // Drops the scratch particle again.
    buffer.Resize(count);
}

// Ages and moves the particles from first to the buffer's end, removes the dead, then turns the
// survivors. A killCounter, when given, goes down by one for each death and stops at 0.
void IntegrateParticles(ParticleSystem& system, size_t first, float dt, size_t* killCounter)
{
    ParticleBuffer& buffer = *system.particles;
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    const int32_t mode = ro.ringBufferMode;
    const size_t maxParticles = static_cast<size_t>(std::max(system.modules->initial.maxNumParticles, 0));
    size_t count = buffer.GetParticleCount();
    // Ages are cut to this value. The normal cap lies just past the death limit, so the dead can
    // still be told apart.
    const float cap = mode == kRingBufferHold ? kHeldLifeCap : kLifeCap;
    // The loop range is stored as fractions of the lifetime; ages are percentages.
    const float loopEnd = ro.ringBufferLoopRange.y * 100.0f;
    const float loopLength = (ro.ringBufferLoopRange.y - ro.ringBufferLoopRange.x) * 100.0f;
    const IntegrationArrays arrays = ArraysOf(buffer);
    bool anyDead;
    if (mode == kRingBufferLoop)
        anyDead = buffer.usesSpeedModifier ? AgeAndMove<true, true>(arrays, first, count, dt, cap, maxParticles, loopEnd, loopLength)
                                           : AgeAndMove<true, false>(arrays, first, count, dt, cap, maxParticles, loopEnd, loopLength);
    else
        anyDead = buffer.usesSpeedModifier ? AgeAndMove<false, true>(arrays, first, count, dt, cap, 0, 0.0f, 0.0f)
                                           : AgeAndMove<false, false>(arrays, first, count, dt, cap, 0, 0.0f, 0.0f);
    float* life = buffer.lifePercent.data();
    if (mode != kRingBufferHold && anyDead)
    {
        // In loop mode, particles below the budget are kept whatever their age, and only those
        // pushed above it may die.
        const size_t from = mode == kRingBufferLoop ? std::max(first, maxParticles) : first;
        for (size_t i = from; i < count;)
        {
            // The index stays put after a removal, so the slot is tested again. The loop ends once
            // it reaches the lowered count.
            if (life[i] > 100.0f)
            {
                RemoveParticle(system, i, count, 0.0f);
                if (killCounter != nullptr && *killCounter > 0)
                    --*killCounter;
            }
            else
                ++i;
        }
        buffer.Resize(count);
    }
    // Comes after the removal so that no work goes into dead particles.
    if (buffer.usesAngularVelocity)
        for (size_t i = first; i < count; ++i)
            Rotate(buffer, i, dt);
}

// One full step for particles that already exist. Emission is not part of it.
void SimulateRange(ParticleSystem& system, size_t first, size_t end, float dt)
{
    // The loop positions advance once per step, before the step's emission, with or without
    // particles.
    if (system.modules->shape.enabled)
        ShapeModuleUpdatePhases(system.modules->shape, *system.readOnlyState, *system.state, dt);
    // Existing particles live the whole step, so every lane gets the same time.
    const float lanes[4] = {dt, dt, dt, dt};
    ParticleSystemModulePass(system, first, end, lanes, true);
    IntegrateParticles(system, first, dt, nullptr);
    // Integration may have removed particles, so the end is cut to the new count.
    ParticleSystemPostModulePass(system, first, std::min(end, system.GetParticleCount()), dt);
}

// True when some enabled feature reads particle sizes within a step. The size pass then runs after
// each step and for new particles; otherwise it can wait until after the last step.
bool SizeNeededDuringSimulation(const ParticleSystem& system)
{
    const ParticleSystemModules& m = *system.modules;
    const ClampVelocityModule& limit = m.clampVelocity;
    // A drag scalar of 0 makes the size irrelevant, so the extra passes are avoided.
    const bool dragBySize = limit.enabled && limit.multiplyDragByParticleSize && limit.drag.scalar != 0.0f;
    const bool lightRangeBySize = m.lights.enabled && m.lights.range;
    const bool trailLifetimeBySize = m.trail.enabled && m.trail.sizeAffectsLifetime;
    return m.collision.enabled || m.trigger.enabled || dragBySize || lightRangeBySize || trailLifetimeBySize;
}

// Converts one sRGB channel to linear light and rounds to the nearest byte: 10 becomes 1, 128
// becomes 55 and 255 stays 255.
uint8_t LinearColorByte(uint8_t value)
{
    const float c = static_cast<float>(value) / 255.0f;
    float linear;
    // The dark end of the sRGB curve is a straight line; above it the power curve applies. Only
    // 255 reaches the last branch, where the power of 1 is 1.
    if (c <= 0.04045f)
        linear = c * 0.07739938f;
    else if (c < 1.0f)
        linear = ApproximatePower((c + 0.055f) * 0.94786733f, 2.4f);
    else
        linear = ApproximatePower(c, 2.2f);
    // The power is an approximation, so it is held in range before the conversion to a byte.
    linear = std::clamp(linear, 0.0f, 1.0f);
    return static_cast<uint8_t>(linear * 255.0f + 0.5f);
}

// Writes the final colours to a separate array and leaves the buffer's own untouched. When a
// colour module is enabled, colors needs room for the count rounded up to four: 5 particles take 8
// entries.
void ParticleSystemRenderModulePass(const ParticleSystemModules& modules, const ParticleBuffer& particles, uint32_t* colors, bool linearColorSpace)
{
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
        colors[i] = particles.color[i];
    // The colour kernels walk whole blocks of four: the copy is padded with the channel's own padding.
    if ((modules.color.enabled || modules.colorBySpeed.enabled) && count > 0)
        for (size_t i = count; i < ((count + 3) & ~size_t(3)); ++i)
            colors[i] = particles.color.data()[i];
    if (modules.color.enabled && count > 0)
        ColorModuleUpdate(modules.color, particles, reinterpret_cast<ColorRGBA32*>(colors));
    // Runs on the output of the colour module, so both effects combine when both are enabled.
    if (modules.colorBySpeed.enabled)
        ColorBySpeedModuleUpdate(modules.colorBySpeed, particles, colors);
    if (!linearColorSpace)
        return;
    // Conversion comes last because the modules above work on unconverted colours.
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &colors[i], 4);
        // Converts the first three bytes only; the fourth, alpha, is left as it is.
        for (int k = 0; k < 3; ++k)
            bytes[k] = LinearColorByte(bytes[k]);
        std::memcpy(&colors[i], bytes, 4);
    }
}

// Computes sizes for a range of particles. The order matters: each later module is told whether an
// earlier one has already run for these particles. With none of the three enabled, the sizes stay
// as they are.
void ParticleSystemSizePass(ParticleSystem& system, size_t first, size_t end)
{
    const ParticleSystemModules& m = *system.modules;
    ParticleBuffer& buffer = *system.particles;
    if (m.size.enabled)
        SizeModuleUpdate(m.size, buffer, first, end);
    if (m.sizeBySpeed.enabled)
        SizeBySpeedModuleUpdate(m.sizeBySpeed, buffer, first, end, m.size.enabled);
    if (m.noise.enabled)
        NoiseModuleUpdateSize(m.noise, buffer, m.size.enabled || m.sizeBySpeed.enabled, first, end);
}
