#include "Runtime/Dynamics/PhysXRaycast.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ParticleQueries.h"
#include "Runtime/Dynamics/PhysicsScene.h"

int32_t PhysXRaycast::GetParticleSceneHandle(const GameObject& gameObject) const
{
    const PhysicsScene* scene = GetPhysicsSceneForGameObject(gameObject);
    return scene != nullptr ? scene->handle : -1;
}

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
