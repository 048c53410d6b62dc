// The 2D physics module's collision records as scripts receive them: OrvanEngine.ContactPoint2D and
// OrvanEngine.Collision2D, both filled by the engine from the receiver's side of a contact pair.
#pragma once
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;
class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
    ZORBEL_STRUCT(ContactPoint2D)
    Vector2 m_Point;
    Vector2 m_Normal;
    Vector2 m_RelativeVelocity;
    float m_Separation;
    float m_NormalImpulse;
    float m_TangentImpulse;
    int32_t m_OtherCollider;
    int32_t m_Collider;
    int32_t m_OtherRigidbody;
    int32_t m_Rigidbody;
    int32_t m_Enabled;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
};
static_assert(sizeof(ContactPoint2D) == 56);

// Either contact array is set: the engine's reused one, or one made for this collision alone.
class Collision2D final : public System::Object {
    ZORBEL_CLASS(Collision2D, System::Object)
    int32_t m_OtherCollider;
    int32_t m_Collider;
    int32_t m_OtherRigidbody;
    int32_t m_Rigidbody;
    Vector2 m_RelativeVelocity;
    int32_t m_Enabled;
    int32_t m_ContactCount;
    Ref<System::Array<ContactPoint2D>> m_ReusedContacts;
    Ref<System::Array<ContactPoint2D>> m_LegacyContacts;

    // The other side's collider and body, as scripts see them; null when the ID names nothing of that class.
    Ref<Collider2D> get_collider();
    Ref<Rigidbody2D> get_rigidbody();
    // The body's object when the body is alive, else the collider's (a null collider raises).
    Ref<GameObject> get_gameObject();
    // Copies the contacts out of the reused array once and keeps the copy: the copy outlives the engine's reuse.
    // A reused array shorter than the count raises instead of reading past its end.
    Ref<System::Array<ContactPoint2D>> get_contacts();
};
static_assert(sizeof(Collision2D) == 16 + 48);

}  // namespace Managed::OrvanEngine
