#pragma once
// The collision module: particles collide with up to six planes or with the 3D or 2D physics
// world, bounce with damping, lose lifetime on each collision, die outside a speed window, fire
// collision sub-emitters and record collision events. It runs after the particles have moved.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Random.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Dynamics/ParticleCollisionRecords.h"

class CollisionCache;
class IPhysics2D;
class IRaycast;
class ParticleBuffer;
class ParticleSystem;
class ParticleUpdateContext;

enum ParticleCollisionType : int32_t
{
    kCollisionTypePlanes = 0,
    kCollisionTypeWorld = 1,
};

enum ParticleCollisionMode : int32_t
{
    kCollisionMode3D = 0,
    kCollisionMode2D = 1,
};

// The collision cache holds at most this many cells; a full cache starts over.
inline constexpr uint32_t kCollisionCacheMaxEntries = 1u << 16;

// A plane n·X + d = 0 with |n| = 1, and the instance ID of the transform that placed it.
struct CollisionPlane
{
    float normal[3];
    float distance;
    int32_t instanceID;
};

class CollisionModule : public ParticleSystemModule
{
public:
    explicit CollisionModule(MemLabelId label);
    ~CollisionModule() override;
    CollisionModule(const CollisionModule&) = delete;
    CollisionModule& operator=(const CollisionModule&) = delete;
    // The defaults; the plane references are kept.
    void Reset() override;

    static const char* GetTypeString() { return "CollisionModule"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
    // Every field brought into its range (also after animated writes).
    void ClampSettings();

    int32_t type = kCollisionTypePlanes;
    int32_t collisionMode = kCollisionMode3D;
    float colliderForce = 0.0f;
    bool multiplyColliderForceByCollisionAngle = true;
    bool multiplyColliderForceByParticleSpeed = false;
    bool multiplyColliderForceByParticleSize = false;
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float minKillSpeed = 0.0f;
    float maxKillSpeed = 10000.0f;
    float radiusScale = 1.0f;
    bool collidesWithDynamic = true;
    int32_t maxCollisionShapes = 256;
    // Stored for the data's sake; no pass reads it.
    bool interiorCollisions = false;
    uint32_t collidesWith = 0xFFFFFFFFu;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    int32_t planes[6] = {0, 0, 0, 0, 0, 0}; // Transform instance IDs
    RandomGenerator4 random;

    // Created when world mode at quality above 0 first needs it; emptied when the system restarts
    // and when type or quality change, so it never answers for other settings.
    CollisionCache* cache = nullptr;
    int32_t cacheType = -1;
    int32_t cacheQuality = -1;
};

// What one update of the module works with, built on the stack by every update.
struct CollisionParameters
{
    const MinMaxCurve* bounce = nullptr;
    const MinMaxCurve* energyLoss = nullptr;
    const MinMaxCurve* dampen = nullptr;
    float minKillSpeedSq = 0.0f;
    float maxKillSpeedSq = 0.0f;
    float radiusFactor = 0.5f;
    CollisionCache* cache = nullptr;
    IRaycast* raycast = nullptr;
    int32_t scene3D = -1;
    IPhysics2D* physics2D = nullptr;
    int32_t scene2D = -1;
    int64_t queryBudget = 0;
    int64_t windowStart = 0;
    float voxelSize = 0.5f;
    bool isWorld = false;
    ParticlePhysicsBlock physics;
};

// Seeds the module's four lanes from the system's seed.
void CollisionModuleResetRandom(CollisionModule& module, uint32_t seed);
// Empties the collision cache (the system restarted).
void CollisionModuleClearCache(CollisionModule& module);

// Main thread, before the update's module passes: creates the cache when world mode at quality
// above 0 needs it, and fills the context's plane list from the live plane transforms (world
// space); the second call carries the planes into the system's local space when it simulates there.
void CollisionModulePreparePlanes(CollisionModule& module, ParticleUpdateContext& context);
void CollisionModuleTransformPlanesToLocal(const CollisionModule& module, ParticleUpdateContext& context);

// The post-integration pass over [first, end).
void CollisionModuleUpdate(CollisionModule& module, const ParticleUpdateContext& context, ParticleBuffer& buffer, size_t first, size_t end,
    float deltaTime);

// The particle's collision velocity: velocity plus module velocity, scaled by its speed factor.
void ParticleCollisionVelocity(const ParticleBuffer& buffer, size_t i, float out[3]);
// The particle's current size (the largest axis with 3D sizes).
float ParticleCollisionSize(const ParticleBuffer& buffer, size_t i);

// One hit per particle at most, against the context's planes, in particle order.
void FindPlaneCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleUpdateContext& context, const ParticleBuffer& buffer,
    const CollisionParameters& parameters, size_t first, size_t end);
// World mode: the budgeted window is queried (the whole range without a cache), the rest looked up.
void FindWorldCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleUpdateContext& context, ParticleBuffer& buffer,
    CollisionParameters& parameters, size_t first, size_t end, float deltaTime);
void FindCachedCollisions(dynamic_array<ParticleCollisionHit>& hits, const ParticleUpdateContext& context, const ParticleBuffer& buffer,
    const CollisionParameters& parameters, size_t first, size_t end, float deltaTime);
// Bounce, damping, lifetime loss and kills, collision sub-emitters and events for every hit; hits
// whose index is not below the particle count are dropped.
void CollisionResponse(CollisionModule& module, const ParticleUpdateContext& context, ParticleBuffer& buffer, const CollisionParameters& parameters,
    const dynamic_array<ParticleCollisionHit>& hits, float deltaTime);

// The ray batch goes to the 3D query when a raycast interface is given, else to the 2D one
// (whose collider forces are kept for the main thread to hand to physics).
void QueryParticleCollisions(const CollisionParameters& parameters, ParticleSystem* system, float deltaTime, const ParticleRayBlock* blocks,
    size_t blockCount, uint32_t end, dynamic_array<ParticleCollisionHit>& hits);
