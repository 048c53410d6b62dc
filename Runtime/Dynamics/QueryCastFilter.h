#pragma once
// The scene queries' shared pre- and post-filter.
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SceneQueries.h"

// Whether a query with this trigger interaction meets trigger shapes.
inline bool QueriesHitTriggers(int32_t triggerInteraction)
{
    if (triggerInteraction == kQueryTriggerIgnore)
        return false;
    if (triggerInteraction == kQueryTriggerCollide)
        return true;
    // The settings' choice for 0, and for values that name no choice.
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    return settings == nullptr || settings->GetQueriesHitTriggers();
}

// Accepts a shape unless it is a trigger the query leaves out, a shape of a body that detects no
// collisions, or outside the layer mask; a hit at distance 0 (the ray started inside) is dropped.
class CastFilter : public physkit::QueryFilterCallback
{
public:
    CastFilter(physkit::QueryHitType type, int32_t layerMask, bool hitTriggers) : m_Type(type), m_LayerMask(layerMask), m_HitTriggers(hitTriggers) {}

    physkit::QueryHitType preFilter(const physkit::FilterData&, const physkit::Shape* shape, const physkit::RigidActor* actor) override
    {
        if (shape->hasFlag(physkit::ShapeFlag::eTRIGGER_SHAPE) && !m_HitTriggers)
            return physkit::QueryHitType::eNONE;
        if (const auto* body = static_cast<const Rigidbody*>(actor->userData); body != nullptr && !body->GetDetectCollisions())
            return physkit::QueryHitType::eNONE;
        const uint32_t layer = shape->getQueryFilterData().word0 & 31;
        if ((static_cast<uint32_t>(m_LayerMask) & (1u << layer)) == 0)
            return physkit::QueryHitType::eNONE;
        return m_Type;
    }
    physkit::QueryHitType postFilter(const physkit::FilterData&, const physkit::QueryHit& hit) override
    {
        return static_cast<const physkit::RaycastHit&>(hit).distance > 0.0f ? m_Type : physkit::QueryHitType::eNONE;
    }

protected:
    physkit::QueryHitType m_Type;

private:
    int32_t m_LayerMask;
    bool m_HitTriggers;
};
