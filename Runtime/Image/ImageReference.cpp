/*
 * Sets up views so that one check covers them: a size or format that fails leaves a null data
 * pointer, which makes HasPixels false, while the other fields keep what was passed.
 */
#include "Runtime/Image/ImageReference.h"

namespace
{
bool IsImageFormat(int32_t format)
{
    return (format >= 1 && format <= 9) || (format >= 13 && format <= 23) || format == 62 || format == 63 || format == 1000 || format == 1002;
}
}

bool IsValidImageSize(int32_t width, int32_t height, int32_t format)
{
    return width > 0 && height > 0 && IsImageFormat(format);
}

void InitImageReference(ImageReference& image, int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data)
{
    image.format = format;
    image.width = width;
    image.height = height;
    image.rowBytes = rowBytes;
    image.data = IsValidImageSize(width, height, format) ? static_cast<uint8_t*>(data) : nullptr;
}
