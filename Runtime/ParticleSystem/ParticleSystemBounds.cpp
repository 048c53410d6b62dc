#include "Runtime/ParticleSystem/ParticleSystemBounds.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace
{
constexpr size_t kMaxReservedParticles = 50000;
constexpr float kEmptyBoundsHalfSize = 0.00001f;

// Min and max of one channel; a plain loop the compiler vectorises.
void ChannelRange(const float* values, size_t count, float& low, float& high)
{
    float lo = low, hi = high;
    for (size_t i = 0; i < count; ++i)
    {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    low = lo;
    high = hi;
}

// Size margin: the largest start size (or explicitly supplied size), as a half diagonal; the
// size modules and the renderer's pivot and meshes join it when they land.
void GrowBySizeMargin(ParticleSystem& system, const Vector3f& low, const Vector3f& high)
{
    ParticleSystemState& state = *system.state;
    const InitialModule& initial = system.modules->initial;
    float margin = MinMaxCurveRange(initial.startSize).max;
    if (initial.size3D)
        margin = std::max({margin, MinMaxCurveRange(initial.startSizeY).max, MinMaxCurveRange(initial.startSizeZ).max});
    margin = std::max(margin, state.maxExplicitParticleSize) * 0.71f;
    if (system.readOnlyState->moveWithTransform == 1)
        margin *= std::max({state.particleScale.x, state.particleScale.y, state.particleScale.z});
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = low - grow;
    state.boundsMax = high + grow;
}
}

FloatRange MinMaxCurveRange(const MinMaxCurve& curve)
{
    switch (curve.minMaxState)
    {
    case kMinMaxStateConstant:
        return FloatRange{std::min(0.0f, curve.scalar), std::max(0.0f, curve.scalar)};
    case kMinMaxStateTwoConstants:
        return FloatRange{std::min(curve.minScalar, curve.scalar), std::max(curve.minScalar, curve.scalar)};
    default:
        break;
    }
    FloatRange range{INFINITY, -INFINITY};
    if (curve.maxCurve != nullptr)
        AnimationCurveValueRange(curve.maxCurve->curve, range);
    if (curve.minMaxState == kMinMaxStateTwoCurves && curve.minCurve != nullptr)
        AnimationCurveValueRange(curve.minCurve->curve, range);
    const float a = range.min * curve.scalar, b = range.max * curve.scalar;
    return FloatRange{std::min(a, b), std::max(a, b)};
}

size_t EstimateMaxParticles(const ParticleSystem& system)
{
    const ParticleSystemModules& modules = *system.modules;
    const ParticleSystemEmissionData& emission = modules.emission.emissionData;
    const float life = MinMaxCurveRange(modules.initial.startLifetime).max;
    const float rate = MinMaxCurveRange(emission.rateOverTime).max + MinMaxCurveRange(emission.rateOverDistance).max;
    const double continuous = std::ceil(static_cast<double>(life) * static_cast<double>(rate));
    size_t total = continuous > 0.0 ? static_cast<size_t>(std::min(continuous, 1e9)) : 0;

    const int burstCount = std::clamp<int>(emission.burstCount, 0, ParticleSystemEmissionData::kMaxNumBursts);
    int64_t bursts = 0;
    if (burstCount > 0)
    {
        const float end = emission.bursts[0].time + life;
        for (int i = 0; i < burstCount && emission.bursts[i].time <= end; ++i)
        {
            const float count = emission.bursts[i].countCurve.scalar;
            if (count > 0.0f)
                bursts += static_cast<int64_t>(std::min(count, 1e9f));
        }
    }
    return total + static_cast<size_t>(bursts);
}

void ReserveExpectedParticles(ParticleSystem& system)
{
    size_t n = std::min(EstimateMaxParticles(system), kMaxReservedParticles);
    if (system.readOnlyState->ringBufferMode == kRingBufferOff)
        n = std::min(n, static_cast<size_t>(std::max(system.modules->initial.maxNumParticles, 0)));
    const size_t rounded = (n + 31) / 32 * 32;
    if (rounded > system.particles->GetCapacity())
        system.particles->Reserve(rounded);
}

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

bool IsProcedural(const ParticleSystem& system)
{
    const ParticleSystemReadOnlyState& ro = *system.readOnlyState;
    const ParticleSystemModules& m = *system.modules;
    if (ro.moveWithTransform != 0 || ro.stopAction != kNoStopAction)
        return false;
    if (m.emission.emissionData.rateOverDistance.scalar != 0.0f)
        return false;
    // Shape and velocity are integrable only with settings still to come; rotation and force
    // have their closed forms.
    const ParticleSystemModule* const closedFormless[] = {&m.externalForces, &m.clampVelocity, &m.rotationBySpeed, &m.collision,
        &m.trigger, &m.sub, &m.noise, &m.trail, &m.shape, &m.velocity};
    for (const ParticleSystemModule* module : closedFormless)
        if (module->enabled)
            return false;
    const MinMaxCurve& lifetime = m.initial.startLifetime;
    return m.initial.gravityModifier.minMaxState == kMinMaxStateConstant && !(std::isinf(lifetime.scalar) && lifetime.scalar > 0.0f);
}

namespace
{
// The 3D physics gravity the initial module scales; the physics module's default.
const Vector3f kGravity(0.0f, -9.81f, 0.0f);

// The box the settings allow: travel along the emission axis within the longest lifetime, and
// the fall under gravity.
void SettingsBounds(const ParticleSystem& system, Vector3f& low, Vector3f& high)
{
    const ParticleSystemState& state = *system.state;
    const InitialModule& initial = system.modules->initial;
    const FloatRange life = MinMaxCurveRange(initial.startLifetime);
    const FloatRange speed = MinMaxCurveRange(initial.startSpeed);
    const float travelLow = speed.min * life.max, travelHigh = speed.max * life.max;
    low = Vector3f(0.0f, 0.0f, std::min({0.0f, travelLow, travelHigh}));
    high = Vector3f(0.0f, 0.0f, std::max({0.0f, travelLow, travelHigh}));
    const float fall = 0.5f * life.max * life.max * initial.gravityModifier.scalar;
    Vector3f displacement(kGravity.x * fall, kGravity.y * fall, kGravity.z * fall);
    if (system.readOnlyState->moveWithTransform != 1)
    {
        const Vector3f origin = state.worldToLocal.MultiplyPoint3(Vector3f(0.0f, 0.0f, 0.0f));
        const Vector3f moved = state.worldToLocal.MultiplyPoint3(displacement);
        displacement = moved - origin;
    }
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
    if (!system.modules->velocity.enabled)
        return;
    const MinMaxBox travel = system.modules->velocity.GetVelocityBounds(state.worldToLocal, life.max);
    for (int axis = 0; axis < 3; ++axis)
    {
        (&low.x)[axis] = std::min((&low.x)[axis], (&low.x)[axis] + (&travel.m_Min.x)[axis]);
        (&high.x)[axis] = std::max((&high.x)[axis], (&high.x)[axis] + (&travel.m_Max.x)[axis]);
    }
}
}

void UpdateBounds(ParticleSystem& system)
{
    ParticleSystemState& state = *system.state;
    const ParticleBuffer& buffer = *system.particles;
    const size_t count = buffer.GetParticleCount();
    const bool worldSpace = system.readOnlyState->moveWithTransform == 1;
    if (state.isProcedural && !state.proceduralInvalid)
    {
        Vector3f low, high;
        SettingsBounds(system, low, high);
        GrowBySizeMargin(system, low, high);
        return;
    }
    if (count == 0)
    {
        const Vector3f center = worldSpace ? state.localToWorld.GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f half(kEmptyBoundsHalfSize, kEmptyBoundsHalfSize, kEmptyBoundsHalfSize);
        state.boundsMin = center - half;
        state.boundsMax = center + half;
        return;
    }
    Vector3f low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
    ChannelRange(buffer.position.x.data(), count, low.x, high.x);
    ChannelRange(buffer.position.y.data(), count, low.y, high.y);
    ChannelRange(buffer.position.z.data(), count, low.z, high.z);
    GrowBySizeMargin(system, low, high);
}
