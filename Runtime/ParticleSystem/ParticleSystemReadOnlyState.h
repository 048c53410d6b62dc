#pragma once
// The main settings of a particle system that its update only reads. They are stored flat in the
// system's own node, right after the component's fields, so their upgrades look at the system's
// stored layout.
#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystemReadOnlyState : public IParticleSystemProperties
{
public:
    explicit ParticleSystemReadOnlyState(MemLabelId label);
    // ReadOnlyStateReset.
    void Reset() override;

    // The 17 fields in stored order, each clamped right after it in every kind. Under an automatic
    // seed the seed is stored as 0, and a stored one is read and dropped.
    template<class TTransfer>
    void Transfer(TTransfer& transfer);

    float lengthInSec = 5.0f;
    float simulationSpeed = 1.0f;
    int32_t stopAction = 0;
    int32_t cullingMode = 0;
    int32_t ringBufferMode = 0;
    Vector2f ringBufferLoopRange = Vector2f(0.0f, 1.0f);
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    bool autoRandomSeed = true;
    bool useRigidbodyForVelocity = true;
    MinMaxCurve startDelay;
    int32_t moveWithTransform = 0;
    int32_t moveWithCustomTransform = 0; // instance ID of the custom simulation space, 0 for none
    int32_t scalingMode = 1;
    int32_t randomSeed = 0;
};

// 5 s, looping, playing on awake with an automatic seed; the custom space is left as it is.
void ReadOnlyStateReset(ParticleSystemReadOnlyState& state);
// Prewarm only with looping; a prewarmed looping system starts at once (start delay constant 0).
void ReadOnlyStateCheckConsistency(ParticleSystemReadOnlyState& state);
