#pragma once
// The CPU pixel blitter: copies, converts, scales, clears and flips uncompressed images through
// views. Every operation does nothing when a view it reads or writes has a zero size or no data;
// failures are logged and leave the destination as it was. Any thread may call it.
#include <cstdint>

#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"

enum BlitMode : int
{
    kBlitModeNone = 0,     // no scaling: the common top-left region
    kBlitModePoint = 1,    // nearest sample
    kBlitModeBilinear = 2, // what mip generation uses
};

// Equal formats without scaling copy rows; float-like formats take the float paths; scaling (sizes
// differ and the mode is Point or Bilinear) takes the scaling blit; otherwise a conversion.
void Blit(const ImageReference& source, const ImageReference& destination, int mode);
// The same, reading the source bottom-up.
void BlitFlipped(const ImageReference& source, const ImageReference& destination, int mode);
// The source unscaled with its top-left at (x, y) of the destination, clipped to it.
void BlitAt(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y);
void BlitAtFlipped(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y);
// Converts the common top-left region without scaling.
void RemapImage(const ImageReference& source, const ImageReference& destination);

// Fills every pixel with the colour, writing the colour channels when bit 0 of the mask is set and
// alpha when bit 1 is; float-like images are refused.
void ClearImage(const ImageReference& image, const ColorRGBA32& color, uint32_t channelMask);
// Swaps the rows top to bottom in place; a bottom-up view (negative pitch) is refused.
void FlipImageVertically(const ImageReference& image);

// The scaling blit between integer formats, and the float blits; Blit routes to them.
void BlitScaled(const ImageReference& source, const ImageReference& destination, int mode);
void BlitFloatImage(const ImageReference& source, const ImageReference& destination, int mode);
void BlitBilinearFloat(const ImageReference& source, const ImageReference& destination);
