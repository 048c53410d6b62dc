/*
 * Picks a camera's intermediate target format by walking from HDR to wide LDR to the default and
 * taking the first one allowed and renderable. One overload holds the decision and sees the device
 * only through its inputs and a predicate; the other fills these from the active tier and the
 * device capabilities.
 */
#include "Runtime/Cameras/CameraTargetFormat.h"

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

namespace
{
constexpr int kGraphicsFormatHalfRGBA = kFormatRGBA16_SFloat;
constexpr int kGraphicsFormatPackedFloat = kFormatRG11B10_UFloat;
constexpr int kGraphicsFormatWideLDR = kFormatRGB10A2_UNorm;
}

int ChooseCameraTargetFormat(const CameraTargetFormatInputs& in, const std::function<bool(int graphicsFormat)>& renderable)
{
    if (in.tierAllowsHDR && in.allowHDR && !(in.deviceType == ApiKindGLES2 && in.restrictHDR))
    {
        // Mode 2 with no renderable packed float still gets half float from the last test, so it
        // answers 2 instead of 22. Mode 1 never tries packed float and drops to LDR when half
        // float fails.
        if (in.tierHDRMode == 1 && renderable(kGraphicsFormatHalfRGBA))
            return kCameraTargetHalf;
        if (in.tierHDRMode == 2 && renderable(kGraphicsFormatPackedFloat))
            return kCameraTargetPackedFloat;
        if (renderable(kGraphicsFormatHalfRGBA))
            return kCameraTargetHalf;
    }
    if (!in.noWideLDR && renderable(kGraphicsFormatWideLDR))
        return kCameraTargetWideLDR;
    // No XR device supplies an eye-texture format here.
    return kCameraTargetDefault;
}

int ChooseCameraTargetFormat(bool allowHDR, bool restrictHDR, bool noWideLDR)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    CameraTargetFormatInputs in;
    in.allowHDR = allowHDR;
    in.restrictHDR = restrictHDR;
    in.noWideLDR = noWideLDR;
    in.deviceType = IsGfxDeviceCreated() ? GetGfxDeviceInstance().GetRenderer() : 0;
    // Without graphics settings tierAllowsHDR stays false, so the choice falls to the LDR formats.
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
    {
        const TierGraphicsSettings& tier = settings->GetTierSettings(caps.activeTier);
        in.tierAllowsHDR = tier.useHDR;
        in.tierHDRMode = tier.hdrMode;
    }
    return ChooseCameraTargetFormat(in, [&caps](int format) { return IsFormatSupported(caps, format, kUsageRender); });
}
