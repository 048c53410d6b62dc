#pragma once
// A plain DXT5 (BC3) block compressor: per 4x4 block an interpolated alpha ramp between the
// block's extremes and a four-colour RGB565 ramp between the corners of its colour box.
#include <cstddef>
#include <cstdint>

// Bytes of DXT5 blocks covering width x height pixels.
size_t DXT5CompressedSize(int32_t width, int32_t height);
// Compresses RGBA32 pixels (row 0 first, `rowBytes` apart) into blocks, block row 0 holding rows 0
// to 3. Edge blocks repeat the last row and column.
void CompressRGBA32ToDXT5(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, uint8_t* blocks);
