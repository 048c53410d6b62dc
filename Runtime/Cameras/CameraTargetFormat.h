#pragma once
// The render-texture format a camera's intermediate target takes: a half-float or packed-float
// HDR format when HDR is allowed and renderable, else a wide LDR format, else the default.
#include <functional>

struct CameraTargetFormatInputs
{
    bool tierAllowsHDR = false;
    int tierHDRMode = 0;
    int deviceType = 0;
    bool allowHDR = false;
    // GLES 2 refuses HDR when asked to restrict it.
    bool restrictHDR = false;
    bool noWideLDR = false;
};

// Render-texture formats (render-texture numbering) it answers.
inline constexpr int kCameraTargetHalf = 2;
inline constexpr int kCameraTargetPackedFloat = 22;
inline constexpr int kCameraTargetWideLDR = 8;
inline constexpr int kCameraTargetDefault = 7;

int ChooseCameraTargetFormat(const CameraTargetFormatInputs& in, const std::function<bool(int graphicsFormat)>& renderable);
// With the active tier's settings and the device's capabilities.
int ChooseCameraTargetFormat(bool allowHDR, bool restrictHDR, bool noWideLDR);
