#pragma once
// Decoding of LDR ASTC images into RGBA32 through the ASTC codec library.
#include <cstddef>
#include <cstdint>

// Decodes width x height pixels of n x n blocks (`sourceSize` bytes, at least
// ceil(width / n) x ceil(height / n) x 16) and writes the top-left dstWidth x dstHeight pixels,
// clipped to the image, as rows dstWidth x 4 bytes apart. A destination of the image's width and
// at least its height is decoded into directly, any other through one temporary image. False for
// a block size other than 4, 5, 6, 8, 10 or 12 or too little data. Codec errors print the
// internal-error line and decoding goes on.
bool DecodeASTCImage(const uint8_t* source, size_t sourceSize, uint32_t width, uint32_t height, uint32_t blockSize, uint8_t* destination,
                     uint32_t dstWidth, uint32_t dstHeight);

// The codec's error hook: prints "ASTCenc: Internal error: File=%s Line=%d\n".
void ReportASTCInternalError(const char* file, int line);
