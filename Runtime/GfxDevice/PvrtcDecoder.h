#pragma once
// Decoding of PVRTC (version 1) images at 2 and 4 bits per pixel into RGBA32. Blocks are 8x4
// (2 bits) or 4x4 (4 bits) pixels of 8 bytes, stored in twiddled order; every pixel blends the
// colours of the four blocks around it.
#include <cstddef>
#include <cstdint>

// Block grid of a width x height image: at least 2 x 2 blocks.
uint32_t PVRTCBlocksWide(uint32_t width, bool twoBitsPerPixel);
uint32_t PVRTCBlocksHigh(uint32_t height);
// Address of block (column, row) in a grid of blocksWide x blocksHigh: the row's bits at even
// positions and the column's at odd ones up to the smaller side, the larger side's high bits above.
uint32_t PVRTCTwiddle(uint32_t column, uint32_t row, uint32_t blocksWide, uint32_t blocksHigh);

// Decodes the whole image (width and height powers of two; the decoded image covers the block
// grid) and writes its top-left dstWidth x dstHeight pixels, clipped to the decoded size, as
// RGBA32 rows dstWidth x 4 bytes apart. `source` holds the grid's blocks.
void DecodePVRTCImage(const uint8_t* source, uint32_t width, uint32_t height, bool twoBitsPerPixel, uint8_t* destination, uint32_t dstWidth,
                      uint32_t dstHeight);
