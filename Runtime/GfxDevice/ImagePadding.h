#pragma once
// Enlarging texture data to a padded size: compressed images block row by block row, plain
// images by repeating their last column and row.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"

// Copies a compressed image (TextureFormat) into the top-left of a larger one; with `clear`, the
// rest of the destination becomes zero. False, writing nothing, when the source is larger than
// the destination either way.
bool CopyBlockImagePadded(int32_t textureFormat, const void* source, int32_t sourceWidth, int32_t sourceHeight, void* destination,
                          int32_t destinationWidth, int32_t destinationHeight, bool clear);

// Fills the view outside its top-left realWidth x realHeight pixels with copies of the last real
// column and row. Does nothing for a view without data or a real size outside the view.
void ExtendImageEdges(const ImageReference& image, int32_t realWidth, int32_t realHeight);
