#pragma once
// The managed Collision a collision message hands to scripts, built from a buffered contact report
// as the side its selector names sees it; with the settings' reuse switch on, one cached object
// and one cached contact array serve every message.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

struct CollisionRecord;

// What the script side reads of one contact point (36 bytes) and of the collision object's fields
// after the object header.
struct ScriptingContactPoint
{
    float point[3];
    float normal[3];
    int32_t thisCollider;
    int32_t otherCollider;
    float separation;
};
static_assert(sizeof(ScriptingContactPoint) == 36);

struct ScriptingCollision
{
    float impulse[3];
    float relativeVelocity[3];
    ScriptingObjectRef rigidbody;
    ScriptingObjectRef collider;
    int32_t contactCount;
    ScriptingArrayPtr reusedContacts;
    ScriptingArrayPtr freshContacts;
};
static_assert(sizeof(ScriptingCollision) == 64);

// Null while the data holds no scripts (no managed Collision class).
ScriptingObjectRef MakeManagedCollision(const CollisionRecord& record);
// The cached object and array, released at shutdown and before the managed domain unloads.
void ReleaseCachedCollisionObjects();
