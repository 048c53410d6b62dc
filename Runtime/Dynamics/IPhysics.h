#pragma once
// The 3D physics module's interface, as the rest of the engine reaches it through
// GetPhysicsInterface (null while no 3D physics module runs).
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace Orvan
{
class Component;
}

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // The velocity of a 3D body; body is a Rigidbody component.
    virtual Vector3f GetRigidBodyVelocity(const Orvan::Component& body) const = 0;
    // The physics settings' gravity vector.
    virtual Vector3f GetGravity() const = 0;
    // Pushes transform changes into the bodies when the physics settings ask for automatic sync.
    virtual void SyncTransformsIfAuto() = 0;
    // The managed Collision of a collision message's parameter (the module's buffered contact
    // report), as the side the report's selector names sees it; null without scripts.
    virtual ScriptingObjectRef MakeManagedCollision(const void* collisionRecord) = 0;
};
