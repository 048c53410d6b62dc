#pragma once
// A camera's LOD selection for one culling: every LOD group manager is evaluated for the camera
// and its masks and fades are copied into the results, as the data set at the manager's pool
// index, which the scene culling parameters then point at. Main thread, before the culling
// jobs that read it are scheduled.
#include <cstdint>

struct CullResults;

// now: seconds since start-up; deltaTime moves the timed cross-fades on.
void ComputeCameraLODSelection(CullResults& results, int32_t cameraInstanceID, float deltaTime, double now);
