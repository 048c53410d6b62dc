#pragma once
// Between the engine's texture formats and the pixel formats of the Metal layer.
#include <cstdint>

#include "Host/Metal/MetalTypes.h"

struct MetalUploadFormat
{
    host::metal::PixelFormat pixelFormat = host::metal::kPixelFormatInvalid;
    // The TextureFormat the data is converted to before upload (the source format when none).
    int32_t uploadFormat = 0;
};

// Invalid for a format the device does not sample.
MetalUploadFormat MetalPixelFormatForTextureFormat(int32_t textureFormat, bool sRGB);

// Formats a colour attachment may have.
bool IsMetalColorRenderableFormat(host::metal::PixelFormat format);
// Colour-renderable formats that blend (the 32-bit integer ones and RGBA32Float do not).
bool IsMetalBlendableFormat(host::metal::PixelFormat format);
// The TextureFormat CPU images of a pixel format use; 0 for a format read-back does not handle.
int32_t TextureFormatForMetalPixelFormat(host::metal::PixelFormat format);
