#include "Runtime/ParticleSystem/Modules/TrailModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

TrailModule::TrailModule(MemLabelId label)
    : lifetime(label)
    , colorOverLifetime(label)
    , widthOverTrail(label)
    , colorOverTrail(label)
{
    Reset();
}

void TrailModule::Reset()
{
    enabled = false;
    mode = kTrailParticles;
    ratio = 1.0f;
    minVertexDistance = 0.2f;
    textureMode = 0;
    ribbonCount = 1;
    shadowBias = 0.5f;
    worldSpace = false;
    dieWithParticles = true;
    sizeAffectsWidth = true;
    sizeAffectsLifetime = false;
    inheritParticleColor = true;
    generateLightingData = false;
    splitSubEmitterRibbons = false;
    attachRibbonsToTransform = false;
    ResetModuleCurves({&lifetime, &widthOverTrail});
    ResetModuleGradients({&colorOverLifetime, &colorOverTrail});
    restartPending = false;
    clock = 0.0;
}

float TrailModule::PointLifetime(const ParticleBuffer& buffer, size_t p) const
{
    const float age = buffer.lifePercent[p] * 0.01f;
    // Only the blended states read the particle's value; the others skip drawing it.
    const bool blended = lifetime.minMaxState == kMinMaxStateTwoConstants || lifetime.minMaxState == kMinMaxStateTwoCurves;
    const float r = blended ? ParticleSeedRandom(buffer.randomSeed[p], kTrailPointLifetimeSeedOffset) : 0.0f;
    float v = MinMaxCurveEvaluate(lifetime, age, r);
    if (sizeAffectsLifetime)
    {
        const ParticleVectorChannel& sizes = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
        float size = sizes.x[p];
        if (buffer.uses3DSize)
            size = std::max({size, sizes.y[p], sizes.z[p]});
        v *= size;
    }
    return v / buffer.startLifetimeReciprocal[p];
}

void EmptyParticleTrails(ParticleBuffer& buffer)
{
    ParticleTrailHistory& history = buffer.trailHistory;
    for (size_t i = 0; i < history.head.size(); ++i)
        history.ResetRing(i);
}

namespace
{
// Ring slot arithmetic: rings grow from 4 by doubling, so a mask does; any other length divides.
// Doubling keeps a length a power of two or not, so one loop serves a whole update.
template<bool kPowerOfTwo>
struct TrailRingSlots
{
    uint64_t length;

    uint64_t Wrap(uint64_t x) const
    {
        if constexpr (kPowerOfTwo)
            return x & (length - 1);
        else
            return x % length;
    }
};

// What one update reads of the module, the system and the particles, fetched once.
struct TrailUpdatePass
{
    const TrailModule& module;
    const ParticleSystemState& state;
    ParticleBuffer& buffer;
    bool toWorld;
    bool everyParticle;
    bool constantLifetime;
    float minDistanceSq;
};

constexpr size_t kTrailPrefetchAhead = 12;

// Runs the update from first until end or until a particle's full ring has to grow before its new
// point goes in, and returns that particle (end when none). The rings stay laid out as they are for
// the whole run, so their arrays stay in registers. kEveryConstant: every particle records and the
// lifetime is one constant.
template<bool kPowerOfTwo, bool kEveryConstant>
size_t UpdateParticleTrailRun(const TrailUpdatePass& pass, size_t first, size_t end)
{
    ParticleBuffer& buffer = pass.buffer;
    ParticleTrailHistory& history = buffer.trailHistory;
    // Locals, not members: the point stores are floats, which would otherwise make every particle
    // reload the module's float settings.
    const bool recordsNone = !kEveryConstant && pass.module.ratio == 0.0f;
    const bool everyParticle = kEveryConstant || pass.everyParticle;
    const bool constantLifetime = kEveryConstant || pass.constantLifetime;
    const bool toWorld = pass.toWorld;
    const float pickRatio = pass.module.ratio;
    const float minDistanceSq = pass.minDistanceSq;
    const float constantLifetimeValue = pass.module.lifetime.scalar;
    const double now = pass.module.clock;
    const float stamp = static_cast<float>(pass.module.clock);
    const float* const lifePercents = buffer.lifePercent.data();
    const float* const lifetimeReciprocals = buffer.startLifetimeReciprocal.data();
    const uint32_t* const seeds = buffer.randomSeed.data();
    const float* const xs = buffer.position.x.data();
    const float* const ys = buffer.position.y.data();
    const float* const zs = buffer.position.z.data();
    const TrailRingSlots<kPowerOfTwo> ring{history.GetRingLength()};
    ParticleTrailPoint* const storage = history.storage.data();
    uint64_t* const heads = history.head.data();
    uint64_t* const starts = history.start.data();
    uint64_t* const counts = history.count.data();
    for (size_t p = first; p < end; ++p)
    {
        // Each ring's oldest and newest points sit a ring apart from the last particle's: ask for
        // them a few particles early, or every particle waits on two misses in turn.
        if (p + kTrailPrefetchAhead < end)
        {
            const ParticleTrailPoint* ahead = storage + (p + kTrailPrefetchAhead) * ring.length;
            __builtin_prefetch(ahead + ring.Wrap(starts[p + kTrailPrefetchAhead] + 1), 0);
            __builtin_prefetch(ahead + heads[p + kTrailPrefetchAhead], 1);
        }
        ParticleTrailPoint* const points = storage + p * ring.length;
        uint64_t count = counts[p];
        if (count > 0)
        {
            const double life = constantLifetime ? constantLifetimeValue / lifetimeReciprocals[p] : pass.module.PointLifetime(buffer, p);
            const uint64_t start = starts[p];
            uint64_t oldest = start;
            while (count > 0)
            {
                const ParticleTrailPoint& timed = points[count >= 2 ? ring.Wrap(oldest + 1) : oldest];
                if (!(now > double(timed.time) + life))
                    break;
                oldest = ring.Wrap(oldest + 1);
                --count;
            }
            if (oldest != start)
            {
                starts[p] = oldest;
                counts[p] = count;
            }
        }
        if (recordsNone || lifePercents[p] >= 100.0f)
            continue;
        if (!everyParticle && ParticleSeedRandom(seeds[p], kTrailRatioSeedOffset) > pickRatio)
            continue;
        Vector3f position(xs[p], ys[p], zs[p]);
        if (toWorld)
            position = pass.state.localToWorld.MultiplyPoint3(position);
        if (count > 0)
        {
            const ParticleTrailPoint& newest = points[heads[p]];
            const float dx = position.x - newest.x, dy = position.y - newest.y, dz = position.z - newest.z;
            if (!(dx * dx + dy * dy + dz * dz > minDistanceSq))
                continue;
        }
        if (count == ring.length)
            return p;
        const uint64_t head = ring.Wrap(heads[p] + 1);
        heads[p] = head;
        points[head] = {position.x, position.y, position.z, stamp};
        counts[p] = count + 1;
    }
    return end;
}

template<bool kPowerOfTwo, bool kEveryConstant>
void UpdateParticleTrails(const TrailUpdatePass& pass, size_t first, size_t end)
{
    ParticleTrailHistory& history = pass.buffer.trailHistory;
    while (first < end)
    {
        const size_t full = UpdateParticleTrailRun<kPowerOfTwo, kEveryConstant>(pass, first, end);
        if (full == end)
            return;
        // A full ring doubles every particle's ring, keeping their points in order. The particle
        // runs again from its start: its expired points are gone, so that part finds nothing more.
        first = history.Resize(history.GetParticleCapacity(), history.GetRingLength() * 2) ? full : full + 1;
    }
}

template<bool kPowerOfTwo>
void UpdateParticleTrailsOfRingKind(const TrailUpdatePass& pass, size_t first, size_t end)
{
    if (pass.everyParticle && pass.constantLifetime)
        UpdateParticleTrails<kPowerOfTwo, true>(pass, first, end);
    else
        UpdateParticleTrails<kPowerOfTwo, false>(pass, first, end);
}
}

void TrailModule::Update(const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer, size_t first, size_t end,
    float deltaTime)
{
    ParticleTrailHistory& history = buffer.trailHistory;
    if (restartPending)
    {
        EmptyParticleTrails(buffer);
        restartPending = false;
    }
    clock += deltaTime;
    const TrailUpdatePass pass{*this, state, buffer, worldSpace && ro.moveWithTransform != 1,
        // A ratio of 1 or more takes every particle (the particle's value is at most 1).
        ratio >= 1.0f,
        // The common constant lifetime needs no curve evaluation per particle.
        lifetime.minMaxState == kMinMaxStateConstant && !sizeAffectsLifetime, minVertexDistance * minVertexDistance};
    end = std::min<size_t>({end, buffer.GetParticleCount(), size_t(history.GetParticleCapacity())});
    const uint64_t length = history.GetRingLength();
    if (length != 0 && (length & (length - 1)) == 0)
        UpdateParticleTrailsOfRingKind<true>(pass, first, end);
    else
        UpdateParticleTrailsOfRingKind<false>(pass, first, end);
}
