#pragma once
// Image views to file bytes: the writers get their pixels in the layout they take (RGB24 or RGBA32
// for PNG and TGA, RGB24 for JPEG, float channel planes for EXR), converted only when the view is
// in another format. Each returns whether the output holds any bytes afterwards.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Image/ImageByteSink.h"
#include "Runtime/Image/ImageReference.h"

using ImageFileWriter = bool (*)(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels, void* output,
                                 ImageByteSink sink);

// EXR option bits.
enum ExrEncodeOptions : uint32_t
{
    kExrEncodeFloat = 1,
    kExrEncodeZIP = 2,
    kExrEncodeRLE = 4,
    kExrEncodePIZ = 8,
};

// PNG and TGA: RGBA32 when the format carries alpha, else RGB24. Reserves 4,096 output bytes first.
bool EncodeImageWithWriter(const ImageReference& image, dynamic_array<uint8_t>& output, ImageFileWriter writer);
bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& output, int32_t quality);
// Channels A, B, G, R (or B, G, R), half unless kExrEncodeFloat; ZIP wins over RLE, RLE over PIZ.
bool EncodeImageToEXR(const ImageReference& image, dynamic_array<uint8_t>& output, uint32_t options);

// Texture formats whose pixels carry alpha, as the encoders decide between RGBA and RGB.
bool EncoderFormatHasAlpha(int32_t format);
// The floating-point formats the EXR encoder takes.
bool IsEncoderHDRFormat(int32_t format);
// Block-compressed formats no encoder takes.
bool IsEncoderRefusedCompressedFormat(int32_t format);
