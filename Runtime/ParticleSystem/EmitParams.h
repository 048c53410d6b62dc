#pragma once
// What a script's Emit with parameters gives: one particle record and which of its values the
// caller set (the system's start settings supply the others), and whether the shape module should
// place the particles although a position is given.
#include "Runtime/ParticleSystem/ScriptParticle.h"

struct EmitParams
{
    ScriptParticle particle;
    bool positionSet = false;
    bool velocitySet = false;
    bool axisOfRotationSet = false;
    bool rotationSet = false;
    bool angularVelocitySet = false;
    bool startSizeSet = false;
    bool startColorSet = false;
    bool randomSeedSet = false;
    bool startLifetimeSet = false;
    bool applyShapeToPosition = false;
};
static_assert(offsetof(EmitParams, positionSet) == sizeof(ScriptParticle));
