/*
 * Carries calls on the raycast interface over to the physics module's free functions and keeps no
 * state of its own. The scene handle handed out here is the number that the collision and ray
 * calls take. Collision fills a list of hits and a list of forces, and the forces take effect
 * through a separate call.
 */
#include "Runtime/Dynamics/PhysXRaycast.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ParticleQueries.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/SceneQueries.h"
#include "Runtime/Geometry/Ray.h"

int32_t PhysXRaycast::GetParticleSceneHandle(const GameObject& gameObject) const
{
    const PhysicsScene* scene = GetPhysicsSceneForGameObject(gameObject);
    // -1 stands for "no scene", so callers get a number in either case.
    return scene != nullptr ? scene->handle : -1;
}

// The leading :: is essential: without it the name would find this member again and the call would
// recurse without end.
void PhysXRaycast::CollideParticles(int32_t sceneHandle, float deltaTime, const ParticleRayBlock* blocks, size_t blockCount, uint32_t end,
    const ParticlePhysicsBlock& settings, dynamic_array<ParticleCollisionHit>& hits, dynamic_array<ParticleForce3D>& forces)
{
    ::CollideParticles(sceneHandle, deltaTime, blocks, blockCount, end, settings, hits, forces);
}

void PhysXRaycast::ApplyParticleForces(const dynamic_array<ParticleForce3D>& forces)
{
    ::ApplyParticleForces(forces);
}

bool PhysXRaycast::IsCollider(const Orvan::Component& component) const
{
    return dynamic_object_cast<Collider>(const_cast<Orvan::Component*>(&component)) != nullptr;
}

void PhysXRaycast::TestParticleTriggers(TriggerOverlapBlock* blocks, size_t blockCount, Orvan::Component* const* colliders, int32_t count)
{
    ::TestParticleTriggers(blocks, blockCount, colliders, count);
}

bool PhysXRaycast::Raycast(int32_t sceneHandle, const Ray& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance)
{
    // The distance moves from last place to just before the mask. Floats and integers convert
    // silently, so a wrong order here could still compile.
    return ::Raycast(sceneHandle, ray.m_Origin, ray.m_Direction, maxDistance, layerMask, triggerInteraction, hit);
}

void PhysXRaycast::RaycastAll(int32_t sceneHandle, const Ray& ray, int32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits,
    float maxDistance)
{
    ::RaycastAll(sceneHandle, ray.m_Origin, ray.m_Direction, maxDistance, layerMask, triggerInteraction, hits);
}

GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit) const
{
    return ::GetHitGameObject(hit);
}
