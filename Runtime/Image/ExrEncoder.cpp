/*
 * Checks an image description, then assembles the file in two growing buffers: one for the header
 * followed by the chunk offset table, one for the chunks. For each group of lines the raw bytes
 * are built, compressed or kept raw, and appended with their first line and size. The offsets are
 * known only as the chunks are made, so the table joins the header last, and both buffers are then
 * copied into one malloc'ed block. A failure on the way returns 0 and leaves the output pointer
 * null.
 */
#include "Runtime/Image/ExrEncoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/DynamicArray.h"

uint16_t FloatToExrHalf(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // Zero and the float subnormals, which lie far below the smallest half, become a signed zero.
    if (exponent == 0)
        return sign;
    if (exponent == 255)
        return static_cast<uint16_t>(sign | (mantissa == 0 ? 0x7C00u : 0x7E00u));
    // 142 stands for 2^15, the largest power of two a finite half can hold, so values from 65536
    // up are out of range.
    if (exponent > 142)
        return static_cast<uint16_t>(sign | 0x7C00u);
    if (exponent >= 113)
    {
        // Rebias the exponent from 127 to 15 and drop 13 mantissa bits. 1.0 has exponent 127 and
        // gives 15 << 10 = 0x3C00; 65520 gives 0x7BFF, and its set bit 12 rounds that up to
        // 0x7C00.
        uint32_t half = ((exponent - 112) << 10) | (mantissa >> 13);
        if ((mantissa & 0x1000u) != 0)
            ++half; // may carry into the exponent, up to infinity
        return static_cast<uint16_t>(sign | half);
    }
    // Below 2^-25 the value is less than half of 2^-24, the smallest half subnormal, and rounds to
    // zero.
    if (exponent < 102)
        return sign;
    // A half subnormal has no implied leading one, so that bit is made explicit and shifted into
    // place. At exponent 102 the shift gives 0 and the rounding bit is the leading one itself, so
    // 2^-25 becomes 0x0001.
    const uint32_t full = mantissa | 0x800000u;
    uint32_t half = full >> (126 - exponent);
    if ((full & (1u << (125 - exponent))) != 0)
        ++half;
    return static_cast<uint16_t>(sign | half);
}

namespace
{
// Appends little-endian values to a byte array it only refers to. The first failed growth clears
// `ok`, and from then on each write does nothing, so callers can check once after a series of
// writes.
struct ByteWriter
{
    dynamic_array<uint8_t>& bytes;
    bool ok = true;

    void Raw(const void* data, size_t count)
    {
        const size_t size = bytes.size();
        if (!ok || !bytes.resize_uninitialized(size + count))
        {
            ok = false;
            return;
        }
        if (count != 0)
            std::memcpy(bytes.data() + size, data, count);
    }
    void U8(uint8_t v) { Raw(&v, 1); }
    void I32(int32_t v)
    {
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        Raw(b, 4);
    }
    void U64(uint64_t v)
    {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = uint8_t(v >> (8 * i));
        Raw(b, 8);
    }
    void F32(float v) { I32(static_cast<int32_t>(std::bit_cast<uint32_t>(v))); }
    // The terminating null is part of the string in the file.
    void Text(const char* text) { Raw(text, std::strlen(text) + 1); }
    // Writes just the prefix; the caller must follow it with exactly `size` bytes of value, or a
    // reader loses its place.
    void Attribute(const char* name, const char* type, int32_t size)
    {
        Text(name);
        Text(type);
        I32(size);
    }
};

int32_t LinesPerChunk(int32_t compression)
{
    return compression == kExrCompressionZIP ? 16 : compression == kExrCompressionPIZ ? 32 : 1;
}

// The scan stops at 255 characters, so a name without a null inside the array is cut there.
size_t NameLength(const ExrChannelInfo& channel) { return strnlen(channel.name, sizeof(channel.name) - 1); }

bool IsValid(const ExrImageDescription& image)
{
    // The limit of 1024 channels matches the fixed `words` array in CompressChunk.
    if (image.width <= 0 || image.height <= 0 || image.channelCount <= 0 || image.channelCount > 1024 || image.channels == nullptr ||
        image.planes == nullptr || image.outputPixelTypes == nullptr)
        return false;
    if (image.compression != kExrCompressionNone && image.compression != kExrCompressionRLE && image.compression != kExrCompressionZIP &&
        image.compression != kExrCompressionPIZ)
        return false;
    for (int32_t c = 0; c < image.channelCount; ++c)
    {
        if (image.planes[c] == nullptr || NameLength(image.channels[c]) == 0)
            return false;
        if (image.inputPixelTypes != nullptr && image.inputPixelTypes[c] != kExrPixelFloat)
            return false;
        if (image.outputPixelTypes[c] != kExrPixelHalf && image.outputPixelTypes[c] != kExrPixelFloat)
            return false;
    }
    // Chunk sizes are stored as int32.
    uint64_t lineBytes = 0;
    for (int32_t c = 0; c < image.channelCount; ++c)
        lineBytes += uint64_t(image.width) * (image.outputPixelTypes[c] == kExrPixelHalf ? 2 : 4);
    // 32 lines is the largest chunk, that of PIZ, and is assumed for every method. A line must
    // thus stay under 2^25 bytes: with four half channels, 8 bytes a pixel, the width must be
    // below 4194304.
    return lineBytes * 32 < (uint64_t(1) << 30);
}

void WriteHeader(const ExrImageDescription& image, ByteWriter& out)
{
    const uint8_t magic[4] = {0x76, 0x2F, 0x31, 0x01};
    out.Raw(magic, 4);
    out.I32(2);
    // One byte for the list's terminator, then per channel the name, its null and 16 bytes: type
    // 4, pLinear and padding 4, two samplings of 4 each. Channels B, G and R give 1 + 3 * 18 = 55.
    int32_t channelsSize = 1;
    for (int32_t c = 0; c < image.channelCount; ++c)
        channelsSize += static_cast<int32_t>(NameLength(image.channels[c])) + 1 + 16;
    out.Attribute("channels", "chlist", channelsSize);
    for (int32_t c = 0; c < image.channelCount; ++c)
    {
        out.Raw(image.channels[c].name, NameLength(image.channels[c]));
        out.U8(0);
        out.I32(image.outputPixelTypes[c]);
        out.U8(0); // pLinear
        out.U8(0);
        out.U8(0);
        out.U8(0);
        out.I32(1);
        out.I32(1);
    }
    out.U8(0);
    out.Attribute("compression", "compression", 1);
    out.U8(static_cast<uint8_t>(image.compression));
    for (const char* window : {"dataWindow", "displayWindow"})
    {
        out.Attribute(window, "box2i", 16);
        out.I32(0);
        out.I32(0);
        // The corners of the box are inclusive, hence the minus one.
        out.I32(image.width - 1);
        out.I32(image.height - 1);
    }
    out.Attribute("lineOrder", "lineOrder", 1);
    out.U8(0);
    out.Attribute("pixelAspectRatio", "float", 4);
    out.F32(1.0f);
    out.Attribute("screenWindowCenter", "v2f", 8);
    out.F32(0.0f);
    out.F32(0.0f);
    out.Attribute("screenWindowWidth", "float", 4);
    out.F32(static_cast<float>(image.width));
    // An empty name ends the header; the offset table has to follow directly.
    out.U8(0);
}

// The raw bytes of lines first..first + lines - 1: line by line, channel by channel.
bool BuildRawChunk(const ExrImageDescription& image, int32_t first, int32_t lines, dynamic_array<uint8_t>& raw)
{
    size_t lineBytes = 0;
    for (int32_t c = 0; c < image.channelCount; ++c)
        lineBytes += size_t(image.width) * (image.outputPixelTypes[c] == kExrPixelHalf ? 2 : 4);
    if (!raw.resize_uninitialized(lineBytes * lines))
        return false;
    uint8_t* write = raw.data();
    for (int32_t y = first; y < first + lines; ++y)
        for (int32_t c = 0; c < image.channelCount; ++c)
        {
            const float* line = image.planes[c] + size_t(y) * image.width;
            if (image.outputPixelTypes[c] == kExrPixelFloat)
            {
                // The floats keep the host's byte order, which is the file's on a little-endian
                // machine.
                std::memcpy(write, line, size_t(image.width) * 4);
                write += size_t(image.width) * 4;
                continue;
            }
            for (int32_t x = 0; x < image.width; ++x)
            {
                const uint16_t half = FloatToExrHalf(line[x]);
                *write++ = static_cast<uint8_t>(half);
                *write++ = static_cast<uint8_t>(half >> 8);
            }
        }
    return true;
}

// Compresses one chunk. Readers take a chunk whose data is not smaller than the raw lines for
// uncompressed data, so such a chunk is stored raw.
bool CompressChunk(const ExrImageDescription& image, int32_t lines, const dynamic_array<uint8_t>& raw, dynamic_array<uint8_t>& packed)
{
    const size_t size = raw.size();
    size_t bound = size;
    switch (image.compression)
    {
        case kExrCompressionRLE: bound = ExrRLEBound(size); break;
        case kExrCompressionZIP: bound = ExrZIPBound(size); break;
        case kExrCompressionPIZ: bound = ExrPIZBound(size); break;
        default: break;
    }
    if (!packed.resize_uninitialized(bound))
        return false;
    size_t packedSize = 0;
    bool compressed = false;
    switch (image.compression)
    {
        case kExrCompressionRLE: compressed = CompressExrRLE(raw.data(), size, packed.data(), bound, packedSize); break;
        case kExrCompressionZIP: compressed = CompressExrZIP(raw.data(), size, packed.data(), bound, packedSize); break;
        case kExrCompressionPIZ:
        {
            int32_t words[1024];
            for (int32_t c = 0; c < image.channelCount; ++c)
                words[c] = image.outputPixelTypes[c] == kExrPixelHalf ? 1 : 2;
            compressed = CompressExrPIZ(raw.data(), size, image.width, lines, words, image.channelCount, packed.data(), bound, packedSize);
            break;
        }
        default: break;
    }
    // With no compression chosen `compressed` stays false, so this path serves that case too. A
    // compressor that fails costs only size, not the file.
    if (!compressed || packedSize >= size)
    {
        if (!packed.resize_uninitialized(size))
            return false;
        std::memcpy(packed.data(), raw.data(), size);
        return true;
    }
    return packed.resize_uninitialized(packedSize);
}
}

size_t SaveEXRToMemory(const ExrImageDescription& image, uint8_t** outBuffer)
{
    if (outBuffer == nullptr)
        return 0;
    *outBuffer = nullptr;
    if (!IsValid(image))
        return 0;
    const int32_t linesPerChunk = LinesPerChunk(image.compression);
    const int32_t chunkCount = (image.height + linesPerChunk - 1) / linesPerChunk;

    dynamic_array<uint8_t> header(kMemTempAlloc);
    ByteWriter headerWriter{header};
    WriteHeader(image, headerWriter);
    if (!headerWriter.ok)
        return 0;

    dynamic_array<uint8_t> chunks(kMemTempAlloc);
    ByteWriter chunkWriter{chunks};
    dynamic_array<uint64_t> offsets(size_t(chunkCount), kMemTempAlloc);
    dynamic_array<uint8_t> raw(kMemTempAlloc), packed(kMemTempAlloc);
    if (offsets.size() != size_t(chunkCount))
        return 0;
    // Offsets count from the start of the file, so the table's own 8 bytes per chunk are included.
    // The header must not change in length between here and the writing of the table.
    const uint64_t firstChunk = header.size() + 8ull * chunkCount;
    for (int32_t chunk = 0; chunk < chunkCount; ++chunk)
    {
        const int32_t first = chunk * linesPerChunk;
        const int32_t lines = std::min(image.height, first + linesPerChunk) - first;
        if (!BuildRawChunk(image, first, lines, raw) || !CompressChunk(image, lines, raw, packed))
            return 0;
        offsets[chunk] = firstChunk + chunks.size();
        chunkWriter.I32(first);
        chunkWriter.I32(static_cast<int32_t>(packed.size()));
        chunkWriter.Raw(packed.data(), packed.size());
        if (!chunkWriter.ok)
            return 0;
    }
    for (uint64_t offset : offsets)
        headerWriter.U64(offset);
    if (!headerWriter.ok)
        return 0;
    const size_t total = header.size() + chunks.size();
    auto* file = static_cast<uint8_t*>(std::malloc(total));
    if (file == nullptr)
        return 0;
    std::memcpy(file, header.data(), header.size());
    std::memcpy(file + header.size(), chunks.data(), chunks.size());
    *outBuffer = file;
    return total;
}
