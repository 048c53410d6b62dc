#pragma once
// One image of one mip taken out of a texture's pixels into another image view, decoding Crunch
// and block-compressed data on the way. Runs on job threads as well as the main thread; touches
// only its source, its destination and temporaries.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Graphics/UploadImageSet.h"

class TexturePixelStore;

// The view of image `imageIndex`, mip `mip` of a set (any format); false when the set has no data
// or no such image.
bool GetUploadImageSetImage(const UploadImageSet& set, int32_t imageIndex, int32_t mip, ImageReference& image);

// Copies the source's image into `destination` with the blit mode; with matchMip the mip whose
// size is nearest the destination's is used, else mip 0. False, leaving the destination alone,
// when decoding fails or the image lies outside the source's data.
bool ExtractMainImage(const UploadImageSet& source, const ImageReference& destination, int blitMode, bool matchMip, int32_t imageIndex);
bool ExtractTexturePixelStoreImage(const TexturePixelStore& source, const ImageReference& destination, int blitMode, bool matchMip,
                                   int32_t imageIndex);

// Decodes Crunch data into `target` (format, sizes and decoded pixels); posts "Decrunching failed."
// and returns false when the data does not decode.
bool DecrunchUploadImageSet(TexturePixelStore& target, const UploadImageSet& source);
bool DecrunchTexturePixelStore(TexturePixelStore& target, const TexturePixelStore& source);
