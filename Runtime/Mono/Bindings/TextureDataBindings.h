#pragma once
// Texture2D's block pixel writes from scripts and the native texture pointer; creation, read-backs and
// raw data are the texture creation bindings'. Main thread.
#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"


// Writes w x h colours (four floats each) at (x, y) of mip `mip` of image `frame` (Texture2D::SetPixels);
// false, with the reason posted, when nothing was written.
bool WriteTexturePixels(class Texture2D& texture, int32_t x, int32_t y, int32_t width, int32_t height, const float* colors, size_t colorCount,
    int32_t mip, int32_t frame);

void Texture2D_SetPixelsImpl(ScriptingObjectRef self, int32_t x, int32_t y, int32_t w, int32_t h, ScriptingObjectRef colors, int32_t mip, int32_t frame);
intptr_t Texture_GetNativeTexturePointer(ScriptingObjectRef self);

void RegisterTextureDataBindings();
