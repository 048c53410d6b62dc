#pragma once
// What the step asks of an actor: whether it is a dynamic body, a kinematic one, one the solver moves now, and where
// its mass frame lies.
#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit::detail
{
inline RigidDynamic* AsDynamic(RigidActor* actor)
{
    return actor != nullptr && actor->getConcreteType() == ActorType::eRIGID_DYNAMIC ? static_cast<RigidDynamic*>(actor) : nullptr;
}

inline bool IsKinematic(RigidActor* actor)
{
    RigidDynamic* body = AsDynamic(actor);
    return body != nullptr && body->hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC);
}

// A dynamic body the solver moves.
inline RigidDynamic* Solvable(RigidActor* actor)
{
    RigidDynamic* body = AsDynamic(actor);
    return body != nullptr && !body->hasRigidBodyFlag(RigidBodyFlag::eKINEMATIC) && !body->isSleeping() ? body : nullptr;
}

inline Vec3 CentreOfMass(const RigidDynamic& body)
{
    return body.getGlobalPose().transform(body.getCMassLocalPose().p);
}

inline Quat MassFrame(const RigidDynamic& body)
{
    return body.getGlobalPose().q * body.getCMassLocalPose().q;
}
}
