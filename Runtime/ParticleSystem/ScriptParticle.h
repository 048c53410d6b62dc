#pragma once
// The record in which particles are exchanged with scripts: 31 four-byte fields.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Vector3.h"

enum : uint32_t
{
    kScriptParticleUses3DSize = 1u << 0,
    kScriptParticleUses3DRotation = 1u << 1,
};

struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f moduleVelocity;
    Vector3f inheritedEmitterVelocity;
    Vector3f rotationAxis;
    Vector3f rotation; // radians
    Vector3f angularVelocity; // radians per second
    Vector3f size;
    uint32_t color;
    uint32_t randomSeed;
    float remainingLifetime; // seconds
    float startLifetime; // seconds
    float birthEmitCarry[2];
    uint32_t flags;
};
static_assert(sizeof(ScriptParticle) == 124);
static_assert(offsetof(ScriptParticle, color) == 24 * 4);
static_assert(offsetof(ScriptParticle, flags) == 30 * 4);
