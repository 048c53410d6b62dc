#pragma once
// Copying image views into each other with format conversion and resizing, placing one inside
// another, clearing and flipping. Views without data take part in nothing.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"

enum ImageBlitMode : int
{
    kImageBlitNearest = 0,     // nearest texel when sizes differ
    kImageBlitFiltered = 1,    // filtered when sizes differ
    kImageBlitReduce = 2,      // filtered; what mip generation and padding use
    kImageBlitHighQuality = 3, // the resampler, through a working format it understands
};

void BlitImage(const ImageReference& destination, const ImageReference& source, int mode);
// The source unscaled with its top-left at (x, y), clipped to the destination.
void BlitImageAt(const ImageReference& destination, int32_t x, int32_t y, const ImageReference& source);
// Sets the masked channels (bit 0 r .. bit 3 a) of every texel; float images are refused.
void ClearImage(const ImageReference& image, const ColorRGBA32& color, uint32_t channelMask);
void FlipImageVertically(const ImageReference& image);

// The working format mode 3 resamples in, for a source and destination format (0 when none).
int32_t ChooseResampleFormat(int32_t sourceFormat, int32_t destinationFormat);
// Filtered resize between two views of the same format.
void ResampleImage(const ImageReference& source, const ImageReference& destination);
