/*
 * Fills in the default main settings and keeps prewarm in step with looping. The constructor sets
 * the custom simulation space itself, then hands the rest to the reset.
 */
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

ParticleSystemReadOnlyState::ParticleSystemReadOnlyState(MemLabelId label)
    : startDelay(label)
{
    MinMaxCurveReset(startDelay, kMinMaxStateConstant, 1.0f);
    // The reset leaves this field as it is, so a new object has to get its 0 here.
    moveWithCustomTransform = 0;
    Reset();
}

void ParticleSystemReadOnlyState::Reset()
{
    ReadOnlyStateReset(*this);
}

void ReadOnlyStateReset(ParticleSystemReadOnlyState& ro)
{
    ro.lengthInSec = 5.0f;
    ro.simulationSpeed = 1.0f;
    ro.randomSeed = 0;
    ro.autoRandomSeed = true;
    ro.looping = true;
    ro.prewarm = false;
    ro.playOnAwake = true;
    ro.useUnscaledTime = false;
    ro.useRigidbodyForVelocity = true;
    ro.stopAction = 0;
    ro.cullingMode = 0;
    ro.moveWithTransform = 0;
    ro.scalingMode = 1;
    MinMaxCurveReset(ro.startDelay, kMinMaxStateConstant, 0.0f);
    ro.ringBufferMode = 0;
    ro.ringBufferLoopRange = Vector2f(0.0f, 1.0f);
}

void ReadOnlyStateCheckConsistency(ParticleSystemReadOnlyState& ro)
{
    // Turning looping off drops prewarm but keeps the start delay; the delay is overwritten only
    // while both are on.
    if (!ro.looping)
        ro.prewarm = false;
    else if (ro.prewarm)
        MinMaxCurveReset(ro.startDelay, kMinMaxStateConstant, 0.0f);
}
