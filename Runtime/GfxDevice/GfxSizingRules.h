#pragma once
// Small stateless sizing and capability rules: shader model of a requirement mask, aspect-fitting
// rectangles, mip levels skipped at load and the format software decompression writes.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"

int ShaderModelIndexForRequirements(uint32_t requirements);
int ShaderLevelForRequirements(uint32_t requirements);
// The largest rectangle of the source's aspect inside the destination, centred.
RectInt FitRectKeepingAspect(int32_t sourceWidth, int32_t sourceHeight, int32_t destinationWidth, int32_t destinationHeight);
// Top mip levels to skip when loading: never to a level below 8x8, never past the last level,
// and enough that the first kept level fits the maximum texture size.
int ComputeMipSkip(int requestedSkip, int mipCount, int width, int height, bool giveBack);
TextureFormat PickDecodedFormat(TextureFormat format);
