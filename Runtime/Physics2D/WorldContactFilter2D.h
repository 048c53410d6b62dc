#pragma once
// Whether two fixtures may form a contact: disabled colliders, pairs of non-dynamic bodies,
// effector collider masks and the layer matrix. Asked from the step's jobs, so it only reads.
#include "Runtime/Physics2D/World/WorldCallbacks.h"

struct PhysicsScene2D;

class WorldContactFilter2D final : public orvan::physics2d::ContactFilter
{
public:
    explicit WorldContactFilter2D(PhysicsScene2D& scene) : m_Scene(&scene) {}
    bool ShouldCollide(orvan::physics2d::Fixture* fixtureA, orvan::physics2d::Fixture* fixtureB) override;

private:
    PhysicsScene2D* m_Scene;
};
