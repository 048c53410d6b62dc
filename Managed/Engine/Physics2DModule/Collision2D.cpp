/*
 * Resolves the instance IDs in a 2D collision record to live objects and hands its contacts to
 * scripts as an array of their own. Object lookups run afresh on each call, while the contact copy
 * is made once and then kept in the record. The image of the 2D physics module is also defined
 * here, and its registration adds the two contact types before the rest of the module's classes.
 */
#include "Managed/Engine/Physics2DModule/Collision2D.h"

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

Ref<Collider2D> Collision2D::get_collider() {
    return zorbel::As<Collider2D>(Ref<System::Object>(OrvanEngine::Object::FindObjectFromInstanceID(m_OtherCollider)));
}

Ref<Rigidbody2D> Collision2D::get_rigidbody() {
    return zorbel::As<Rigidbody2D>(Ref<System::Object>(OrvanEngine::Object::FindObjectFromInstanceID(m_OtherRigidbody)));
}

// The body goes first, so a collider on a child object reports the object that carries the body,
// not the child. Only without a body does the collider decide.
Ref<GameObject> Collision2D::get_gameObject() {
    if (Ref<Rigidbody2D> body = get_rigidbody()) return body->get_gameObject();
    Ref<Collider2D> collider = get_collider();
    if (!collider) zorbel::RaiseNullReference();
    return collider->get_gameObject();
}

// With a count of 3 and a reused array of 100 elements, the script gets a new array of exactly 3.
// Later calls return that same array, so a script's edits to it stay visible.
Ref<System::Array<ContactPoint2D>> Collision2D::get_contacts() {
    if (m_LegacyContacts) return m_LegacyContacts;
    const int32_t count = m_ContactCount;
    // The checks all run before the allocation. A count of 0 passes even with no reused array and
    // yields an empty array, not null.
    if (count < 0) zorbel::RaiseArgument("Non-negative number required.");
    if (count > 0 && !m_ReusedContacts) zorbel::RaiseArgumentNull("sourceArray");
    if (count > 0 && m_ReusedContacts->Length() < count)
        zorbel::RaiseArgument("Source array was not long enough. Check srcIndex and length, and the array's lower bounds.");
    Ref<System::Array<ContactPoint2D>> copy = System::Array<ContactPoint2D>::New(count);
    for (int32_t i = 0; i < count; ++i) copy->Data()[i] = m_ReusedContacts->Data()[i];
    // Stored only after the copy is complete: a call that raises leaves the field null, and the
    // next call starts over.
    m_LegacyContacts = copy;
    return copy;
}

ZORBEL_IMAGE(Physics2DModuleImage, "OrvanEngine.Physics2DModule.dll", "OrvanEngine.Physics2DModule")

ZORBEL_STRUCT_BEGIN(ContactPoint2D, "OrvanEngine", "ContactPoint2D", Physics2DModuleImage)
    ZORBEL_FIELD(m_Point, zorbel::kAssembly)
    ZORBEL_FIELD(m_Normal, zorbel::kAssembly)
    ZORBEL_FIELD(m_RelativeVelocity, zorbel::kAssembly)
    ZORBEL_FIELD(m_Separation, zorbel::kAssembly)
    ZORBEL_FIELD(m_NormalImpulse, zorbel::kAssembly)
    ZORBEL_FIELD(m_TangentImpulse, zorbel::kAssembly)
    ZORBEL_FIELD(m_OtherCollider, zorbel::kAssembly)
    ZORBEL_FIELD(m_Collider, zorbel::kAssembly)
    ZORBEL_FIELD(m_OtherRigidbody, zorbel::kAssembly)
    ZORBEL_FIELD(m_Rigidbody, zorbel::kAssembly)
    ZORBEL_FIELD(m_Enabled, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Collision2D, "OrvanEngine", "Collision2D", Physics2DModuleImage)
    ZORBEL_METHOD(get_collider, zorbel::kPublic)
    ZORBEL_METHOD(get_rigidbody, zorbel::kPublic)
    ZORBEL_METHOD(get_gameObject, zorbel::kPublic)
    ZORBEL_METHOD(get_contacts, zorbel::kPublic)
    ZORBEL_FIELD(m_OtherCollider, zorbel::kAssembly)
    ZORBEL_FIELD(m_Collider, zorbel::kAssembly)
    ZORBEL_FIELD(m_OtherRigidbody, zorbel::kAssembly)
    ZORBEL_FIELD(m_Rigidbody, zorbel::kAssembly)
    ZORBEL_FIELD(m_RelativeVelocity, zorbel::kAssembly)
    ZORBEL_FIELD(m_Enabled, zorbel::kAssembly)
    ZORBEL_FIELD(m_ContactCount, zorbel::kAssembly)
    ZORBEL_FIELD(m_ReusedContacts, zorbel::kAssembly)
    ZORBEL_FIELD(m_LegacyContacts, zorbel::kAssembly)
ZORBEL_CLASS_END()

void RegisterPhysics2DClasses(zorbel::ImageBuilder& b);

// The second source of classes is RegisterPhysics2DClasses, so one call here covers the whole
// module.
void RegisterPhysics2DModuleImage(zorbel::ImageBuilder& b) {
    b.Add<ContactPoint2D>();
    b.Add<Collision2D>();
    RegisterPhysics2DClasses(b);
}

}  // namespace Managed::OrvanEngine
