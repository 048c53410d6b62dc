#pragma once
// What the 3D physics module answers for the rest of the engine, reached through GetRaycastInterface
// (null while no 3D physics module runs): the scene of an object, swept particle spheres against the
// scene's colliders, particles against a list of 3D colliders, and rays against a scene.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Dynamics/ParticleCollisionRecords.h"
#include "Runtime/Dynamics/RaycastHit.h"

class GameObject;
struct Ray;
namespace Orvan
{
class Component;
}

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // -1 when the object's scene has no 3D physics scene.
    virtual int32_t GetParticleSceneHandle(const GameObject& gameObject) const = 0;
    // Appends world-space hits for the columns whose index is below end, and the pushes for the bodies hit;
    // nothing when maxCollisionShapes is not positive. Safe from several particle jobs at once.
    virtual void CollideParticles(int32_t sceneHandle, float deltaTime, const ParticleRayBlock* blocks, size_t blockCount, uint32_t end,
        const ParticlePhysicsBlock& settings, dynamic_array<ParticleCollisionHit>& hits, dynamic_array<ParticleForce3D>& forces) = 0;
    // On the main thread, after the particle update: each push as a plain force at its point.
    virtual void ApplyParticleForces(const dynamic_array<ParticleForce3D>& forces) = 0;
    virtual bool IsCollider(const Orvan::Component& component) const = 0;
    virtual void TestParticleTriggers(TriggerOverlapBlock* blocks, size_t blockCount, Orvan::Component* const* colliders, int32_t count) = 0;
    // The first hit of the ray (a unit direction) in the scene; the record is written only when true.
    virtual bool Raycast(int32_t sceneHandle, const Ray& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance) = 0;
    // Appends every hit in the order the scene reports them.
    virtual void RaycastAll(int32_t sceneHandle, const Ray& ray, int32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits,
        float maxDistance) = 0;
    // The hit collider's body's GameObject, else its own; null when the collider is gone.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) const = 0;
};
