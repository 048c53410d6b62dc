// The 3D physics module's collision records as scripts receive them: OrvanEngine.ContactPoint and
// OrvanEngine.Collision, filled by the engine from the receiver's side of a contact report.
#pragma once
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;
class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    ZORBEL_STRUCT(ContactPoint)
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;
    float m_Separation;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_separation() const { return m_Separation; }
};
static_assert(sizeof(ContactPoint) == 36);

// Either contact array is set: the engine's reused one, or one made for this collision alone.
class Collision final : public System::Object {
    ZORBEL_CLASS(Collision, System::Object)
    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;
    Ref<Rigidbody> m_Rigidbody;
    Ref<Collider> m_Collider;
    int32_t m_ContactCount;
    Ref<System::Array<ContactPoint>> m_ReusedContacts;
    Ref<System::Array<ContactPoint>> m_LegacyContacts;

    // The other side's velocity relative to the receiver's.
    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Vector3 get_impulse() const { return m_Impulse; }
    int32_t get_contactCount() const { return m_ContactCount; }
    Ref<Rigidbody> get_rigidbody();
    Ref<Collider> get_collider();
    // The body's object when there is a body, else the collider's (a null collider raises).
    Ref<GameObject> get_gameObject();
    // Copies the contacts out of the reused array once and keeps the copy.
    Ref<System::Array<ContactPoint>> get_contacts();
};
static_assert(sizeof(Collision) == 16 + 64);

}  // namespace Managed::OrvanEngine
