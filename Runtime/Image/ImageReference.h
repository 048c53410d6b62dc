#pragma once
// A non-owning view of a CPU image: a pixel format (a TextureFormat number, plus the image-only
// layouts 1000 and 1002), a size, a row pitch and the first row. Rows start at data + y * rowBytes
// with signed arithmetic, so a view whose data is the last row and whose pitch is negative reads
// the image bottom-up.
#include <cstdint>

struct ImageReference
{
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    // May be negative for a bottom-up view.
    int32_t rowBytes = 0;
    uint8_t* data = nullptr;

    uint8_t* Row(int32_t y) const { return data + static_cast<intptr_t>(y) * rowBytes; }
    bool HasPixels() const { return width != 0 && height != 0 && data != nullptr; }
};

// Positive size and an uncompressed image format: 1-9, 13-23, 62, 63, 1000 or 1002 (the
// conversion-only 1001 is not one).
bool IsValidImageSize(int32_t width, int32_t height, int32_t format);
// Keeps `data` only for a valid size and format; otherwise the view has no data.
void InitImageReference(ImageReference& image, int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* data);
