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
    const float r = ParticleSeedRandom(buffer.randomSeed[p], kTrailPointLifetimeSeedOffset);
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
    end = std::min<size_t>({end, buffer.GetParticleCount(), size_t(history.GetParticleCapacity())});
    for (size_t p = first; p < end; ++p)
    {
        if (history.count[p] > 0)
        {
            const double life = PointLifetime(buffer, p);
            while (history.count[p] > 0)
            {
                const ParticleTrailPoint& timed = history.Entry(p, history.count[p] >= 2 ? 1 : 0);
                if (!(clock > double(timed.time) + life))
                    break;
                history.start[p] = (history.start[p] + 1) % history.GetRingLength();
                --history.count[p];
            }
        }
        if (ratio == 0.0f || ParticleSeedRandom(buffer.randomSeed[p], kTrailRatioSeedOffset) > ratio || buffer.lifePercent[p] >= 100.0f)
            continue;
        Vector3f position(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]);
        if (toWorld)
            position = state.localToWorld.MultiplyPoint3(position);
        const uint64_t count = history.count[p];
        if (count > 0)
        {
            const ParticleTrailPoint& newest = history.Entry(p, count - 1);
            const Vector3f d(position.x - newest.x, position.y - newest.y, position.z - newest.z);
            if (!(d.x * d.x + d.y * d.y + d.z * d.z > minDistanceSq))
                continue;
        }
        // A full ring doubles every particle's ring, keeping their points in order.
        if (count == history.GetRingLength() && !history.Resize(history.GetParticleCapacity(), history.GetRingLength() * 2))
            continue;
        const uint64_t length = history.GetRingLength();
        history.head[p] = (history.head[p] + 1) % length;
        history.storage[p * length + history.head[p]] = {position.x, position.y, position.z, static_cast<float>(clock)};
        ++history.count[p];
    }
}
