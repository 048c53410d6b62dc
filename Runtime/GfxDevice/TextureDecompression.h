#pragma once
// CPU decoding of block-compressed texture data, for formats the GPU cannot sample and for
// pixel reads of compressed textures. Formats are TextureFormat numbers.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsFormat.h"

// Decodes `srcData` (width x height pixels of `srcFormat` blocks, `srcSize` bytes) into `dstData`,
// a dstWidth x dstHeight image of `dstFormat` whose rows are dstWidth pixels apart; the
// destination receives the top-left of the decoded image, clipped to its size. True when the
// source format has a decoder; a destination layout the decoder does not write leaves `dstData`
// untouched. False, with an error and nothing written, when srcSize is below the image's size
// (ComputeImageByteSize) or PVRTC extents are not powers of two.
bool DecompressTextureInSoftware(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, const void* srcData, size_t srcSize,
                                 int dstWidth, int dstHeight, void* dstData);

// The same, for the texture pixel readers; `unused` is ignored.
bool DecompressTextureInSoftwareAt(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, int unused, const void* srcData,
                                   size_t srcSize, int dstWidth, int dstHeight, void* dstData);

// Prints the console line of the format's family saying the texture is decoded on the CPU.
void WarnTextureFormatDecompressed(TextureFormat format);

// The block format a compressed GraphicsFormat has as a TextureFormat when a CPU decoder reads it;
// kTexFormatNone otherwise.
TextureFormat DecodableTextureFormat(GraphicsFormat format);

// Whether DecompressToGraphicsFormat can turn `source` blocks into `destination` pixels.
bool CanDecompressToGraphicsFormat(GraphicsFormat source, GraphicsFormat destination);
// Decodes `depth` images of width x height `source` blocks into tightly packed `destination`
// pixels; false (nothing written) when CanDecompressToGraphicsFormat is false.
bool DecompressToGraphicsFormat(GraphicsFormat source, const void* sourceData, GraphicsFormat destination, void* destinationData, uint32_t width,
                                uint32_t height, uint32_t depth);
