#pragma once
// The cameras' picking rays against the 2D colliders of the default physics scene: filled while the 2D module runs.

void InstallCameraRays2D();
void RemoveCameraRays2D();
