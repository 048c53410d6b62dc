/*
 * Decodes compressed textures on the CPU. Callers with TextureFormat values use
 * DecompressTextureInSoftware directly, and DecompressToGraphicsFormat maps GraphicsFormat values
 * onto it slice by slice. PVRTC and ASTC images go whole to their own decoders, while ETC and EAC
 * images are walked here in 4x4 blocks, each decoded to RGBA bytes and then written in the
 * destination layout. The source length is checked before decoding starts. Pixels land in the
 * caller's memory, by way of a scratch image when a further conversion is needed.
 */
#include "Runtime/GfxDevice/TextureDecompression.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/AstcDecoder.h"
#include "Runtime/GfxDevice/EtcBlockDecoder.h"
#include "Runtime/GfxDevice/PvrtcDecoder.h"
#include "Runtime/GfxDevice/GraphicsFormatConversion.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
// How one 16-byte or 8-byte block becomes a 4x4 RGBA image.
enum class BlockKind
{
    EtcRgb,
    EtcPunchthrough,
    EtcRgba,
    EacR,
    EacRg,
};

void DecodeBlock(BlockKind kind, const uint8_t* bytes, EtcPixels& texels)
{
    switch (kind)
    {
    case BlockKind::EtcRgb:
        DecodeEtcColorBlock(ReadBigEndianBlock(bytes), EtcAlphaMode::Opaque, texels);
        break;
    case BlockKind::EtcPunchthrough:
        DecodeEtcColorBlock(ReadBigEndianBlock(bytes), EtcAlphaMode::Punchthrough, texels);
        break;
    case BlockKind::EtcRgba:
        // The 16-byte block holds alpha in its first half and colour in its second. Alpha is
        // decoded last, so it is what channel 3 ends up with whatever the colour decode left
        // there.
        DecodeEtcColorBlock(ReadBigEndianBlock(bytes + 8), EtcAlphaMode::Opaque, texels);
        DecodeEacValueBlock(ReadBigEndianBlock(bytes), 3, texels);
        break;
    case BlockKind::EacR:
        // The value decoder is asked for one channel, so the others are set here. DecodeBlockImage
        // starts with a zeroed array, which would otherwise leave alpha at 0.
        for (auto& texel : texels)
            texel[1] = texel[2] = 0, texel[3] = 255;
        DecodeEacValueBlock(ReadBigEndianBlock(bytes), 0, texels);
        break;
    case BlockKind::EacRg:
        for (auto& texel : texels)
            texel[2] = 0, texel[3] = 255;
        DecodeEacValueBlock(ReadBigEndianBlock(bytes), 0, texels);
        DecodeEacValueBlock(ReadBigEndianBlock(bytes + 8), 1, texels);
        break;
    }
}

int BlockBytes(BlockKind kind) { return kind == BlockKind::EtcRgba || kind == BlockKind::EacRg ? 16 : 8; }

// Narrows by dropping low bits, without rounding: 255 >> 3 is 31 and 7 >> 3 is 0. The 16-bit words
// go out in the host's byte order, through memcpy because out need not be aligned.
void WriteTexel(TextureFormat layout, const uint8_t* rgba, uint8_t* out)
{
    uint16_t word = 0;
    switch (layout)
    {
    case kTexFormatRGB565:
        word = static_cast<uint16_t>(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
        std::memcpy(out, &word, 2);
        break;
    case kTexFormatRGBA4444:
        word = static_cast<uint16_t>(((rgba[0] >> 4) << 12) | ((rgba[1] >> 4) << 8) | ((rgba[2] >> 4) << 4) | (rgba[3] >> 4));
        std::memcpy(out, &word, 2);
        break;
    case kTexFormatR8:
        out[0] = rgba[0];
        break;
    case kTexFormatRG16:
        out[0] = rgba[0];
        out[1] = rgba[1];
        break;
    default:
        std::memcpy(out, rgba, 4);
        break;
    }
}

// Has to agree with WriteTexel: a new layout needs a case in both, or the spacing and the bytes
// written differ.
int TexelBytes(TextureFormat layout)
{
    switch (layout)
    {
    case kTexFormatR8:
        return 1;
    case kTexFormatRGB565:
    case kTexFormatRGBA4444:
    case kTexFormatRG16:
        return 2;
    default:
        return 4;
    }
}

// Walks the blocks row by row; each block's top-left part that lies inside the destination is
// written there. Blocks wholly outside it are skipped, so a small destination is never overrun.
void DecodeBlockImage(BlockKind kind, TextureFormat layout, int width, int height, const uint8_t* src, int dstWidth, int dstHeight, uint8_t* dst)
{
    // Rounds up because a partly covered block is still stored whole: a width of 5 takes (5 + 3) /
    // 4 = 2 columns.
    const int columns = (width + 3) / 4;
    const int rows = (height + 3) / 4;
    const int texelBytes = TexelBytes(layout);
    const size_t rowBytes = static_cast<size_t>(dstWidth) * texelBytes;
    EtcPixels texels = {};
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const int x0 = column * 4;
            const int y0 = row * 4;
            if (x0 >= dstWidth || y0 >= dstHeight)
                continue;
            // The block index uses the source's column count even when the destination is
            // narrower, so skipped blocks still count in the offset.
            DecodeBlock(kind, src + static_cast<size_t>(row * columns + column) * BlockBytes(kind), texels);
            // Clips at the destination's edge: with a width of 6, the second column starts at 4
            // and writes min(4, 2) = 2 texels per row.
            const int w = std::min(4, dstWidth - x0);
            const int h = std::min(4, dstHeight - y0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    WriteTexel(layout, texels[y * 4 + x], dst + (y0 + y) * rowBytes + static_cast<size_t>(x0 + x) * texelBytes);
        }
}

// A power of two has a single set bit, so it shares none with the number below it: 8 & 7 is 0, but
// 6 & 5 is 4.
bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// A truncated stream would be read past its end.
bool HasEnoughSourceBytes(TextureFormat format, int width, int height, size_t srcSize)
{
    const uint64_t needed = ComputeImageByteSize(width, height, format);
    // A zero or negative dimension fails here too, under the same message, so the decoders get
    // sizes of at least 1.
    if (width > 0 && height > 0 && srcSize >= needed)
        return true;
    ErrorString(FormatString("Compressed texture data too short: %zu bytes for a %dx%d image of format %d (%llu needed)", srcSize, width, height,
                       static_cast<int>(format), static_cast<unsigned long long>(needed))
                    .c_str());
    return false;
}

// The destination layout a source's decoder writes, or kTexFormatNone when it writes nothing.
TextureFormat OutputLayout(BlockKind kind, TextureFormat dstFormat)
{
    switch (kind)
    {
    case BlockKind::EtcRgb:
        return dstFormat == kTexFormatRGB565 || dstFormat == kTexFormatRGBA32 ? dstFormat : kTexFormatNone;
    case BlockKind::EtcPunchthrough:
    case BlockKind::EtcRgba:
        return dstFormat == kTexFormatRGBA4444 || dstFormat == kTexFormatRGBA32 ? dstFormat : kTexFormatNone;
    case BlockKind::EacR:
        // EAC sources decode to RGBA32 for any destination format but their own narrow one, and
        // the destination then needs four bytes per texel. The ETC sources above write only the
        // formats they name.
        return dstFormat == kTexFormatR8 ? dstFormat : kTexFormatRGBA32;
    case BlockKind::EacRg:
        return dstFormat == kTexFormatRG16 ? dstFormat : kTexFormatRGBA32;
    }
    return kTexFormatNone;
}

bool BlockKindOf(TextureFormat format, BlockKind& kind)
{
    switch (format)
    {
    case kTexFormatETC_RGB4:
    case kTexFormatETC2_RGB:
        kind = BlockKind::EtcRgb;
        return true;
    case kTexFormatETC2_RGBA1:
        kind = BlockKind::EtcPunchthrough;
        return true;
    case kTexFormatETC2_RGBA8:
        kind = BlockKind::EtcRgba;
        return true;
    case kTexFormatEAC_R:
        kind = BlockKind::EacR;
        return true;
    case kTexFormatEAC_RG:
        kind = BlockKind::EacRg;
        return true;
    default:
        return false;
    }
}
}

// The result tells whether the source was accepted, not whether pixels were written: a null
// pointer, an empty destination or an ETC layout that OutputLayout turns down still returns true.
bool DecompressTextureInSoftware(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, const void* srcData, size_t srcSize,
                                 int dstWidth, int dstHeight, void* dstData)
{
    const bool pvrtc = srcFormat >= kTexFormatPVRTC_RGB2 && srcFormat <= kTexFormatPVRTC_RGBA4;
    const bool astc = srcFormat >= kTexFormatASTC_RGB_4x4 && srcFormat <= kTexFormatASTC_RGBA_12x12;
    BlockKind kind = BlockKind::EtcRgb;
    // BlockKindOf runs only when neither range matched; the PVRTC and ASTC branches never read
    // kind.
    if (!pvrtc && !astc && !BlockKindOf(srcFormat, kind))
        return false;
    if (!HasEnoughSourceBytes(srcFormat, width, height, srcSize))
        return false;
    const bool writable = srcData != nullptr && dstData != nullptr && dstWidth > 0 && dstHeight > 0;
    if (pvrtc)
    {
        if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        {
            ErrorString(FormatString("PVRTC texture size must be a power of two (%dx%d)", width, height).c_str());
            return false;
        }
        // dstFormat is not consulted for PVRTC or ASTC. The comparison passed below relies on the
        // 2-bit PVRTC formats being numbered before the 4-bit ones.
        if (writable)
            DecodePVRTCImage(static_cast<const uint8_t*>(srcData), uint32_t(width), uint32_t(height), srcFormat <= kTexFormatPVRTC_RGBA2,
                             static_cast<uint8_t*>(dstData), uint32_t(dstWidth), uint32_t(dstHeight));
        return true;
    }
    if (astc)
    {
        static constexpr uint32_t kBlockSizes[] = {4, 5, 6, 8, 10, 12};
        // The RGB and RGBA halves of the range run through the same six block sizes: an offset of
        // 8 gives 8 % 6 = 2, so 6x6 blocks.
        const uint32_t blockSize = kBlockSizes[(srcFormat - kTexFormatASTC_RGB_4x4) % 6];
        if (writable)
            DecodeASTCImage(static_cast<const uint8_t*>(srcData), srcSize, uint32_t(width), uint32_t(height), blockSize,
                            static_cast<uint8_t*>(dstData), uint32_t(dstWidth), uint32_t(dstHeight));
        return true;
    }
    const TextureFormat layout = OutputLayout(kind, dstFormat);
    if (layout != kTexFormatNone && writable)
        DecodeBlockImage(kind, layout, width, height, static_cast<const uint8_t*>(srcData), dstWidth, dstHeight, static_cast<uint8_t*>(dstData));
    return true;
}

bool DecompressTextureInSoftwareAt(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, int, const void* srcData, size_t srcSize,
                                   int dstWidth, int dstHeight, void* dstData)
{
    return DecompressTextureInSoftware(srcFormat, dstFormat, width, height, srcData, srcSize, dstWidth, dstHeight, dstData);
}

void WarnTextureFormatDecompressed(TextureFormat format)
{
    struct Family
    {
        int first, last;
        const char* name;
    };
    // Checked in this order, so 64 and 65 read as ETC and ETC2.
    static constexpr Family kFamilies[] = {
        {10, 12, "DXT"}, {30, 33, "PVRTC"}, {34, 34, "ETC"},       {64, 64, "ETC"},       {41, 44, "EAC"},       {45, 47, "ETC2"},
        {65, 65, "ETC2"}, {48, 59, "ASTC"}, {24, 25, "BC6H/BC7"}, {26, 27, "BC4/BC5"}, {28, 29, "Crunch"},
    };
    // Ranges include both ends and the first match wins: 50 lies in 48 to 59 and prints ASTC. A
    // format in no range is printed by number.
    for (const Family& family : kFamilies)
        if (format >= family.first && format <= family.last)
        {
            printf_console("WARNING: %s texture format is not supported, decompressing texture\n", family.name);
            return;
        }
    printf_console("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", static_cast<int>(format));
}

TextureFormat DecodableTextureFormat(GraphicsFormat format)
{
    // Linear and sRGB variants share one block layout, so both map to the same decoder format. A
    // format not listed gives kTexFormatNone, which makes CanDecompressToGraphicsFormat answer
    // false.
    switch (format)
    {
    case kFormatRGB_ETC_UNorm:
        return kTexFormatETC_RGB4;
    case kFormatRGB_ETC2_SRGB:
    case kFormatRGB_ETC2_UNorm:
        return kTexFormatETC2_RGB;
    case kFormatRGBA_ETC2_Punchthrough_SRGB:
    case kFormatRGBA_ETC2_Punchthrough_UNorm:
        return kTexFormatETC2_RGBA1;
    case kFormatRGBA_ETC2_SRGB:
    case kFormatRGBA_ETC2_UNorm:
        return kTexFormatETC2_RGBA8;
    case kFormatR_EAC_UNorm:
        return kTexFormatEAC_R;
    case kFormatRG_EAC_UNorm:
        return kTexFormatEAC_RG;
    default:
        return kTexFormatNone;
    }
}

namespace
{
// The layout the decoder writes straight into a `destination` image, or kTexFormatNone when it
// decodes to RGBA32 first and converts from there.
TextureFormat DirectLayout(TextureFormat source, GraphicsFormat destination)
{
    // Both variants take the decoded bytes as they are; no sRGB curve is applied.
    if (destination == kFormatRGBA8_UNorm || destination == kFormatRGBA8_SRGB)
        return kTexFormatRGBA32;
    if (source == kTexFormatEAC_R && destination == kFormatR8_UNorm)
        return kTexFormatR8;
    if (source == kTexFormatEAC_RG && destination == kFormatRG8_UNorm)
        return kTexFormatRG16;
    return kTexFormatNone;
}
}

bool CanDecompressToGraphicsFormat(GraphicsFormat source, GraphicsFormat destination)
{
    const TextureFormat blocks = DecodableTextureFormat(source);
    if (blocks == kTexFormatNone)
        return false;
    // Without a direct layout the pixels pass through RGBA32, so the converter must know the way
    // from there.
    return DirectLayout(blocks, destination) != kTexFormatNone || CanConvertPixels(kFormatRGBA8_UNorm, destination);
}

bool DecompressToGraphicsFormat(GraphicsFormat source, const void* sourceData, GraphicsFormat destination, void* destinationData, uint32_t width,
                                uint32_t height, uint32_t depth)
{
    // No buffer sizes are passed in, so the caller must provide depth whole images at both
    // pointers, each of the size computed below for its format.
    if (!CanDecompressToGraphicsFormat(source, destination) || sourceData == nullptr || destinationData == nullptr)
        return false;
    const TextureFormat blocks = DecodableTextureFormat(source);
    const TextureFormat direct = DirectLayout(blocks, destination);
    const size_t sourceImage = GraphicsFormatImageSize(width, height, source);
    const size_t destinationImage = GraphicsFormatImageSize(width, height, destination);
    // One scratch image serves all slices, and it stays empty when the decoder can write straight
    // into the destination.
    std::vector<uint8_t> rgba(direct == kTexFormatNone ? GraphicsFormatImageSize(width, height, kFormatRGBA8_UNorm) : 0);
    const uint8_t* in = static_cast<const uint8_t*>(sourceData);
    uint8_t* out = static_cast<uint8_t*>(destinationData);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // Slices lie back to back, so both pointers advance by one whole image per step. A depth of 0
    // writes nothing and still returns true.
    for (uint32_t z = 0; z < depth; ++z, in += sourceImage, out += destinationImage)
    {
        if (direct != kTexFormatNone)
        {
            DecompressTextureInSoftware(blocks, direct, w, h, in, sourceImage, w, h, out);
            continue;
        }
        DecompressTextureInSoftware(blocks, kTexFormatRGBA32, w, h, in, sourceImage, w, h, rgba.data());
        ConvertPixels(kFormatRGBA8_UNorm, rgba.data(), destination, out, width, height, 1);
    }
    return true;
}
