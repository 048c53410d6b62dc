#include "Runtime/Dynamics/PhysXRaycast.h"

#include "Runtime/Dynamics/PhysicsScene.h"

int32_t PhysXRaycast::GetParticleSceneHandle(const GameObject& gameObject) const
{
    const PhysicsScene* scene = GetPhysicsSceneForGameObject(gameObject);
    return scene != nullptr ? scene->handle : -1;
}

void PhysXRaycast::FindParticleCollisions(int32_t, float, const ParticleRayBlock*, size_t, uint32_t, const ParticlePhysicsBlock&,
    dynamic_array<ParticleCollisionHit>&)
{
}

bool PhysXRaycast::IsCollider(const Orvan::Component&) const
{
    return false;
}

void PhysXRaycast::TestParticleTriggers(TriggerOverlapBlock*, size_t, Orvan::Component* const*, int32_t)
{
}
