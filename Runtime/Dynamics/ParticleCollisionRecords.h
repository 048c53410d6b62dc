#pragma once
// The records the collision and trigger modules exchange with the physics worlds: the swept-sphere
// batch, the collision settings physics reads, the hits it returns and the trigger overlap batch.
// Blocks hold four particles side by side, one column per particle, for the physics side's
// four-wide loops.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

// Four swept spheres: where each particle was at the start of the move, where the probe ends, and
// its radius. Padding columns repeat the block's first ray and carry the end index of the query.
struct ParticleRayBlock
{
    int32_t index[4];
    float startX[4];
    float startY[4];
    float startZ[4];
    float endX[4];
    float endY[4];
    float endZ[4];
    float radius[4];
};
static_assert(sizeof(ParticleRayBlock) == 128);

// The collision settings the physics query reads; its collider-force settings are the physics
// side's to apply to the bodies it reports.
struct ParticlePhysicsBlock
{
    uint32_t collidesWith = 0xFFFFFFFFu;
    int32_t maxCollisionShapes = 256;
    float colliderForce = 0.0f;
    uint8_t collidesWithDynamic = 1;
    uint8_t multiplyColliderForceByParticleSize = 0;
    uint8_t multiplyColliderForceByParticleSpeed = 0;
    uint8_t multiplyColliderForceByCollisionAngle = 1;
};
static_assert(sizeof(ParticlePhysicsBlock) == 16);

// One found collision. The response reads the index, the normal, the contact point (the particle's
// centre where it touches the surface) and the two IDs.
struct ParticleCollisionHit
{
    uint32_t index;
    float position[3];
    float movement[3];
    float normal[3];
    float point[3];
    int32_t colliderInstanceID;
    int32_t secondInstanceID;
};
static_assert(sizeof(ParticleCollisionHit) == 60);

// A push for a 3D body a particle hit, applied at the hit point once the particle update is over; body is
// the hit collider's Rigidbody.
struct ParticleForce3D
{
    float force[3];
    float point[3];
    void* body;
};
static_assert(sizeof(ParticleForce3D) == 32);

// Four particles tested against trigger colliders: bit 0 of a result word is set when that
// particle's sphere, moving from the previous to the current position, overlaps a collider.
struct TriggerOverlapBlock
{
    int32_t index[4];
    float previousX[4];
    float previousY[4];
    float previousZ[4];
    float currentX[4];
    float currentY[4];
    float currentZ[4];
    float radius[4];
    uint32_t result[4];
};
static_assert(sizeof(TriggerOverlapBlock) == 144);
