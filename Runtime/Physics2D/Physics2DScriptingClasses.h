#pragma once
// The managed classes of the 2D physics module that native code builds objects of, looked up in
// "OrvanEngine.Physics2DModule.dll" once per domain load; null while the data holds no scripts.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

struct Physics2DScriptingClasses
{
    ScriptingClassPtr collision2D;
    ScriptingClassPtr contactPoint2D;
};

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses();

// What the script side reads of one contact point (56 bytes) and of the collision object's
// fields after the object header, both receiver-relative.
struct ScriptingContactPoint2D
{
    float point[2];
    float normal[2];
    float relativeVelocity[2];
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t otherCollider;
    int32_t collider;
    int32_t otherRigidbody;
    int32_t rigidbody;
    int32_t enabled;
};
static_assert(sizeof(ScriptingContactPoint2D) == 56);

struct ScriptingCollision2D
{
    int32_t otherCollider;
    int32_t collider;
    int32_t otherRigidbody;
    int32_t rigidbody;
    float relativeVelocity[2];
    int32_t enabled;
    int32_t contactCount;
    ScriptingArrayPtr reusedContacts;
    ScriptingArrayPtr legacyContacts;
};
static_assert(sizeof(ScriptingCollision2D) == 48);
