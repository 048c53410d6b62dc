#pragma once
// Clearing a camera's part of the current target before it draws: which buffers its clear flags
// clear, the background colour in the device's colour space, and the scissor over the camera's
// pixel rectangle (two eye rectangles in single-pass stereo). Main thread only.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

class Camera;
class GfxDevice;
class Material;

enum CameraClearMask : uint32_t
{
    kCameraClearMaskColor = 1,
    kCameraClearMaskDepth = 2,
    kCameraClearMaskStencil = 4,
};

// The buffers a clear type clears: skybox (1) depth and stencil when a skybox draws over colour
// and colour need not be cleared first, else all three; solid colour (2) all; depth (3) depth and
// stencil; nothing (4) or an unknown type none. colourOnly keeps only the colour bit.
uint32_t CameraClearMaskFor(uint32_t clearType, bool hasSkybox, bool colorClearBeforeSkybox, bool colourOnly);

// The background colour as the clear writes it: converted to linear per channel when the device
// writes into a linear target (alpha unchanged).
ColorRGBAf CameraClearColorFor(const ColorRGBAf& background, bool convertToLinear);

// Whether the clear colour is converted: on the Metal and GLES 3 devices when the player colour
// space is linear, on the others when the device currently writes sRGB.
bool CameraClearConvertsToLinear(int deviceType, bool linearColorSpace, bool deviceWritesSRGB);

// The render settings' skybox material, or null.
Material* GetSkyboxMaterial(const Camera& camera);

void ClearCamera(Camera& camera, bool colourOnly, GfxDevice& device);
void ClearCamera(Camera& camera, bool colourOnly);
