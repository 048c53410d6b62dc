#pragma once
// Writers of 8-bit images into PNG, JPEG and TGA files. Rows are read through `rowBytes` from
// `pixels` (row 0 at the bottom of the picture); PNG and JPEG files begin with the top row, so
// those two write the last row first. Bytes go to `sink` with `output`.
#include <cstdint>

#include "Runtime/Image/ImageByteSink.h"

// 3 channels (R, G, B: colour type 2) or 4 (R, G, B, A: colour type 6), depth 8, zlib level 1.
// False on any library error; bytes already sent stay in the output.
bool WritePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels, void* output, ImageByteSink sink);
// Uncompressed true-colour TGA: an 18-byte header, then B, G, R (A) rows in stored order, no
// footer. False, writing nothing, for a channel count other than 3 or 4.
bool WriteTGA(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels, void* output, ImageByteSink sink);
// R, G, B pixels at `quality` (the library keeps it within 1..100). Output leaves in pieces of
// 65,535 bytes and a final rest. A library error ends the encode with false and never the process.
bool WriteJPEG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t quality, void* output, ImageByteSink sink);
