// The collision object a 2D collision message hands to scripts, as its receiver sees the pair.
#include <algorithm>

#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Physics2D/ContactPair2D.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"

namespace
{
// A null object becomes ID 0, so a side without a rigidbody reports 0 to the script.
int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The pair's identities as the receiver sees them: itself and the other side.
struct ReceiverView
{
    int32_t otherCollider;
    int32_t collider;
    int32_t otherRigidbody;
    int32_t rigidbody;
    // Negates normals and relative velocities for collider B, whose side the pair's data is not on.
    float sign;
};

// Only a receiver equal to collider B gets the swapped view; a null receiver or one matching
// neither side sees the pair from A. The null test matters because a null receiver would otherwise
// equal a null collider B.
ReceiverView ViewFor(const ContactPair2D& pair)
{
    const int32_t colliderA = InstanceIDOf(pair.colliderA);
    const int32_t colliderB = InstanceIDOf(pair.colliderB);
    const int32_t bodyA = InstanceIDOf(pair.rigidbodyA);
    const int32_t bodyB = InstanceIDOf(pair.rigidbodyB);
    if (pair.receiver != nullptr && pair.receiver == pair.colliderB)
        return {colliderA, colliderB, bodyA, bodyB, -1.0f};
    return {colliderB, colliderA, bodyB, bodyA, 1.0f};
}

// Limits the stored count to the entries array, so the loops below never index past kMaxEntries
// and a negative count reads as none.
int32_t EntryCount(const ContactPair2D& pair)
{
    return std::clamp(pair.contactCount, 0, ContactPair2D::kMaxEntries);
}

// Sizes the array that FillPoints writes into, so both must walk and clamp the entries alike. Two
// entries with 2 and 1 points give 3.
int32_t PointCount(const ContactPair2D& pair)
{
    int32_t count = 0;
    for (int32_t i = 0; i < EntryCount(pair); ++i)
        count += std::clamp(pair.entries[i].pointCount, 0, 2);
    return count;
}

// Flattens the entries into consecutive elements, copying the entry's normal and enabled flag to
// each of its points. It checks no bounds: out must have room for PointCount(pair) elements.
void FillPoints(const ContactPair2D& pair, const ReceiverView& view, ScriptingContactPoint2D* out)
{
    for (int32_t i = 0; i < EntryCount(pair); ++i)
    {
        const ContactEntry2D& entry = pair.entries[i];
        for (int32_t p = 0; p < std::clamp(entry.pointCount, 0, 2); ++p)
        {
            ScriptingContactPoint2D& point = *out++;
            point.point[0] = entry.points[p].x;
            point.point[1] = entry.points[p].y;
            // For collider B a normal of (0, 1) becomes (0, -1). Separation and impulses below are
            // the same from both sides and keep their sign.
            point.normal[0] = view.sign * entry.normal.x;
            point.normal[1] = view.sign * entry.normal.y;
            point.relativeVelocity[0] = view.sign * entry.relativeVelocities[p].x;
            point.relativeVelocity[1] = view.sign * entry.relativeVelocities[p].y;
            point.separation = entry.separations[p];
            point.normalImpulse = entry.normalImpulses[p];
            point.tangentImpulse = entry.tangentImpulses[p];
            point.otherCollider = view.otherCollider;
            point.collider = view.collider;
            point.otherRigidbody = view.otherRigidbody;
            point.rigidbody = view.rigidbody;
            point.enabled = entry.enabled ? 1 : 0;
        }
    }
}
}

ScriptingObjectRef PhysicsManager2D::CreateScriptCollision(const ContactPair2D& pair)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    if (classes.collision2D == nullptr || classes.contactPoint2D == nullptr)
        return nullptr;
    const ReceiverView view = ViewFor(pair);
    const int32_t count = PointCount(pair);
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Without settings the call falls back to allocating fresh objects.
    const bool reuse = settings != nullptr && settings->GetReuseCollisionCallbacks();

    ScriptingArrayPtr contacts = nullptr;
    ScriptingObjectRef collision = nullptr;
    if (reuse)
    {
        contacts = static_cast<ScriptingArrayPtr>(GetGCHandleRecordTarget(m_CachedContacts));
        // A cached array that is long enough is kept, so it can be longer than count, and elements
        // past count still hold data from earlier pairs. Readers must stop at contactCount.
        if (contacts == nullptr || GetScriptingArrayLength(contacts) < static_cast<size_t>(count))
        {
            // The minimum length applies only to the first array; a replacement gets exactly the
            // needed size. With a minimum of 4, a first pair of 2 points allocates 4, and a later
            // pair of 6 points allocates 6.
            const int32_t length = contacts == nullptr ? std::max(m_MinimumReusedContactArrayLength, count) : count;
            ReleaseGCHandle(m_CachedContacts);
            contacts = NewScriptingArray(classes.contactPoint2D, static_cast<size_t>(length));
            // The strong handle keeps the array alive between callbacks, when no script may refer
            // to it.
            AcquireStrongGCHandle(m_CachedContacts, contacts);
        }
        collision = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(m_CachedCollision));
        if (collision == nullptr)
        {
            collision = NewScriptingObject(classes.collision2D);
            AcquireStrongGCHandle(m_CachedCollision, collision);
        }
    }
    else
    {
        contacts = NewScriptingArray(classes.contactPoint2D, static_cast<size_t>(count));
        collision = NewScriptingObject(classes.collision2D);
    }
    if (contacts == nullptr || collision == nullptr)
        return nullptr;

    // An empty array has no element 0 whose address could be taken.
    if (count > 0)
        FillPoints(pair, view, static_cast<ScriptingContactPoint2D*>(ScriptingArrayElementAddress(contacts, 0, sizeof(ScriptingContactPoint2D))));
    // The fields follow the object header, so ScriptingCollision2D must match the layout of the
    // script class.
    auto* fields = reinterpret_cast<ScriptingCollision2D*>(reinterpret_cast<char*>(collision) + kScriptingObjectHeaderSize);
    fields->otherCollider = view.otherCollider;
    fields->collider = view.collider;
    fields->otherRigidbody = view.otherRigidbody;
    fields->rigidbody = view.rigidbody;
    // The collision's relative velocity is that of the first point of the first entry, or zero
    // without entries.
    const bool hasEntries = EntryCount(pair) > 0;
    fields->relativeVelocity[0] = hasEntries ? view.sign * pair.entries[0].relativeVelocities[0].x : 0.0f;
    fields->relativeVelocity[1] = hasEntries ? view.sign * pair.entries[0].relativeVelocities[0].y : 0.0f;
    fields->enabled = pair.enabled ? 1 : 0;
    fields->contactCount = count;
    // One of the two array fields is set and the other cleared, which tells the script side
    // whether the array is shared between callbacks.
    fields->reusedContacts = reuse ? contacts : nullptr;
    fields->legacyContacts = reuse ? nullptr : contacts;
    return collision;
}

void PhysicsManager2D::ReleaseCachedScriptObjects()
{
    // A handle of -1 holds nothing, so this can run even if reuse was never on.
    if (m_CachedCollision.handle != -1)
        ReleaseGCHandle(m_CachedCollision);
    if (m_CachedContacts.handle != -1)
        ReleaseGCHandle(m_CachedContacts);
}
