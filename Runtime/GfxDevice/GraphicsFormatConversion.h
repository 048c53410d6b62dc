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

