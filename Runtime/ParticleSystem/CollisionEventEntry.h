#pragma once
// One recorded particle collision, in world space; events are grouped by their receiver.
#include <cstdint>

#include "Runtime/Math/Vector3.h"

struct CollisionEventEntry
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t hitColliderId;
    int32_t receiverId;
};
