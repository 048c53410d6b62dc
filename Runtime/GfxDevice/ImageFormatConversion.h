#pragma once
// Converting whole images between graphics formats through their texture formats: software
// decoding for compressed sources, image blits for the rest.
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"

// Converts `count` images of width x height through their texture formats: compressed sources are
// decoded in software (one image; `count` unused), others blitted image by image into rows
// dstRowBytes apart. False when a format has no texture format, the decoder refuses the source,
// or the blit cannot describe either image.
bool ConvertImageFormat(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, uint32_t dstRowBytes, uint32_t width,
                        uint32_t height, uint32_t count);
// The same with tight destination rows.
bool ConvertImageFormatTight(GraphicsFormat srcFormat, const void* srcData, GraphicsFormat dstFormat, void* dstData, uint32_t width, uint32_t height,
                             uint32_t count);
