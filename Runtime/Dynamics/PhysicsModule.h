#pragma once
// The 3D physics module: its registration with the engine's modules, the internal calls of the
// managed API, and the physics interface the rest of the engine reaches it through.
#include "Runtime/Dynamics/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    Vector3f GetRigidBodyVelocity(const Orvan::Component& body) const override;
    Vector3f GetGravity() const override;
    void SyncTransformsIfAuto() override;
    ScriptingObjectRef MakeManagedCollision(const void* collisionRecord) override;
};

// Registers the module's start and stop and its internal calls; before the engine starts.
void RegisterPhysicsModule();
void PhysicsModuleInitialize();
void PhysicsModuleCleanup();
// Between the module's start and stop.
bool IsPhysicsModuleRunning();

// Registers every 3D physics internal call.
void RegisterPhysicsBindings();
// The scene queries' calls; run by RegisterPhysicsBindings.
void RegisterPhysicsQueryBindings();
