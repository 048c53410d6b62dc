/*
 * Makes particles in sub-emitter systems on events of a parent particle, such as birth and death,
 * and builds matrices between module and simulation space. TriggerSubEmitter tests the
 * probability, takes a snapshot of the parent particle, works out from the child's emission data
 * how many particles are due and hands a request to EmitFromParentParticle. That creates them in
 * the child's buffer, steps them through what is left of the parent's update and places them.
 * RemoveParticle enters the same path for deaths, before the dead slot is overwritten. Death
 * emission and the probability test depend on the particle's seed, so equal state gives equal
 * results.
 */
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"

namespace
{
constexpr uint32_t kSeedStep = 1812433253u;

Vector3f ReadVector(const ParticleVectorChannel& channel, size_t i)
{
    return Vector3f(channel.x[i], channel.y[i], channel.z[i]);
}

// The particles of the sub-emitter's bursts for an event at normalised time u.
size_t SubEmitterBurstCount(EmissionState& random, const ParticleSystemEmissionData& data, float u)
{
    size_t count = 0;
    // The stored count is limited to the array's capacity before it bounds the loop. A negative
    // result from one burst counts as none instead of reducing the others.
    const int bursts = std::clamp<int>(data.burstCount, 0, ParticleSystemEmissionData::kMaxNumBursts);
    for (int b = 0; b < bursts; ++b)
        count += static_cast<size_t>(std::max(EvaluateBurstCount(random, data.bursts[b], u), 0));
    return count;
}

StartOverrides OverridesFromInheritRecord(const SubEmitterInheritRecord& record)
{
    StartOverrides o;
    o.colorMultiplier = ColorRGBA32(record.color);
    o.sizeMultipliers = record.size;
    o.rotationOffsets = record.rotation;
    o.axisOfRotation = record.rotationAxis;
    o.lifetimeMultiplier = record.lifetime;
    o.evaluationTime = record.eventTime;
    // The cast keeps the bits of the seed, so seeds above 2147483647 come out negative but still
    // tell parents apart.
    o.trailInteger = static_cast<int32_t>(record.parentSeed);
    return o;
}

// The child's emission frame at the parent particle: facing along its velocity, in the child's
// simulation space and scale.
Matrix4x4f SubEmitterEmissionMatrix(const ParticleSystem& system, const Vector3f& position, Vector3f& velocity)
{
    const float length = Magnitude(velocity);
    // Below this length the direction becomes zero instead of being divided by almost nothing.
    const Vector3f direction = length > 0.00001f ? velocity / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f z(0.0f, 0.0f, 1.0f);
    const Vector3f y(0.0f, 1.0f, 0.0f);
    // up turns from z towards y as the direction nears the z axis. Motion along x has a = 0 and up
    // = (0, 0, 1); motion along z has a = 1 and up = (0, 1, 0), since z itself would then be
    // parallel to the direction.
    const float a = std::fabs(Dot(direction, z));
    const Vector3f up = z * (1.0f - a) + y * a;
    Matrix3x3f rotation;
    if (!LookRotationToMatrix(direction, up, &rotation))
        rotation.SetIdentity();
    Matrix4x4f emission;
    emission.SetIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            emission.Get(r, c) = rotation.Get(r, c);
    emission.Get(0, 3) = position.x;
    emission.Get(1, 3) = position.y;
    emission.Get(2, 3) = position.z;
    const ParticleSystemState& state = *system.state;
    if (system.readOnlyState->moveWithTransform != 1)
    {
        // A child simulated in local space needs both the frame and the velocity brought out of
        // world space. velocity is changed in place, so a caller that needs the world value again
        // must keep a copy.
        Matrix4x4f local = state.worldToLocal;
        local.MultiplyInPlace(emission);
        emission = local;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    emission.Scale(state.particleScale);
    return emission;
}
}

// Equal inputs give an equal sequence; the sum simply wraps at 32 bits. The two emission fields
// start from zero, so nothing carries over from an earlier event.
EmissionState SeedSubEmitterRandom(uint32_t parentEmissionWord, uint32_t particleSeed)
{
    EmissionState state;
    state.timePerParticle = 0.0f;
    state.remainder = 0.0f;
    state.random.Seed(parentEmissionWord + particleSeed);
    return state;
}

// Hashes the seed alone and uses up no random state, so a given particle draws the same number on
// each call. The arithmetic is unsigned and wraps. The mask keeps 23 bits and the factor is 1 /
// 2^23, so the result lies in [0, 1), at most 8388607 / 8388608.
float SubEmitterProbabilityDraw(uint32_t particleSeed)
{
    const uint32_t h = particleSeed + 1520730008u;
    const uint32_t l = h * 1790253981u + 1900727103u;
    const uint32_t t = h ^ (h << 11);
    return static_cast<float>((l ^ (l >> 19) ^ t ^ (t >> 8)) & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

// A probability of 1 always passes because the draw stays below 1. A probability of 0 would still
// pass on a draw of exactly 0, which is why TriggerSubEmitter rejects it beforehand. Entries
// tested on the same particle compare with the same draw, so one with 0.3 fires only when one with
// 0.7 does as well.
bool SubEmitterFires(float probability, uint32_t particleSeed)
{
    return probability >= SubEmitterProbabilityDraw(particleSeed);
}

// Gathers one particle from the separate channels into plain values. The index is not checked
// here, so the caller must. Channels the buffer does not use are replaced: the z axis as rotation
// axis, rotation about z alone, and the x size on all axes.
ParentParticleSnapshot ReadParentSnapshot(const ParticleBuffer& buffer, size_t i)
{
    ParentParticleSnapshot p;
    p.position = ReadVector(buffer.position, i);
    p.velocity = ReadVector(buffer.velocity, i);
    p.moduleVelocity = ReadVector(buffer.moduleVelocity, i);
    p.rotationAxis = buffer.usesRotationAxis ? ReadVector(buffer.rotationAxis, i) : Vector3f(0.0f, 0.0f, 1.0f);
    p.rotation = buffer.uses3DRotation ? ReadVector(buffer.rotation, i) : Vector3f(0.0f, 0.0f, buffer.rotation.z[i]);
    const float sx = buffer.size.x[i];
    p.size = buffer.uses3DSize ? Vector3f(sx, buffer.size.y[i], buffer.size.z[i]) : Vector3f(sx, sx, sx);
    p.color = buffer.color[i];
    p.randomSeed = buffer.randomSeed[i];
    // lifePercent runs from 0 to 100 over the lifetime: a reciprocal of 0.25 at 25 percent gives a
    // start lifetime of 4 with 3 remaining.
    p.startLifetime = 1.0f / buffer.startLifetimeReciprocal[i];
    p.remainingLifetime = p.startLifetime * (1.0f - buffer.lifePercent[i] / 100.0f);
    return p;
}

void ParticleToWorld(const ParentParticleSnapshot& parent, bool systemInWorld, const Matrix4x4f& localToWorld, Vector3f& position,
    Vector3f& velocity)
{
    // Velocity added by modules is stored apart from the particle's own, so the two are summed to
    // get its actual motion.
    const Vector3f v = parent.velocity + parent.moduleVelocity;
    if (systemInWorld)
    {
        position = parent.position;
        velocity = v;
        return;
    }
    position = localToWorld.MultiplyPoint3(parent.position);
    // A velocity is transformed as a vector, as it must not pick up the translation that the
    // position needs.
    velocity = localToWorld.MultiplyVector3(v);
}

namespace
{
// The parent particle as the colour and size modules' one-particle forms read it.
ScriptParticle ScriptParticleFromSnapshot(const ParentParticleSnapshot& parent)
{
    // The braces initialise whatever fields are not assigned below.
    ScriptParticle p{};
    p.position = parent.position;
    p.velocity = parent.velocity;
    p.moduleVelocity = parent.moduleVelocity;
    p.rotationAxis = parent.rotationAxis;
    p.rotation = parent.rotation;
    p.size = parent.size;
    p.color = parent.color;
    p.randomSeed = parent.randomSeed;
    p.remainingLifetime = parent.remainingLifetime;
    p.startLifetime = parent.startLifetime;
    return p;
}
}

// Colour and size are handed on as the parent shows them: through its colour and size modules.
void ApplySubEmitterInheritance(SubEmitterInheritRecord& record, uint32_t flags, const ParentParticleSnapshot& parent,
    const ParticleSystem& parentSystem, float eventValue)
{
    // Only fields whose flag is set are written, so the record's initial values stand for the
    // rest. The modules get the particle as it is in the buffer, while color and size collect the
    // changes from one module to the next.
    const ParticleSystemModules& modules = *parentSystem.modules;
    const ScriptParticle particle = ScriptParticleFromSnapshot(parent);
    if (flags & kSubEmitterInheritColor)
    {
        ColorRGBA32 color(parent.color);
        if (modules.color.enabled)
            ColorModuleEvaluateParticle(modules.color, particle, color);
        if (modules.colorBySpeed.enabled)
            ColorBySpeedModuleApplyToParticleColor(modules.colorBySpeed, particle, color);
        record.color = color.rgba;
    }
    if (flags & kSubEmitterInheritSize)
    {
        const bool threeAxes = parentSystem.particles->uses3DSize;
        float size[3] = {parent.size.x, parent.size.y, parent.size.z};
        if (modules.size.enabled)
            SizeModuleEvaluateParticle(modules.size, particle, threeAxes, size);
        if (modules.sizeBySpeed.enabled)
            SizeBySpeedModuleEvaluateParticle(modules.sizeBySpeed, particle, threeAxes, size);
        // With one size axis the x result serves all three, and y and z are ignored.
        record.size = threeAxes ? Vector3f(size[0], size[1], size[2]) : Vector3f(size[0], size[0], size[0]);
    }
    if (flags & kSubEmitterInheritRotation)
    {
        record.rotation = parent.rotation;
        record.rotationAxis = parent.rotationAxis;
    }
    if (flags & kSubEmitterInheritLifetime)
        record.lifetime = parent.remainingLifetime;
    if (flags & kSubEmitterInheritEventTime)
        record.eventTime = eventValue;
}

void CompleteSubEmitterUpdates(ParticleSystem& parent)
{
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    // The list uses temporary memory and is gone on return, so it must not be kept.
    CollectSubEmitterSystems(parent, children);
    for (ParticleSystem* child : children)
        SyncParticleJobs(*child, false);
}

void RefreshSubEmitterBounds(ParticleSystem& parent)
{
    dynamic_array<ParticleSystem*> children(kMemTempAlloc);
    CollectSubEmitterSystems(parent, children);
    for (ParticleSystem* child : children)
    {
        UpdateBounds(*child);
        // The renderer is marked once the bounds are current. A child without a game object or
        // renderer just has its bounds updated.
        GameObject* gameObject = child->GetGameObjectPtr();
        if (ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr)
            renderer->MarkTransformInfoDirty();
    }
}

// An empty group covers each reason for having nothing to do: no context, no system, a disabled
// module or a type out of range. Callers can therefore loop on count without further checks.
SubEmitterGroup GetSubEmitterGroup(const ParticleUpdateContext* context, int type)
{
    if (context == nullptr || context->system == nullptr || !context->system->modules->sub.enabled || type < 0 || type >= kSubEmitterTypeCount)
        return {};
    return {context->groupStarts[type], static_cast<size_t>(context->groupCounts[type])};
}

// A context that belongs to a different system is ignored, so its groups are not applied to the
// wrong particles.
const ParticleUpdateContext* GetActiveUpdateContext(const ParticleSystem& system)
{
    const ParticleUpdateContext* context = system.state->updateContext;
    return context != nullptr && context->system == &system ? context : nullptr;
}

void TriggerSubEmitter(const ParticleUpdateContext& context, EmissionState& random, int type, size_t subEmitterIndex, size_t particle, float t0,
    float t1, float eventValue0, float eventValue1, float remainingTime)
{
    // Birth events take their count from the child's rates over time and distance between t0 and
    // t1; other types take it from the bursts, evaluated at eventValue1.
    const SubEmitterGroup group = GetSubEmitterGroup(&context, type);
    if (subEmitterIndex >= group.count)
        return;
    ParticleSystem& parent = *context.system;
    const SubEmitterEntry& entry = group.entries[subEmitterIndex];
    ParticleBuffer& buffer = *parent.particles;
    // The index is checked before the seed is read from the buffer in the probability test below.
    if (entry.emitProbability == 0.0f || particle >= buffer.GetParticleCount())
        return;
    if (!SubEmitterFires(entry.emitProbability, buffer.randomSeed[particle]))
        return;
    ParticleSystem* child = entry.system;
    // A system listed as its own sub-emitter is skipped, since emission would resize and step the
    // buffer being read here.
    if (child == nullptr || child == &parent)
        return;
    const ParentParticleSnapshot snapshot = ReadParentSnapshot(buffer, particle);
    SubEmitterRequest request;
    // Has to precede the counts, as the rate over distance is worked out from the world velocity.
    ParticleToWorld(snapshot, parent.readOnlyState->moveWithTransform == 1, parent.state->localToWorld, request.position, request.velocity);

    const ParticleSystemEmissionData& data = child->modules->emission.emissionData;
    const float duration = child->readOnlyState->lengthInSec;
    size_t distanceCount = 0;
    size_t timeCount = 0;
    int rateCount = 0;
    if (type == kSubEmitterBirth)
    {
        timeCount = static_cast<size_t>(std::max(EmitRateOverTime(random, rateCount, data, t0, t1, duration), 0));
        distanceCount = static_cast<size_t>(std::max(EmitRateOverDistance(random, data, request.velocity, t1, t1 - t0, duration), 0));
    }
    else
        timeCount = SubEmitterBurstCount(random, data, eventValue1);
    if (distanceCount == 0 && timeCount == 0)
        return;

    // The children's ribbon group: one per parent particle.
    request.inherit.parentSeed = snapshot.randomSeed;
    if (entry.properties != 0)
        ApplySubEmitterInheritance(request.inherit, entry.properties, snapshot, parent, eventValue1);
    // Copied only now, so that it includes any draws made while counting.
    request.random = random;
    request.interval = t1 - t0;
    request.eventStart = eventValue0;
    request.eventEnd = eventValue1;
    request.remainingTime = remainingTime;
    // EmitFromParentParticle may turn request.velocity into the child's local space. The world
    // value is kept and put back so that the second batch is not converted twice.
    const Vector3f worldVelocity = request.velocity;
    if (distanceCount != 0)
    {
        request.count = distanceCount;
        request.rateCount = distanceCount;
        EmitFromParentParticle(*child, request, entry.context);
        request.velocity = worldVelocity;
    }
    if (timeCount != 0)
    {
        request.count = timeCount;
        // Tells how many of count are spread over the step as rate particles. It stays 0 for
        // events other than birth, whose particles come from bursts.
        request.rateCount = static_cast<size_t>(std::max(rateCount, 0));
        EmitFromParentParticle(*child, request, entry.context);
    }
}

void EmitDeathSubEmitters(ParticleSystem& system, size_t particle, float remainingTime)
{
    const ParticleUpdateContext* context = GetActiveUpdateContext(system);
    const SubEmitterGroup deaths = GetSubEmitterGroup(context, kSubEmitterDeath);
    if (deaths.count == 0 || particle >= system.particles->GetParticleCount())
        return;
    // Read once so that the entries all start from the same word. Seeding anew for each entry
    // keeps one entry's draws from shifting those of the next.
    const uint32_t word = system.state->emissionState.random.x;
    for (size_t i = 0; i < deaths.count; ++i)
    {
        EmissionState random = SeedSubEmitterRandom(word, system.particles->randomSeed[particle]);
        // A death is a single instant at the end of the parent's life: both times are 0, which
        // makes the interval 0, and both event values are 1, at which the bursts are evaluated.
        TriggerSubEmitter(*context, random, kSubEmitterDeath, i, particle, 0.0f, 0.0f, 1.0f, 1.0f, remainingTime);
    }
}

// Fills the gap with the last particle, so order is not kept: with count 5 and index 1, count
// becomes 4 and particle 4 lands in slot 1. A loop over the particles has to look at the same
// index again. Death emission comes first because the copy overwrites the particle it reads. Only
// the caller's count shrinks; the buffer is not resized here.
void RemoveParticle(ParticleSystem& system, size_t index, size_t& count, float remainingTime)
{
    EmitDeathSubEmitters(system, index, remainingTime);
    --count;
    // The last particle onto itself would be a no-op; the trail history copy is not made for it.
    if (index != count)
        system.particles->CopyParticle(index, count);
}

void EmitFromParentParticle(ParticleSystem& system, SubEmitterRequest& request, const ParticleUpdateContext* context)
{
    if (request.count == 0)
        return;
    // The new particles step through the sub-emitter's own passes: with the context of its update
    // in this frame's chain, whose sub-emitters, planes and trigger shapes were gathered with it,
    // or else with one of their own, over the request's interval, which gathered nothing.
    std::optional<ParticleUpdateContext> own;
    if (context == nullptr)
        context = &own.emplace(&system, system.readOnlyState, system.state, request.interval);
    // Declared after own, so the scope ends while the context it was given still exists.
    ActiveUpdateContextScope scope(system, *context);
    InitialModule& initial = system.modules->initial;
    const float r = request.remainingTime;
    // Particles that would be dead before the update ends are not made.
    if (request.gamePlaying && !(r < initial.startLifetime.scalar))
        return;
    // From here on request.velocity is in the child's simulation space.
    const Matrix4x4f emission = SubEmitterEmissionMatrix(system, request.position, request.velocity);

    const ParticleFrameTimes times = GatherParticleFrameTimes();
    float fixed = GetStepDeltaTime(true, false, request.interval, times);
    const float duration = system.readOnlyState->lengthInSec;
    // A long remainder is covered in coarser steps to limit their number: with r = 12, a duration
    // of 5 and a step of 0.02, the step becomes 1 and the loop below runs at most 12 times instead
    // of 600. Above 5 and up to 10 the step becomes 0.2. A step already larger is kept, and a
    // shorter duration caps the new one.
    if (r > 10.0f && !(fixed > 1.0f))
        fixed = std::min(duration, 1.0f);
    else if (r > 5.0f && r <= 10.0f && !(fixed > 0.2f))
        fixed = std::min(duration, 0.2f);

    // The overrides sit in the child's own module while InitializeNewParticles runs and are
    // cleared before the stepping. A return added in between would leave them in force for later
    // emission.
    initial.overrides = OverridesFromInheritRecord(request.inherit);
    // The new particles are worked on from alignedStart upwards until PlaceNewParticles gets them
    // together with first. granted, not request.count, is what InitializeNewParticles is asked
    // for.
    const EmissionReservation reservation = ReserveForEmission(system, request.count);
    ParticleBuffer& buffer = *system.particles;
    // The request's interval and accumulator spread its rate particles over the parent's step,
    // each started where and when the parent was as it was born.
    const bool inheritedAxis = SqrMagnitude(request.inherit.rotationAxis) >= 0.00001f;
    NewParticleEmission e{request.random};
    e.matrix = emission;
    e.emitterVelocity = request.velocity;
    e.start = request.eventStart;
    e.end = request.eventEnd;
    e.stepLen = request.interval;
    e.rateCount = request.rateCount;
    // Born from a particle: rotation axes from the shape only when the birth gave none.
    e.writeRotationAxes = !inheritedAxis;
    size_t emitted = InitializeNewParticles(system, reservation.alignedStart, reservation.granted, e);
    // An inherited axis replaces the one the start values wrote.
    if (buffer.usesRotationAxis && inheritedAxis)
        for (size_t p = reservation.alignedStart; p < reservation.alignedStart + emitted; ++p)
        {
            buffer.rotationAxis.x[p] = request.inherit.rotationAxis.x;
            buffer.rotationAxis.y[p] = request.inherit.rotationAxis.y;
            buffer.rotationAxis.z[p] = request.inherit.rotationAxis.z;
        }
    initial.overrides = StartOverrides();
    // The new particles alone are stepped through what is left of the parent's update; the ones
    // that die on the way leave the group.
    buffer.Resize(reservation.alignedStart + emitted);
    // Only whole steps are run: 0.05 left with a step of 0.02 gives two steps, and the last 0.01
    // is not simulated. The guard keeps a zero step from looping forever. The particle count is
    // read again on each pass because particles can die along the way.
    float left = r;
    if (fixed > 0.0001f)
        while (left >= fixed && buffer.GetParticleCount() > reservation.alignedStart)
        {
            SimulateRange(system, reservation.alignedStart, buffer.GetParticleCount(), fixed);
            left -= fixed;
        }
    // Compared before subtracting because the sizes are unsigned: a count below alignedStart would
    // wrap to a huge number.
    emitted = buffer.GetParticleCount() > reservation.alignedStart ? buffer.GetParticleCount() - reservation.alignedStart : 0;
    // A negative maximum becomes 0 before the cast, which would otherwise turn it into an enormous
    // limit.
    PlaceNewParticles(system, reservation.alignedStart, reservation.first, emitted,
        static_cast<size_t>(std::max(initial.maxNumParticles, 0)));
}

ModuleToSimulationMatrix BuildModuleToSimulationMatrix(bool systemInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld,
    const Matrix4x4f& worldToLocal, const Vector3f& scale)
{
    // Only a 3x3 part is filled, without translation, so it suits directions rather than
    // positions. Scale enters only when the module works in world space, and it acts on output
    // rows: a scale of (2, 1, 1) doubles x alone.
    ModuleToSimulationMatrix m{};
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            if (systemInWorld && !moduleInWorld)
                m.rows[r][c] = localToWorld.Get(r, c);
            else if (!systemInWorld && moduleInWorld)
                m.rows[r][c] = worldToLocal.Get(r, c) * s[r];
            else if (systemInWorld && moduleInWorld)
                m.rows[r][c] = r == c ? s[r] : 0.0f;
            else
                m.rows[r][c] = r == c ? 1.0f : 0.0f;
        }
    return m;
}

namespace
{
// One body serves both matrix sizes. The 3x3 form has no room for translation, so it fits
// directions, while the 4x4 form can carry positions as well. A false result means the two spaces
// agree and both matrices are identities, so the caller may skip the conversion.
template<class Matrix>
bool SpaceConversionPair(bool systemInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
    Matrix& toModule, Matrix& fromModule)
{
    if (systemInWorld == moduleInWorld)
    {
        toModule.SetIdentity();
        fromModule.SetIdentity();
        return false;
    }
    toModule = Matrix(systemInWorld ? localToWorld : worldToLocal);
    fromModule = Matrix(systemInWorld ? worldToLocal : localToWorld);
    return true;
}
}

bool BuildSpaceConversionPair(bool systemInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
    Matrix3x3f& toModule, Matrix3x3f& fromModule)
{
    return SpaceConversionPair(systemInWorld, moduleInWorld, localToWorld, worldToLocal, toModule, fromModule);
}

bool BuildSpaceConversionPair4(bool systemInWorld, bool moduleInWorld, const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
    Matrix4x4f& toModule, Matrix4x4f& fromModule)
{
    return SpaceConversionPair(systemInWorld, moduleInWorld, localToWorld, worldToLocal, toModule, fromModule);
}

// Values map as v * scale + offset, taking min to 0 and max to 1: a range of 2 to 6 gives scale
// 0.25 and offset -0.5, so 4 becomes 0.5. A reversed range gets a negative scale. When the ends
// nearly coincide there is no division, and min still maps to 0.
void RangeToScaleOffset(float min, float max, float& scale, float& offset)
{
    const float d = max - min;
    scale = std::fabs(d) > 1e-9f ? 1.0f / d : min;
    offset = -min * scale;
}
