/*
 * Supplies the cameras' 2D picking through a function pointer: installing puts the ray cast into
 * the shared camera services, and each cast goes through the physics interface to its default
 * scene.
 */
#include "Runtime/Physics2D/CameraRays2D.h"

#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"

namespace
{
// The object of the first 2D collider the ray reaches, or null.
GameObject* CameraRaycast2D(const Ray& ray, float distance, uint32_t layerMask)
{
    IPhysics2D* physics = GetPhysics2DInterface();
    if (physics == nullptr)
        return nullptr;
    RaycastHit2D hit{};
    if (!physics->GetRayIntersection(physics->GetDefaultPhysicsSceneHandle(), ray, int32_t(layerMask), hit, distance) || hit.collider == 0)
        return nullptr;
    return physics->GetHitGameObject(hit);
}
}

void InstallCameraRays2D() { GetCameraServices().raycast2D = &CameraRaycast2D; }

void RemoveCameraRays2D()
{
    // Cleared only while the slot still holds this function, so a ray cast installed by other code
    // stays.
    if (GetCameraServices().raycast2D == &CameraRaycast2D)
        GetCameraServices().raycast2D = nullptr;
}
