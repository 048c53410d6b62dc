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
struct TrailRingIndex
{
    uint64_t length;
    uint64_t mask;
    bool powerOfTwo;

    explicit TrailRingIndex(uint64_t l) : length(l), mask(l - 1), powerOfTwo(l != 0 && (l & (l - 1)) == 0) {}
    uint64_t Wrap(uint64_t x) const { return powerOfTwo ? (x & mask) : x % length; }
};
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
    const bool toWorld = worldSpace && ro.moveWithTransform != 1;
    const float minDistanceSq = minVertexDistance * minVertexDistance;
    // A ratio of 1 or more takes every particle (the particle's value is at most 1).
    const bool everyParticle = ratio >= 1.0f;
    // The common constant lifetime needs no curve evaluation per particle.
    const bool constantLifetime = lifetime.minMaxState == kMinMaxStateConstant && !sizeAffectsLifetime;
    end = std::min<size_t>({end, buffer.GetParticleCount(), size_t(history.GetParticleCapacity())});
    TrailRingIndex ring(history.GetRingLength());
    for (size_t p = first; p < end; ++p)
    {
        uint64_t count = history.count[p];
        if (count > 0)
        {
            const double life = constantLifetime ? lifetime.scalar / buffer.startLifetimeReciprocal[p] : PointLifetime(buffer, p);
            const ParticleTrailPoint* points = history.storage.data() + p * ring.length;
            uint64_t oldest = history.start[p];
            while (count > 0)
            {
                const ParticleTrailPoint& timed = points[count >= 2 ? ring.Wrap(oldest + 1) : oldest];
                if (!(clock > double(timed.time) + life))
                    break;
                oldest = ring.Wrap(oldest + 1);
                --count;
            }
            history.start[p] = oldest;
            history.count[p] = count;
        }
        if (ratio == 0.0f || buffer.lifePercent[p] >= 100.0f)
            continue;
        if (!everyParticle && ParticleSeedRandom(buffer.randomSeed[p], kTrailRatioSeedOffset) > ratio)
            continue;
        Vector3f position(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]);
        if (toWorld)
            position = state.localToWorld.MultiplyPoint3(position);
        if (count > 0)
        {
            const ParticleTrailPoint& newest = history.storage[p * ring.length + history.head[p]];
            const float dx = position.x - newest.x, dy = position.y - newest.y, dz = position.z - newest.z;
            if (!(dx * dx + dy * dy + dz * dz > minDistanceSq))
                continue;
        }
        // A full ring doubles every particle's ring, keeping their points in order.
        if (count == ring.length)
        {
            if (!history.Resize(history.GetParticleCapacity(), ring.length * 2))
                continue;
            ring = TrailRingIndex(history.GetRingLength());
        }
        const uint64_t head = ring.Wrap(history.head[p] + 1);
        history.head[p] = head;
        history.storage[p * ring.length + head] = {position.x, position.y, position.z, static_cast<float>(clock)};
        history.count[p] = count + 1;
    }
}
