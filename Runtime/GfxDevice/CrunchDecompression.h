#pragma once
// Unpacking Crunch-compressed texture data into the DXT or ETC blocks the GPU and the software
// decoders read.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Memory/MemLabel.h"

// Unpacks levels firstMip .. mipCount - 1 of every face into one new buffer (16-byte aligned,
// allocated under `label`, freed by the caller with it): faces one after another, each a mip chain
// starting at level firstMip. On success `size` becomes the buffer's size and `format` the block
// format of the data. On failure logs an error and returns null, leaving `size` and `format` alone.
// The container must describe a width x height texture with faceCount faces; the mip count is
// limited to the full chain.
uint8_t* DecompressCrunch(const void* data, size_t& size, TextureFormat& format, int32_t mipCount, int32_t width, int32_t height,
                          int32_t faceCount, MemLabelId label, int32_t firstMip);

// The texture loaders' entry: DecompressCrunch of all `imageCount` images, dropping the first
// `mipsToDrop` levels.
uint8_t* DecrunchTexture(const void* data, size_t& size, TextureFormat& format, int32_t mipCount, int32_t width, int32_t height,
                         int32_t imageCount, MemLabelId label, int32_t mipsToDrop = 0);
