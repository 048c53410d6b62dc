#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

ParticleSystemReadOnlyState::ParticleSystemReadOnlyState(MemLabelId label)
    : startDelay(label)
{
    MinMaxCurveReset(startDelay, kMinMaxStateConstant, 1.0f);
    moveWithCustomTransform = 0;
    Reset();
}

void ParticleSystemReadOnlyState::Reset()
{
    lengthInSec = 5.0f;
    simulationSpeed = 1.0f;
    randomSeed = 0;
    autoRandomSeed = true;
    looping = true;
    prewarm = false;
    playOnAwake = true;
    useUnscaledTime = false;
    useRigidbodyForVelocity = true;
    stopAction = 0;
    cullingMode = 0;
    moveWithTransform = 0;
    scalingMode = 1;
    MinMaxCurveReset(startDelay, kMinMaxStateConstant, 0.0f);
    ringBufferMode = 0;
    ringBufferLoopRange = Vector2f(0.0f, 1.0f);
}
