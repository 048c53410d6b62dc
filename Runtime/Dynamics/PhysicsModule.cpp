#include "Runtime/Dynamics/PhysicsModule.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptCollision.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"

namespace
{
bool gModuleRunning = false;
}

Vector3f PhysicsModule::GetRigidBodyVelocity(const Orvan::Component& body) const
{
    const Rigidbody* rigidbody = dynamic_object_cast<Rigidbody>(const_cast<Orvan::Component*>(&body));
    return rigidbody != nullptr ? rigidbody->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f PhysicsModule::GetGravity() const
{
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    return settings != nullptr ? settings->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
}

void PhysicsModule::SyncTransformsIfAuto()
{
    SyncTransformsIfAutoSync();
}

ScriptingObjectRef PhysicsModule::MakeManagedCollision(const void* collisionRecord)
{
    return collisionRecord != nullptr ? ::MakeManagedCollision(*static_cast<const CollisionRecord*>(collisionRecord)) : nullptr;
}

void RegisterPhysicsModule()
{
    SetEngineModuleHooks(kEngineModule_Physics, EngineModuleHooks{&PhysicsModuleInitialize, &PhysicsModuleCleanup});
    RegisterPhysicsBindings();
}

void PhysicsModuleInitialize()
{
    if (gModuleRunning)
        return;
    SetPhysicsInterface(ORVAN_NEW(PhysicsModule, kMemPhysics));
    gModuleRunning = true;
}

void PhysicsModuleCleanup()
{
    if (!gModuleRunning)
        return;
    gModuleRunning = false;
    IPhysics* module = GetPhysicsInterface();
    SetPhysicsInterface(nullptr);
    ORVAN_DELETE(static_cast<PhysicsModule*>(module), kMemPhysics);
}

bool IsPhysicsModuleRunning()
{
    return gModuleRunning;
}
