#pragma once
// A non-owning view of a CPU image: what read-backs write into. Formats are TextureFormat numbers
// (plus the image-only layouts 1000 and 1002).
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"

struct ImageReference
{
    int32_t format = kTexFormatNone;
    int32_t width = 0;
    int32_t height = 0;
    // May be negative for a bottom-up view.
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;
};

// Positive size and an uncompressed image format.
bool IsValidImageSize(int32_t width, int32_t height, int32_t format);
// Keeps `data` only for a valid size and format; otherwise the view has no data.
void InitImageReference(ImageReference& image, int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data);

