#pragma once
// A texture's pixels to image-file bytes, and image-file bytes into a texture.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Image/ImageReference.h"

class Texture2D;

enum TextureEncodeFormat : int32_t
{
    kTextureEncodePNG = 0,
    kTextureEncodeJPG = 1,
    kTextureEncodeEXR = 2,
    kTextureEncodeTGA = 3,
};

// Encodes mip 0, face 0, appending to `output`. `options` is the JPEG quality, or the EXR option
// bits; PNG and TGA ignore it. Refusals and failures are logged against the texture.
bool EncodeTo(Texture2D& texture, dynamic_array<uint8_t>& output, int32_t format, uint32_t options);

// Decodes PNG (first byte 0x89, into ARGB32) or JPEG (first byte 0xFF, into RGB24) bytes into the
// texture, reinitialising it only when its size or format differ, then uploads it. A compression
// request on a device that samples DXT5 compresses the pixels into DXT5 blocks. Bytes that are
// neither, empty or undecodable give the 8 by 8 error image, still with true. `nonReadable`
// leaves the texture unreadable by scripts.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int32_t compressionRequest, bool nonReadable);
// The same without the upload.
bool DecodeImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int32_t compressionRequest, bool nonReadable);
// Makes the texture width x height in `targetFormat` unless it already is, and views its pixels.
bool PrepareTextureForDecode(Texture2D& texture, int32_t targetFormat, int32_t width, int32_t height, ImageReference& outImage);
// With `toDxt5` the texture becomes DXT5 and the decoded pixels are compressed into its blocks.
bool LoadJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool toDxt5, int32_t targetFormat);
bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool toDxt5, int32_t targetFormat);

// The 8 by 8 RGB24 question mark, bottom row first.
const uint8_t* GetDecodeErrorImage();
constexpr int32_t kDecodeErrorImageSize = 8;
