#pragma once
// Keeping cameras consistent with the render textures they draw into: a texture going away, and
// the back buffer's viewport while a camera renders. Main thread only.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceResources.h"

class RenderTexture;

// Every camera drawing into the texture falls back to the screen; each enabled one logs an error.
void OnRenderTextureDestroyed(int32_t renderTextureInstanceID);
// The current camera's pixel rectangle in whole pixels while it renders; false otherwise.
bool RenderingCameraViewport(RectInt& viewport);
// Installs the render textures' destruction callback and the back buffer's viewport query; the
// camera registry's creation calls it.
void InstallCameraRenderTextureCallbacks();
