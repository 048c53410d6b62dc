#pragma once
// The camera's motion-vector texture "_CameraMotionVectorsTexture": two half-float channels of screen-space motion
// since the previous frame. The camera's own motion is drawn over the whole screen, then the opaque objects that
// moved (or ask for it) are drawn again with their own motion. Main thread; the object draws run in ranges.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Cameras/RenderItems.h"

class Camera;
struct RenderLoopContext;
struct RenderNode;

// The graphics settings' motion-vector shader is usable and the device renders into two half-float channels.
bool MotionVectorsSupported();
// Eye 0 or 1 for a stereo eye, 2 for mono: the non-jittered projection in device conventions times the view.
Matrix4x4f CalculateNonJitteredViewProjection(const Camera& camera, int eye);
void CaptureCameraMotionMatrices(const Camera& camera, CameraMotionMatrices& matrices);
void StoreCameraMotionMatrices(Camera& camera, const CameraMotionMatrices& matrices);

// Whether an opaque object is drawn again with its own motion.
bool MotionVectorObjectIsRedrawn(const RenderNode& node, int32_t transformUpdateIndex, bool shaderHasMotionVectorPass);

struct MotionVectorJobRange
{
    uint32_t first = 0;
    uint32_t count = 0;
};
// Ranges of max(128, count / workers + 1) items; at least one range, also for no items.
void SplitMotionVectorItems(uint32_t count, int32_t workers, dynamic_array<MotionVectorJobRange>& ranges);

// The whole pass for the context's camera (the registry's current camera).
void RenderCameraMotionVectors(RenderLoopContext& context);
// What "_CameraMotionVectorsTexture" holds when the pass did not run: no motion.
void BindNeutralMotionVectors();
