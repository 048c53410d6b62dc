#include "Runtime/Cameras/CameraTargets.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"

void OnRenderTextureDestroyed(int32_t renderTextureInstanceID)
{
    if (renderTextureInstanceID == 0)
        return;
    // Resetting a camera's target may move it between registry lists, never in or out of this one.
    for (Camera* camera : GetAllCameras())
    {
        if (camera == nullptr || camera->GetTargetTextureID() != renderTextureInstanceID)
            continue;
        camera->SetTargetTextureID(0);
        if (camera->GetEnabled())
            ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", camera->GetInstanceID());
    }
}

bool RenderingCameraViewport(RectInt& viewport)
{
    const Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr || !camera->m_IsRendering)
        return false;
    viewport = RoundRectToPixels(camera->GetPixelRect());
    return true;
}

void InstallCameraRenderTextureCallbacks()
{
    SetRenderTextureDestroyedCallback([](RenderTexture& texture) { OnRenderTextureDestroyed(texture.GetInstanceID()); });
    SetBackBufferViewportQuery(&RenderingCameraViewport);
}
