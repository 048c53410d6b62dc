/*
 * Starts and stops the 2D physics module through two hooks given to the engine-module registry. On
 * start the manager is created and installed first, then the local scene hooks and the three
 * helpers; clean-up takes them down in exactly the reverse order.
 */
#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/CameraRays2D.h"
#include "Runtime/Physics2D/FlareOcclusion2D.h"
#include "Runtime/Physics2D/Physics2DBindings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/TiledColliderShapes2D.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"

namespace
{
int32_t CreateLocalPhysicsScene()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // Without a manager the answer is 0 instead of a scene handle.
    return manager != nullptr ? manager->CreatePhysicsScene() : 0;
}

void DestroyLocalPhysicsScene(int32_t handle)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // A request for the default scene is ignored, as is one made while there is no manager.
    if (manager != nullptr && !manager->IsDefaultPhysicsScene(handle))
        manager->DestroyPhysicsScene(handle);
}
}

void RegisterPhysics2DModule()
{
    SetEngineModuleHooks(kEngineModule_Physics2D, EngineModuleHooks{&Physics2DModuleInitialize, &Physics2DModuleCleanup});
    RegisterPhysics2DBindings();
}

// The registry runs these once per start and stop.
void Physics2DModuleInitialize()
{
    SetPhysics2DInterface(ORVAN_NEW(PhysicsManager2D, kMemPhysics2D));
    SetLocalPhysics2DSceneHooks(LocalPhysics2DSceneHooks{&CreateLocalPhysicsScene, &DestroyLocalPhysicsScene});
    InstallFlareOcclusion2D();
    InstallCameraRays2D();
    InstallTiledColliderShapes();
}

void Physics2DModuleCleanup()
{
    RemoveTiledColliderShapes();
    RemoveCameraRays2D();
    RemoveFlareOcclusion2D();
    SetLocalPhysics2DSceneHooks(LocalPhysics2DSceneHooks{});
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // The pointer is fetched before the interface is cleared, and the interface is cleared before
    // the delete, so it never points at a destroyed manager.
    SetPhysics2DInterface(nullptr);
    ORVAN_DELETE(manager, kMemPhysics2D);
}
