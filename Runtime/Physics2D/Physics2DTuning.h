#pragma once
// The process-wide solver tolerances and job options that the world step, the colliders and the
// particle services read instead of compile-time constants. Angles are in radians here; the two
// limits the solver compares squared are kept squared as well. Written only when the settings
// reset or load, on the main thread, before any step reads it.
#include "Runtime/Physics2D/PhysicsJobOptions2D.h"

struct Physics2DTuning
{
    float contactOffset = 0.01f;
    float velocityThreshold = 1.0f;
    float maxLinearCorrection = 0.2f;
    float maxAngularCorrection = 8.0f * 0.017453292f;
    float maxTranslation = 100.0f;
    float maxTranslationSquared = 100.0f * 100.0f;
    float maxRotation = 360.0f * 0.017453292f;
    float maxRotationSquared = (360.0f * 0.017453292f) * (360.0f * 0.017453292f);
    float baumgarte = 0.2f;
    float toiBaumgarte = 0.75f;
    float timeToSleep = 0.5f;
    float linearSleepTolerance = 0.01f;
    float angularSleepTolerance = 2.0f * 0.017453292f;
    PhysicsJobOptions2D jobOptions;
};

inline constexpr float kPhysics2DDegreesToRadians = 0.017453292f;

const Physics2DTuning& GetPhysics2DTuning();
Physics2DTuning& GetPhysics2DTuningForWrite();
