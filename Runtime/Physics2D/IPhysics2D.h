#pragma once
// The one interface through which the rest of the engine reaches 2D physics; the engine keeps it
// in its 2D physics interface slot while the module runs.
#include <cstdint>

#include <cstddef>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Physics2D/PhysicsParticles2D.h"

class GameObject;
struct ContactPair2D;
class Collider2D;
class Rigidbody2D;
struct Ray;
struct RaycastHit2D;

class IPhysics2D
{
public:
    IPhysics2D() = default;
    IPhysics2D(const IPhysics2D&) = delete;
    IPhysics2D& operator=(const IPhysics2D&) = delete;
    virtual ~IPhysics2D() = default;

    virtual void FixedStep() = 0;
    virtual void InterpolatePoses() = 0;
    virtual ScriptingObjectRef CreateScriptCollision(const ContactPair2D& pair) = 0;
    // The first 2D collider a 3D ray reaches in the scene; false (and the hit left alone) for none.
    virtual bool GetRayIntersection(int32_t sceneHandle, const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) = 0;
    // The particle system's services: swept particles against the scene's colliders, particles
    // against a list of trigger colliders.
    virtual void FindParticleCollisions(int32_t sceneHandle, const ParticleTimeValues2D& times, const ParticleBlock2D* blocks,
        size_t blockCount, int32_t liveParticleCount, const ParticleCollisionSettings2D& settings,
        dynamic_array<ParticleCollision2D>& collisions, dynamic_array<ParticleForce2D>& forces) = 0;
    virtual void TestParticlesAgainstColliders(ParticleTriggerBlock2D* blocks, size_t blockCount, Collider2D* const* colliders,
        int32_t colliderCount) = 0;
    // The GameObject of the hit collider's attached rigid body, else of the collider; null when
    // the collider no longer exists.
    virtual GameObject* GetHitGameObject(const RaycastHit2D& hit) = 0;
    virtual void ApplyForcesAtPoints(const dynamic_array<ParticleForce2D>& forces) = 0;
    virtual Vector2f GetBodyVelocity(const Rigidbody2D* body) = 0;
    virtual bool IsKinematic(const Rigidbody2D* body) = 0;
    virtual void AutoSyncTransforms() = 0;
    virtual void SetAutoSyncTransforms(bool on) = 0;
    virtual bool GetAutoSyncTransforms() const = 0;
    virtual int32_t CreatePhysicsScene() = 0;
    virtual void DestroyPhysicsScene(int32_t handle) = 0;
    virtual bool IsDefaultPhysicsScene(int32_t handle) const = 0;
    virtual int32_t GetDefaultPhysicsSceneHandle() const = 0;
    virtual int32_t GetPhysicsSceneHandle(const GameObject& gameObject) const = 0;
    virtual class PhysicsManager2D* GetPhysicsManager2D() = 0;
};
