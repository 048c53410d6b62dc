#pragma once
// A rigid body's poses as the transform sync sees them: the pose before and after the last step
// for interpolation, and the pose last written to or read from the transform.
#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Rigidbody2D;

struct Rigidbody2DPose
{
    // Position in the scene's interpolated-bodies array, -1 when not in it.
    int32_t index = -1;
    Rigidbody2D* owner = nullptr;
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    Quaternionf previousRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f outputPosition{0.0f, 0.0f, 0.0f};
    Quaternionf outputRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f currentPosition{0.0f, 0.0f, 0.0f};
    Quaternionf currentRotation{0.0f, 0.0f, 0.0f, 1.0f};
    // Previous and current pose are valid for interpolation.
    bool hasPrevious = false;

    // The pose read from or written to the transform becomes both output and current pose.
    void Store(const Vector3f& position, const Quaternionf& rotation)
    {
        outputPosition = currentPosition = position;
        outputRotation = currentRotation = rotation;
    }
    // After a teleport: no history to interpolate from.
    void ResetHistory()
    {
        hasPrevious = false;
        currentPosition = previousPosition = outputPosition;
        currentRotation = previousRotation = outputRotation;
    }
};
