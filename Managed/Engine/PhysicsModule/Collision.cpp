/*
 * Gives scripts the parties and contact points of a collision, and registers both record types
 * with the runtime. The object is taken from the body first and from the collider otherwise.
 * Contacts start out in an array the engine reuses; the first request copies them into an array
 * owned by this collision, and later requests return that same array.
 */
#include "Managed/Engine/PhysicsModule/Collision.h"

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/PhysicsModule/Rigidbody.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

Ref<Rigidbody> Collision::get_rigidbody() { return m_Rigidbody; }

Ref<Collider> Collision::get_collider() { return m_Collider; }

Ref<GameObject> Collision::get_gameObject() {
    // The body wins because its collider may sit on a different object, such as a child.
    if (m_Rigidbody) return m_Rigidbody->get_gameObject();
    if (!m_Collider) zorbel::RaiseNullReference();
    return m_Collider->get_gameObject();
}

Ref<System::Array<ContactPoint>> Collision::get_contacts() {
    if (m_LegacyContacts) return m_LegacyContacts;
    // Read once, so the checks, the allocation and the loop agree on one number.
    const int32_t count = m_ContactCount;
    if (count < 0) zorbel::RaiseArgument("Non-negative number required.");
    // A missing source matters only when there is something to copy; with a count of 0 the result
    // is an empty array.
    if (count > 0 && !m_ReusedContacts) zorbel::RaiseArgumentNull("sourceArray");
    if (count > 0 && m_ReusedContacts->Length() < count)
        zorbel::RaiseArgument("Source array was not long enough. Check srcIndex and length, and the array's lower bounds.");
    // Sized by the count, not by the source: 2 contacts in a reused array of 8 give an array of 2.
    Ref<System::Array<ContactPoint>> copy = System::Array<ContactPoint>::New(count);
    for (int32_t i = 0; i < count; ++i) copy->Data()[i] = m_ReusedContacts->Data()[i];
    // Kept only after the copy is complete. Callers share this array, so a change one makes to an
    // element is seen by the next.
    m_LegacyContacts = copy;
    return copy;
}

ZORBEL_STRUCT_BEGIN(ContactPoint, "OrvanEngine", "ContactPoint", PhysicsModuleImage)
    ZORBEL_FIELD(m_Point, zorbel::kAssembly)
    ZORBEL_FIELD(m_Normal, zorbel::kAssembly)
    ZORBEL_FIELD(m_ThisColliderInstanceID, zorbel::kAssembly)
    ZORBEL_FIELD(m_OtherColliderInstanceID, zorbel::kAssembly)
    ZORBEL_FIELD(m_Separation, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Collision, "OrvanEngine", "Collision", PhysicsModuleImage)
    ZORBEL_METHOD(get_relativeVelocity, zorbel::kPublic)
    ZORBEL_METHOD(get_impulse, zorbel::kPublic)
    ZORBEL_METHOD(get_contactCount, zorbel::kPublic)
    ZORBEL_METHOD(get_rigidbody, zorbel::kPublic)
    ZORBEL_METHOD(get_collider, zorbel::kPublic)
    ZORBEL_METHOD(get_gameObject, zorbel::kPublic)
    ZORBEL_METHOD(get_contacts, zorbel::kPublic)
    ZORBEL_FIELD(m_Impulse, zorbel::kAssembly)
    ZORBEL_FIELD(m_RelativeVelocity, zorbel::kAssembly)
    ZORBEL_FIELD(m_Rigidbody, zorbel::kAssembly)
    ZORBEL_FIELD(m_Collider, zorbel::kAssembly)
    ZORBEL_FIELD(m_ContactCount, zorbel::kAssembly)
    ZORBEL_FIELD(m_ReusedContacts, zorbel::kAssembly)
    ZORBEL_FIELD(m_LegacyContacts, zorbel::kAssembly)
ZORBEL_CLASS_END()

void RegisterPhysicsCollisionClasses(zorbel::ImageBuilder& b) {
    b.Add<ContactPoint>();
    b.Add<Collision>();
}

}  // namespace Managed::OrvanEngine
