// The manager's query operations for the rest of the engine: the cameras' mouse-event ray and the
// particle system's services.
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsParticles2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

// Asks the query for at most one result and goes through a local, so hit is written only when
// something was struck; on a miss it keeps the caller's old contents.
bool PhysicsManager2D::GetRayIntersection(int32_t sceneHandle, const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance)
{
    RaycastHit2D found{};
    if (PhysicsQuery2D::GetRayIntersection(GetPhysicsScene(sceneHandle), ray.m_Origin, ray.m_Direction, distance, layerMask,
            &found, 1) == 0)
        return false;
    hit = found;
    return true;
}

// The hit names its collider by a value that is looked up among the live objects, so a hit kept
// past the collider's destruction does not lead to a dangling pointer.
GameObject* PhysicsManager2D::GetHitGameObject(const RaycastHit2D& hit)
{
    const auto* collider = dynamic_object_cast<Collider2D>(FindLiveObject(hit.collider));
    if (collider == nullptr)
        return nullptr;
    // The body's object goes before the collider's: for a collider on a child object of a rigid
    // body, the result is the object with the Rigidbody2D.
    if (const Rigidbody2D* body = collider->GetAttachedRigidbody(false))
        return body->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}

void PhysicsManager2D::FindParticleCollisions(int32_t sceneHandle, const ParticleTimeValues2D& times, const ParticleBlock2D* blocks,
    size_t blockCount, int32_t liveParticleCount, const ParticleCollisionSettings2D& settings,
    dynamic_array<ParticleCollision2D>& collisions, dynamic_array<ParticleForce2D>& forces)
{
    PhysicsParticles2D::FindParticleCollisions(sceneHandle, times, blocks, blockCount, liveParticleCount, settings, collisions, forces);
}

void PhysicsManager2D::TestParticlesAgainstColliders(ParticleTriggerBlock2D* blocks, size_t blockCount, Collider2D* const* colliders,
    int32_t colliderCount)
{
    PhysicsParticles2D::TestParticlesAgainstColliders(blocks, blockCount, colliders, colliderCount);
}

// Takes the records that FindParticleCollisions appended. This one changes bodies, so it must not
// overlap with the two particle queries above, which read the world.
void PhysicsManager2D::ApplyForcesAtPoints(const dynamic_array<ParticleForce2D>& forces)
{
    PhysicsParticles2D::ApplyForcesAtPoints(forces);
}

Vector2f PhysicsManager2D::GetBodyVelocity(const Rigidbody2D* body)
{
    return PhysicsParticles2D::GetBodyVelocity(body);
}

bool PhysicsManager2D::IsKinematic(const Rigidbody2D* body)
{
    return PhysicsParticles2D::IsKinematic(body);
}
