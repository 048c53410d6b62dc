#pragma once
// A changed touch as the shell hands it to the newer input system's devices.
#include <cstdint>

namespace iphone::NewInput
{
enum PlatformTouchPhase : int32_t
{
    kPlatformTouchBegan = 0,
    kPlatformTouchMoved = 1,
    kPlatformTouchStationary = 2,
    kPlatformTouchEnded = 3,
    kPlatformTouchCanceled = 4,
};

enum PlatformTouchType : int32_t
{
    kPlatformTouchDirect = 0,
    kPlatformTouchIndirect = 1,
    kPlatformTouchStylus = 2,
};

// One changed touch as the shell reports it; the touch object's identity names the finger.
struct PlatformTouch
{
    const void* touchObject = nullptr;
    int32_t phase = kPlatformTouchBegan;
    int32_t type = kPlatformTouchDirect;
    float screenX = 0.0f;   // pixels, origin bottom left
    float screenY = 0.0f;
    float force = 0.0f;
    float maximumPossibleForce = 0.0f;
    float majorRadius = 0.0f;
    float altitudeAngle = 0.0f;   // stylus, radians
    float azimuthAngle = 0.0f;    // stylus, radians in the view
    double timestamp = 0.0; // seconds since the device booted
};
}
