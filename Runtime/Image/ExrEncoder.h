#pragma once
// A single-part scanline OpenEXR file assembled in memory from float channel planes, written as
// half or float channels, uncompressed or with the format's RLE, ZIP or PIZ methods.
#include <cstddef>
#include <cstdint>

enum ExrPixelType : int32_t
{
    kExrPixelHalf = 1,
    kExrPixelFloat = 2,
};

enum ExrCompression : int32_t
{
    kExrCompressionNone = 0,
    kExrCompressionRLE = 1,
    kExrCompressionZIP = 3,
    kExrCompressionPIZ = 4,
};

struct ExrChannelInfo
{
    char name[256];
};

// Planes hold width x height floats each, the top line of the picture first. Channels are listed
// in the file's (alphabetical) order.
struct ExrImageDescription
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t channelCount = 0;
    const ExrChannelInfo* channels = nullptr;
    const int32_t* inputPixelTypes = nullptr;  // every entry kExrPixelFloat
    const int32_t* outputPixelTypes = nullptr; // kExrPixelHalf or kExrPixelFloat, the same for all
    int32_t compression = kExrCompressionNone;
    const float* const* planes = nullptr;
};

// The file's size, with `*outBuffer` a malloc'ed block the caller frees; 0 (and no buffer) for a
// description it cannot write.
size_t SaveEXRToMemory(const ExrImageDescription& image, uint8_t** outBuffer);

// The encoder's own float to half: rounds half away from zero, NaN becomes 0x7E00 with its sign,
// everything from 65520 up becomes infinity.
uint16_t FloatToExrHalf(float value);

// Chunk compressors: each writes at most `outCapacity` bytes (the method's bound is always
// enough) and returns false when it cannot compress.
bool CompressExrRLE(const uint8_t* data, size_t size, uint8_t* out, size_t outCapacity, size_t& outSize);
bool CompressExrZIP(const uint8_t* data, size_t size, uint8_t* out, size_t outCapacity, size_t& outSize);
size_t ExrRLEBound(size_t size);
size_t ExrZIPBound(size_t size);
// The chunk's lines are laid out line by line, channel by channel; a sample of channel c is
// `wordsPerSample[c]` 16-bit words (1 for half, 2 for float).
size_t ExrPIZBound(size_t size);
bool CompressExrPIZ(const uint8_t* data, size_t size, int32_t width, int32_t lines, const int32_t* wordsPerSample, int32_t channelCount,
                    uint8_t* out, size_t outCapacity, size_t& outSize);
