#pragma once
// The touch record scripts receive: 17 values of 4 bytes, as the touch table's slots begin.
#include <cstdint>

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

enum TouchType : int32_t
{
    kTouchDirect = 0,
    kTouchIndirect = 1,
    kTouchStylus = 2,
};

struct TouchPublicRecord
{
    int32_t slot;
    float position[2];        // screen pixels, origin bottom-left
    float viewLocation[2];    // points in the located view, origin top-left
    float movement[2];
    float elapsed;
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float pressureLimit;
    float radius;
    float radiusTolerance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(TouchPublicRecord) == 68);
