// The native side of the managed Rigidbody, Collider, Joint and SpringJoint: each call checks the wrapper (a null or destroyed one
// raises the empty NullReferenceException before anything happens) and forwards to the body.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// The dereference relies on RequireEngineObject not returning for a null or destroyed wrapper, so
// the functions built on this need no null check of their own.
Rigidbody& BodyOf(ScriptingObjectRef self)
{
    return *RequireEngineObject<Rigidbody>(self);
}

// Vectors cross the boundary by address and are read out with ReadValueArg, while floats, bools
// and integers arrive by value.
void Rigidbody_set_velocity(ScriptingObjectRef self, const void* value)
{
    // Resolving the body in its own statement puts the wrapper check before the read of the value.
    Rigidbody& body = BodyOf(self);
    body.SetVelocity(ReadValueArg<Vector3f>(value));
}

void Rigidbody_get_angularVelocity(ScriptingObjectRef self, void* result)
{
    // The body is resolved and asked before WriteValueResult is entered, so when the wrapper check
    // raises, the result memory has not been written.
    WriteValueResult(result, BodyOf(self).GetAngularVelocity());
}

void Rigidbody_set_angularVelocity(ScriptingObjectRef self, const void* value)
{
    Rigidbody& body = BodyOf(self);
    body.SetAngularVelocity(ReadValueArg<Vector3f>(value));
}

float Rigidbody_get_drag(ScriptingObjectRef self)
{
    return BodyOf(self).GetDrag();
}

void Rigidbody_set_drag(ScriptingObjectRef self, float value)
{
    BodyOf(self).SetDrag(value);
}

float Rigidbody_get_angularDrag(ScriptingObjectRef self)
{
    return BodyOf(self).GetAngularDrag();
}

void Rigidbody_set_angularDrag(ScriptingObjectRef self, float value)
{
    BodyOf(self).SetAngularDrag(value);
}

bool Rigidbody_get_isKinematic(ScriptingObjectRef self)
{
    return BodyOf(self).GetIsKinematic();
}

// The call's bool arrives as true or false already (the binding layer converts any non-zero value).
void Rigidbody_set_isKinematic(ScriptingObjectRef self, bool value)
{
    BodyOf(self).SetIsKinematic(value);
}

void Rigidbody_set_maxAngularVelocity(ScriptingObjectRef self, float value)
{
    BodyOf(self).SetMaxAngularVelocity(value);
}

bool Rigidbody_IsSleeping(ScriptingObjectRef self)
{
    return BodyOf(self).IsSleeping();
}

ScriptingObjectRef Collider_get_attachedRigidbody(ScriptingObjectRef self)
{
    // Only the collider is required to exist. The body is an optional answer, so it goes through
    // WrapperOrNull instead of being dereferenced.
    return WrapperOrNull(RequireEngineObject<Collider>(self)->GetAttachedRigidbody());
}

bool Collider_get_enabled(ScriptingObjectRef self)
{
    return RequireEngineObject<Collider>(self)->GetEnabled();
}

// Disabling ends the collider's contacts and trigger overlaps without exit messages.
void Collider_set_enabled(ScriptingObjectRef self, bool value)
{
    RequireEngineObject<Collider>(self)->SetEnabled(value);
}

// The mode passes through as a plain integer; nothing at this level interprets it.
void Rigidbody_AddRelativeTorque(ScriptingObjectRef self, const void* torque, int32_t mode)
{
    Rigidbody& body = BodyOf(self);
    body.AddRelativeTorque(ReadValueArg<Vector3f>(torque), mode);
}

// Of the arguments only the position comes by address; force, radius and upwards modifier are
// plain floats, and the order must match the managed declaration.
void Rigidbody_AddExplosionForce(ScriptingObjectRef self, float force, const void* position, float radius, float upwardsModifier, int32_t mode)
{
    Rigidbody& body = BodyOf(self);
    body.AddExplosionForce(force, ReadValueArg<Vector3f>(position), radius, upwardsModifier, mode);
}

ScriptingObjectRef Joint_get_connectedBody(ScriptingObjectRef self)
{
    return WrapperOrNull(RequireEngineObject<Orvan::Joint>(self)->GetConnectedBody());
}

// The two wrappers are treated differently: self must resolve to a joint, while the body is
// reduced to an instance ID. The joint therefore receives an ID and not a pointer, although the
// getter above hands back a wrapper.
void Joint_set_connectedBody(ScriptingObjectRef self, ScriptingObjectRef body)
{
    Orvan::Joint& joint = *RequireEngineObject<Orvan::Joint>(self);
    joint.SetConnectedBody(GetInstanceIDFromScriptingWrapper(body));
}

void Joint_set_anchor(ScriptingObjectRef self, const void* value)
{
    Orvan::Joint& joint = *RequireEngineObject<Orvan::Joint>(self);
    joint.SetAnchor(ReadValueArg<Vector3f>(value));
}

// The setter is a template argument and not a runtime one, so each instantiation is an ordinary
// function with the (self, float) signature, whose address can be registered. Any SpringJoint
// member that takes one float and returns nothing fits, so another such property needs just a
// registration line.
template<void (Orvan::SpringJoint::*Setter)(float)>
void SpringJoint_SetFloat(ScriptingObjectRef self, float value)
{
    (RequireEngineObject<Orvan::SpringJoint>(self)->*Setter)(value);
}
}

// Ties each managed method name to its native function. The compiler cannot check the text against
// the function beside it: get_drag paired with the angularDrag getter would still build, as both
// have the same signature. Names ending in _Injected are the ones whose native function takes a
// vector by address, so a change to how an argument is passed concerns both sides.
void RegisterPhysicsBindings()
{
    RegisterInternalCall("OrvanEngine.Rigidbody::set_velocity_Injected", &Rigidbody_set_velocity);
    RegisterInternalCall("OrvanEngine.Rigidbody::get_angularVelocity_Injected", &Rigidbody_get_angularVelocity);
    RegisterInternalCall("OrvanEngine.Rigidbody::set_angularVelocity_Injected", &Rigidbody_set_angularVelocity);
    RegisterInternalCall("OrvanEngine.Rigidbody::get_drag", &Rigidbody_get_drag);
    RegisterInternalCall("OrvanEngine.Rigidbody::set_drag", &Rigidbody_set_drag);
    RegisterInternalCall("OrvanEngine.Rigidbody::get_angularDrag", &Rigidbody_get_angularDrag);
    RegisterInternalCall("OrvanEngine.Rigidbody::set_angularDrag", &Rigidbody_set_angularDrag);
    RegisterInternalCall("OrvanEngine.Rigidbody::get_isKinematic", &Rigidbody_get_isKinematic);
    RegisterInternalCall("OrvanEngine.Rigidbody::set_isKinematic", &Rigidbody_set_isKinematic);
    RegisterInternalCall("OrvanEngine.Rigidbody::set_maxAngularVelocity", &Rigidbody_set_maxAngularVelocity);
    RegisterInternalCall("OrvanEngine.Rigidbody::AddRelativeTorque_Injected", &Rigidbody_AddRelativeTorque);
    RegisterInternalCall("OrvanEngine.Rigidbody::AddExplosionForce_Injected", &Rigidbody_AddExplosionForce);
    RegisterInternalCall("OrvanEngine.Rigidbody::IsSleeping", &Rigidbody_IsSleeping);
    RegisterInternalCall("OrvanEngine.Collider::get_attachedRigidbody", &Collider_get_attachedRigidbody);
    RegisterInternalCall("OrvanEngine.Collider::get_enabled", &Collider_get_enabled);
    RegisterInternalCall("OrvanEngine.Collider::set_enabled", &Collider_set_enabled);
    RegisterInternalCall("OrvanEngine.Joint::get_connectedBody", &Joint_get_connectedBody);
    RegisterInternalCall("OrvanEngine.Joint::set_connectedBody", &Joint_set_connectedBody);
    RegisterInternalCall("OrvanEngine.Joint::set_anchor_Injected", &Joint_set_anchor);
    // For example, a managed set_spring with 10 arrives in the instantiation for SetSpring, which
    // checks the wrapper and calls SetSpring(10) on the joint. The next two lines differ only in
    // the member they name.
    RegisterInternalCall("OrvanEngine.SpringJoint::set_spring", &SpringJoint_SetFloat<&Orvan::SpringJoint::SetSpring>);
    RegisterInternalCall("OrvanEngine.SpringJoint::set_damper", &SpringJoint_SetFloat<&Orvan::SpringJoint::SetDamper>);
    RegisterInternalCall("OrvanEngine.SpringJoint::set_maxDistance", &SpringJoint_SetFloat<&Orvan::SpringJoint::SetMaxDistance>);
    // The physics query calls are registered from here as well, so one call to this function
    // covers both sets.
    RegisterPhysicsQueryBindings();
}
