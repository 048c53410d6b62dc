/*
 * Plugs three functions into the lens flare services so that occlusion rays can hit 2D colliders.
 * They are meant to run as a bracket: begin syncs transforms and returns the auto-sync setting,
 * the rays follow, and end takes that setting back. The physics interface is fetched on each call,
 * and without one a ray reports no hit.
 */
#include "Runtime/Physics2D/FlareOcclusion2D.h"

#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"

namespace
{
// The ray against the 2D colliders of the camera object's physics scene.
bool RaycastFlare2D(GameObject& cameraObject, const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask)
{
    IPhysics2D* physics = GetPhysics2DInterface();
    if (physics == nullptr)
        return false;
    RaycastHit2D hit{};
    return physics->GetRayIntersection(physics->GetPhysicsSceneHandle(cameraObject), Ray(origin, direction), int32_t(layerMask), hit, distance) &&
           hit.collider != 0;
}

// Transforms synced once before a camera's rays, no syncing during them.
bool BeginFlareRays2D()
{
    IPhysics2D* physics = GetPhysics2DInterface();
    if (physics == nullptr)
        return false;
    const bool autoSync = physics->GetAutoSyncTransforms();
    if (autoSync)
        physics->AutoSyncTransforms();
    physics->SetAutoSyncTransforms(false);
    // The caller must pass this value to EndFlareRays2D; otherwise auto-sync stays off for every
    // other user of the physics interface.
    return autoSync;
}

void EndFlareRays2D(bool autoSync)
{
    if (IPhysics2D* physics = GetPhysics2DInterface())
        physics->SetAutoSyncTransforms(autoSync);
}
}

void InstallFlareOcclusion2D()
{
    FlareOcclusionServices& services = GetFlareOcclusionServices();
    services.raycast2D = &RaycastFlare2D;
    services.beginRays2D = &BeginFlareRays2D;
    services.endRays2D = &EndFlareRays2D;
}

// The three pointers are cleared together, since a begin without its matching end would leave
// auto-sync off.
void RemoveFlareOcclusion2D()
{
    FlareOcclusionServices& services = GetFlareOcclusionServices();
    services.raycast2D = nullptr;
    services.beginRays2D = nullptr;
    services.endRays2D = nullptr;
}
