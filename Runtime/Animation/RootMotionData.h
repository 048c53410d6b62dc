#pragma once
// What an animator hands to "OnAnimatorMoveBuiltin": the frame's root motion, how much of gravity
// the body keeps (1 all of it), and whether a receiver has applied it already.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct RootMotionData
{
    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};
    Quaternionf targetRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float gravityWeight = 1.0f;
    bool didApply = false;
};
