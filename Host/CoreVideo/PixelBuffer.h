#pragma once
// Pixel buffers: images in memory that GPU textures can be made from. Writers mark the buffer
// changed, so textures made from it pick the new contents up at the next cache flush.
#include <cstdint>
#include <memory>
#include <vector>

namespace host::corevideo
{
inline constexpr int32_t kCVReturnSuccess = 0;
inline constexpr int32_t kCVReturnInvalidArgument = -6661;
inline constexpr int32_t kCVReturnInvalidPixelFormat = -6680;
inline constexpr int32_t kCVReturnInvalidSize = -6681;

inline constexpr uint32_t kPixelFormat32BGRA = 0x42475241;              // 'BGRA'
inline constexpr uint32_t kPixelFormatOneComponent16Half = 0x4C303068;  // 'L00h'

struct PixelBufferAttributes
{
    bool openGLESCompatible = false;
    bool metalCompatible = false;
    bool ioSurfaceBacked = false;
};

class PixelBuffer
{
public:
    // Null (with the reason in `result`) for a size of 0 or less or an unknown format.
    static std::shared_ptr<PixelBuffer> Create(int32_t width, int32_t height, uint32_t pixelFormat,
                                               const PixelBufferAttributes& attributes, int32_t* result = nullptr);

    int32_t Width() const { return m_Width; }
    int32_t Height() const { return m_Height; }
    uint32_t PixelFormat() const { return m_Format; }
    size_t BytesPerRow() const { return m_BytesPerRow; }
    const PixelBufferAttributes& Attributes() const { return m_Attributes; }
    uint8_t* BaseAddress() { return m_Bytes.data(); }
    const uint8_t* BaseAddress() const { return m_Bytes.data(); }
    // Counts writes; a texture remembers the count it was filled at.
    uint64_t Seed() const { return m_Seed; }
    void MarkChanged() { ++m_Seed; }

private:
    PixelBuffer(int32_t width, int32_t height, uint32_t format, size_t bytesPerPixel, PixelBufferAttributes attributes);

    int32_t m_Width;
    int32_t m_Height;
    uint32_t m_Format;
    size_t m_BytesPerRow;
    PixelBufferAttributes m_Attributes;
    std::vector<uint8_t> m_Bytes;
    uint64_t m_Seed = 0;
};
}
