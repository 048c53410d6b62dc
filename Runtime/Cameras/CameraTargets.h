#pragma once
// Keeping cameras consistent when the render texture they draw into goes away. Main thread only.
#include <cstdint>

class RenderTexture;

// Every camera drawing into the texture falls back to the screen; each enabled one logs an error.
void OnRenderTextureDestroyed(int32_t renderTextureInstanceID);
// Installs the render textures' destruction callback; the camera registry's creation calls it.
void InstallCameraRenderTextureCallbacks();
