#pragma once
// Connects a camera's culling to the scripts: the managed pre-cull camera callback, sent right
// after the camera's "OnPreCull" messages.
class Camera;

// The managed "Camera.FireOnPreCull" with the camera's wrapper; nothing while managed scripting
// is not running or the class is absent.
void InvokeManagedCameraPreCull(Camera& camera);

void InstallCameraCullingScripting();
