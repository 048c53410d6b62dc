/*
 * Forwards the managed 2D physics API to the engine through internal calls, and does the small
 * amount of work that belongs before or after them. Static queries on Physics2D fill in default
 * arguments, fetch the default scene and mostly pass through PhysicsScene2D, whose internal
 * methods make the native call. Layer and depth arguments are first turned into a ContactFilter2D
 * with ordered, finite bounds. Hits carry a collider ID that is resolved to objects only when
 * asked. Bodies, colliders, joints and effectors keep no state here: each property is one native
 * call.
 */
#include "Managed/Engine/Physics2DModule/Physics2D.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/String.h"

namespace Managed::OrvanEngine {

using namespace native;
using HitArray = System::Array<RaycastHit2D>;

namespace {

// Serves as the default for unlimited distance and for open depth bounds. As a distance it is
// passed on unchanged; as a depth it is replaced by a finite limit in CheckConsistency.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool NotFinite(float v) { return std::isinf(v) || std::isnan(v); }

// NaN has to be tested first: both comparisons are false for it, and it would otherwise be
// returned as it came. Infinities need no case of their own, since they end at 0 or at the upper
// limit.
float ClampAngle(float angle, float ifNaN) {
    if (std::isnan(angle)) return ifNaN;
    if (angle < 0.0f) return 0.0f;
    if (angle > ContactFilter2D::NormalAngleUpperLimit) return ContactFilter2D::NormalAngleUpperLimit;
    return angle;
}

// Gives the array as the plain object handle that an Obj parameter of an internal call takes.
Obj RawArray(Ref<HitArray> a) { return a.Object(); }

}  // namespace

// The depth test is switched on even when the caller has no bounds in mind; infinite bounds then
// turn into the widest finite range. The trigger setting is read while the filter is built, so a
// later change of the global setting does not affect a filter already made.
ContactFilter2D ContactFilter2D::CreateLayerDepthFilter(int32_t layerMask, float minDepth, float maxDepth) {
    ContactFilter2D filter{};
    filter.useTriggers = Physics2D::get_queriesHitTriggers();
    filter.layerMask = layerMask;
    filter.useLayerMask = true;
    filter.useDepth = true;
    filter.minDepth = minDepth;
    filter.maxDepth = maxDepth;
    // Must follow the depth assignments, because it repairs and orders the values it finds in the
    // fields.
    filter.CheckConsistency();
    return filter;
}

// Sets mask and flag together, since a mask without its flag would be marked as not in use. There
// is no range to check, so CheckConsistency is not called.
void ContactFilter2D::SetLayerMask(int32_t mask) {
    layerMask = mask;
    useLayerMask = true;
}

// Bounds may come in either order: SetDepth(5, -2) ends with minDepth -2 and maxDepth 5.
void ContactFilter2D::SetDepth(float min, float max) {
    minDepth = min;
    maxDepth = max;
    useDepth = true;
    CheckConsistency();
}

// Leaves both ranges finite and ordered, whatever was in them. It does not look at the use flags,
// so values are normalised even for tests that are switched off.
void ContactFilter2D::CheckConsistency() {
    // Non-finite bounds are replaced before the comparison, so NaN never reaches the swap test.
    // The bounds (-infinity, +infinity) become the lowest and the highest finite float, a range
    // that admits every finite depth.
    if (NotFinite(minDepth)) minDepth = std::numeric_limits<float>::lowest();
    if (NotFinite(maxDepth)) maxDepth = std::numeric_limits<float>::max();
    if (maxDepth < minDepth) std::swap(minDepth, maxDepth);
    // The fallbacks for NaN differ so that an undefined pair opens to the full range: the minimum
    // falls to 0, the maximum rises to the upper limit.
    minNormalAngle = ClampAngle(minNormalAngle, 0.0f);
    maxNormalAngle = ClampAngle(maxNormalAngle, NormalAngleUpperLimit);
    // Clamping comes before ordering: a pair of 90 and -10 is first clamped to 90 and 0, then
    // swapped to 0 and 90, given an upper limit of at least 90.
    if (maxNormalAngle < minNormalAngle) std::swap(minNormalAngle, maxNormalAngle);
}

// The hit stores an ID, not a reference, so the object is looked up on each call. A caller that
// needs the collider several times does better to keep the result.
Ref<Collider2D> RaycastHit2D::get_collider() const {
    return zorbel::As<Collider2D>(Ref<System::Object>(Object::FindObjectFromInstanceID(m_Collider)));
}

// A hit has no body ID of its own, so the body is found through the collider. Null means either
// that no collider was found or that it has no attached body.
Ref<Rigidbody2D> RaycastHit2D::get_rigidbody() const {
    Ref<Collider2D> collider = get_collider();
    return collider ? collider->get_attachedRigidbody() : nullptr;
}

// Prefers the body's transform, so a hit on a child collider leads to the object that moves as a
// whole. With neither body nor collider it returns null, where Collision2D::get_gameObject raises.
Ref<Transform> RaycastHit2D::get_transform() const {
    if (Ref<Rigidbody2D> body = get_rigidbody()) return body->get_transform();
    if (Ref<Collider2D> collider = get_collider()) return collider->get_transform();
    return nullptr;
}

// The type check has to come before the cast, because the bytes behind the header are a
// PhysicsScene2D only in a box of that type. Null and other types compare unequal.
bool PhysicsScene2D::Equals(Ref<System::Object> other) const {
    if (!other || !zorbel::Is<PhysicsScene2D>(other.Get())) return false;
    // A boxed value starts after the 16-byte object header, the same 16 that the size assertion of
    // Collision2D counts before its fields.
    const auto* boxed = reinterpret_cast<const PhysicsScene2D*>(reinterpret_cast<const uint8_t*>(other.Get()) + 16);
    return boxed->m_Handle == m_Handle;
}

// Handle 3 gives "(3)".
Ref<System::String> PhysicsScene2D::ToString() const {
    return System::String::FromUtf8("(" + std::to_string(m_Handle) + ")");
}

// Depth is left open, so only the layer mask and the global trigger setting narrow the result.
RaycastHit2D PhysicsScene2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask) {
    return Raycast_Internal(*this, origin, direction, distance,
        ContactFilter2D::CreateLayerDepthFilter(layerMask, -kInfinity, kInfinity));
}
// The caller's filter goes on as it stands: CheckConsistency is not run here, so fields written
// directly, without SetDepth, arrive unordered if they were set that way.
RaycastHit2D PhysicsScene2D::Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter) {
    return Raycast_Internal(*this, origin, direction, distance, contactFilter);
}
// Hits go into the caller's array, and the returned integer is the one the native call gives.
int32_t PhysicsScene2D::Raycast(Vector2 origin, Vector2 direction, float distance, ContactFilter2D contactFilter,
    Ref<HitArray> results) {
    return RaycastNonAlloc_Internal(*this, origin, direction, distance, contactFilter, results);
}
RaycastHit2D PhysicsScene2D::GetRayIntersection(Ray ray, float distance, int32_t layerMask) {
    return GetRayIntersection_Internal(*this, ray.get_origin(), ray.get_direction(), distance, layerMask);
}
// Note the order of the last two arguments: results before layerMask here, layerMask before
// results in the internal method.
int32_t PhysicsScene2D::GetRayIntersection(Ray ray, float distance, Ref<HitArray> results, int32_t layerMask) {
    return GetRayIntersectionNonAlloc_Internal(*this, ray.get_origin(), ray.get_direction(), distance, layerMask, results);
}

// Taking the structs by value gives the native call addresses of locals that live until it
// returns. The hit is zeroed first, so a call that writes nothing yields an empty hit, not stack
// garbage.
RaycastHit2D PhysicsScene2D::Raycast_Internal(PhysicsScene2D scene, Vector2 origin, Vector2 direction, float distance,
    ContactFilter2D contactFilter) {
    RaycastHit2D hit{};
    // The string selects the native function by its managed signature, and the C++ type in front
    // must agree with it in order and kind: an address where the string has &, a plain value
    // otherwise. The two have to be changed together.
    ZORBEL_ICALL(void(In, In, In, float, In, Out),
        "OrvanEngine.PhysicsScene2D::Raycast_Internal_Injected(OrvanEngine.PhysicsScene2D&,OrvanEngine.Vector2&,"
        "OrvanEngine.Vector2&,System.Single,OrvanEngine.ContactFilter2D&,OrvanEngine.RaycastHit2D&)")(
        &scene, &origin, &direction, distance, &contactFilter, &hit);
    return hit;
}
// The array crosses as an object handle, so its type in the string ends in [] without an &.
int32_t PhysicsScene2D::RaycastNonAlloc_Internal(PhysicsScene2D scene, Vector2 origin, Vector2 direction, float distance,
    ContactFilter2D contactFilter, Ref<HitArray> results) {
    return ZORBEL_ICALL(int32_t(In, In, In, float, In, Obj),
        "OrvanEngine.PhysicsScene2D::RaycastNonAlloc_Internal_Injected(OrvanEngine.PhysicsScene2D&,OrvanEngine.Vector2&,"
        "OrvanEngine.Vector2&,System.Single,OrvanEngine.ContactFilter2D&,OrvanEngine.RaycastHit2D[])")(
        &scene, &origin, &direction, distance, &contactFilter, RawArray(results));
}
// Works with 3D vectors and takes the bare layer mask in place of a contact filter, so neither
// depth bounds nor the trigger setting are passed along from here.
RaycastHit2D PhysicsScene2D::GetRayIntersection_Internal(PhysicsScene2D scene, Vector3 origin, Vector3 direction,
    float distance, int32_t layerMask) {
    RaycastHit2D hit{};
    ZORBEL_ICALL(void(In, In, In, float, int32_t, Out),
        "OrvanEngine.PhysicsScene2D::GetRayIntersection_Internal_Injected(OrvanEngine.PhysicsScene2D&,OrvanEngine.Vector3&,"
        "OrvanEngine.Vector3&,System.Single,System.Int32,OrvanEngine.RaycastHit2D&)")(
        &scene, &origin, &direction, distance, layerMask, &hit);
    return hit;
}
// Same arguments as the single-hit form, with the array in place of the out parameter and an
// integer as the result.
int32_t PhysicsScene2D::GetRayIntersectionNonAlloc_Internal(PhysicsScene2D scene, Vector3 origin, Vector3 direction,
    float distance, int32_t layerMask, Ref<HitArray> results) {
    return ZORBEL_ICALL(int32_t(In, In, In, float, int32_t, Obj),
        "OrvanEngine.PhysicsScene2D::GetRayIntersectionNonAlloc_Internal_Injected(OrvanEngine.PhysicsScene2D&,"
        "OrvanEngine.Vector3&,OrvanEngine.Vector3&,System.Single,System.Int32,OrvanEngine.RaycastHit2D[])")(
        &scene, &origin, &direction, distance, layerMask, RawArray(results));
}

// For instance members the object is passed as the first C++ argument but does not appear in the
// signature string. This holds for the members of bodies, colliders, joints and effectors below.
void Rigidbody2D::set_mass(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Rigidbody2D::set_mass(System.Single)")(this, value);
}
float Rigidbody2D::get_drag() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.Rigidbody2D::get_drag()")(this); }
void Rigidbody2D::set_drag(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Rigidbody2D::set_drag(System.Single)")(this, value);
}
float Rigidbody2D::get_angularDrag() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.Rigidbody2D::get_angularDrag()")(this); }
void Rigidbody2D::set_angularDrag(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Rigidbody2D::set_angularDrag(System.Single)")(this, value);
}
void Rigidbody2D::set_gravityScale(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Rigidbody2D::set_gravityScale(System.Single)")(this, value);
}
// Enums cross the boundary as 32-bit integers, while the string of a setter still names the
// managed enum type.
RigidbodyType2D Rigidbody2D::get_bodyType() {
    return static_cast<RigidbodyType2D>(ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Rigidbody2D::get_bodyType()")(this));
}
void Rigidbody2D::set_bodyType(RigidbodyType2D value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Rigidbody2D::set_bodyType(OrvanEngine.RigidbodyType2D)")(
        this, static_cast<int32_t>(value));
}
// Cast as for the body type. To change one constraint and keep the others, read the value, combine
// the bits and write it back, since the setter passes the value whole.
RigidbodyConstraints2D Rigidbody2D::get_constraints() {
    return static_cast<RigidbodyConstraints2D>(ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Rigidbody2D::get_constraints()")(this));
}
void Rigidbody2D::set_constraints(RigidbodyConstraints2D value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.Rigidbody2D::set_constraints(OrvanEngine.RigidbodyConstraints2D)")(
        this, static_cast<int32_t>(value));
}
// A struct result comes back through an out address, which is why the name in the string ends in
// _Injected and the local is zeroed beforehand. The returned vector is a copy; changing it does
// not move the body.
Vector2 Rigidbody2D::get_velocity() {
    Vector2 value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.Rigidbody2D::get_velocity_Injected(OrvanEngine.Vector2&)")(this, &value);
    return value;
}
bool Rigidbody2D::IsSleeping() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Rigidbody2D::IsSleeping()")(this); }
Vector2 Rigidbody2D::get_centerOfMass() {
    Vector2 value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.Rigidbody2D::get_centerOfMass_Injected(OrvanEngine.Vector2&)")(this, &value);
    return value;
}
// Combines both forms: the vector goes by address, the mode as an integer.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    ZORBEL_ICALL(void(Obj, In, int32_t), "OrvanEngine.Rigidbody2D::AddForce_Injected(OrvanEngine.Vector2&,OrvanEngine.ForceMode2D)")(
        this, &force, static_cast<int32_t>(mode));
}

// The native side returns an untyped handle, and Result turns it into a typed reference.
Ref<Rigidbody2D> Collider2D::get_attachedRigidbody() {
    return Result<Rigidbody2D>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Collider2D::get_attachedRigidbody()")(this));
}
void Collider2D::set_offset(Vector2 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.Collider2D::set_offset_Injected(OrvanEngine.Vector2&)")(this, &value);
}
// Uses the same out pattern as the vector getters, with the larger Bounds struct.
Bounds Collider2D::get_bounds() {
    Bounds value{};
    ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.Collider2D::get_bounds_Injected(OrvanEngine.Bounds&)")(this, &value);
    return value;
}
bool Collider2D::OverlapPoint(Vector2 point) {
    return ZORBEL_ICALL(bool(Obj, In), "OrvanEngine.Collider2D::OverlapPoint_Injected(OrvanEngine.Vector2&)")(this, &point);
}
float CircleCollider2D::get_radius() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.CircleCollider2D::get_radius()")(this); }
void BoxCollider2D::set_size(Vector2 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.BoxCollider2D::set_size_Injected(OrvanEngine.Vector2&)")(this, &value);
}

Ref<Rigidbody2D> Joint2D::get_connectedBody() {
    return Result<Rigidbody2D>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Joint2D::get_connectedBody()")(this));
}
// Raw is the counterpart of Result: it takes the handle out of the typed reference for the call.
void Joint2D::set_connectedBody(Ref<Rigidbody2D> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.Joint2D::set_connectedBody(OrvanEngine.Rigidbody2D)")(this, Raw(value));
}
void AnchoredJoint2D::set_anchor(Vector2 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.AnchoredJoint2D::set_anchor_Injected(OrvanEngine.Vector2&)")(this, &value);
}
void AnchoredJoint2D::set_connectedAnchor(Vector2 value) {
    ZORBEL_ICALL(void(Obj, In), "OrvanEngine.AnchoredJoint2D::set_connectedAnchor_Injected(OrvanEngine.Vector2&)")(this, &value);
}
void AnchoredJoint2D::set_autoConfigureConnectedAnchor(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.AnchoredJoint2D::set_autoConfigureConnectedAnchor(System.Boolean)")(this, value);
}
void SpringJoint2D::set_distance(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.SpringJoint2D::set_distance(System.Single)")(this, value);
}
void SpringJoint2D::set_dampingRatio(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.SpringJoint2D::set_dampingRatio(System.Single)")(this, value);
}
void SpringJoint2D::set_frequency(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.SpringJoint2D::set_frequency(System.Single)")(this, value);
}
void SpringJoint2D::set_autoConfigureDistance(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.SpringJoint2D::set_autoConfigureDistance(System.Boolean)")(this, value);
}
float PointEffector2D::get_forceMagnitude() {
    return ZORBEL_ICALL(float(Obj), "OrvanEngine.PointEffector2D::get_forceMagnitude()")(this);
}
void PointEffector2D::set_forceMagnitude(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.PointEffector2D::set_forceMagnitude(System.Single)")(this, value);
}

// A static property, so no object is passed. CreateLayerDepthFilter calls it for each filter it
// builds, which adds one native call to every query by layer mask that goes through a filter.
bool Physics2D::get_queriesHitTriggers() {
    return ZORBEL_ICALL(bool(), "OrvanEngine.Physics2D::get_queriesHitTriggers()")();
}
// Asked for on each query and not cached, so a query always uses the handle the engine reports at
// that moment.
PhysicsScene2D Physics2D::get_defaultPhysicsScene() {
    PhysicsScene2D scene{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.Physics2D::get_defaultPhysicsScene_Injected(OrvanEngine.PhysicsScene2D&)")(&scene);
    return scene;
}

// The single-hit overloads all end in the six-argument form below, so a change in filtering
// belongs there. This one tests any distance and depth on the default layers.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction) {
    return Raycast(origin, direction, kInfinity, DefaultRaycastLayers, -kInfinity, kInfinity);
}
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
    return Raycast(origin, direction, distance, DefaultRaycastLayers, -kInfinity, kInfinity);
}
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask) {
    return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
}
// With one depth given the range stays open upwards: a minDepth of 2 filters from 2 to the highest
// finite float.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth) {
    return Raycast(origin, direction, distance, layerMask, minDepth, kInfinity);
}
// Makes three native calls: one for the default scene, one for the trigger setting and one for the
// cast.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
    float maxDepth) {
    return get_defaultPhysicsScene().Raycast(origin, direction, distance,
        ContactFilter2D::CreateLayerDepthFilter(layerMask, minDepth, maxDepth));
}
// In this group the filter is the caller's own, so the default layer mask and the global trigger
// setting are not applied.
int32_t Physics2D::Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, Ref<HitArray> results) {
    return Raycast(origin, direction, contactFilter, results, kInfinity);
}
// Distance comes last here but third in the scene's method, and the arguments are reordered in the
// call.
int32_t Physics2D::Raycast(Vector2 origin, Vector2 direction, ContactFilter2D contactFilter, Ref<HitArray> results,
    float distance) {
    return get_defaultPhysicsScene().Raycast(origin, direction, distance, contactFilter, results);
}
RaycastHit2D Physics2D::GetRayIntersection(Ray ray, float distance, int32_t layerMask) {
    return get_defaultPhysicsScene().GetRayIntersection(ray, distance, layerMask);
}
Ref<HitArray> Physics2D::GetRayIntersectionAll(Ray ray) { return GetRayIntersectionAll(ray, kInfinity, DefaultRaycastLayers); }
Ref<HitArray> Physics2D::GetRayIntersectionAll(Ray ray, float distance) {
    return GetRayIntersectionAll(ray, distance, DefaultRaycastLayers);
}
// Goes straight to the internal method of this class with the default scene, not through a method
// of PhysicsScene2D as the other queries do.
Ref<HitArray> Physics2D::GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask) {
    return GetRayIntersectionAll_Internal(get_defaultPhysicsScene(), ray.get_origin(), ray.get_direction(), distance, layerMask);
}
int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, Ref<HitArray> results) {
    return GetRayIntersectionNonAlloc(ray, results, kInfinity, DefaultRaycastLayers);
}
int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, Ref<HitArray> results, float distance) {
    return GetRayIntersectionNonAlloc(ray, results, distance, DefaultRaycastLayers);
}
// Again the order changes: the scene's method wants the distance before the array.
int32_t Physics2D::GetRayIntersectionNonAlloc(Ray ray, Ref<HitArray> results, float distance, int32_t layerMask) {
    return get_defaultPhysicsScene().GetRayIntersection(ray, distance, results, layerMask);
}
// The array comes from the native call, so the caller provides none. Code that queries often can
// reuse one array through GetRayIntersectionNonAlloc instead.
Ref<HitArray> Physics2D::GetRayIntersectionAll_Internal(PhysicsScene2D scene, Vector3 origin, Vector3 direction,
    float distance, int32_t layerMask) {
    return Result<HitArray>(ZORBEL_ICALL(Obj(In, In, In, float, int32_t),
        "OrvanEngine.Physics2D::GetRayIntersectionAll_Internal_Injected(OrvanEngine.PhysicsScene2D&,OrvanEngine.Vector3&,"
        "OrvanEngine.Vector3&,System.Single,System.Int32)")(&scene, &origin, &direction, distance, layerMask));
}

// Filter fields are public to scripts, which can therefore write them without the checks that
// SetDepth makes; CheckConsistency is registered with assembly visibility.
ZORBEL_STRUCT_BEGIN(ContactFilter2D, "OrvanEngine", "ContactFilter2D", Physics2DModuleImage)
    ZORBEL_FIELD(useTriggers, zorbel::kPublic)
    ZORBEL_FIELD(useLayerMask, zorbel::kPublic)
    ZORBEL_FIELD(useDepth, zorbel::kPublic)
    ZORBEL_FIELD(useOutsideDepth, zorbel::kPublic)
    ZORBEL_FIELD(useNormalAngle, zorbel::kPublic)
    ZORBEL_FIELD(useOutsideNormalAngle, zorbel::kPublic)
    ZORBEL_FIELD(layerMask, zorbel::kPublic)
    ZORBEL_FIELD(minDepth, zorbel::kPublic)
    ZORBEL_FIELD(maxDepth, zorbel::kPublic)
    ZORBEL_FIELD(minNormalAngle, zorbel::kPublic)
    ZORBEL_FIELD(maxNormalAngle, zorbel::kPublic)
    ZORBEL_METHOD(SetLayerMask, zorbel::kPublic)
    ZORBEL_METHOD(SetDepth, zorbel::kPublic)
    ZORBEL_METHOD(CheckConsistency, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(RaycastHit2D, "OrvanEngine", "RaycastHit2D", Physics2DModuleImage)
    ZORBEL_FIELD(m_Centroid, zorbel::kPrivate)
    ZORBEL_FIELD(m_Point, zorbel::kPrivate)
    ZORBEL_FIELD(m_Normal, zorbel::kPrivate)
    ZORBEL_FIELD(m_Distance, zorbel::kPrivate)
    ZORBEL_FIELD(m_Fraction, zorbel::kPrivate)
    ZORBEL_FIELD(m_Collider, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(PhysicsScene2D, "OrvanEngine", "PhysicsScene2D", Physics2DModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Rigidbody2D, "OrvanEngine", "Rigidbody2D", Physics2DModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(Collider2D, "OrvanEngine", "Collider2D", Physics2DModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(CircleCollider2D, "OrvanEngine", "CircleCollider2D", Physics2DModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(BoxCollider2D, "OrvanEngine", "BoxCollider2D", Physics2DModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(Joint2D, "OrvanEngine", "Joint2D", Physics2DModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(AnchoredJoint2D, "OrvanEngine", "AnchoredJoint2D", Physics2DModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(SpringJoint2D, "OrvanEngine", "SpringJoint2D", Physics2DModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(Effector2D, "OrvanEngine", "Effector2D", Physics2DModuleImage)
ZORBEL_CLASS_END()
ZORBEL_CLASS_BEGIN(PointEffector2D, "OrvanEngine", "PointEffector2D", Physics2DModuleImage)
ZORBEL_CLASS_END()

void RegisterPhysics2DClasses(zorbel::ImageBuilder& b) {
    // Each type added here also has its ZORBEL block above, and a new type needs both.
    // RegisterPhysics2DModuleImage calls this after adding ContactPoint2D and Collision2D, so
    // those two do not belong in this list.
    b.Add<ContactFilter2D>();
    b.Add<RaycastHit2D>();
    b.Add<PhysicsScene2D>();
    b.Add<Rigidbody2D>();
    b.Add<Collider2D>();
    b.Add<CircleCollider2D>();
    b.Add<BoxCollider2D>();
    b.Add<Joint2D>();
    b.Add<AnchoredJoint2D>();
    b.Add<SpringJoint2D>();
    b.Add<Effector2D>();
    b.Add<PointEffector2D>();
}

}  // namespace Managed::OrvanEngine
