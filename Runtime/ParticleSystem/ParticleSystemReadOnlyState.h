#pragma once
// The main settings of a particle system that its update only reads.
#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

class ParticleSystemReadOnlyState : public IParticleSystemProperties
{
public:
    explicit ParticleSystemReadOnlyState(MemLabelId label);
    // 5 s, looping, playing on awake with an automatic seed; see the definition for the rest.
    void Reset() override;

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
