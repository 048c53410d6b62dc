#pragma once
// The trail module: in per-particle mode each particle the ratio picks leaves a ring of trail
// points behind it that age out after the trail lifetime; in ribbon mode the trail geometry joins
// the particles themselves. The module also holds what the trail geometry and the renderer read.
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleBuffer;
class ParticleSystemReadOnlyState;
struct ParticleSystemState;

enum ParticleSystemTrailMode : int32_t
{
    kTrailParticles = 0,
    kTrailRibbon = 1,
};

enum : uint32_t
{
    kTrailPointLifetimeSeedOffset = 884714267u,
    kTrailRatioSeedOffset = static_cast<uint32_t>(-1967131808),
};

class TrailModule : public ParticleSystemModule
{
public:
    explicit TrailModule(MemLabelId label);
    void Reset() override;

    static const char* GetTypeString() { return "TrailModule"; }
    // "enabled", "mode", "ratio", "lifetime", "minVertexDistance", "textureMode", "ribbonCount",
    // "shadowBias", eight flags, align, "colorOverLifetime", "widthOverTrail", "colorOverTrail";
    // each clamp right after its field. A transfer that changes mode or worldSpace restarts the
    // trails at the next update.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    // Per-particle mode over [first, end): old points expire, chosen particles record new ones.
    void Update(const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer, size_t first, size_t end,
        float deltaTime);
    // How long particle p's points live, in seconds.
    float PointLifetime(const ParticleBuffer& buffer, size_t p) const;

    int32_t mode = kTrailParticles;
    float ratio = 1.0f;
    MinMaxCurve lifetime;
    float minVertexDistance = 0.2f;
    int32_t textureMode = 0;
    int32_t ribbonCount = 1;
    float shadowBias = 0.5f;
    bool worldSpace = false;
    bool dieWithParticles = true;
    bool sizeAffectsWidth = true;
    bool sizeAffectsLifetime = false;
    bool inheritParticleColor = true;
    bool generateLightingData = false;
    bool splitSubEmitterRibbons = false;
    bool attachRibbonsToTransform = false;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;
    // Not stored: set when a transfer changed mode or worldSpace.
    bool restartPending = false;
    // Not stored: the sum of the update steps, which stamps the points. Kept in double: a float
    // sum stops advancing by a 60 Hz step after about six days, and points would never expire.
    double clock = 0.0;
};

// Every particle's ring emptied (count 0, oldest 0, newest at the ring's end).
void EmptyParticleTrails(ParticleBuffer& buffer);
