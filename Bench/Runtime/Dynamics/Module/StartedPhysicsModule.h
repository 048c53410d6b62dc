#pragma once
// The 3D physics module started over the object model for a benchmark, shut down at its end, and the
// objects its benchmarks put in the scene.
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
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

// A GameObject with its Transform, awake but not yet active, at the position.
inline GameObject& MakeBenchObject(const Vector3f& position)
{
    GameObject* gameObject = CreateObject<GameObject>();
    gameObject->Reset();
    Transform* transform = CreateObject<Transform>();
    transform->Reset();
    gameObject->InsertTransformFirst(*transform);
    gameObject->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    transform->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    transform->SetLocalPosition(position);
    return *gameObject;
}
