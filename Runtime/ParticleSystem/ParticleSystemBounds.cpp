/*
 * Works out the box that encloses a system's particles, how many particles to reserve room for,
 * and whether the system can be evaluated from its settings alone. RefreshBoundsRendererInputs
 * copies what the bounds need from the renderer into the state, and UpdateBounds reads that copy,
 * so a renderer change has no effect on the box until the copy is refreshed. UpdateBounds starts
 * from the settings, a tiny empty box or the live particles, and stores the result in boundsMin
 * and boundsMax. These are in simulation space; GetWorldBounds converts them when needed.
 * MinMaxCurveRange supplies the value limits used by both the box and the particle estimate.
 */
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// Limits the room reserved up front, not the number of particles a system may hold.
constexpr size_t kMaxReservedParticles = 50000;
// Keeps the box of an empty system from having zero size.
constexpr float kEmptyBoundsHalfSize = 0.00001f;

// Min and max of one channel; a plain loop the compiler vectorises.
void ChannelRange(const float* values, size_t count, float& low, float& high)
{
    // Starts from the caller's range, so the result widens it. The local copies spare the loop
    // from writing through references that might alias values. A NaN fails both comparisons and
    // leaves the range as it was.
    float lo = low, hi = high;
    for (size_t i = 0; i < count; ++i)
    {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    low = lo;
    high = hi;
}

// Upper limit of a curve. For a constant it is never below 0, because MinMaxCurveRange includes
// zero there: a constant of -2 gives 0.
float RangeHigh(const MinMaxCurve& curve)
{
    return MinMaxCurveRange(curve).max;
}

// Size margin: per size axis the largest start size times the size modules' largest factors and
// (mesh particles) the mesh's reach; grown by the pivot, the lights' range, as a half diagonal.
void GrowBySizeMargin(ParticleSystem& system, const Vector3f& low, const Vector3f& high)
{
    ParticleSystemState& state = *system.state;
    const ParticleSystemModules& modules = *system.modules;
    const InitialModule& initial = modules.initial;
    const ParticleBoundsRendererInputs& renderer = state.boundsRenderer;
    const bool mesh = renderer.present && renderer.renderMode == kRenderMesh;
    // With a single start size, one number scales the mesh on all axes, so the axis with the
    // greatest reach decides.
    const float largestMeshFactor = std::max({renderer.meshFactor.x, renderer.meshFactor.y, renderer.meshFactor.z});
    const int axes = initial.size3D ? 3 : 1;
    const MinMaxCurve* start[3] = {&initial.startSize, &initial.startSizeY, &initial.startSizeZ};
    const SizeModule& size = modules.size;
    const SizeBySpeedModule& bySpeed = modules.sizeBySpeed;
    // Without separate axes the x curve drives all three, so y and z point back to it.
    const MinMaxCurve* sizeAxes[3] = {&size.x, size.separateAxes ? &size.y : &size.x, size.separateAxes ? &size.z : &size.x};
    const MinMaxCurve* speedAxes[3] = {&bySpeed.x, bySpeed.separateAxes ? &bySpeed.y : &bySpeed.x, bySpeed.separateAxes ? &bySpeed.z : &bySpeed.x};
    // Starting from the largest explicitly given size means the curve sizes below can raise the
    // margin but not lower it.
    float margin = state.maxExplicitParticleSize;
    for (int axis = 0; axis < axes; ++axis)
    {
        // The largest values are multiplied even if no particle has them at the same moment, so
        // the margin may be generous. A start size up to 2, a size curve up to 1.5 and a mesh
        // factor of 3 give 2 * 1.5 * 3 = 9.
        float m = RangeHigh(*start[axis]);
        if (size.enabled)
            m *= RangeHigh(*sizeAxes[axis]);
        if (bySpeed.enabled)
            m *= RangeHigh(*speedAxes[axis]);
        if (mesh)
            m *= initial.size3D ? (&renderer.meshFactor.x)[axis] : largestMeshFactor;
        margin = std::max(margin, m);
    }
    Vector3f grownLow = low, grownHigh = high;
    if (renderer.present)
    {
        // The pivot shifts a particle by a fraction of its size, so this uses the margin before
        // the light and diagonal factors change it. A margin of 2 and a pivot of 0.5 move each
        // side out by 1.
        const float pivot = margin * renderer.largestPivot;
        grownLow -= Vector3f(pivot, pivot, pivot);
        grownHigh += Vector3f(pivot, pivot, pivot);
    }
    if (modules.lights.enabled)
    {
        const float lightRange = modules.lights.templateData != nullptr ? modules.lights.templateData->range : 1.0f;
        // The lower limit of 1 lets lights widen the margin but not shrink it: range 10 with a
        // curve scalar of 0.5 multiplies by 5, while range 0.2 leaves the margin alone. Without a
        // template light the range counts as 1.
        margin *= std::max(lightRange * modules.lights.rangeCurve.scalar, 1.0f);
    }
    // Slightly more than half the diagonal of a unit square, about 0.7071, so a square stays
    // covered however it is turned: side 2 gives 1.42 against a corner distance of 1.414.
    margin *= 0.71f;
    // World-space bounds skip the localToWorld step in GetWorldBounds, so the scale has to enter
    // here.
    if (system.readOnlyState->moveWithTransform == 1)
        margin *= std::max({state.particleScale.x, state.particleScale.y, state.particleScale.z});
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = grownLow - grow;
    state.boundsMax = grownHigh + grow;
}

// Also works on an inverted infinite box, where the first point becomes both corners.
void GrowToPoint(Vector3f& low, Vector3f& high, const Vector3f& p)
{
    low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
}

// Stretched billboards reach back from each particle to its tail.
void GrowByStretchedTails(const ParticleBuffer& buffer, size_t count, const ParticleBoundsRendererInputs& renderer, Vector3f& low,
    Vector3f& high)
{
    for (size_t i = 0; i < count; ++i)
    {
        // The tail follows the total motion, so the velocity added by modules counts too.
        const Vector3f v(buffer.velocity.x[i] + buffer.moduleVelocity.x[i], buffer.velocity.y[i] + buffer.moduleVelocity.y[i],
            buffer.velocity.z[i] + buffer.moduleVelocity.z[i]);
        const float speedSquared = SqrMagnitude(v);
        // Dividing by the speed makes v * lengthTerm as long as size * lengthScale at any speed.
        // The threshold avoids a division by zero for particles at rest.
        const float lengthTerm = speedSquared > 1e-30f ? buffer.size.x[i] * renderer.lengthScale / std::sqrt(speedSquared) : 0.0f;
        const Vector3f position(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]);
        // For v = (0, 0, 4), size 2, lengthScale 1.5 and velocityScale 0.1, lengthTerm is 0.75 and
        // the tail lies 4 * 0.85 = 3.4 behind the particle on z.
        GrowToPoint(low, high, position - v * (renderer.velocityScale + lengthTerm));
    }
}

// Per-particle trails: every recorded point, taken into the simulation space when the trail
// records in world space and the system does not.
void GrowByTrailPoints(const ParticleSystem& system, Vector3f& low, Vector3f& high)
{
    const ParticleBuffer& buffer = *system.particles;
    const TrailModule& trail = system.modules->trail;
    if (!trail.enabled || trail.mode != kTrailParticles || !buffer.usesTrailHistory)
        return;
    const ParticleTrailHistory& history = buffer.trailHistory;
    const bool toLocal = trail.worldSpace && system.readOnlyState->moveWithTransform != 1;
    const uint64_t ring = history.GetRingLength();
    // The history may have room for fewer particles than are alive; indexing past its capacity
    // would read outside its arrays.
    const uint64_t particles = std::min<uint64_t>(buffer.GetParticleCount(), history.GetParticleCapacity());
    // A ring length of 0 would make the modulo below divide by zero.
    for (uint64_t i = 0; i < particles && ring != 0; ++i)
        for (uint64_t j = 0; j < history.count[i]; ++j)
        {
            // Particle i owns ring consecutive slots, and its points wrap inside them: with ring 8
            // and start 6, point j = 3 is at slot i * 8 + 1.
            const ParticleTrailPoint& point = history.storage[i * ring + (history.start[i] + j) % ring];
            const Vector3f p(point.x, point.y, point.z);
            GrowToPoint(low, high, toLocal ? system.state->worldToLocal.MultiplyPoint3(p) : p);
        }
}
}

// Builds a fresh set and replaces the old one as a whole, so when the renderer or GameObject is
// gone, present and the other inputs go back to their defaults.
void RefreshBoundsRendererInputs(ParticleSystem& system)
{
    ParticleBoundsRendererInputs inputs;
    const GameObject* gameObject = system.GetGameObjectPtr();
    const ParticleSystemRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (renderer != nullptr)
    {
        const ParticleRenderSettings& settings = renderer->Settings();
        inputs.present = true;
        inputs.renderMode = settings.m_RenderMode;
        inputs.velocityScale = settings.m_VelocityScale;
        inputs.lengthScale = settings.m_LengthScale;
        // A pivot can point either way along an axis, so the magnitude is what counts.
        inputs.largestPivot = std::max({std::fabs(settings.m_Pivot.x), std::fabs(settings.m_Pivot.y), std::fabs(settings.m_Pivot.z)});
        if (renderer->HasMeshBounds())
        {
            const Vector3f lo = renderer->GetMeshBounds().GetMin(), hi = renderer->GetMeshBounds().GetMax();
            // Twice the farthest reach from the mesh origin gives the width of an origin-centred
            // box that holds the mesh: bounds from -1 to 3 give 6. The indexing relies on x, y and
            // z being adjacent floats.
            for (int axis = 0; axis < 3; ++axis)
                (&inputs.meshFactor.x)[axis] = 2.0f * std::max(std::fabs((&lo.x)[axis]), std::fabs((&hi.x)[axis]));
        }
    }
    system.state->boundsRenderer = inputs;
}

// Lowest and highest value a curve can give, scalar included. Callers take max as a limit for
// sizes, lifetimes, rates and speeds.
FloatRange MinMaxCurveRange(const MinMaxCurve& curve)
{
    switch (curve.minMaxState)
    {
    case kMinMaxStateConstant:
        // A constant's range is stretched to include zero: 5 gives 0..5 and -2 gives -2..0. Two
        // constants keep their own limits, so 2 and 5 give 2..5.
        return FloatRange{std::min(0.0f, curve.scalar), std::max(0.0f, curve.scalar)};
    case kMinMaxStateTwoConstants:
        return FloatRange{std::min(curve.minScalar, curve.scalar), std::max(curve.minScalar, curve.scalar)};
    default:
        break;
    }
    // Begins inverted so that the first curve value sets both ends; both curves then go into the
    // same range.
    FloatRange range{INFINITY, -INFINITY};
    if (curve.maxCurve != nullptr)
        AnimationCurveValueRange(curve.maxCurve->curve, range);
    if (curve.minMaxState == kMinMaxStateTwoCurves && curve.minCurve != nullptr)
        AnimationCurveValueRange(curve.minCurve->curve, range);
    // A negative scalar swaps the ends, hence the sorting: 0.2..1 times -3 becomes -3..-0.6.
    const float a = range.min * curve.scalar, b = range.max * curve.scalar;
    return FloatRange{std::min(a, b), std::max(a, b)};
}

// Estimates the peak number of living particles: the highest rate times the longest lifetime, plus
// the bursts that can overlap. A lifetime of 5 at 10 per second gives 50.
size_t EstimateMaxParticles(const ParticleSystem& system)
{
    const ParticleSystemModules& modules = *system.modules;
    const ParticleSystemEmissionData& emission = modules.emission.emissionData;
    const float life = MinMaxCurveRange(modules.initial.startLifetime).max;
    // The rate over distance is simply added, which amounts to an emitter moving one unit per
    // second.
    const float rate = MinMaxCurveRange(emission.rateOverTime).max + MinMaxCurveRange(emission.rateOverDistance).max;
    const double continuous = std::ceil(static_cast<double>(life) * static_cast<double>(rate));
    // An infinite lifetime with a positive rate is cut to 1e9, which converts to an integer. With
    // a rate of 0 the product is NaN, fails the test and counts as 0.
    size_t total = continuous > 0.0 ? static_cast<size_t>(std::min(continuous, 1e9)) : 0;

    const int burstCount = std::clamp<int>(emission.burstCount, 0, ParticleSystemEmissionData::kMaxNumBursts);
    int64_t bursts = 0;
    if (burstCount > 0)
    {
        // Bursts later than one lifetime after the first do not overlap it. With lifetime 2 and
        // bursts at 0, 1 and 5, end is 2 and the first two count. The loop stops at the first
        // later burst, so it needs them in time order.
        const float end = emission.bursts[0].time + life;
        for (int i = 0; i < burstCount && emission.bursts[i].time <= end; ++i)
        {
            const float count = emission.bursts[i].countCurve.scalar;
            // Limited before the cast, since converting a float too large for the integer type is
            // undefined.
            if (count > 0.0f)
                bursts += static_cast<int64_t>(std::min(count, 1e9f));
        }
    }
    return total + static_cast<size_t>(bursts);
}

// Grows the particle storage ahead of emission and never shrinks it. The estimate is a hint, so
// too low a value costs later growth, not particles.
void ReserveExpectedParticles(ParticleSystem& system)
{
    size_t n = std::min(EstimateMaxParticles(system), kMaxReservedParticles);
    // The particle limit caps the reservation only with the ring buffer off. A negative limit
    // counts as 0, as it would otherwise turn into a huge size_t.
    if (system.readOnlyState->ringBufferMode == kRingBufferOff)
        n = std::min(n, static_cast<size_t>(std::max(system.modules->initial.maxNumParticles, 0)));
    // Rounds up to a multiple of 32: 70 becomes 96 and 0 stays 0. The cap was applied before this,
    // so 50000 ends up as 50016.
    const size_t rounded = (n + 31) / 32 * 32;
    if (rounded > system.particles->GetCapacity())
        system.particles->Reserve(rounded);
}

// Converts the box last stored by UpdateBounds, without recomputing it. World-space systems
// already store world coordinates; otherwise the box is transformed, and the result is an
// axis-aligned box around it.
AABB GetWorldBounds(const ParticleSystem& system)
{
    const ParticleSystemState& state = *system.state;
    const Vector3f center((state.boundsMin.x + state.boundsMax.x) * 0.5f, (state.boundsMin.y + state.boundsMax.y) * 0.5f,
        (state.boundsMin.z + state.boundsMax.z) * 0.5f);
    const Vector3f extent((state.boundsMax.x - state.boundsMin.x) * 0.5f, (state.boundsMax.y - state.boundsMin.y) * 0.5f,
        (state.boundsMax.z - state.boundsMin.z) * 0.5f);
    const AABB local(center, extent);
    if (system.readOnlyState->moveWithTransform == 1)
        return local;
    AABB world;
    TransformAABB(local, state.localToWorld, world);
    return world;
}

namespace
{
// Whether the fast-forward can integrate a curve: constants, or curves a piecewise polynomial
// represents.
bool CurveIntegrable(const MinMaxCurve& curve)
{
    if (curve.minMaxState == kMinMaxStateConstant || curve.minMaxState == kMinMaxStateTwoConstants)
        return true;
    // CheckPiecewiseCurve returns 0 for a curve it accepts. A missing curve counts as not
    // integrable.
    if (curve.maxCurve == nullptr || CheckPiecewiseCurve(curve.maxCurve->curve) != 0)
        return false;
    // minCurve matters only in the two-curves state, so a leftover one in another state does not
    // disqualify the curve.
    return curve.minMaxState != kMinMaxStateTwoCurves || (curve.minCurve != nullptr && CheckPiecewiseCurve(curve.minCurve->curve) == 0);
}

bool CurvesIntegrable(std::initializer_list<const MinMaxCurve*> curves)
{
    for (const MinMaxCurve* curve : curves)
        if (!CurveIntegrable(*curve))
            return false;
    return true;
}

// Shapes that step along their arc or radius place particles by emission order, which the
// fast-forward does not replay.
bool ShapeAllowsFastForward(const ShapeModule& shape)
{
    if (!shape.enabled)
        return true;
    switch (shape.type)
    {
    case kShapeCone:
    case kShapeConeVolume:
    case kShapeCircle:
    case kShapeDonut:
        // Mode 0 is the one arc mode accepted here; a disabled shape has already passed, whatever
        // its mode.
        return shape.arc.mode == 0;
    case kShapeSingleSidedEdge:
        return shape.radius.mode == 0;
    default:
        return true;
    }
}
}

// Decides whether particles can be computed directly from their age instead of stepped frame by
// frame. One failed test is enough for false, and the curves of a disabled module are not
// examined. A new module or option that depends on earlier steps needs a test here.
bool IsProcedural(const ParticleSystem& system)
{
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    const ParticleSystemModules& m = *system.modules;
    // Only moveWithTransform 0 passes, so world-space systems are always stepped.
    if (ro.moveWithTransform != 0 || ro.stopAction != kNoStopAction)
        return false;
    // Emission over distance depends on the path the emitter took, which the settings do not hold.
    if (m.emission.emissionData.rateOverDistance.scalar != 0.0f)
        return false;
    const ParticleSystemModule* const closedFormless[] = {&m.externalForces, &m.clampVelocity, &m.rotationBySpeed, &m.collision,
        &m.trigger, &m.sub, &m.noise};
    for (const ParticleSystemModule* module : closedFormless)
        if (module->enabled)
            return false;
    // Per-particle trails need recorded positions; the other trail mode does not rule the system
    // out.
    if (m.trail.enabled && m.trail.mode == kTrailParticles)
        return false;
    const MinMaxCurve& lifetime = m.initial.startLifetime;
    if (m.initial.gravityModifier.minMaxState != kMinMaxStateConstant || (std::isinf(lifetime.scalar) && lifetime.scalar > 0.0f))
        return false;
    if (!ShapeAllowsFastForward(m.shape))
        return false;
    // The z curve is always checked, but x and y just when the axes are separate, as they are not
    // used otherwise.
    if (m.rotation.enabled && !(CurveIntegrable(m.rotation.z) && (!m.rotation.separateAxes || CurvesIntegrable({&m.rotation.x, &m.rotation.y}))))
        return false;
    const VelocityModule& velocity = m.velocity;
    // Orbital and radial velocity must be zero as well as the linear curves being integrable,
    // because their direction depends on where the particle is at the time.
    if (velocity.enabled
        && !(CurvesIntegrable({&velocity.x, &velocity.y, &velocity.z}) && velocity.orbitalX.scalar == 0.0f && velocity.orbitalY.scalar == 0.0f
            && velocity.orbitalZ.scalar == 0.0f && velocity.radial.scalar == 0.0f))
        return false;
    if (m.force.enabled && !(CurvesIntegrable({&m.force.x, &m.force.y, &m.force.z}) && !m.force.randomizePerFrame))
        return false;
    return true;
}

namespace
{

// The box the settings allow: travel along the emission axis within the longest lifetime, and
// the fall under gravity.
void SettingsBounds(const ParticleSystem& system, Vector3f& low, Vector3f& high)
{
    const ParticleSystemState& state = *system.state;
    const InitialModule& initial = system.modules->initial;
    const FloatRange life = MinMaxCurveRange(initial.startLifetime);
    const FloatRange speed = MinMaxCurveRange(initial.startSpeed);
    // The longest lifetime goes with both speed limits: speeds 2..5 and lifetime 4 give 8..20.
    // Zero is then included because particles start at the emitter, so z runs from 0 to 20.
    const float travelLow = speed.min * life.max, travelHigh = speed.max * life.max;
    low = Vector3f(0.0f, 0.0f, std::min({0.0f, travelLow, travelHigh}));
    high = Vector3f(0.0f, 0.0f, std::max({0.0f, travelLow, travelHigh}));
    if (system.modules->shape.enabled)
    {
        MinMaxBox shaped(low, high);
        ShapeModuleCalculateBounds(system.modules->shape, shaped, state.emitterScale, travelLow, travelHigh);
        low = shaped.m_Min;
        high = shaped.m_Max;
    }
    // Distance fallen from rest, half of time squared times the modifier: lifetime 4 and modifier
    // 1 give 8, so a gravity of -10 on y moves the box by -80.
    const float fall = 0.5f * life.max * life.max * initial.gravityModifier.scalar;
    const Vector3f gravity = fall != 0.0f ? InitialGravity(initial) : Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f displacement(gravity.x * fall, gravity.y * fall, gravity.z * fall);
    if (system.readOnlyState->moveWithTransform != 1)
    {
        // Subtracting the transformed origin removes the translation, leaving rotation and scale.
        // Transforming the displacement as a point alone would add the emitter's position to it.
        const Vector3f origin = state.worldToLocal.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
        const Vector3f moved = state.worldToLocal.MultiplyPoint3(displacement);
        displacement = moved - origin;
    }
    // Stretches just the side that gravity points to; the other side stays because newborn
    // particles have not fallen yet.
    for (int axis = 0; axis < 3; ++axis)
    {
        (&high.x)[axis] += std::max((&displacement.x)[axis], 0.0f);
        (&low.x)[axis] += std::min((&displacement.x)[axis], 0.0f);
    }
    if (system.modules->force.enabled)
    {
        MinMaxBox pushed;
        ForceModuleGetDisplacementBounds(system.modules->force, pushed, state.worldToLocal, life.max);
        for (int axis = 0; axis < 3; ++axis)
        {
            (&low.x)[axis] += (&pushed.m_Min.x)[axis];
            (&high.x)[axis] += (&pushed.m_Max.x)[axis];
        }
    }
    // The min and max keep this step from shrinking the box: travel of 2..6 on an axis leaves low
    // alone and raises high by 6.
    if (system.modules->velocity.enabled)
    {
        const MinMaxBox travel = system.modules->velocity.GetVelocityBounds(state.worldToLocal, life.max);
        for (int axis = 0; axis < 3; ++axis)
        {
            (&low.x)[axis] = std::min((&low.x)[axis], (&low.x)[axis] + (&travel.m_Min.x)[axis]);
            (&high.x)[axis] = std::max((&high.x)[axis], (&high.x)[axis] + (&travel.m_Max.x)[axis]);
        }
    }
    const ParticleBoundsRendererInputs& renderer = state.boundsRenderer;
    if (renderer.present && renderer.renderMode == kRenderStretched)
    {
        const FloatRange width = MinMaxCurveRange(initial.size3D ? initial.startSizeY : initial.startSize);
        float stretch = renderer.velocityScale;
        // Dividing by the speed here cancels against the multiplication below, so the length part
        // of the reach does not depend on speed. Speed 5, velocityScale 0.1, lengthScale 2 and
        // width 1 give a stretch of 0.5 and a reach of 2.5.
        if (speed.max > 0.000001f)
            stretch += std::fabs(renderer.lengthScale) * width.max / speed.max;
        const float reach = speed.max * stretch;
        // Grown on all sides, since the box does not record which way a particle is heading.
        low -= Vector3f(reach, reach, reach);
        high += Vector3f(reach, reach, reach);
    }
}
}

// Recomputes boundsMin and boundsMax by one of three routes. It uses the cached renderer inputs
// and readOnlyState, so both must be current.
void UpdateBounds(ParticleSystem& system)
{
    ParticleSystemState& state = *system.state;
    const ParticleBuffer& buffer = *system.particles;
    const size_t count = buffer.GetParticleCount();
    const bool worldSpace = system.readOnlyState->moveWithTransform == 1;
    // Comes before the empty check, so a procedural system gets its full settings box whatever the
    // buffer holds. Once proceduralInvalid is set, the live particles are measured instead.
    if (state.isProcedural && !state.proceduralInvalid)
    {
        Vector3f low, high;
        SettingsBounds(system, low, high);
        GrowBySizeMargin(system, low, high);
        return;
    }
    // Without this the scan below would leave an infinite inverted box. The tiny box sits at the
    // emitter, which is the origin in local space, and gets no size margin.
    if (count == 0)
    {
        const Vector3f center = worldSpace ? state.localToWorld.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f half(kEmptyBoundsHalfSize, kEmptyBoundsHalfSize, kEmptyBoundsHalfSize);
        state.boundsMin = center - half;
        state.boundsMax = center + half;
        return;
    }
    // Inverted so that the first position replaces both ends on each axis.
    Vector3f low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
    ChannelRange(buffer.position.x.data(), count, low.x, high.x);
    ChannelRange(buffer.position.y.data(), count, low.y, high.y);
    ChannelRange(buffer.position.z.data(), count, low.z, high.z);
    if (state.boundsRenderer.present && state.boundsRenderer.renderMode == kRenderStretched)
        GrowByStretchedTails(buffer, count, state.boundsRenderer, low, high);
    GrowByTrailPoints(system, low, high);
    // Last, so that the margin also surrounds stretched tails and trail points, and because this
    // is the step that stores the box in the state.
    GrowBySizeMargin(system, low, high);
}
