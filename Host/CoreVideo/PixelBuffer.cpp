/*
 * Creates zero-filled images in main memory after checking size and format, and reports the reason
 * for a refusal through an optional result pointer.
 */
#include "Host/CoreVideo/PixelBuffer.h"

namespace host::corevideo
{
// Rows are packed without padding: 100 BGRA pixels take 400 bytes. The byte count reads
// m_BytesPerRow, so that member must stay declared before m_Bytes.
PixelBuffer::PixelBuffer(int32_t width, int32_t height, uint32_t format, size_t bytesPerPixel,
                         PixelBufferAttributes attributes)
    : m_Width(width),
      m_Height(height),
      m_Format(format),
      m_BytesPerRow(static_cast<size_t>(width) * bytesPerPixel),
      m_Attributes(attributes),
      m_Bytes(m_BytesPerRow * static_cast<size_t>(height))
{
}

std::shared_ptr<PixelBuffer> PixelBuffer::Create(int32_t width, int32_t height, uint32_t pixelFormat,
                                                 const PixelBufferAttributes& attributes, int32_t* result)
{
    auto fail = [result](int32_t code) -> std::shared_ptr<PixelBuffer> {
        if (result)
            *result = code;
        return nullptr;
    };
    // Larger images than any display or video frame are refused rather than allocated.
    constexpr int32_t kLargestSide = 16384;
    // Checked before the sides are cast to size_t, where a negative would turn huge. The largest
    // BGRA image is 16384 x 16384 x 4 bytes, 1 GiB.
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
        return fail(kCVReturnInvalidSize);
    size_t bytesPerPixel = 0;
    if (pixelFormat == kPixelFormat32BGRA)
        bytesPerPixel = 4;
    else if (pixelFormat == kPixelFormatOneComponent16Half)
        bytesPerPixel = 2;
    else
        return fail(kCVReturnInvalidPixelFormat);
    if (result)
        *result = kCVReturnSuccess;
    return std::shared_ptr<PixelBuffer>(new PixelBuffer(width, height, pixelFormat, bytesPerPixel, attributes));
}
}
