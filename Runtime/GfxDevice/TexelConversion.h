#pragma once
// Reading and writing single texels of uncompressed CPU images, in 8-bit or float colours.
// Formats are TextureFormat numbers plus the image-only layouts 1000 (a, b, g, r bytes),
// 1001 (one luminance byte) and 1002 (16-bit a1 r5 g5 b5).
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

// Whether the texel converters know the layout of this format.
bool IsTexelConvertibleFormat(int32_t format);

// Write one texel. An unknown format logs an error and writes nothing (false).
bool PackColor32(void* destination, const ColorRGBA32& color, int32_t format);
bool PackColorFloat(void* destination, const ColorRGBAf& color, int32_t format);

// Read one texel; channels the format lacks read as 255 (8-bit) or 1 (float). An unknown format
// logs an error and reads as white.
ColorRGBA32 UnpackToColor32(const void* source, int32_t format);
ColorRGBAf UnpackToColorFloat(const void* source, int32_t format);

// Shared-exponent RGB: 9-bit mantissas (r bits 0-8, g 9-17, b 18-26), exponent bits 27-31,
// bias 15. Encoding clamps each channel to 0 .. 65408, the largest value the layout holds.
uint32_t EncodeRGB9E5(float r, float g, float b);
void DecodeRGB9E5(uint32_t packed, float& r, float& g, float& b);

// IEEE half to float, exact for every half (infinities and NaN included).
float HalfToFloat(uint16_t half);
