#pragma once
// Preparing rendered albedo and emission images for the kit: empty texels (alpha 0) next to
// covered ones are filled from those neighbours, pass by pass (within one chart when a chart map
// is given), then the image is halved by 2 x 2 box filtering. Two texel kinds: 8-bit RGBA and four
// half floats.
#include <cstdint>

struct GIImage;

// image: width x height texels, rows packed; output receives the final (width >> downsampleCount)
// x (height >> downsampleCount) texels. A chart map is used only when its size is the image's;
// otherwise that is logged and the image is dilated without it. False for a non-positive size
// or when the scratch memory is refused.
bool DilateAndDownsampleRGBA8(const uint8_t* image, int32_t width, int32_t height, int32_t downsampleCount, int32_t dilationPasses,
                              uint8_t* output, const GIImage* chartMap);
bool DilateAndDownsampleRGBAHalf(const uint16_t* image, int32_t width, int32_t height, int32_t downsampleCount, int32_t dilationPasses,
                                 uint16_t* output, const GIImage* chartMap);

// One pass from source into target; then the two pointers are swapped, so source is the result.
void DilatePassRGBA8(uint8_t*& source, uint8_t*& target, int32_t width, int32_t height, int32_t stride, const uint32_t* chartMap);
void DilatePassRGBAHalf(uint16_t*& source, uint16_t*& target, int32_t width, int32_t height, int32_t stride, const uint32_t* chartMap);
// One halving in place (stride in texels).
void DownsampleRGBA8(uint8_t* buffer, int32_t width, int32_t height, int32_t stride);
void DownsampleRGBAHalf(uint16_t* buffer, int32_t width, int32_t height, int32_t stride);
