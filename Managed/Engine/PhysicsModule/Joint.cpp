/*
 * Forwards 3D joint properties to the engine through internal calls looked up by signature string.
 * Nothing is cached on the managed side, so each call goes to the engine. The C++ function type
 * and the string in each call have to describe the same arguments.
 */
#include "Managed/Engine/PhysicsModule/Joint.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

Ref<Rigidbody> Joint::get_connectedBody() {
    return Result<Rigidbody>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Joint::get_connectedBody()")(this));
}
void Joint::set_connectedBody(Ref<Rigidbody> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.Joint::set_connectedBody(OrvanEngine.Rigidbody)")(this, Raw(value));
}
// The vector travels by address, as the Vector3& in the signature demands; it points at this
// call's own copy.
void Joint::set_anchor(Vector3 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.Joint::set_anchor_Injected(OrvanEngine.Vector3&)")(this, &value);
}
void SpringJoint::set_spring(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.SpringJoint::set_spring(System.Single)")(this, value);
}
void SpringJoint::set_damper(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.SpringJoint::set_damper(System.Single)")(this, value);
}
void SpringJoint::set_maxDistance(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.SpringJoint::set_maxDistance(System.Single)")(this, value);
}

// Both tables are empty, so these registrations list no methods or fields.
ZORBEL_CLASS_BEGIN(Joint, "OrvanEngine", "Joint", PhysicsModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(SpringJoint, "OrvanEngine", "SpringJoint", PhysicsModuleImage)
ZORBEL_CLASS_END()

void RegisterPhysicsJointClasses(zorbel::ImageBuilder& b) {
    b.Add<Joint>();
    b.Add<SpringJoint>();
}

}  // namespace Managed::OrvanEngine
