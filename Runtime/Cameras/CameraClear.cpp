/*
 * Clears the part of the current render target that a camera is about to draw. ClearCamera gathers
 * the skybox, clear type and background colour, lets the small helper functions turn them into a
 * buffer mask and a clear colour, then limits the area, clears and adds the time spent to the
 * frame statistics. The mask and colour helpers keep no state and need no device.
 */
#include "Runtime/Cameras/CameraClear.h"

#include <chrono>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRenderSetup.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"

uint32_t CameraClearMaskFor(uint32_t clearType, bool hasSkybox, bool colorClearBeforeSkybox, bool colourOnly)
{
    uint32_t mask = 0;
    switch (clearType)
    {
    case kCameraClearSkybox:
        mask = hasSkybox && !colorClearBeforeSkybox ? (kCameraClearMaskDepth | kCameraClearMaskStencil)
                                                    : (kCameraClearMaskColor | kCameraClearMaskDepth | kCameraClearMaskStencil);
        break;
    case kCameraClearSolidColor:
        mask = kCameraClearMaskColor | kCameraClearMaskDepth | kCameraClearMaskStencil;
        break;
    case kCameraClearDepth:
        mask = kCameraClearMaskDepth | kCameraClearMaskStencil;
        break;
    default:
        return 0;
    }
    // A depth clear has no colour bit, so colourOnly turns its mask into 0. The same happens to a
    // skybox clear over which a skybox draws: (2 | 4) & 1 is 0.
    return colourOnly ? (mask & kCameraClearMaskColor) : mask;
}

ColorRGBAf CameraClearColorFor(const ColorRGBAf& background, bool convertToLinear)
{
    if (!convertToLinear)
        return background;
    return ColorRGBAf(GammaToLinearSpace(background.r), GammaToLinearSpace(background.g), GammaToLinearSpace(background.b), background.a);
}

bool CameraClearConvertsToLinear(int deviceType, bool linearColorSpace, bool deviceWritesSRGB)
{
    if (deviceType == ApiKindMetal || deviceType == ApiKindGLES3)
        return linearColorSpace;
    return deviceWritesSRGB;
}

Material* GetSkyboxMaterial(const Camera&)
{
    // No per-camera skybox override exists, so the scene's setting is the only source.
    RenderSettings* settings = GetRenderSettingsPtr();
    // The setting holds an instance ID, with 0 for none. An ID whose object is not a Material also
    // ends as null, through the cast below.
    if (settings == nullptr || settings->m_SkyboxMaterial == 0)
        return nullptr;
    return dynamic_cast<Material*>(InstanceIdToObject(settings->m_SkyboxMaterial));
}

void ClearCamera(Camera& camera, bool colourOnly, GfxDevice& device)
{
    const bool hasSkybox = GetSkyboxMaterial(camera) != nullptr;
    uint32_t clearType = camera.GetClearFlags();
    ColorRGBAf color(0.0f, 0.0f, 0.0f, 0.0f);
    // When a skybox will cover the colour, the mask has no colour bit, so the zero colour above is
    // not used.
    if (!(hasSkybox && clearType == kCameraClearSkybox))
    {
        const bool convert = CameraClearConvertsToLinear(device.GetRenderer(), GetActiveColorSpace() == kLinearColorSpace, device.IsSRGBOutputEnabled());
        color = CameraClearColorFor(camera.GetBackgroundColor(), convert);
    }
    // The skybox draws every pixel, so colour is cleared before it only without one.
    const uint32_t mask = CameraClearMaskFor(clearType, hasSkybox, false, colourOnly);
    // The test is on the type, not the mask: a colour-only clear of a depth camera still goes on,
    // with mask 0.
    if (clearType < kCameraClearSkybox || clearType >= kCameraClearNothing)
        return;

    const int stereoMode = device.GetSinglePassStereoMode();
    if (stereoMode == 0)
    {
        device.EnableScissorRect(GetCameraRenderPixelRect(camera));
    }
    else
    {
        const int width = device.QueryTargetWidth();
        const int height = device.QueryTargetHeight();
        if (stereoMode == 1)
        {
            // Side by side eyes: a target 2000 pixels wide gives two rectangles of width 1000, at
            // x = 0 and x = 1000. Other non-zero modes give both eyes the full target.
            const int half = int(float(width) / 2.0f + 0.5f);
            device.SetStereoEyeRects(RectInt{0, 0, half, height}, RectInt{half, 0, half, height});
        }
        else
        {
            device.SetStereoEyeRects(RectInt{0, 0, width, height}, RectInt{0, 0, width, height});
        }
    }

    const auto start = std::chrono::steady_clock::now();
    device.ClearTargets(mask, color, 1.0f, 0);
    // Added rather than assigned, so several clears sum up. The value is in seconds of elapsed
    // time around the call.
    device.GetFrameStats().clearTime += std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    device.DisableScissorTest();
}

void ClearCamera(Camera& camera, bool colourOnly)
{
    ClearCamera(camera, colourOnly, GetGfxDeviceInstance());
}
