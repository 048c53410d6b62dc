#include "Runtime/Dynamics/CameraRays3D.h"

#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/SceneQueries.h"
#include "Runtime/Geometry/Ray.h"

namespace
{
// The object of the first 3D collider the ray reaches (its body's object for a body's collider), or null.
GameObject* CameraRaycast3D(const Ray& ray, float distance, uint32_t layerMask)
{
    RaycastHit hit{};
    if (!Raycast(GetDefaultPhysicsSceneHandle(), ray.m_Origin, ray.m_Direction, distance, int32_t(layerMask), kQueryTriggerUseGlobal, hit) ||
        hit.collider == 0)
        return nullptr;
    return GetHitGameObject(hit);
}
}

void InstallCameraRays3D() { GetCameraServices().raycast3D = &CameraRaycast3D; }

void RemoveCameraRays3D()
{
    if (GetCameraServices().raycast3D == &CameraRaycast3D)
        GetCameraServices().raycast3D = nullptr;
}
