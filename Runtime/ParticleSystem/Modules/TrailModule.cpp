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

template<bool kPowerOfTwo>
void UpdateParticleTrails(const TrailUpdatePass& pass, size_t first, size_t end)
{
    ParticleBuffer& buffer = pass.buffer;
    ParticleTrailHistory& history = buffer.trailHistory;
    // Locals, not members: the point stores are floats, which would otherwise make every particle
    // reload the module's float settings.
    const bool recordsNone = pass.module.ratio == 0.0f;
    const float pickRatio = pass.module.ratio;
    const float constantLifetimeValue = pass.module.lifetime.scalar;
    const double now = pass.module.clock;
    const float stamp = static_cast<float>(pass.module.clock);
    const float* lifePercents = buffer.lifePercent.data();
    const float* lifetimeReciprocals = buffer.startLifetimeReciprocal.data();
    const uint32_t* seeds = buffer.randomSeed.data();
    const float* xs = buffer.position.x.data();
    const float* ys = buffer.position.y.data();
    const float* zs = buffer.position.z.data();
    TrailRingSlots<kPowerOfTwo> ring{history.GetRingLength()};
    ParticleTrailPoint* storage = history.storage.data();
    uint64_t* heads = history.head.data();
    uint64_t* starts = history.start.data();
    uint64_t* counts = history.count.data();
    for (size_t p = first; p < end; ++p)
    {
        uint64_t count = counts[p];
        if (count > 0)
        {
            const double life = pass.constantLifetime ? constantLifetimeValue / lifetimeReciprocals[p] : pass.module.PointLifetime(buffer, p);
            const ParticleTrailPoint* points = storage + p * ring.length;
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
        if (!pass.everyParticle && ParticleSeedRandom(seeds[p], kTrailRatioSeedOffset) > pickRatio)
            continue;
        Vector3f position(xs[p], ys[p], zs[p]);
        if (pass.toWorld)
            position = pass.state.localToWorld.MultiplyPoint3(position);
        if (count > 0)
        {
            const ParticleTrailPoint& newest = storage[p * ring.length + heads[p]];
            const float dx = position.x - newest.x, dy = position.y - newest.y, dz = position.z - newest.z;
            if (!(dx * dx + dy * dy + dz * dz > pass.minDistanceSq))
                continue;
        }
        // A full ring doubles every particle's ring, keeping their points in order.
        if (count == ring.length)
        {
            if (!history.Resize(history.GetParticleCapacity(), ring.length * 2))
                continue;
            ring.length = history.GetRingLength();
            storage = history.storage.data();
            heads = history.head.data();
            starts = history.start.data();
            counts = history.count.data();
        }
        const uint64_t head = ring.Wrap(heads[p] + 1);
        heads[p] = head;
        storage[p * ring.length + head] = {position.x, position.y, position.z, stamp};
        counts[p] = count + 1;
    }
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
        UpdateParticleTrails<true>(pass, first, end);
    else
        UpdateParticleTrails<false>(pass, first, end);
}
