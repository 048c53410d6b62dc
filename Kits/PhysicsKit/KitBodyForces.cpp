// A force at a point of a body: the push at its mass centre and the turn about it.
#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"

namespace physkit
{
void RigidBodyExt::addForceAtPos(RigidBody& body, const Vec3& force, const Vec3& position, ForceMode mode, bool wakeup)
{
    const Foundation& foundation = body.getPhysics().getFoundation();
    if (mode != ForceMode::eFORCE && mode != ForceMode::eIMPULSE)
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "addForceAtPos: only forces and impulses act at a point");
        return;
    }
    if (!math::Finite(force) || !math::Finite(position))
    {
        foundation.error(ErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "addForceAtPos: the force and the position must be finite");
        return;
    }
    const Vec3 centre = body.getGlobalPose().transform(body.getCMassLocalPose().p);
    const Vec3 torque = math::Cross(math::Sub(position, centre), force);
    body.addForce(force, mode, wakeup);
    // A body that refused the force (kinematic, or outside a scene) has reported it already.
    if (body.getScene() != nullptr && !body.hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC))
        body.addTorque(torque, mode, wakeup);
}
}
