// The 3D physics module's managed face: the Rigidbody and the Collider, each member a forward to the engine.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/PhysicsModule/Physics.h"

namespace Managed::OrvanEngine {

// Passed to the engine unchanged.
enum class ForceMode : int32_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody final : public Component {
    ZORBEL_CLASS(Rigidbody, Component)
    void set_velocity(Vector3 value);
    // Read into a zeroed vector.
    Vector3 get_angularVelocity();
    void set_angularVelocity(Vector3 value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    bool get_isKinematic();
    void set_isKinematic(bool value);
    void set_maxAngularVelocity(float value);
    void AddRelativeTorque(Vector3 torque, ForceMode mode);
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier, ForceMode mode);
    bool IsSleeping();
};

// What trigger and collision messages hand to scripts.
class Collider : public Component {
    ZORBEL_CLASS(Collider, Component)
    // The body whose actor holds the shape, or null.
    Ref<Rigidbody> get_attachedRigidbody();
    bool get_enabled();
    // Off ends the collider's contacts and trigger overlaps, with no exit messages.
    void set_enabled(bool value);
    // The ray against this collider alone; the hit is zeroed and false returned when it misses.
    bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance);
};

class SphereCollider final : public Collider {
    ZORBEL_CLASS(SphereCollider, Collider)
};

}  // namespace Managed::OrvanEngine
