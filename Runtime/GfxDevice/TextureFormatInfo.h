#pragma once
// What serialized texture formats (TextureFormat numbers) are: the graphics format each is read
// as, texel and image sizes, and the per-format predicates texture code asks. The image-only
// numbers 1000-1002 have byte sizes and answer every predicate as an invalid plain format; so do
// numbers out of range.
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"

// The sRGB variant when asked for and there is one, else the linear one; None for numbers that
// are not texture formats.
GraphicsFormat GetGraphicsFormatForTextureFormat(int32_t textureFormat, bool sRGB);

// Bytes per texel; 0 for block formats.
uint32_t GetTextureFormatBytesPerPixel(int32_t format);
uint32_t GetMaxTextureFormatBytesPerPixel();
uint64_t ComputeTextureRowSize(int32_t width, int32_t format);
// Bytes of one image; 0 for a width or height below 1 and for the Crunch formats, whose data
// size the texture carries.
uint64_t ComputeImageByteSize(int32_t width, int32_t height, int32_t format);

bool IsValidTextureFormat(int32_t format);
bool HasAlphaTextureFormat(int32_t format);
// 4 for the 4x4 block and Crunch formats, else 1.
uint32_t GetTextureFormatBlockSize(int32_t format);
// The side an image of this format has at least (16 and 8 for PVRTC 2 and 4 bits per pixel).
uint32_t GetTextureFormatMinimumSize(int32_t format);
bool IsHDRTextureFormat(int32_t format);
bool IsHalfTextureFormat(int32_t format);
bool IsFloatTextureFormat(int32_t format);
// Every block-compressed format, Crunch and ASTC included.
bool IsCompressedTextureFormat(int32_t format);
// The block format a Crunch format decodes to; every other number is returned as it is.
int32_t GetUncrunchedTextureFormat(int32_t format);
// Whether a texture of this format can take a read-back of the render target on the device type.
bool IsReadPixelsFormatSupported(int32_t format, int32_t deviceType);
