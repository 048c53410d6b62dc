#include "Runtime/Physics2D/PhysicsScene2D.h"

PhysicsScene2D::PhysicsScene2D(MemLabelId label_, int32_t handle_)
    : label(label_)
    , handle(handle_)
    , interpolatedBodies(label_)
{
}
