#pragma once
// What 2D physics does for the particle system: swept particles against the colliders of a scene
// (collision records and forces back), forces applied to the bodies hit, and particles tested
// against a list of trigger colliders. No particle becomes a body. FindParticleCollisions and
// TestParticlesAgainstColliders only read the world and keep their state in the call, so several
// may run at once while the world is not stepped or changed.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Collider2D;
class Rigidbody2D;

// Four particles side by side: column i of every row belongs to particle i of the block.
struct ParticleBlock2D
{
    int32_t index[4];
    float positionX[4];
    float positionY[4];
    float positionZ[4];
    // Where the particle is at the end of this frame's move.
    float nextX[4];
    float nextY[4];
    float unused[4];
    float radius[4];
};
static_assert(sizeof(ParticleBlock2D) == 128);

// The collision module's settings, in its order.
struct ParticleCollisionSettings2D
{
    int32_t layerMask;
    int32_t maxCollisionShapes;
    float colliderForce;
    bool collidesWithDynamic;
    bool multiplyColliderForceByParticleSize;
    bool multiplyColliderForceByParticleSpeed;
    bool multiplyColliderForceByCollisionAngle;
};
static_assert(sizeof(ParticleCollisionSettings2D) == 16);

// The frame's time values as the particle system keeps them; the first is the delta time.
struct ParticleTimeValues2D
{
    float deltaTime;
};

struct ParticleCollision2D
{
    int32_t particleIndex;
    // At the start of the move.
    Vector3f position;
    // Unit move in the plane; zero for a move of at most 0.00001.
    Vector3f direction;
    // From the collider toward the particle.
    Vector3f normal;
    // The centre at the time of impact, pushed out of the collider.
    Vector3f contactPosition;
    int32_t collider;
    // The collider's attached Rigidbody2D, else the collider itself.
    int32_t body;
};
static_assert(sizeof(ParticleCollision2D) == 60);

struct ParticleForce2D
{
    Vector3f force;
    Vector3f point;
    Rigidbody2D* rigidbody;
};
static_assert(sizeof(ParticleForce2D) == 32);

// Four particles as the trigger module keeps them; only the positions are read and row 9 written.
struct ParticleTriggerBlock2D
{
    float rows0[4];
    float positionX[4];
    float positionY[4];
    float rows3[4];
    float nextX[4];
    float nextY[4];
    float rows6[4];
    float rows7[4];
    int32_t result[4];
};
static_assert(sizeof(ParticleTriggerBlock2D) == 144);

namespace PhysicsParticles2D
{
// Whether the per-block column masks prune the time-of-impact tests (the brute-force form exists
// to measure them against).
enum class ColumnPruning
{
    kColumnMasks,
    kEveryCandidate,
};

void FindParticleCollisions(int32_t sceneHandle, const ParticleTimeValues2D& times, const ParticleBlock2D* blocks,
    size_t blockCount, int32_t liveParticleCount, const ParticleCollisionSettings2D& settings,
    dynamic_array<ParticleCollision2D>& collisions, dynamic_array<ParticleForce2D>& forces,
    ColumnPruning pruning = ColumnPruning::kColumnMasks);

void ApplyForcesAtPoints(const dynamic_array<ParticleForce2D>& forces);

// Sets the result of every column whose particle is in, or moves through, a collider of the list
// that is not a trigger; results are only set, never cleared.
void TestParticlesAgainstColliders(ParticleTriggerBlock2D* blocks, size_t blockCount, Collider2D* const* colliders,
    int32_t colliderCount);

// (0, 0) without a body or for a static one.
Vector2f GetBodyVelocity(const Rigidbody2D* body);
bool IsKinematic(const Rigidbody2D* body);
}
