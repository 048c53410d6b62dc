/*
 * Encodes textures to image files and loads PNG or JPEG data into textures. For loading, the first
 * data byte picks the decoder, which writes either straight into the texture or into an RGBA32
 * scratch image that is then compressed to DXT5 with all its mips. When decoding fails, a small
 * built-in error image takes the picture's place and the load still succeeds. LoadImageIntoTexture
 * finishes with the upload that suits the resulting format. EncodeTo goes the other way: it checks
 * the format, gets an image view and passes it to the encoder asked for.
 */
#include "Runtime/ImageConversion/TextureEncoding.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Image/DXT5Compressor.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/ImageWriters.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
void PostError(const char* message, const Texture2D& texture) { ::DebugStringToFile(message, "", 0, kError, texture.GetInstanceID()); }

const char* EncodeFormatName(int32_t format)
{
    switch (format)
    {
        case kTextureEncodePNG: return "PNG";
        case kTextureEncodeJPG: return "JPG";
        case kTextureEncodeEXR: return "EXR";
        case kTextureEncodeTGA: return "TGA";
        default: return "<Unknown 'TextureEncodeFormat' value>";
    }
}

bool IsDXTFormat(int32_t format) { return format == 10 || format == 11 || format == 12; }

// Row 0 is the bottom row; each entry lists the red columns of its row as bits.
constexpr uint8_t kErrorImageRedColumns[kDecodeErrorImageSize] = {
    0x18, 0x18, 0x00, 0x18, 0x30, 0x66, 0x66, 0x3C,
};

struct ErrorImage
{
    uint8_t pixels[kDecodeErrorImageSize * kDecodeErrorImageSize * 3];
};

const ErrorImage& MakeErrorImage()
{
    // The static local is built once, on first use, and later calls return the same pixels.
    static const ErrorImage image = [] {
        ErrorImage made{};
        for (int32_t y = 0; y < kDecodeErrorImageSize; ++y)
            for (int32_t x = 0; x < kDecodeErrorImageSize; ++x)
            {
                uint8_t* pixel = made.pixels + (y * kDecodeErrorImageSize + x) * 3;
                // Bit x of the row's byte is column x, counted from the lowest bit. A set bit
                // gives 255, 0, 0 and a clear one gives white.
                const bool red = (kErrorImageRedColumns[y] >> x) & 1;
                pixel[0] = 255;
                pixel[1] = red ? 0 : 255;
                pixel[2] = red ? 0 : 255;
            }
        return made;
    }();
    return image;
}

// Compresses the RGBA32 scratch image into the texture's DXT5 blocks, each mip level from a
// bilinear half of the one before.
bool CompressScratchIntoTexture(Texture2D& texture, dynamic_array<uint8_t>& scratch, int32_t width, int32_t height)
{
    texture.UnshareTextureData();
    TexturePixelStore* store = texture.GetTexData();
    // The block data below is laid out for DXT5, so a store of another format is refused.
    if (store == nullptr || store->format != kTexFormatDXT5)
        return false;
    dynamic_array<uint8_t> smaller(kMemTempAlloc);
    size_t offset = 0;
    // The levels lie one after another in the store. An 8x2 image continues as 4x1, 2x1 and 1x1,
    // because each side halves on its own and stops at 1. Textures that report no mips still get
    // their one level.
    for (int32_t mip = 0; mip < std::max(texture.GetMipCount(), 1); ++mip)
    {
        const size_t size = DXT5CompressedSize(width, height);
        // Checked before each level is written, so a store too small for the chain ends in failure
        // and not in a write past its end.
        if (offset + size > store->pixels.size())
            return false;
        CompressRGBA32ToDXT5(scratch.data(), width, height, width * 4, store->pixels.data() + offset);
        offset += size;
        const int32_t nextWidth = std::max(width / 2, 1), nextHeight = std::max(height / 2, 1);
        if (!smaller.resize_uninitialized(size_t(nextWidth) * nextHeight * 4))
            return false;
        ImageReference from, to;
        InitImageReference(from, width, height, width * 4, kTexFormatRGBA32, scratch.data());
        InitImageReference(to, nextWidth, nextHeight, nextWidth * 4, kTexFormatRGBA32, smaller.data());
        Blit(from, to, kBlitModeBilinear);
        // The half-size image becomes the source of the next level, and the old buffer is reused
        // for the one after. The caller's scratch image is therefore overwritten.
        scratch.swap(smaller);
        width = nextWidth;
        height = nextHeight;
    }
    return true;
}

// Shared by both file types: TDecoder supplies Start, Decode, width, height and failed. On false
// the texture may already have been resized or partly written, which DecodeImageIntoTexture covers
// by setting it up again with the error image.
template<class TDecoder>
bool LoadWithDecoder(Texture2D& texture, const uint8_t* data, size_t size, bool toDxt5, int32_t targetFormat)
{
    TDecoder decoder;
    MemoryImageReader reader{data, size};
    decoder.Start(&reader, MemoryImageReader::Read);
    // A header that did not read leaves nothing to size the texture by.
    if (decoder.failed || decoder.width == 0 || decoder.height == 0 || decoder.width > uint32_t(Texture2D::kMaxSize) ||
        decoder.height > uint32_t(Texture2D::kMaxSize))
        return false;
    const auto width = int32_t(decoder.width), height = int32_t(decoder.height);
    if (!toDxt5)
    {
        ImageReference image;
        if (!PrepareTextureForDecode(texture, targetFormat, width, height, image))
            return false;
        // Decoding flips vertically because the files store the top row first and the texture
        // keeps the bottom row first.
        decoder.Decode(image.data, image.rowBytes, true, image.format);
        return !decoder.failed;
    }
    // Decoded into RGBA32 first, then compressed into the texture's blocks.
    const bool mips = texture.HasMipMaps() || (texture.GetCreationFlags() & Texture2D::kMipChain) != 0;
    // A texture that already has this size and format keeps its storage, and its blocks are
    // overwritten in place.
    const bool same = texture.GetTexData() != nullptr && texture.GetDataWidth() == width && texture.GetDataHeight() == height &&
                      texture.GetTextureFormat() == kTexFormatDXT5;
    if (!same && !texture.InitTexture(width, height, kTexFormatDXT5, (mips ? Texture2D::kMipChain : 0) | Texture2D::kDontFillNewMemory, 1, -1,
                                      0, kTexDim2D))
        return false;
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    if (!scratch.resize_uninitialized(size_t(width) * size_t(height) * 4))
        return false;
    // The scratch rows are tightly packed, width * 4 bytes apart, as CompressScratchIntoTexture
    // expects.
    decoder.Decode(scratch.data(), width * 4, true, kTexFormatRGBA32);
    return !decoder.failed && CompressScratchIntoTexture(texture, scratch, width, height);
}
}

// The rows are tightly packed RGB, bottom row first, and the caller must not free them.
const uint8_t* GetDecodeErrorImage() { return MakeErrorImage().pixels; }

// The meaning of options depends on the format: JPG takes it as the quality, EXR as its own
// options, and PNG and TGA ignore it. Failures found before encoding log their own message and
// return at once, so the general message at the end is left for encoders that fail and for unknown
// formats.
bool EncodeTo(Texture2D& texture, dynamic_array<uint8_t>& output, int32_t format, uint32_t options)
{
    const int32_t textureFormat = texture.GetTextureFormat();
    if (IsEncoderRefusedCompressedFormat(textureFormat))
    {
        PostError("Unsupported texture format - Texture2D::EncodeTo functions do not support compressed texture formats.", texture);
        return false;
    }
    ImageReference image;
    if (!texture.GetWritableImage(image, 0, 0))
    {
        PostError("Unable to retrieve image reference", texture);
        return false;
    }
    bool encoded = false;
    switch (format)
    {
        case kTextureEncodePNG: encoded = EncodeImageWithWriter(image, output, WritePNG); break;
        case kTextureEncodeTGA: encoded = EncodeImageWithWriter(image, output, WriteTGA); break;
        case kTextureEncodeJPG: encoded = EncodeImageToJPG(image, output, static_cast<int32_t>(options)); break;
        case kTextureEncodeEXR:
            // EXR is limited to HDR sources, tested on the texture's own format before the encoder
            // runs.
            if (!IsEncoderHDRFormat(textureFormat))
            {
                PostError("Unsupported texture format - Texture2D::EncodeToEXR needs an uncompressed HDR texture format.", texture);
                return false;
            }
            encoded = EncodeImageToEXR(image, output, options);
            break;
        // An unknown format leaves encoded false and is reported below under the placeholder name
        // from EncodeFormatName.
        default: break;
    }
    if (encoded)
        return true;
    PostError(FormatString("Failed to encode to %s", EncodeFormatName(format)).c_str(), texture);
    return false;
}

// Gives the decoder a texture of the right size and format to write into. On success outImage
// describes the pixels to be filled.
bool PrepareTextureForDecode(Texture2D& texture, int32_t targetFormat, int32_t width, int32_t height, ImageReference& outImage)
{
    // Taken before InitTexture replaces the texture's setup, so that a mip chain carries over to
    // the new size.
    const bool mips = texture.HasMipMaps() || (texture.GetCreationFlags() & Texture2D::kMipChain) != 0;
    const bool same = texture.GetTexData() != nullptr && texture.GetDataWidth() == width && texture.GetDataHeight() == height &&
                      texture.GetTextureFormat() == targetFormat;
    if (!same && !texture.InitTexture(width, height, targetFormat, (mips ? Texture2D::kMipChain : 0) | Texture2D::kDontFillNewMemory, 1, -1, 0,
                                      kTexDim2D))
        return false;
    return texture.GetWritableImage(outImage, 0, 0);
}

bool LoadJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool toDxt5, int32_t targetFormat)
{
    return LoadWithDecoder<JpegDecoder>(texture, data, size, toDxt5, targetFormat);
}

bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool toDxt5, int32_t targetFormat)
{
    return LoadWithDecoder<PngDecoder>(texture, data, size, toDxt5, targetFormat);
}

// True doesn't mean the data was decoded: empty, unrecognised or broken data gives the error image
// and also returns true. False is left for the case where even the error image can't be set up.
bool DecodeImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int32_t compressionRequest, bool nonReadable)
{
    const bool canCompress = IsGraphicsFormatUsageSupported(GetGraphicsCaps(), static_cast<GraphicsFormat>(101), kUsageSample);
    // Without device support the request is dropped and the image loads uncompressed.
    const bool toDxt5 = compressionRequest != 0 && canCompress;
    texture.UnshareTextureData();
    bool decoded = false;
    if (data != nullptr && size != 0)
    {
        // 0xFF starts a JPEG and 0x89 a PNG signature. JPEG has no alpha, so RGB24 is enough,
        // while PNG gets ARGB32. These target formats are not used when compressing to DXT5.
        if (data[0] == 0xFF)
            decoded = LoadJPEGIntoTexture(texture, data, size, toDxt5, kTexFormatRGB24);
        else if (data[0] == 0x89)
            decoded = LoadPNGIntoTexture(texture, data, size, toDxt5, kTexFormatARGB32);
    }
    if (!decoded)
    {
        if (!texture.InitTexture(kDecodeErrorImageSize, kDecodeErrorImageSize, kTexFormatRGB24, 0, 1, -1, 0, kTexDim2D))
            return false;
        ImageReference image;
        if (!texture.GetWritableImage(image, 0, 0))
            return false;
        // Copied row by row because the texture's rows may be spaced wider than the tightly packed
        // source.
        for (int32_t y = 0; y < kDecodeErrorImageSize; ++y)
            std::memcpy(image.Row(y), GetDecodeErrorImage() + y * kDecodeErrorImageSize * 3, kDecodeErrorImageSize * 3);
    }
    // A compressed load has its blocks written by now, so it succeeds like any other.
    if (nonReadable)
        texture.MarkNoLongerReadable();
    return true;
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int32_t compressionRequest, bool nonReadable)
{
    if (!DecodeImageIntoTexture(texture, data, size, compressionRequest, nonReadable))
        return false;
    // The format is asked for after decoding, since the load may have changed it. A compressed
    // load has already filled its mip levels and is uploaded as it stands. An uncompressed load or
    // the error image has only had its base image written, so it takes the path that rebuilds
    // mips.
    if (IsDXTFormat(texture.GetTextureFormat()))
        texture.ApplyUpload();
    else
        texture.ApplyWithMipRebuild();
    return true;
}
