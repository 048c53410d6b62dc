#include "Managed/Engine/Physics2DModule/Collision2D.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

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

void RegisterPhysics2DModuleImage(zorbel::ImageBuilder& b) {
    b.Add<ContactPoint2D>();
    b.Add<Collision2D>();
}

}  // namespace Managed::OrvanEngine
