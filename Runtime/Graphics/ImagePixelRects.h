#pragma once
// Texel and rectangle access to one mip of CPU pixels (tightly packed rows, row 0 first), in float
// or 8-bit colours: the readers decode the block-compressed formats a CPU decoder knows, the writer
// takes uncompressed formats only. Errors are posted against `instanceID`.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"

// A texel coordinate in a side of n texels: repeat (wrap mode 0) takes it modulo n, every other
// mode clamps it to the edge.
int32_t WrapTexelCoordinate(int32_t c, int32_t n, bool clamp);

// One texel of an image view, at a coordinate wrapped per axis; nothing without data.
void SetImagePixel(ImageReference& image, int32_t x, int32_t y, bool clampU, bool clampV, const ColorRGBAf& colour);
// White outside the view or without data.
ColorRGBAf GetImagePixelFloat(const ImageReference& image, int32_t x, int32_t y);

// The pixels a mip's bytes describe; `size` bounds every read and write.
struct PixelRectSource
{
    const uint8_t* data;
    size_t size;
    int32_t width;
    int32_t height;
    int32_t format;
};

// Whether the readers decode this block format on the CPU; PVRTC only as a whole mip.
bool IsPartiallyDecodableFormat(int32_t format);

// Rectangle (x, y, w, h) out row by row from row y; false with an error for an empty or
// out-of-bounds rectangle or a format that cannot be read.
bool ReadImageRectFloat(const PixelRectSource& source, int32_t x, int32_t y, int32_t w, int32_t h, ColorRGBAf* out, int32_t instanceID);
bool ReadImageRect32(const PixelRectSource& source, int32_t x, int32_t y, int32_t w, int32_t h, ColorRGBA32* out, int32_t instanceID);
// `count` colours, w per row from row y, into an uncompressed mip; false with an error when the
// format, the size, the count or the rectangle is refused (nothing written then).
bool WriteImageRectFloat(uint8_t* data, size_t size, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t w, int32_t h,
                         int64_t count, const ColorRGBAf* colours, int32_t instanceID);

// Bilinear sample at (u, v) without a half-texel offset: texel (floor(u width), floor(v height))
// and its three neighbours, wrapped per axis. White, with an error, for formats it cannot read.
ColorRGBAf SampleBilinear(const PixelRectSource& source, bool clampU, bool clampV, float u, float v, int32_t instanceID);

// The texts the readers and the writer post.
inline constexpr const char* kPixelWriterUnsupportedFormat = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
inline constexpr const char* kPixelReaderUnsupportedFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
inline constexpr const char* kPixelReaderNotPartiallyDecodable =
    "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";
