/*
 * Puts particles chosen by scripts into a system, either as new emission or as a direct overwrite
 * of the buffer, and copies particles back out. Emission first gets the system playing, then
 * switches on the channels the settings and the given values need, reserves slots, fills them and
 * recomputes sizes. A write skips the reservation: it sets the particle count itself and then
 * removes records that are already dead. The paths that add particles mark the procedural state
 * invalid, because the settings alone no longer describe what the buffer holds.
 */
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"

#include <algorithm>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/EmitParams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTransformInterest.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/Shape/ShapeSystemEmission.h"

namespace
{

// Particle data is handled in groups of four: 5 becomes 8, while 8 stays 8.
size_t RoundUpTo4(size_t n) { return (n + 3) & ~size_t(3); }

ParticleEmitterFrame EmissionFrame(const ParticleSystem& system)
{
    return EmitterFrameFromMatrix(system.readOnlyState->moveWithTransform != 0 ? system.state->emitterToSimulation : kParticleIdentityMatrix);
}

bool NonZero(const Vector3f& v)
{
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

// The channels a given particle asks for beyond the settings' own.
void UpgradeChannelsFor(ParticleSystem& system, const Vector3f& rotation, const Vector3f& angularVelocity, const Vector3f& size,
                        const Vector3f& axis, bool wants3DRotation, bool wants3DSize)
{
    ParticleBuffer& buffer = *system.particles;
    ParticleSystemState& state = *system.state;
    // Channels are only ever added here, and only when missing, so the values of particles already
    // alive are not set up a second time.
    if (NonZero(angularVelocity) && !buffer.usesAngularVelocity)
        buffer.EnableAngularVelocity();
    if (wants3DRotation || rotation.x != 0.0f || rotation.y != 0.0f || angularVelocity.x != 0.0f || angularVelocity.y != 0.0f)
    {
        if (!buffer.uses3DRotation)
            buffer.Enable3DRotation();
        // The forced flag outlives this call: without it, the next EnsureParticleChannels would
        // switch the 3D rotation off again whenever no module asks for it. The forced size flag
        // below works the same way.
        state.forced3DRotation = true;
    }
    // Three equal components fit the single-size channel, so (2, 2, 2) needs no upgrade while (2,
    // 2, 3) does.
    if (wants3DSize || size.x != size.y || size.y != size.z)
    {
        if (!buffer.uses3DSize)
            buffer.Enable3DSize();
        state.forced3DSize = true;
    }
    if (NonZero(axis) && !buffer.usesRotationAxis)
        buffer.EnableRotationAxis();
}

// The shape places the scripted particles (all at the call's moment); a velocity the script gave
// is kept.
void EmitWithShape(ParticleSystem& system, const ParticleUpdateContext& context, const EmitParams& params, size_t first, size_t n)
{
    ShapeModule& shape = system.modules->shape;
    if (!shape.enabled)
        return;
    ParticleBuffer& buffer = *system.particles;
    // The shape step writes velocities as well as positions, so the script's own are saved first
    // and written back at the end. Without a given velocity the list stays empty and the shape's
    // result stands.
    std::vector<Vector3f> given;
    if (params.velocitySet)
        for (size_t p = first; p < first + n; ++p)
            given.push_back(Vector3f(buffer.velocity.x[p], buffer.velocity.y[p], buffer.velocity.z[p]));
    // The source is prepared just for this call and released straight after the emission, so
    // nothing of it is held between calls.
    ShapeModulePrepareSource(shape, &system, &context);
    const Matrix4x4f& emission = system.readOnlyState->moveWithTransform != 0 ? system.state->localToWorld : kParticleIdentityMatrix;
    ShapeEmitForSystem(system, emission, first, n, EmissionSubstep{}, !params.axisOfRotationSet);
    ShapeModuleReleaseSource(shape);
    for (size_t i = 0; i < given.size(); ++i)
    {
        buffer.velocity.x[first + i] = given[i].x;
        buffer.velocity.y[first + i] = given[i].y;
        buffer.velocity.z[first + i] = given[i].z;
    }
}

// A given remaining lifetime never exceeds the start lifetime; the bounds grow with given sizes.
void CapRecord(ParticleSystemState& state, ScriptParticle& record)
{
    // A record with 8 seconds remaining and a start lifetime of 5 is cut to 5.
    record.remainingLifetime = std::min(record.remainingLifetime, record.startLifetime);
    // The maximum only grows here, so one large particle keeps the recorded size up for the
    // particles that follow it.
    state.maxExplicitParticleSize = std::max({state.maxExplicitParticleSize, record.size.x, record.size.y, record.size.z});
}

// What scripts exchange also carries the rotation axis and the emission carry of each particle.
void EnsureScriptExchangeChannels(ParticleBuffer& buffer)
{
    if (!buffer.usesRotationAxis)
        buffer.EnableRotationAxis();
    // Raised to the maximum at once, so every carry value in a script record has a place in the
    // buffer.
    if (buffer.birthEmitCarryCount < ParticleBuffer::kMaxBirthEmitCarry)
        buffer.SetBirthEmitCarryCount(ParticleBuffer::kMaxBirthEmitCarry);
}

// What the system's renderer asks of the particles: axes for mesh particles, and the noise its
// custom vertex streams carry.
struct RendererChannelNeeds
{
    bool rotationAxis = false;
    bool noiseTotal = false;
    bool noiseCurrent = false;
};

RendererChannelNeeds RendererNeedsOf(const ParticleSystem& system)
{
    RendererChannelNeeds needs;
    const GameObject* gameObject = system.GetGameObjectPtr();
    const ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    // A system without a GameObject or a renderer asks for nothing, and all three needs stay
    // false.
    if (renderer == nullptr)
        return needs;
    const ParticleRenderSettings& settings = renderer->Settings();
    needs.rotationAxis = settings.m_RenderMode == kRenderMesh;
    if (settings.m_UseCustomVertexStreams == 0)
        return needs;
    // The list ends at kStreamEnd or at the array's full length, whichever comes first, so a full
    // list needs no end mark.
    for (int i = 0; i < kMaxParticleVertexStreams && settings.m_VertexStreams[i] != kStreamEnd; ++i)
    {
        const uint8_t id = settings.m_VertexStreams[i];
        needs.noiseTotal = needs.noiseTotal || (id >= kStreamNoiseTotal1 && id <= kStreamNoiseTotal3);
        needs.noiseCurrent = needs.noiseCurrent || (id >= kStreamNoiseCurrent1 && id <= kStreamNoiseCurrent3);
    }
    return needs;
}

// Inactive systems are not simulated, so their bounds follow the new particles at once.
void RefreshBoundsIfIdle(ParticleSystem& system)
{
    // A playing system is left to its next update, which spares a recomputation for each of many
    // emit calls in a frame.
    if (!system.IsPlaying())
        UpdateBounds(system);
}
}

void EnsurePlayingForEmit(ParticleSystem& system)
{
    // On an inactive GameObject the system is not started, but the callers still go on to add
    // their particles.
    GameObject* gameObject = system.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    ParticleSystemState& state = *system.state;
    if (state.playState != kParticleSystemPlaying)
    {
        state.playState = kParticleSystemPlaying;
        // Playing with emission stopped: the scripted particles are simulated, but the system does
        // not begin emitting on its own just because a script added some.
        state.emissionStopped = true;
        state.firstUpdatePending = true;
        // A sub-emitter of an active system keeps its seed, as does a system that is not set to
        // restart on play.
        if (!state.isSubEmitterOfActive && state.restartOnPlay)
            system.Reseed();
        SetParticleTransformInterests(system, true);
    }
    // Also reached when the system was already playing, since a playing system may have been taken
    // off the active list by culling.
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->AddToActiveList(system);
}

void EnsureParticleChannels(ParticleSystem& system)
{
    ParticleBuffer& buffer = *system.particles;
    const ParticleSystemModules& m = *system.modules;
    const ParticleSystemState& state = *system.state;
    // A module's separate axes count only while that module is enabled; a setting left on in a
    // disabled module costs no channel.
    const bool separateRotation = (m.rotation.enabled && m.rotation.separateAxes) || (m.rotationBySpeed.enabled && m.rotationBySpeed.separateAxes);
    const bool alignedToDirection = m.shape.enabled && m.shape.alignToDirection;
    const bool needs3DRotation = (m.initial.enabled && m.initial.rotation3D) || separateRotation || alignedToDirection;
    const bool separateSize = (m.size.enabled && m.size.separateAxes) || (m.sizeBySpeed.enabled && m.sizeBySpeed.separateAxes);
    const bool needs3DSize = (m.initial.enabled && m.initial.size3D) || separateSize;
    const RendererChannelNeeds drawn = RendererNeedsOf(system);
    if (drawn.rotationAxis && !buffer.usesRotationAxis)
        buffer.EnableRotationAxis();
    if (needs3DRotation && !buffer.uses3DRotation)
        buffer.Enable3DRotation();
    if (needs3DSize && !buffer.uses3DSize)
        buffer.Enable3DSize();
    if ((m.rotation.enabled || m.rotationBySpeed.enabled) && !buffer.usesAngularVelocity)
        buffer.EnableAngularVelocity();
    if ((m.size.enabled || m.sizeBySpeed.enabled) && !buffer.usesCurrentSize)
        buffer.EnableCurrentSize();
    if (m.inheritVelocity.enabled && m.inheritVelocity.NeedsBirthVelocityChannel() && !buffer.usesInheritedEmitterVelocity)
        buffer.EnableInheritedEmitterVelocity();
    // The noise channels need both sides: a module that produces the values and a renderer stream
    // that reads them.
    if (m.noise.enabled && drawn.noiseTotal && !buffer.usesNoiseTotal)
        buffer.EnableNoiseTotal();
    if (m.noise.enabled && drawn.noiseCurrent && !buffer.usesNoiseCurrent)
        buffer.EnableNoiseCurrent();
    // The noise size step reads the last step's noise into the current size.
    if (m.noise.enabled && m.noise.sizeAmount.scalar > 0.0f)
    {
        if (!buffer.usesNoiseCurrent)
            buffer.EnableNoiseCurrent();
        if (!buffer.usesCurrentSize)
            buffer.EnableCurrentSize();
    }
    if (m.lights.enabled && !buffer.usesLightSelection)
        buffer.EnableLightSelection();
    // Ribbons join the particles themselves; only per-particle trails keep a history.
    if (!m.trail.enabled || m.trail.mode != kTrailParticles)
        buffer.usesTrailHistory = false;
    else if (!buffer.usesTrailHistory)
        buffer.EnableTrailHistory();
    for (int stream = 0; stream < ParticleBuffer::kCustomDataStreams; ++stream)
        if (m.customData.enabled && m.customData.mode[stream] != kCustomDataDisabled && !buffer.usesCustomData[stream])
            buffer.EnableCustomData(stream);
    // Particles a parent emits carry its particle's seed, so split ribbons keep each parent's own.
    if (m.trail.enabled && m.trail.splitSubEmitterRibbons && !buffer.usesRibbonGroupId)
        buffer.EnableRibbonGroupId();
    // Flags only: a later need fills the channels again.
    if (!needs3DSize && !state.forced3DSize)
        buffer.uses3DSize = false;
    // The same rule for rotation. Callers that add 3D values of their own must therefore run
    // UpgradeChannelsFor after this function, not before it.
    if (!needs3DRotation && !state.forced3DRotation)
        buffer.uses3DRotation = false;
}

void EmitWithParams(ParticleSystem& system, const EmitParams& params, int32_t count)
{
    if (count <= 0)
        return;
    ParticleSystemState& state = *system.state;
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    ParticleBuffer& buffer = *system.particles;
    state.proceduralInvalid = true;
    // Play state first, then the channels of the settings, then those of the given particle:
    // EnsureParticleChannels may drop the 3D flags that UpgradeChannelsFor sets.
    EnsurePlayingForEmit(system);
    EnsureParticleChannels(system);
    const ScriptParticle& given = params.particle;
    UpgradeChannelsFor(system, given.rotation, given.angularVelocity, given.size, given.rotationAxis, false, false);
    // Lives to the end of the function, so the steps below run with an active update context
    // although no update is in progress.
    ScriptedCallContext call(system);

    // No more records are built than the budget can take: a script's count is not trusted with
    // an allocation (a ring buffer keeps at most its budget of them too).
    const size_t budget = static_cast<size_t>(std::max(system.modules->initial.maxNumParticles, 0));
    const size_t live = buffer.GetParticleCount();
    // With a budget of 1000 and 900 alive, a call for 500 builds 100 records; a ring buffer builds
    // all 500, because new particles may replace old ones. At or above the budget the limit is the
    // budget itself, and the reservation below decides what is granted.
    const size_t room = ro.ringBufferMode == kRingBufferOff && live < budget ? budget - live : budget;
    const size_t wanted = std::min(static_cast<size_t>(count), room);
    if (wanted == 0)
        return;
    std::vector<ScriptParticle> records(wanted, given);
    const Vector3f inherited = ro.moveWithTransform == 1 ? state.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    for (ScriptParticle& r : records)
        r.inheritedEmitterVelocity = inherited;
    // The position in the system's duration at which curves are read: 2.5 seconds into a length of
    // 5 gives 0.5.
    const float t = state.time / ro.lengthInSec;
    InitialFillEmitParams(system.modules->initial, buffer, EmissionFrame(system), params, records.data(), records.size(), t);
    // Runs after the fill, so lifetimes and sizes that came from the module are capped and counted
    // like the given ones.
    for (ScriptParticle& r : records)
        CapRecord(state, r);

    // Fewer slots than asked may be granted; only the first n records are then used. Until
    // PlaceNewParticles, the new particles are addressed from alignedStart and not from
    // reservation.first.
    const EmissionReservation reservation = ReserveForEmission(system, records.size());
    const size_t n = reservation.granted;
    if (n == 0)
        return;
    // With alignedStart 8 and 5 granted, the records fill slots 8 to 12 and the padding fills 13
    // to 15.
    buffer.CopyFromScriptParticles(records.data(), static_cast<int>(n), static_cast<int>(reservation.alignedStart));
    // The last group of four is padded with the first record, so whole groups stay valid.
    for (size_t p = reservation.alignedStart + n; p < RoundUpTo4(reservation.alignedStart + n); ++p)
        buffer.CopyFromScriptParticles(records.data(), 1, static_cast<int>(p));
    // A given position keeps the shape out unless the script asks for both. The step works on
    // buffer slots, so it has to follow the copy.
    if (!params.positionSet || params.applyShapeToPosition)
        EmitWithShape(system, call.Get(), params, reservation.alignedStart, n);
    for (size_t p = reservation.alignedStart; p < reservation.alignedStart + n; ++p)
    {
        // The slot may have belonged to an earlier particle, whose trail and custom data must not
        // pass to the new one.
        if (buffer.usesTrailHistory)
            buffer.trailHistory.ResetRing(p);
        for (int stream = 0; stream < ParticleBuffer::kCustomDataStreams; ++stream)
            if (buffer.usesCustomData[stream])
                buffer.customData[stream].x[p] = buffer.customData[stream].y[p] = buffer.customData[stream].z[p] = buffer.customData[stream].w[p] = 0.0f;
        // Comes after the shape step, which may have written the velocity this works on.
        if (!params.velocitySet)
            ApplyStartSpeed(system, p, t);
    }
    // Whole groups: the padding slots hold copies of the first record.
    ParticleSystemSizePass(system, reservation.alignedStart, RoundUpTo4(reservation.alignedStart + n));
    // Last of the placement steps, as it takes the finished particles from alignedStart to their
    // place at reservation.first.
    PlaceNewParticles(system, reservation.alignedStart, reservation.first, n, static_cast<size_t>(std::max(system.modules->initial.maxNumParticles, 0)));
    RefreshBoundsIfIdle(system);
}

void EmitOld(ParticleSystem& system, const ScriptParticle& particle)
{
    ParticleSystemState& state = *system.state;
    state.proceduralInvalid = true;
    ScriptParticle record = particle;
    CapRecord(state, record);
    // Written as a negation so that a NaN lifetime is turned away along with zero and negative
    // ones.
    if (!(record.remainingLifetime > 0.0f))
        return;
    EnsurePlayingForEmit(system);
    EnsureParticleChannels(system);
    // Neutral vectors are passed so that only the record's flags can ask for 3D channels: a size
    // of (1, 2, 1) without the size flag does not enable 3D size.
    UpgradeChannelsFor(system, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f),
        (record.flags & kScriptParticleUses3DRotation) != 0, (record.flags & kScriptParticleUses3DSize) != 0);
    record.inheritedEmitterVelocity = system.readOnlyState->moveWithTransform == 1 ? state.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    ScriptedCallContext call(system);
    ParticleBuffer& buffer = *system.particles;
    const EmissionReservation reservation = ReserveForEmission(system, 1);
    if (reservation.granted == 0)
        return;
    // With first at 5, the record goes to slots 5, 6 and 7, which completes the group; the resize
    // then counts only slot 5 as new.
    for (size_t p = reservation.first; p < RoundUpTo4(reservation.first + 1); ++p)
        buffer.CopyFromScriptParticles(&record, 1, static_cast<int>(p));
    buffer.Resize(reservation.first + 1);
    // Starts at the group's first slot, 4 for a first of 5, so older particles in that group have
    // their size recomputed too.
    ParticleSystemSizePass(system, reservation.first & ~size_t(3), reservation.first + 1);
    RefreshBoundsIfIdle(system);
}

void WriteScriptParticles(ParticleSystem& system, const ScriptParticle* records, size_t n, size_t offset)
{
    ParticleSystemState& state = *system.state;
    ParticleBuffer& buffer = *system.particles;
    state.proceduralInvalid = true;
    // The caller's records are read-only, so capping works on a copy.
    std::vector<ScriptParticle> capped(records, records + n);
    bool asked3DRotation = false;
    bool asked3DSize = false;
    for (ScriptParticle& record : capped)
    {
        CapRecord(state, record);
        asked3DRotation = asked3DRotation || (record.flags & kScriptParticleUses3DRotation) != 0;
        asked3DSize = asked3DSize || (record.flags & kScriptParticleUses3DSize) != 0;
    }
    if (asked3DRotation)
    {
        if (!buffer.uses3DRotation)
            buffer.Enable3DRotation();
        state.forced3DRotation = true;
    }
    if (asked3DSize)
    {
        if (!buffer.uses3DSize)
            buffer.Enable3DSize();
        state.forced3DSize = true;
    }
    EnsureScriptExchangeChannels(buffer);
    const size_t total = offset + n;
    // Capacity grows in steps of 32: a total of 33 reserves 64, while 32 reserves exactly 32.
    if (buffer.GetCapacity() < total)
        buffer.Reserve((total + 31) / 32 * 32);
    // The count becomes offset plus n, so older particles beyond the written range are dropped:
    // 100 alive, offset 10 and n 20 leave 30.
    buffer.Resize(total);
    if (n > 0)
        buffer.CopyFromScriptParticles(capped.data(), static_cast<int>(n), static_cast<int>(offset));
    // Records given already dead leave at once, firing their death sub-emitters.
    {
        ScriptedCallContext call(system);
        size_t count = buffer.GetParticleCount();
        // Begins at the group that contains the offset, so offset 6 starts at slot 4 and tests two
        // earlier particles as well. After a removal i stays, because the slot may now hold
        // another particle that needs the same test.
        for (size_t i = offset & ~size_t(3); i < count;)
        {
            if (buffer.lifePercent[i] > 100.0f)
                RemoveParticle(system, i, count, 0.0f);
            else
                ++i;
        }
        // The loop tracks the survivors in its own count; the buffer takes it over here, before
        // the bounds are computed from it.
        buffer.Resize(count);
    }
    // Done whether or not the system plays, unlike after an emission, since a write can replace
    // the whole content.
    UpdateBounds(system);
    // The renderer draws the written particles from where the emitter is now, and has them to draw.
    const GameObject* gameObject = system.GetGameObjectPtr();
    if (ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr)
    {
        RefreshTransformSnapshot(system);
        renderer->SetHasContent(true);
    }
}

void ReadScriptParticles(ParticleSystem& system, ScriptParticle* out, size_t n, size_t offset)
{
    ParticleBuffer& buffer = *system.particles;
    // Even a read can enable channels in the buffer, so that each record's axis and carry come
    // from real storage.
    EnsureScriptExchangeChannels(buffer);
    if (n > 0)
        buffer.CopyToScriptParticles(out, static_cast<int>(n), static_cast<int>(offset));
}

ScriptedCallContext::ScriptedCallContext(ParticleSystem& system)
    : m_Context(&system, system.readOnlyState, system.state, 0.0f)
    , m_Scope(system, m_Context)
{
    // Without sub-emitters the context with its step of 0 is enough. Otherwise their running
    // updates are completed first, because gathering them reads systems those updates may still be
    // changing.
    if (!system.modules->sub.enabled)
        return;
    CompleteSubEmitterUpdates(system);
    GatherSubEmitters(m_Context, system);
}
