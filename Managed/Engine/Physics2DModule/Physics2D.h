// The 2D physics module's managed face: bodies, colliders, joints and effectors as thin forwards to the engine, the
// static queries with their overload defaults, the scene handle, and the query value types in the module's layouts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/CoreModule/Geometry.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"

namespace Managed::OrvanEngine {

// The numbers matter: Rigidbody2D::set_isKinematic casts a bare 1 or 0 to this type, so Kinematic
// has to stay 1 and Dynamic 0.
enum class RigidbodyType2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D : int32_t { Force = 0, Impulse = 1 };
// Bit flags that combine by OR: both position axes frozen is 1 | 2 = 3, and adding FreezeRotation
// gives 3 | 4 = 7, which is FreezeAll.
enum class RigidbodyConstraints2D : int32_t { None = 0, FreezePositionX = 1, FreezePositionY = 2, FreezeRotation = 4, FreezeAll = 7 };

// Declared ahead because RaycastHit2D returns references to both classes before either is defined.
class Rigidbody2D;
class Collider2D;

// Read by the module in this exact layout.
struct ContactFilter2D {
    ZORBEL_STRUCT(ContactFilter2D)
    bool useTriggers;
    bool useLayerMask;
    bool useDepth;
    bool useOutsideDepth;
    bool useNormalAngle;
    bool useOutsideNormalAngle;
    int32_t layerMask;
    float minDepth;
    float maxDepth;
    float minNormalAngle;
    float maxNormalAngle;

    // Just under a full turn. Neighbouring floats near 360 are about 0.00003 apart, so this value
    // stays distinct from 360 and does not round up to it.
    static constexpr float NormalAngleUpperLimit = 359.9999f;

    static ContactFilter2D CreateLayerDepthFilter(int32_t layerMask, float minDepth, float maxDepth);
    void SetLayerMask(int32_t mask);
    void SetDepth(float min, float max);
    // Repairs infinite, NaN, out-of-range and reversed values; never rejects.
    void CheckConsistency();
};
// The six bools fill offsets 0 to 5 and two padding bytes follow, which puts layerMask at 8. The
// four floats then run from 12 to 28. Adding a seventh or eighth bool would use up the padding
// without tripping these checks, so they don't guard the flags' order.
static_assert(sizeof(ContactFilter2D) == 28);
static_assert(offsetof(ContactFilter2D, layerMask) == 8 && offsetof(ContactFilter2D, minDepth) == 12 &&
              offsetof(ContactFilter2D, maxNormalAngle) == 24);

// Written by the module; a collider ID of 0 means nothing was hit.
struct RaycastHit2D {
    ZORBEL_STRUCT(RaycastHit2D)
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    // An instance ID rather than a reference, so the struct holds plain numbers only and
    // get_collider() has to turn the ID into an object.
    int32_t m_Collider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    Ref<Collider2D> get_collider() const;
    Ref<Rigidbody2D> get_rigidbody() const;
    Ref<Transform> get_transform() const;
};
// Three Vector2 values take 24 bytes and two floats bring that to 32, where the collider ID sits.
// Hits lie back to back in result arrays, so a change in size would shift every element after the
// first.
static_assert(sizeof(RaycastHit2D) == 36 && offsetof(RaycastHit2D, m_Collider) == 32);

// One 32-bit scene handle; equality and hash are the handle's.
struct PhysicsScene2D {
    ZORBEL_STRUCT(PhysicsScene2D)
    int32_t m_Handle;

    // Equal scenes give equal hashes, as hashed collections need, because Equals compares the same
    // handle.
    int32_t GetHashCode() const { return m_Handle; }
    bool Equals(PhysicsScene2D other) const { return m_Handle == other.m_Handle; }
    // False for null and for anything that is not a scene handle.
    bool Equals(Ref<System::Object> other) const;
    Ref<System::String> ToString() const;

    // The two forms that return a RaycastHit2D report one hit by value. The form that takes an
    // array writes to the caller's storage and returns an integer instead.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter);
    int32_t Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter,
        Ref<System::Array<RaycastHit2D>> results);
    RaycastHit2D GetRayIntersection(Ray ray, float distance, int32_t layerMask);
    // Here results comes before layerMask, while GetRayIntersectionNonAlloc_Internal takes
    // layerMask first. Keep the swap in mind when forwarding.
    int32_t GetRayIntersection(Ray ray, float distance, Ref<System::Array<RaycastHit2D>> results, int32_t layerMask);

    // The internal forms are static and take the scene as an explicit first argument. The ray
    // queries among them take Vector3 origins and directions, the plain raycasts Vector2.
    static RaycastHit2D Raycast_Internal(PhysicsScene2D scene, Vector2 origin, Vector2 direction, float distance,
        ContactFilter2D contactFilter);
    static int32_t RaycastNonAlloc_Internal(PhysicsScene2D scene, Vector2 origin, Vector2 direction, float distance,
        ContactFilter2D contactFilter, Ref<System::Array<RaycastHit2D>> results);
    static RaycastHit2D GetRayIntersection_Internal(PhysicsScene2D scene, Vector3 origin, Vector3 direction, float distance,
        int32_t layerMask);
    static int32_t GetRayIntersectionNonAlloc_Internal(PhysicsScene2D scene, Vector3 origin, Vector3 direction,
        float distance, int32_t layerMask, Ref<System::Array<RaycastHit2D>> results);
};
static_assert(sizeof(PhysicsScene2D) == 4);

class Rigidbody2D final : public Component {
    ZORBEL_CLASS(Rigidbody2D, Component)
    void set_mass(float value);
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    void set_gravityScale(float value);
    RigidbodyType2D get_bodyType();
    void set_bodyType(RigidbodyType2D value);
    RigidbodyConstraints2D get_constraints();
    void set_constraints(RigidbodyConstraints2D value);
    Vector2 get_velocity();
    Vector2 get_centerOfMass();
    // True while the body is in the world and asleep.
    bool IsSleeping();
    // Leaving out the mode means Force; an Impulse has to be asked for by name.
    void AddForce(Vector2 force) { AddForce(force, ForceMode2D::Force); }
    void AddForce(Vector2 force, ForceMode2D mode);
    // A Static body answers false too, so false does not imply Dynamic. Use get_bodyType() where
    // the three cases must be told apart.
    bool get_isKinematic() { return get_bodyType() == RigidbodyType2D::Kinematic; }
    // The flag is the body type: false makes the body dynamic, whatever it was.
    void set_isKinematic(bool value) { set_bodyType(static_cast<RigidbodyType2D>(value ? 1 : 0)); }
};

// Left open for derivation, unlike the circle and box shapes below, so code that handles any shape
// can hold a Ref to this type.
class Collider2D : public Behaviour {
    ZORBEL_CLASS(Collider2D, Behaviour)
    Ref<Rigidbody2D> get_attachedRigidbody();
    void set_offset(Vector2 value);
    Bounds get_bounds();
    bool OverlapPoint(Vector2 point);
};

class CircleCollider2D final : public Collider2D {
    ZORBEL_CLASS(CircleCollider2D, Collider2D)
    float get_radius();
};

class BoxCollider2D final : public Collider2D {
    ZORBEL_CLASS(BoxCollider2D, Collider2D)
    void set_size(Vector2 value);
};

// The joint classes add settings level by level: the connected body here, anchors in
// AnchoredJoint2D, and distance, damping and frequency in SpringJoint2D.
class Joint2D : public Behaviour {
    ZORBEL_CLASS(Joint2D, Behaviour)
    Ref<Rigidbody2D> get_connectedBody();
    void set_connectedBody(Ref<Rigidbody2D> value);
};

// Anchors have their own level in 2D, whereas the 3D module declares set_anchor on its Joint base.
class AnchoredJoint2D : public Joint2D {
    ZORBEL_CLASS(AnchoredJoint2D, Joint2D)
    void set_anchor(Vector2 value);
    void set_connectedAnchor(Vector2 value);
    void set_autoConfigureConnectedAnchor(bool value);
};

class SpringJoint2D final : public AnchoredJoint2D {
    ZORBEL_CLASS(SpringJoint2D, AnchoredJoint2D)
    void set_distance(float value);
    void set_dampingRatio(float value);
    void set_frequency(float value);
    void set_autoConfigureDistance(bool value);
};

// Adds no members of its own; it gives effectors a common type below Behaviour.
class Effector2D : public Behaviour {
    ZORBEL_CLASS(Effector2D, Behaviour)
};

class PointEffector2D final : public Effector2D {
    ZORBEL_CLASS(PointEffector2D, Effector2D)
    float get_forceMagnitude();
    void set_forceMagnitude(float value);
};

// Every query asks for the default scene anew. The default layer mask is every layer but layer 2.
class Physics2D final {
public:
    // In two's complement -5 is ~4, every bit set except bit 2. So -5 & (1 << 2) is 0 and layer 2
    // is skipped, while -5 & (1 << 3) is 8 and layer 3 is kept.
    static constexpr int32_t DefaultRaycastLayers = -5;

    static bool get_queriesHitTriggers();
    // Returned by value as a bare handle, so a kept copy does not follow a later change of the
    // default scene.
    static PhysicsScene2D get_defaultPhysicsScene();

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction);
    // The third argument is the distance, not the mask. An integer mask passed here converts
    // silently to float: a mask of 1 would become a distance of 1.0. To give a mask, give the
    // distance as well.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
        float maxDepth);
    static int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter,
        Ref<System::Array<RaycastHit2D>> results);
    // Distance comes last here, after results, while the matching PhysicsScene2D::Raycast takes it
    // before the filter.
    static int32_t Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter,
        Ref<System::Array<RaycastHit2D>> results, float distance);
    static RaycastHit2D GetRayIntersection(Ray ray, float distance, int32_t layerMask);
    // The All forms return an array of hits; the NonAlloc forms below fill one the caller supplies
    // and return an integer.
    static Ref<System::Array<RaycastHit2D>> GetRayIntersectionAll(Ray ray);
    static Ref<System::Array<RaycastHit2D>> GetRayIntersectionAll(Ray ray, float distance);
    static Ref<System::Array<RaycastHit2D>> GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask);
    static int32_t GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results);
    static int32_t GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results, float distance);
    static int32_t GetRayIntersectionNonAlloc(Ray ray, Ref<System::Array<RaycastHit2D>> results, float distance,
        int32_t layerMask);
    static Ref<System::Array<RaycastHit2D>> GetRayIntersectionAll_Internal(PhysicsScene2D scene, Vector3 origin,
        Vector3 direction, float distance, int32_t layerMask);
};

}  // namespace Managed::OrvanEngine
