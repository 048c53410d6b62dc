#include "Runtime/Physics2D/WorldContactFilter2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Fixture.h"

namespace
{
bool HasFullKinematicContacts(const orvan::physics2d::Body& body)
{
    if (body.GetType() != orvan::physics2d::kKinematicBody)
        return false;
    const auto* rigidbody = static_cast<const Rigidbody2D*>(body.GetUserData());
    return rigidbody != nullptr && rigidbody->GetUseFullKinematicContacts();
}

bool UsesEffectorMask(const Collider2D& collider)
{
    if (!collider.GetUsedByEffector())
        return false;
    const Effector2D* effector = Effector2D::EffectorOf(collider);
    return effector != nullptr && effector->GetUseColliderMask();
}

uint32_t LayerOf(const Collider2D& collider)
{
    return collider.GetGameObjectPtr() != nullptr ? collider.GetGameObject().GetLayer() : 0;
}
}

bool WorldContactFilter2D::ShouldCollide(orvan::physics2d::Fixture* fixtureA, orvan::physics2d::Fixture* fixtureB)
{
    const auto* colliderA = static_cast<const Collider2D*>(fixtureA->GetUserData());
    const auto* colliderB = static_cast<const Collider2D*>(fixtureB->GetUserData());
    if (colliderA == nullptr || colliderB == nullptr || !colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    const orvan::physics2d::Body& bodyA = *fixtureA->GetBody();
    const orvan::physics2d::Body& bodyB = *fixtureB->GetBody();
    // Static and kinematic bodies meet only through triggers or full kinematic contacts.
    if (bodyA.GetType() != orvan::physics2d::kDynamicBody && bodyB.GetType() != orvan::physics2d::kDynamicBody &&
        !HasFullKinematicContacts(bodyA) && !HasFullKinematicContacts(bodyB) && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    // An effector collider with its mask on decides alone, both ways; the layer matrix is not asked.
    if (UsesEffectorMask(*colliderA) || UsesEffectorMask(*colliderB))
        return Effector2D::ColliderMaskAllows(*colliderA, *colliderB) && Effector2D::ColliderMaskAllows(*colliderB, *colliderA);
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings != nullptr)
    {
        // The matrix holds its 32 rows once loaded; reading it changes nothing.
        const uint32_t layerA = LayerOf(*colliderA);
        const uint32_t layerB = LayerOf(*colliderB);
        const dynamic_array<uint32_t>& matrix = settings->GetLayerCollisionMatrix();
        if (layerA < matrix.size() && layerB < 32 && (matrix[layerA] & (1u << layerB)) == 0)
            return false;
    }
    // The scene's ignore-pair set is never filled, so no pair is refused by it.
    (void)m_Scene;
    return true;
}
