#pragma once
// CPU conversion of pixel data between graphics formats.
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"

// Whether ConvertPixels can turn `source` data into `destination` data.
bool CanConvertPixels(GraphicsFormat source, GraphicsFormat destination);
// Converts width x height x depth pixels; destination rows are tightly packed. Handles formats
// whose components are whole bytes of the same kind (normalized, integer, signed or not), moving
// components by their swizzles. False, leaving the destination alone, for any other pair.
bool ConvertPixels(GraphicsFormat source, const void* sourceData, GraphicsFormat destination, void* destinationData, uint32_t width,
                   uint32_t height, uint32_t depth);

// Converts `count` images of width x height through their texture formats: compressed sources are
// decoded in software (one image; `count` unused), others blitted image by image into rows
// dstRowBytes apart. False when a format has no texture format, the decoder refuses the source,
// or the blit cannot describe either image.
bool ConvertImageFormat(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, uint32_t dstRowBytes, uint32_t width,
                        uint32_t height, uint32_t count);
// The same with tight destination rows.
bool ConvertImageFormatTight(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, uint32_t width, uint32_t height,
                             uint32_t count);
