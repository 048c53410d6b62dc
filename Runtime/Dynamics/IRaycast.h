#pragma once
// What the 3D physics module answers for particles, reached through GetRaycastInterface (null
// while no 3D physics module runs): the scene of an object, swept particle spheres against the
// scene's colliders, and particles against a list of 3D colliders.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Dynamics/ParticleCollisionRecords.h"

class GameObject;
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
    // Appends world-space hits for the columns whose index is below end; nothing when
    // maxCollisionShapes is not positive.
    virtual void FindParticleCollisions(int32_t sceneHandle, float deltaTime, const ParticleRayBlock* blocks, size_t blockCount,
        uint32_t end, const ParticlePhysicsBlock& settings, dynamic_array<ParticleCollisionHit>& hits) = 0;
    virtual bool IsCollider(const Orvan::Component& component) const = 0;
    virtual void TestParticleTriggers(TriggerOverlapBlock* blocks, size_t blockCount, Orvan::Component* const* colliders, int32_t count) = 0;
};
