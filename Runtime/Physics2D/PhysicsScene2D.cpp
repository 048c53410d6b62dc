#include "Runtime/Physics2D/PhysicsScene2D.h"

#include "Runtime/Physics2D/World/World.h"

PhysicsScene2D::PhysicsScene2D(MemLabelId label_, int32_t handle_)
    : label(label_)
    , handle(handle_)
    , interpolatedBodies(label_)
{
}

bool PhysicsScene2D::IsEmpty() const
{
    if (world == nullptr)
        return true;
    if (world->GetBodyCount() != 1)
        return false;
    const orvan::physics2d::Body* only = world->GetBodyList();
    return only->GetFixtureCount() == 0 && only->GetJointList() == nullptr;
}
