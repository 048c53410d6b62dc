#pragma once
// The 3D physics module started over the object model for a benchmark, shut down at its end.
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

struct StartedPhysicsModule
{
    StartedPhysicsModule()
    {
        EnsureGameObjectSystemStarted();
        InstallTransformHierarchyWalk();
        PhysicsModuleInitialize();
        PhysicsStartup();
    }
    ~StartedPhysicsModule()
    {
        PhysicsShutdown();
        PhysicsModuleCleanup();
    }
    static PhysicsScene& DefaultScene() { return *GetPhysicsScene(GetDefaultPhysicsSceneHandle()); }
};
