#pragma once
// Copying image views into each other with format conversion and resizing, placing one inside
// another, clearing and flipping. Views without data take part in nothing.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Image/ImageBlitter.h"

// Modes 0 to 2 are the blitter's own (none, point, bilinear); 3 resamples with filter kernels.
enum ImageBlitMode : int
{
    kImageBlitNone = kBlitModeNone,         // no scaling: the common top-left region
    kImageBlitPoint = kBlitModePoint,       // nearest sample when sizes differ
    kImageBlitBilinear = kBlitModeBilinear, // what mip generation and padding use
    kImageBlitHighQuality = 3,              // the resampler, through a working format it understands
};

void BlitImage(const ImageReference& destination, const ImageReference& source, int mode);
// The source unscaled with its top-left at (x, y), clipped to the destination.
void BlitImageAt(const ImageReference& destination, int32_t x, int32_t y, const ImageReference& source);

// The working format mode 3 resamples in, for a source and destination format (0 when none).
int32_t ChooseResampleFormat(int32_t sourceFormat, int32_t destinationFormat);
// Filtered resize between two views of the same format.
void ResampleImage(const ImageReference& source, const ImageReference& destination);
