// The manager's query operations for the rest of the engine: the cameras' mouse-event ray.
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

bool PhysicsManager2D::GetRayIntersection(int32_t sceneHandle, const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance)
{
    RaycastHit2D found{};
    if (PhysicsQuery2D::GetRayIntersection(GetPhysicsScene(sceneHandle), ray.m_Origin, ray.m_Direction, distance, layerMask,
            &found, 1) == 0)
        return false;
    hit = found;
    return true;
}

GameObject* PhysicsManager2D::GetHitGameObject(const RaycastHit2D& hit)
{
    const auto* collider = dynamic_object_cast<Collider2D>(FindLiveObject(hit.collider));
    if (collider == nullptr)
        return nullptr;
    if (const Rigidbody2D* body = collider->GetAttachedRigidbody(false))
        return body->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}
