#pragma once
// Decoders of PNG and JPEG bytes into 8-bit texture rows. A decoder serves one image: set its
// reader (or call Start), read the header, look at width and height, decode once. After Decode,
// `failed` tells whether the pixels are valid; a failure also resets width and height to 0.
#include <csetjmp>
#include <cstddef>
#include <cstdint>

// Delivers up to `count` bytes into `destination` and returns how many it delivered.
using ImageReadFunction = size_t (*)(void* readerData, uint8_t* destination, size_t count);

// Reads from bytes in memory.
struct MemoryImageReader
{
    const uint8_t* data = nullptr;
    size_t remaining = 0;

    static size_t Read(void* reader, uint8_t* destination, size_t count);
};

class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;
    void Start(void* reader, ImageReadFunction read)
    {
        readerData = reader;
        readFunction = read;
        ReadHeader();
    }
    virtual void ReadHeader() = 0;
    // With `flipVertically` the first decoded (top) row goes to the last row of `pixels`.
    virtual void Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t textureFormat) = 0;

    bool failed = false;
    uint32_t width = 0;
    uint32_t height = 0;
    void* readerData = nullptr;
    ImageReadFunction readFunction = nullptr;

protected:
    void Fail()
    {
        failed = true;
        width = 0;
        height = 0;
    }
};

struct png_struct_def;
struct png_info_def;

// Decodes only into RGBA32, ARGB32 and BGRA32. CRC mismatches pass silently; warnings are dropped.
class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t textureFormat) override;
    // The text of the library error that failed the decoder ("Read Error" for a short read).
    const char* LastError() const { return m_LastError; }

    bool strictCrc = false;

private:
    void Close();

    png_struct_def* m_Png = nullptr;
    png_info_def* m_Info = nullptr;
    char m_LastError[128] = {};
};

struct jpeg_decompress_struct;

// Decodes into RGB24, RGBA32, ARGB32, BGR24 and BGRA32 (alpha 255). A read that comes up short is
// followed by an end-of-image marker, so a truncated file decodes what it holds.
class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t textureFormat) override;

    struct ErrorRecord;

private:
    void Close();

    jpeg_decompress_struct* m_Info = nullptr;
    ErrorRecord* m_Error = nullptr;
};

// The JPEG source's refill: up to 65,536 bytes from the reader into `buffer` (which has room for
// two more), then FF D9 behind them when fewer arrived. Returns the bytes now in the buffer.
constexpr size_t kJpegInputBufferSize = 65536;
size_t FillJpegInputBuffer(void* readerData, ImageReadFunction read, uint8_t* buffer);
