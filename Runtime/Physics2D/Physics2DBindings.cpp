/*
 * Gives scripts access to 2D physics through small adapter functions that turn managed arguments
 * into native ones, call the query or component class, and convert the answer back. Structs arrive
 * and leave through untyped pointers, read with ReadValueArg and written with WriteValueResult, so
 * the type named at each call fixes how many bytes are touched. Scene queries first turn their
 * scene value into a native scene, while component calls first resolve the managed object through
 * Self. The adapters are local to this file, and RegisterPhysics2DBindings is what makes them
 * reachable, by pairing each with a managed method name.
 */
#include "Runtime/Physics2D/Physics2DBindings.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/AnchoredJoint2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"

namespace
{
constexpr const char* kNoHitClassMessage = "Cannot unmarshal. No scripting class type for element!";

// The scene a by-reference scene value names, null when it names none.
PhysicsScene2D* SceneOf(const void* sceneValue)
{
    // The managed scene value is read as a single 32-bit handle. A null result is not turned into
    // an exception here; the adapters hand it on to the query.
    PhysicsManager2D* manager = GetPhysicsManager2D();
    return manager != nullptr ? manager->GetPhysicsScene(ReadValueArg<int32_t>(sceneValue)) : nullptr;
}

// Looked up before the query runs, so a missing class fails before anything is written.
ScriptingClassPtr RequireHitClass()
{
    // The array-returning query uses the class to create its result, while the NonAlloc calls want
    // only the check and drop the returned class.
    ScriptingClassPtr klass = RequireScriptingClass("OrvanEngine.Physics2DModule.dll", "OrvanEngine", "RaycastHit2D");
    if (klass == nullptr)
        RaiseArgumentException("%s", kNoHitClassMessage);
    return klass;
}

// The managed array's own element storage, at most its length of hits.
RaycastHit2D* HitStorage(ScriptingObjectRef array, int32_t& length)
{
    auto* managed = reinterpret_cast<ScriptingArrayPtr>(array);
    // A null array is treated like an empty one: the length becomes 0 and the storage null, so the
    // query is offered no room for hits.
    const size_t count = managed != nullptr ? GetScriptingArrayLength(managed) : 0;
    // The managed length is a size_t but queries take an int32_t, so it is capped before the cast;
    // a plain cast could turn a huge length negative.
    length = static_cast<int32_t>(std::min<size_t>(count, INT32_MAX));
    // Queries write straight into the managed elements without a copy, so the native RaycastHit2D
    // must keep the size and field layout of the managed one. Element 0 is addressed only when it
    // exists.
    return length > 0 ? static_cast<RaycastHit2D*>(ScriptingArrayElementAddress(managed, 0, sizeof(RaycastHit2D))) : nullptr;
}

void PhysicsScene2D_Raycast_Internal(const void* scene, const void* origin, const void* direction, float distance,
    const void* filter, void* result)
{
    // Zeroed first, so a ray that meets nothing still returns a well-defined value, a hit with
    // every field zero.
    RaycastHit2D hit{};
    PhysicsQuery2D::Raycast(SceneOf(scene), ReadValueArg<Vector2f>(origin), ReadValueArg<Vector2f>(direction), distance,
        ReadValueArg<ContactFilter2D>(filter), nullptr, false, &hit, 1);
    WriteValueResult(result, hit);
}

// Fills an array supplied by the script instead of creating one per call. The array's length is
// the capacity: with 4 elements the query is offered room for 4 hits. The return value is the
// query's own result.
int32_t PhysicsScene2D_RaycastNonAlloc_Internal(const void* scene, const void* origin, const void* direction,
    float distance, const void* filter, ScriptingObjectRef results)
{
    RequireHitClass();
    int32_t length = 0;
    RaycastHit2D* storage = HitStorage(results, length);
    return PhysicsQuery2D::Raycast(SceneOf(scene), ReadValueArg<Vector2f>(origin), ReadValueArg<Vector2f>(direction),
        distance, ReadValueArg<ContactFilter2D>(filter), nullptr, false, storage, length);
}

void PhysicsScene2D_GetRayIntersection_Internal(const void* scene, const void* origin, const void* direction,
    float distance, int32_t layerMask, void* result)
{
    RaycastHit2D hit{};
    // The ray is three-dimensional here, hence Vector3f, and the filtering is by layer mask alone
    // instead of a ContactFilter2D. The final 1 matches the single local hit.
    PhysicsQuery2D::GetRayIntersection(SceneOf(scene), ReadValueArg<Vector3f>(origin), ReadValueArg<Vector3f>(direction),
        distance, layerMask, &hit, 1);
    WriteValueResult(result, hit);
}

int32_t PhysicsScene2D_GetRayIntersectionNonAlloc_Internal(const void* scene, const void* origin, const void* direction,
    float distance, int32_t layerMask, ScriptingObjectRef results)
{
    // Called only for its check; the class itself is not needed because the array already exists.
    RequireHitClass();
    int32_t length = 0;
    RaycastHit2D* storage = HitStorage(results, length);
    return PhysicsQuery2D::GetRayIntersection(SceneOf(scene), ReadValueArg<Vector3f>(origin),
        ReadValueArg<Vector3f>(direction), distance, layerMask, storage, length);
}

void Physics2D_get_defaultPhysicsScene(void* result)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // The type of the value decides how much is written to the result, so the fallback is spelled
    // as an int32_t like the handle. Without a manager the script receives -1.
    WriteValueResult(result, manager != nullptr ? manager->GetDefaultPhysicsSceneHandle() : int32_t(-1));
}

bool Physics2D_get_queriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Answers true when no settings object exists, so this getter works without one.
    return settings == nullptr || settings->GetQueriesHitTriggers();
}

ScriptingObjectRef Physics2D_GetRayIntersectionAll_Internal(const void* scene, const void* origin, const void* direction,
    float distance, int32_t layerMask)
{
    ScriptingClassPtr klass = RequireHitClass();
    // The number of hits is unknown until the query has run, so they are gathered in temporary
    // memory and the managed array is then created at the exact size.
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    PhysicsQuery2D::GetRayIntersectionAll(SceneOf(scene), ReadValueArg<Vector3f>(origin),
        ReadValueArg<Vector3f>(direction), distance, layerMask, nullptr, hits);
    // Three hits give an array of length 3, and no hits ask for one of length 0 instead of
    // returning null outright.
    ScriptingArrayPtr array = NewScriptingArray(klass, hits.size());
    // An empty array has no element 0 to address, so the copy is skipped. The byte copy requires
    // RaycastHit2D to stay plain data that matches the managed element.
    if (array != nullptr && !hits.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(RaycastHit2D)), hits.data(), hits.size() * sizeof(RaycastHit2D));
    return reinterpret_cast<ScriptingObjectRef>(array);
}

// Component calls: the object is checked first; a null or destroyed one raises the empty
// NullReferenceException before anything else happens.
template<class T>
T& Self(ScriptingObjectRef self)
{
    // The dereference relies on RequireEngineObject not returning for an object it rejects, so the
    // adapters need no null checks of their own.
    return *RequireEngineObject<T>(self);
}

// The getter is a template argument, not a runtime one, so each instantiation is a distinct plain
// function whose address can be registered. Get must be declared by T itself: a getter inherited
// from a base has the base's member pointer type and is not accepted for T.
template<class T, float (T::*Get)() const>
float GetFloat(ScriptingObjectRef self)
{
    return (Self<T>(self).*Get)();
}

// The counterpart of GetFloat for setters. The value goes to the member function unchanged, so
// limits on it belong in that setter.
template<class T, void (T::*Set)(float)>
void SetFloat(ScriptingObjectRef self, float value)
{
    (Self<T>(self).*Set)(value);
}

// For setters that take a struct by const reference. V has to be named at registration because the
// script side passes only an address.
template<class T, class V, void (T::*Set)(const V&)>
void SetValue(ScriptingObjectRef self, const void* value)
{
    // Resolved in a statement of its own so that a bad object raises before the value pointer is
    // read.
    T& object = Self<T>(self);
    (object.*Set)(ReadValueArg<V>(value));
}

// Reads a struct property of a rigid body. V is both the getter's return type and the type written
// to the result, so it must match the struct the managed side set aside.
template<class V, V (Rigidbody2D::*Get)() const>
void GetBodyValue(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, (Self<Rigidbody2D>(self).*Get)());
}

int32_t Rigidbody2D_get_bodyType(ScriptingObjectRef self)
{
    return Self<Rigidbody2D>(self).GetBodyType();
}

bool Rigidbody2D_IsSleeping(ScriptingObjectRef self)
{
    return Self<Rigidbody2D>(self).IsSleeping();
}

void Rigidbody2D_set_bodyType(ScriptingObjectRef self, int32_t type)
{
    Self<Rigidbody2D>(self).SetBodyType(type, false);
}

int32_t Rigidbody2D_get_constraints(ScriptingObjectRef self)
{
    return Self<Rigidbody2D>(self).GetConstraints();
}

void Rigidbody2D_set_constraints(ScriptingObjectRef self, int32_t bits)
{
    Self<Rigidbody2D>(self).SetConstraints(bits);
}

void Rigidbody2D_AddForce(ScriptingObjectRef self, const void* force, int32_t mode)
{
    // The body is resolved before the force is read, the same order as in SetValue. The mode is
    // passed on as a plain integer.
    Rigidbody2D& body = Self<Rigidbody2D>(self);
    body.AddForce(ReadValueArg<Vector2f>(force), mode);
}

ScriptingObjectRef Collider2D_get_attachedRigidbody(ScriptingObjectRef self)
{
    // A collider without a rigid body gives the script null, not an exception.
    return WrapperOrNull(Self<Collider2D>(self).GetAttachedRigidbody(true));
}

void Collider2D_get_bounds(ScriptingObjectRef self, void* result)
{
    // Exists only to fix the layout handed back: the center first, then the extents, in one block.
    // The field order must match the managed bounds value, because WriteValueResult writes the
    // struct as a whole.
    struct BoundsValue
    {
        Vector3f center;
        Vector3f extents;
    } bounds;
    Self<Collider2D>(self).GetBounds(bounds.center, bounds.extents);
    WriteValueResult(result, bounds);
}

bool Collider2D_OverlapPoint(ScriptingObjectRef self, const void* point)
{
    const Collider2D& collider = Self<Collider2D>(self);
    return collider.OverlapPoint(ReadValueArg<Vector2f>(point));
}

ScriptingObjectRef Joint2D_get_connectedBody(ScriptingObjectRef self)
{
    return WrapperOrNull(Self<Joint2D>(self).GetConnectedBody());
}

void Joint2D_set_connectedBody(ScriptingObjectRef self, ScriptingObjectRef body)
{
    // Resolved before the argument is looked at, so a bad joint raises whatever the body is.
    Joint2D& joint = Self<Joint2D>(self);
    const int32_t id = GetInstanceIDFromScriptingWrapper(body);
    // The body goes through its instance ID instead of Self because null is a legal argument here.
    // ID 0, or an ID whose object no longer exists, becomes null and disconnects the joint from
    // any rigid body; SetConnectedBody then rebuilds it.
    joint.SetConnectedBody(id != 0 ? dynamic_object_cast<Rigidbody2D>(InstanceIdToObject(id)) : nullptr);
}

void AnchoredJoint2D_set_autoConfigureConnectedAnchor(ScriptingObjectRef self, bool on)
{
    Self<AnchoredJoint2D>(self).SetAutoConfigureConnectedAnchor(on);
}

// Read at the next creation of the joint: every re-creation while it is on takes the current anchor distance.
void SpringJoint2D_set_autoConfigureDistance(ScriptingObjectRef self, bool on)
{
    Self<SpringJoint2D>(self).SetAutoConfigureDistance(on);
}
}

// Each string must match the managed class and method name exactly, and the function's parameters
// must match the managed declaration, so a signature has to change on both sides together. Names
// ending in _Injected belong to functions that pass at least one struct through a pointer; those
// without it use only numbers, bools and object references.
void RegisterPhysics2DBindings()
{
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::Raycast_Internal_Injected", &PhysicsScene2D_Raycast_Internal);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::RaycastNonAlloc_Internal_Injected", &PhysicsScene2D_RaycastNonAlloc_Internal);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::GetRayIntersection_Internal_Injected",
        &PhysicsScene2D_GetRayIntersection_Internal);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::GetRayIntersectionNonAlloc_Internal_Injected",
        &PhysicsScene2D_GetRayIntersectionNonAlloc_Internal);
    RegisterInternalCall("OrvanEngine.Physics2D::get_defaultPhysicsScene_Injected", &Physics2D_get_defaultPhysicsScene);
    RegisterInternalCall("OrvanEngine.Physics2D::get_queriesHitTriggers", &Physics2D_get_queriesHitTriggers);
    RegisterInternalCall("OrvanEngine.Physics2D::GetRayIntersectionAll_Internal_Injected", &Physics2D_GetRayIntersectionAll_Internal);

    // Naming the template instantiation here is what generates the adapter, so another struct
    // getter on Rigidbody2D needs just a line like this one and no new function.
    RegisterInternalCall("OrvanEngine.Rigidbody2D::get_velocity_Injected", &GetBodyValue<Vector2f, &Rigidbody2D::GetVelocity>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_mass", &SetFloat<Rigidbody2D, &Rigidbody2D::SetMass>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::get_centerOfMass_Injected", &GetBodyValue<Vector2f, &Rigidbody2D::GetCenterOfMass>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::get_drag", &GetFloat<Rigidbody2D, &Rigidbody2D::GetDrag>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_drag", &SetFloat<Rigidbody2D, &Rigidbody2D::SetDrag>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::get_angularDrag", &GetFloat<Rigidbody2D, &Rigidbody2D::GetAngularDrag>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_angularDrag", &SetFloat<Rigidbody2D, &Rigidbody2D::SetAngularDrag>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_gravityScale", &SetFloat<Rigidbody2D, &Rigidbody2D::SetGravityScale>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::get_bodyType", &Rigidbody2D_get_bodyType);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::IsSleeping", &Rigidbody2D_IsSleeping);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_bodyType", &Rigidbody2D_set_bodyType);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::get_constraints", &Rigidbody2D_get_constraints);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::set_constraints", &Rigidbody2D_set_constraints);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::AddForce_Injected", &Rigidbody2D_AddForce);

    // Registered once on the base class: Self resolves the object as a Collider2D, so box and
    // circle colliders share this entry.
    RegisterInternalCall("OrvanEngine.Collider2D::set_offset_Injected", &SetValue<Collider2D, Vector2f, &Collider2D::SetOffset>);
    RegisterInternalCall("OrvanEngine.Collider2D::get_attachedRigidbody", &Collider2D_get_attachedRigidbody);
    RegisterInternalCall("OrvanEngine.Collider2D::get_bounds_Injected", &Collider2D_get_bounds);
    RegisterInternalCall("OrvanEngine.Collider2D::OverlapPoint_Injected", &Collider2D_OverlapPoint);
    RegisterInternalCall("OrvanEngine.CircleCollider2D::get_radius", &GetFloat<CircleCollider2D, &CircleCollider2D::GetRadius>);
    RegisterInternalCall("OrvanEngine.BoxCollider2D::set_size_Injected", &SetValue<BoxCollider2D, Vector2f, &BoxCollider2D::SetSize>);

    // Also shared by the derived joint types. The virtual calls behind SetConnectedBody select the
    // right joint class, so no entry per type is needed.
    RegisterInternalCall("OrvanEngine.Joint2D::get_connectedBody", &Joint2D_get_connectedBody);
    RegisterInternalCall("OrvanEngine.Joint2D::set_connectedBody", &Joint2D_set_connectedBody);
    RegisterInternalCall("OrvanEngine.AnchoredJoint2D::set_anchor_Injected",
        &SetValue<AnchoredJoint2D, Vector2f, &AnchoredJoint2D::SetAnchor>);
    RegisterInternalCall("OrvanEngine.AnchoredJoint2D::set_connectedAnchor_Injected",
        &SetValue<AnchoredJoint2D, Vector2f, &AnchoredJoint2D::SetConnectedAnchor>);
    RegisterInternalCall("OrvanEngine.AnchoredJoint2D::set_autoConfigureConnectedAnchor",
        &AnchoredJoint2D_set_autoConfigureConnectedAnchor);
    // SpringJoint2D's own floats go through the generic setter, while its bool below has a
    // handwritten adapter because SetFloat accepts only float setters.
    RegisterInternalCall("OrvanEngine.SpringJoint2D::set_distance", &SetFloat<SpringJoint2D, &SpringJoint2D::SetDistance>);
    RegisterInternalCall("OrvanEngine.SpringJoint2D::set_dampingRatio", &SetFloat<SpringJoint2D, &SpringJoint2D::SetDampingRatio>);
    RegisterInternalCall("OrvanEngine.SpringJoint2D::set_frequency", &SetFloat<SpringJoint2D, &SpringJoint2D::SetFrequency>);
    RegisterInternalCall("OrvanEngine.SpringJoint2D::set_autoConfigureDistance", &SpringJoint2D_set_autoConfigureDistance);
    RegisterInternalCall("OrvanEngine.PointEffector2D::get_forceMagnitude",
        &GetFloat<PointEffector2D, &PointEffector2D::GetForceMagnitude>);
    RegisterInternalCall("OrvanEngine.PointEffector2D::set_forceMagnitude",
        &SetFloat<PointEffector2D, &PointEffector2D::SetForceMagnitude>);
}
