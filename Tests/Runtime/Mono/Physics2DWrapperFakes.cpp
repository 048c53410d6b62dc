/*
 * Gives the 2D physics internal calls bodies that do nothing. One function template supplies each
 * body: it ignores its arguments and returns a value-initialised result, and Register binds an
 * instantiation of it to each name. Names that share a signature are bound in one loop, so the
 * template arguments beside a name are where its native signature is written down. No state is
 * kept, so a getter does not see what a setter was given.
 */
#include "Tests/Runtime/Mono/Physics2DWrapperFakes.h"

#include <cstdint>

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace Physics2DWrapperFakes {

namespace {

// The return type comes first so that a call site can name it and list the parameters after it.
template<class R, class... A>
R Nothing(A...)
{
    // R() is zero for a number and false for a bool. For void the same statement is legal, so
    // setters and getters need just one template.
    return R();
}

}  // namespace

void Register()
{
    using Obj = ScriptingObjectRef;
    using In = const void*;
    using Out = void*;
    // All eight names receive the same function address, since one signature gives one
    // instantiation. A name moved to a loop with another signature would be called with mismatched
    // arguments.
    for (const char* name : {"OrvanEngine.Rigidbody2D::set_mass", "OrvanEngine.Rigidbody2D::set_drag",
             "OrvanEngine.Rigidbody2D::set_angularDrag", "OrvanEngine.Rigidbody2D::set_gravityScale",
             "OrvanEngine.SpringJoint2D::set_distance", "OrvanEngine.SpringJoint2D::set_dampingRatio",
             "OrvanEngine.SpringJoint2D::set_frequency", "OrvanEngine.PointEffector2D::set_forceMagnitude"})
        RegisterInternalCall(name, &Nothing<void, Obj, float>);
    for (const char* name : {"OrvanEngine.Rigidbody2D::get_drag", "OrvanEngine.Rigidbody2D::get_angularDrag",
             "OrvanEngine.CircleCollider2D::get_radius", "OrvanEngine.PointEffector2D::get_forceMagnitude"})
        RegisterInternalCall(name, &Nothing<float, Obj>);
    for (const char* name : {"OrvanEngine.Rigidbody2D::get_bodyType", "OrvanEngine.Rigidbody2D::get_constraints"})
        RegisterInternalCall(name, &Nothing<int32_t, Obj>);
    for (const char* name : {"OrvanEngine.Rigidbody2D::set_bodyType", "OrvanEngine.Rigidbody2D::set_constraints"})
        RegisterInternalCall(name, &Nothing<void, Obj, int32_t>);
    // The result pointer is never written. The caller's buffer keeps what it held before the call,
    // so a vector reads as zero only if the caller cleared it first.
    for (const char* name : {"OrvanEngine.Rigidbody2D::get_velocity_Injected", "OrvanEngine.Rigidbody2D::get_centerOfMass_Injected",
             "OrvanEngine.Collider2D::get_bounds_Injected"})
        RegisterInternalCall(name, &Nothing<void, Obj, Out>);
    for (const char* name : {"OrvanEngine.Collider2D::set_offset_Injected", "OrvanEngine.BoxCollider2D::set_size_Injected",
             "OrvanEngine.AnchoredJoint2D::set_anchor_Injected", "OrvanEngine.AnchoredJoint2D::set_connectedAnchor_Injected"})
        RegisterInternalCall(name, &Nothing<void, Obj, In>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::AddForce_Injected", &Nothing<void, Obj, In, int32_t>);
    RegisterInternalCall("OrvanEngine.Collider2D::OverlapPoint_Injected", &Nothing<bool, Obj, In>);
    RegisterInternalCall("OrvanEngine.Rigidbody2D::IsSleeping", &Nothing<bool, Obj>);
    // The answer is a null reference, so a collider reports no body and a joint no connected body.
    for (const char* name : {"OrvanEngine.Collider2D::get_attachedRigidbody", "OrvanEngine.Joint2D::get_connectedBody"})
        RegisterInternalCall(name, &Nothing<Obj, Obj>);
    RegisterInternalCall("OrvanEngine.Joint2D::set_connectedBody", &Nothing<void, Obj, Obj>);
    RegisterInternalCall("OrvanEngine.AnchoredJoint2D::set_autoConfigureConnectedAnchor", &Nothing<void, Obj, bool>);
    RegisterInternalCall("OrvanEngine.SpringJoint2D::set_autoConfigureDistance", &Nothing<void, Obj, bool>);
    RegisterInternalCall("OrvanEngine.Physics2D::get_queriesHitTriggers", &Nothing<bool>);
    RegisterInternalCall("OrvanEngine.Physics2D::get_defaultPhysicsScene_Injected", &Nothing<void, Out>);
    // Answers a null reference, not an empty array of hits.
    RegisterInternalCall("OrvanEngine.Physics2D::GetRayIntersectionAll_Internal_Injected", &Nothing<Obj, In, In, In, float, int32_t>);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::Raycast_Internal_Injected", &Nothing<void, In, In, In, float, In, Out>);
    // Answers a count of 0 and leaves the passed results object untouched.
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::RaycastNonAlloc_Internal_Injected", &Nothing<int32_t, In, In, In, float, In, Obj>);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::GetRayIntersection_Internal_Injected",
        &Nothing<void, In, In, In, float, int32_t, Out>);
    RegisterInternalCall("OrvanEngine.PhysicsScene2D::GetRayIntersectionNonAlloc_Internal_Injected",
        &Nothing<int32_t, In, In, In, float, int32_t, Obj>);
}

}  // namespace Physics2DWrapperFakes
