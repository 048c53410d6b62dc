#pragma once
// The cameras' picking rays against the 3D colliders of the default physics scene: filled while the 3D module runs.

void InstallCameraRays3D();
void RemoveCameraRays3D();
