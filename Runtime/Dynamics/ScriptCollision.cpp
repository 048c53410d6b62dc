/*
 * Builds the managed Collision object and its contact array for one side of a contact report by
 * writing straight into managed memory. The two managed classes come from a record built on first
 * use and registered with a build and a release function. Object and array are either new for each
 * message or taken from the strong handles in PhysicsGlobals, which ReleaseCachedCollisionObjects
 * lets go.
 */
#include "Runtime/Dynamics/ScriptCollision.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
struct PhysicsScriptingClasses
{
    ScriptingClassPtr collision;
    ScriptingClassPtr contactPoint;
};

// Each offset says where in PhysicsScriptingClasses the class pointer is stored, so a field added
// there needs an entry here.
const ScriptingClassRecordEntry kEntries[] = {
    {kRequiredClassEntry, "OrvanEngine", "Collision", nullptr, offsetof(PhysicsScriptingClasses, collision)},
    {kRequiredClassEntry, "OrvanEngine", "ContactPoint", nullptr, offsetof(PhysicsScriptingClasses, contactPoint)},
};

// Null means not built, which is what GetPhysicsScriptingClasses tests before it hands the record
// out.
void* gRecord = nullptr;

void BuildRecord()
{
    BuildScriptingClassRecord(gRecord, sizeof(PhysicsScriptingClasses), "OrvanEngine.PhysicsModule.dll", kEntries, std::size(kEntries));
}

void ReleaseRecord()
{
    ReleaseScriptingClassRecord(gRecord);
}

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    if (gRecord == nullptr)
    {
        BuildRecord();
        RegisterScriptingClassRecord(&BuildRecord, &ReleaseRecord);
    }
    return *static_cast<const PhysicsScriptingClasses*>(gRecord);
}

int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The smallest reused contact array.
constexpr size_t kMinimumReusedContacts = 64;
}

// The classes are checked before anything is allocated, and a failed allocation also ends in null,
// so callers must be ready for null in both cases.
ScriptingObjectRef MakeManagedCollision(const CollisionRecord& record)
{
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    if (classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    const size_t count = record.points.size();
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    // Missing settings count as reuse switched off.
    const bool reuse = settings != nullptr && settings->GetReuseCollisionCallbacks();
    PhysicsGlobals& globals = GetPhysicsGlobals();

    ScriptingArrayPtr contacts = nullptr;
    ScriptingObjectRef collision = nullptr;
    if (reuse)
    {
        contacts = static_cast<ScriptingArrayPtr>(GetGCHandleRecordTarget(globals.cachedContacts));
        if (contacts == nullptr || GetScriptingArrayLength(contacts) < count)
        {
            // The first array holds at least 64 contacts, and a later one grows to exactly what is
            // needed. A first message with 10 contacts allocates 64, one with 70 replaces it by
            // 70, and one with 5 then uses the array of 70.
            const size_t length = contacts == nullptr ? std::max(count, kMinimumReusedContacts) : count;
            ReleaseGCHandle(globals.cachedContacts);
            contacts = NewScriptingArray(classes.contactPoint, length);
            AcquireStrongGCHandle(globals.cachedContacts, contacts);
        }
        collision = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(globals.cachedCollision));
        // The cached object is overwritten by each message, so a script that holds on to it will
        // see the next collision's values.
        if (collision == nullptr)
        {
            collision = NewScriptingObject(classes.collision);
            AcquireStrongGCHandle(globals.cachedCollision, collision);
        }
    }
    else
    {
        contacts = NewScriptingArray(classes.contactPoint, count);
        collision = NewScriptingObject(classes.collision);
    }
    if (contacts == nullptr || collision == nullptr)
        return nullptr;

    // Side 0 sees side 1 and the stored normals; side 1 sees side 0 and the normals turned round.
    const bool first = record.side == 0;
    // A stored normal of (0, 1, 0) stays so for side 0 and becomes (0, -1, 0) for side 1.
    const float normalSign = first ? 1.0f : -1.0f;
    // Opposite to the normals: a stored velocity of (2, 0, 0) reads (-2, 0, 0) on side 0 and is
    // unchanged on side 1.
    const float velocitySign = first ? -1.0f : 1.0f;
    // An array of length 0 has no first element to take the address of.
    if (count > 0)
    {
        auto* out = static_cast<ScriptingContactPoint*>(ScriptingArrayElementAddress(contacts, 0, sizeof(ScriptingContactPoint)));
        for (const ContactPointRecord& point : record.points)
        {
            // Elements past the count keep what an earlier message wrote, so contactCount, not the
            // array's length, says how many are valid.
            ScriptingContactPoint& element = *out++;
            element = ScriptingContactPoint{{point.point.x, point.point.y, point.point.z},
                {normalSign * point.normal.x, normalSign * point.normal.y, normalSign * point.normal.z},
                InstanceIDOf(point.colliders[first ? 0 : 1]), InstanceIDOf(point.colliders[first ? 1 : 0]), point.separation};
        }
    }
    // The managed class must lay out its fields exactly as ScriptingCollision does, starting right
    // after the object header.
    auto* fields = reinterpret_cast<ScriptingCollision*>(reinterpret_cast<char*>(collision) + kScriptingObjectHeaderSize);
    // The impulse gets no sign change: both sides read the same vector.
    fields->impulse[0] = record.totalImpulse.x;
    fields->impulse[1] = record.totalImpulse.y;
    fields->impulse[2] = record.totalImpulse.z;
    fields->relativeVelocity[0] = velocitySign * record.relativeVelocity.x;
    fields->relativeVelocity[1] = velocitySign * record.relativeVelocity.y;
    fields->relativeVelocity[2] = velocitySign * record.relativeVelocity.z;
    // Body and collider are the other side's: side 0 gets index 1.
    fields->rigidbody = WrapperForObject(record.bodies[first ? 1 : 0]);
    fields->collider = WrapperForObject(record.colliders[first ? 1 : 0]);
    fields->contactCount = static_cast<int32_t>(count);
    // Exactly one of the two array fields is set, and the other is cleared because a reused object
    // may carry old values.
    fields->reusedContacts = reuse ? contacts : nullptr;
    fields->freshContacts = reuse ? nullptr : contacts;
    return collision;
}

// While the strong handles stand, the collector can't free the object or the array. Once they are
// released, the next reusing message allocates new ones.
void ReleaseCachedCollisionObjects()
{
    PhysicsGlobals& globals = GetPhysicsGlobals();
    ReleaseGCHandle(globals.cachedCollision);
    ReleaseGCHandle(globals.cachedContacts);
}
