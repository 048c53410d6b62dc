/*
 * Forwards the members of Rigidbody and Collider to the engine and adds the physics module's
 * classes to its image. Each member calls the engine function named by the signature in its
 * string, with this object as the first argument. Vectors, rays and hit records travel by address,
 * while numbers, flags and enums go by value. No state is kept on this side, so a getter asks the
 * engine on every call.
 */
#include "Managed/Engine/PhysicsModule/Rigidbody.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

// The address is that of this call's own copy, so it is good only until the call returns.
void Rigidbody::set_velocity(Vector3 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.Rigidbody::set_velocity_Injected(OrvanEngine.Vector3&)")(this, &value);
}
Vector3 Rigidbody::get_angularVelocity() {
    Vector3 value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.Rigidbody::get_angularVelocity_Injected(OrvanEngine.Vector3&)")(this, &value);
    return value;
}
void Rigidbody::set_angularVelocity(Vector3 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.Rigidbody::set_angularVelocity_Injected(OrvanEngine.Vector3&)")(this, &value);
}
float Rigidbody::get_drag() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.Rigidbody::get_drag()")(this); }
void Rigidbody::set_drag(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Rigidbody::set_drag(System.Single)")(this, value);
}
float Rigidbody::get_angularDrag() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.Rigidbody::get_angularDrag()")(this); }
void Rigidbody::set_angularDrag(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Rigidbody::set_angularDrag(System.Single)")(this, value);
}
bool Rigidbody::get_isKinematic() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Rigidbody::get_isKinematic()")(this); }
void Rigidbody::set_isKinematic(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Rigidbody::set_isKinematic(System.Boolean)")(this, value);
}
void Rigidbody::set_maxAngularVelocity(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Rigidbody::set_maxAngularVelocity(System.Single)")(this, value);
}
// The mode crosses as its plain number, so ForceMode::Acceleration arrives as 5.
void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    ZORBEL_ICALL(void(Obj, In, int32_t), "OrvanEngine.Rigidbody::AddRelativeTorque_Injected(OrvanEngine.Vector3&,OrvanEngine.ForceMode)")(
        this, &torque, static_cast<int32_t>(mode));
}
// Radius and upwards modifier are neighbouring floats: swapped, they would still compile, so keep
// the order of the signature string.
void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier, ForceMode mode) {
    ZORBEL_ICALL(void(Obj, float, In, float, float, int32_t),
        "OrvanEngine.Rigidbody::AddExplosionForce_Injected(System.Single,OrvanEngine.Vector3&,System.Single,System.Single,OrvanEngine.ForceMode)")(
        this, explosionForce, &explosionPosition, explosionRadius, upwardsModifier, static_cast<int32_t>(mode));
}
bool Rigidbody::IsSleeping() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Rigidbody::IsSleeping()")(this); }

Ref<Rigidbody> Collider::get_attachedRigidbody() {
    return Result<Rigidbody>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Collider::get_attachedRigidbody()")(this));
}

bool Collider::get_enabled() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Collider::get_enabled()")(this); }
void Collider::set_enabled(bool value) { ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Collider::set_enabled(System.Boolean)")(this, value); }

bool Collider::Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance) {
    // Cleared first, so a record reused from an earlier ray can't show its old hit after a miss.
    hitInfo = RaycastHit{};
    bool hit = false;
    // The engine call returns void: the hit flag comes back through the first out pointer and the
    // record through the second. Both have the same pointer type, so the compiler won't catch a
    // swap.
    ZORBEL_ICALL(void(Obj, In, float, Out, Out),
        "OrvanEngine.Collider::Raycast_Injected(OrvanEngine.Ray&,System.Single,System.Boolean&,OrvanEngine.RaycastHit&)")(
        this, &ray, maxDistance, &hit, &hitInfo);
    return hit;
}

ZORBEL_IMAGE(PhysicsModuleImage, "OrvanEngine.PhysicsModule.dll", "OrvanEngine.PhysicsModule")

ZORBEL_CLASS_BEGIN(Rigidbody, "OrvanEngine", "Rigidbody", PhysicsModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(Collider, "OrvanEngine", "Collider", PhysicsModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(SphereCollider, "OrvanEngine", "SphereCollider", PhysicsModuleImage)
ZORBEL_CLASS_END()

void RegisterPhysicsCollisionClasses(zorbel::ImageBuilder& b);
// Declared by hand, so the definitions must keep this namespace and signature or the link fails.
void RegisterPhysicsQueryClasses(zorbel::ImageBuilder& b);
void RegisterPhysicsJointClasses(zorbel::ImageBuilder& b);

// The classes described above are added to the image here, the base Collider ahead of
// SphereCollider.
void RegisterPhysicsModuleImage(zorbel::ImageBuilder& b) {
    RegisterPhysicsCollisionClasses(b);
    RegisterPhysicsQueryClasses(b);
    b.Add<Rigidbody>();
    b.Add<Collider>();
    b.Add<SphereCollider>();
    RegisterPhysicsJointClasses(b);
}

}  // namespace Managed::OrvanEngine
