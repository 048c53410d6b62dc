#pragma once
// The internal calls that create textures from scripts and move their pixels: Texture2D's pixel
// writes, read-backs and raw data, the creation calls of the texture classes and the native
// texture pointer. Main thread.
#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"


// Writes w x h colours (four floats each) at (x, y) of mip `mip` of image `frame`; refuses a
// colour count below w x h, a compressed or non-readable texture, with an error.
bool WriteTexturePixels(class Texture2D& texture, int32_t x, int32_t y, int32_t width, int32_t height, const float* colors, size_t colorCount,
    int32_t mip, int32_t frame);

void Texture2D_SetPixelsImpl(ScriptingObjectRef self, int32_t x, int32_t y, int32_t w, int32_t h, ScriptingObjectRef colors, int32_t mip, int32_t frame);
void Texture2D_ReadPixelsImpl_Injected(ScriptingObjectRef self, const void* rectangle, int32_t destX, int32_t destY, bool recalculateMipMaps);
ScriptingObjectRef Texture2D_GetRawTextureData(ScriptingObjectRef self);
// Uploads the pixels, rebuilding the mips first when asked; may drop the CPU copy for good.
void Texture2D_ApplyImpl(ScriptingObjectRef self, bool updateMipmaps, bool makeNoLongerReadable);
bool Texture2D_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t w, int32_t h, int32_t graphicsFormat, int32_t flags, intptr_t nativeTexture);
bool Texture3D_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t w, int32_t h, int32_t d, int32_t graphicsFormat, int32_t flags);
bool Texture2DArray_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t w, int32_t h, int32_t slices, int32_t graphicsFormat, int32_t flags);
bool CubemapArray_Internal_CreateImpl(ScriptingObjectRef wrapper, int32_t ext, int32_t count, int32_t graphicsFormat, int32_t flags);
intptr_t Texture_GetNativeTexturePointer(ScriptingObjectRef self);

void RegisterTextureDataBindings();
