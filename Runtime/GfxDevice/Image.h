#pragma once
// An image view that owns its pixels. Buffers carry 16 spare zeroed bytes past the last row so
// that texel converters may touch a whole 16-byte texel at the last position.
#include <cstdint>

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Memory/MemLabel.h"

class Image : public ImageReference
{
public:
    explicit Image(MemLabelId label = kMemImage) : m_Label(label) {}
    Image(int32_t width, int32_t height, int32_t format);
    ~Image() { Release(); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Row bytes are max(width x bytes per pixel, minRowBytes); no data for an invalid size or format.
    void Create(int32_t width, int32_t height, int32_t minRowBytes, int32_t format);
    // Describes the image anew (tight rows), keeping the buffer when it still fits (exactly fits
    // with `exact`).
    void Reformat(int32_t width, int32_t height, int32_t format, bool exact);
    // Takes the source's size and format and a plain copy of its pixels.
    void CopyFrom(const ImageReference& source, bool exact);
    void Release();

    const ImageReference& GetImageReference() const { return *this; }
    MemLabelId GetLabel() const { return m_Label; }

private:
    void Allocate();

    MemLabelId m_Label;
};
