#include "Runtime/Mono/CameraCullingScripting.h"

#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Mono/CameraRenderScripting.h"

void InvokeManagedCameraPreCull(Camera& camera)
{
    // A subscriber's exception is logged by the call; the culling goes on.
    InvokeManagedCameraCallback(&CoreScriptingClasses::camera_FireOnPreCull, camera);
}

void InstallCameraCullingScripting() { GetCameraCullingServices().invokeManagedPreCull = &InvokeManagedCameraPreCull; }
