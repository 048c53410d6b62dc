#pragma once
// The pixel blitter under the image views: row copies, per-texel format conversion through the
// texel converters, nearest and filtered scaling, placement at an offset, flips and masked clears.
// Every operation does nothing when a view it reads or writes has no data.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"

// Same size and format: rows are copied. Otherwise each texel is converted; with different sizes
// mode 0 takes the nearest texel and modes 1 and 2 filter (box when reducing, bilinear when
// enlarging).
void Blit(const ImageReference& source, const ImageReference& destination, int mode);
// Copies the source unscaled with its top-left at (x, y) of the destination, clipped to it.
void BlitAt(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y);
// The same two, reading the source bottom-up.
void BlitFlipped(const ImageReference& source, const ImageReference& destination, int mode);
void BlitAtFlipped(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y);
// Swaps the rows top to bottom in place.
void FlipImageY(const ImageReference& image);
// Sets the channels selected by `channelMask` (bit 0 r, 1 g, 2 b, 3 a) of every texel to the
// colour's; float and half images are refused with an error.
void ClearImageChannels(const ImageReference& image, const ColorRGBA32& color, uint32_t channelMask);
