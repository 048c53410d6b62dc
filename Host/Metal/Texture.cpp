/*
 * Allocates texel memory level by level and copies rectangles in and out of it. The constructors
 * set up a shared store of images plus a direct pointer to the first one. The short copy calls use
 * that pointer and handle single-texel formats only; the Region calls go through FindImage and
 * CopyRegion and can reach other levels, slices and block formats. Both take the mutex in the
 * store, so copies through a texture and its views exclude each other.
 */
#include "Host/Metal/Texture.h"

#include <algorithm>
#include <cstring>

namespace host::metal
{
namespace
{
// Rounds up, so a partly filled block counts as a whole one: 10 texels in blocks of 4 give 3. The
// block size must not be 0.
uint32_t BlocksOf(uint32_t texels, uint32_t block)
{
    return (texels + block - 1) / block;
}
}

// Describes a format by block width, block height and bytes per block. Plain formats are 1 x 1
// blocks, which lets the same size arithmetic serve them and the compressed ones.
FormatLayout LayoutOf(PixelFormat format)
{
    switch (format)
    {
    case kPixelFormatA8Unorm:
    case kPixelFormatR8Unorm:
    case kPixelFormatR8Unorm_sRGB:
    case kPixelFormatStencil8:
        return {1, 1, 1};
    case kPixelFormatR16Float:
    case kPixelFormatR16Unorm:
    case kPixelFormatRG8Unorm:
    case kPixelFormatRG8Unorm_sRGB:
    case kPixelFormatB5G6R5Unorm:
    case kPixelFormatA1BGR5Unorm:
    case kPixelFormatABGR4Unorm:
        return {1, 1, 2};
    case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB:
    case kPixelFormatBGR10_XR:
    case kPixelFormatBGR10_XR_sRGB:
    case kPixelFormatDepth32Float:
    case kPixelFormatRGBA8Unorm:
    case kPixelFormatRGBA8Unorm_sRGB:
    case kPixelFormatRG16Unorm:
    case kPixelFormatRG16Float:
    case kPixelFormatR32Float:
    case kPixelFormatR32Sint:
    case kPixelFormatRGB10A2Unorm:
    case kPixelFormatRG11B10Float:
    case kPixelFormatRGB9E5Float:
        return {1, 1, 4};
    case kPixelFormatRGBA16Unorm:
    case kPixelFormatRGBA16Float:
    case kPixelFormatRGBA16Uint:
    case kPixelFormatRG32Float:
    case kPixelFormatRG32Sint:
    case kPixelFormatBGRA10_XR:
    case kPixelFormatBGRA10_XR_sRGB:
    case kPixelFormatDepth32Float_Stencil8:
        return {1, 1, 8};
    case kPixelFormatRGBA32Float:
    case kPixelFormatRGBA32Sint:
        return {1, 1, 16};
    case kPixelFormatGBGR422:
        // Two texels share 4 bytes, so this format has no per-pixel size and BytesPerPixel gives 0
        // for it.
        return {2, 1, 4};
    case kPixelFormatPVRTC_RGB_2BPP:
    case kPixelFormatPVRTC_RGB_2BPP_sRGB:
    case kPixelFormatPVRTC_RGBA_2BPP:
    case kPixelFormatPVRTC_RGBA_2BPP_sRGB:
        return {8, 4, 8};
    case kPixelFormatPVRTC_RGB_4BPP:
    case kPixelFormatPVRTC_RGB_4BPP_sRGB:
    case kPixelFormatPVRTC_RGBA_4BPP:
    case kPixelFormatPVRTC_RGBA_4BPP_sRGB:
    case kPixelFormatETC2_RGB8:
    case kPixelFormatETC2_RGB8_sRGB:
    case kPixelFormatETC2_RGB8A1:
    case kPixelFormatETC2_RGB8A1_sRGB:
    case kPixelFormatEAC_R11Unorm:
    case kPixelFormatEAC_R11Snorm:
        return {4, 4, 8};
    case kPixelFormatEAC_RGBA8:
    case kPixelFormatEAC_RGBA8_sRGB:
    case kPixelFormatEAC_RG11Unorm:
    case kPixelFormatEAC_RG11Snorm:
        return {4, 4, 16};
    default:
        break;
    }
    if (format >= kPixelFormatASTC_4x4_LDR && format <= kPixelFormatASTC_12x12_sRGB)
    {
        static constexpr uint32_t kSides[] = {4, 5, 6, 8, 10, 12};
        // Each block size takes two consecutive format numbers, so offsets 0 and 1 give 4 and
        // offsets 10 and 11 give 12. The range tested above must therefore span no more than
        // twelve values.
        const uint32_t side = kSides[(format - kPixelFormatASTC_4x4_LDR) / 2];
        return {side, side, 16};
    }
    return {};
}

// 0 tells callers that single texels cannot be addressed; RegionFits uses it to refuse block
// formats.
uint32_t BytesPerPixel(PixelFormat format)
{
    const FormatLayout layout = LayoutOf(format);
    return layout.blockWidth == 1 && layout.blockHeight == 1 ? layout.bytes : 0;
}

// The array length of a cube array counts cubes, so 3 gives 18 slices. A 3D texture is one slice;
// its depth lives inside each image.
uint32_t SliceCount(const TextureDescriptor& descriptor)
{
    switch (descriptor.textureType)
    {
    case kTextureTypeCube:
        return 6;
    case kTextureTypeCubeArray:
        return 6 * descriptor.arrayLength;
    case kTextureType2DArray:
        return descriptor.arrayLength;
    default:
        return 1;
    }
}

Texture::Texture(uint32_t id, const TextureDescriptor& descriptor)
    : m_Id(id), m_Descriptor(descriptor), m_Storage(std::make_shared<TexelStorage>())
{
    // The store already exists but stays without images, so the copy calls can still lock its
    // mutex and then refuse.
    if (descriptor.storageMode == kStorageModeMemoryless)
        return;
    const FormatLayout layout = LayoutOf(descriptor.pixelFormat);
    const uint32_t slices = SliceCount(descriptor);
    const uint32_t levels = std::max(1u, descriptor.mipmapLevelCount);
    std::vector<Image>& images = m_Storage->images;
    m_Storage->levels = levels;
    // Widened before multiplying so the product is not cut to 32 bits.
    images.resize(size_t{slices} * levels);
    for (uint32_t s = 0; s < slices; ++s)
        for (uint32_t m = 0; m < levels; ++m)
        {
            // With 3 levels, level 2 of slice 1 is image 1 x 3 + 2 = 5.
            Image& image = images[size_t{s} * levels + m];
            // Each level halves, rounding down, and never falls below 1: a width of 10 gives 10,
            // 5, 2, 1.
            image.width = std::max(1u, descriptor.width >> m);
            image.height = std::max(1u, descriptor.height >> m);
            // Only 3D textures have depth, and it shrinks with the level like the other sides.
            image.depth = descriptor.textureType == kTextureType3D ? std::max(1u, descriptor.depth >> m) : 1;
            // A 10 x 10 level in 4 x 4 blocks of 16 bytes has 3 x 16 = 48 bytes per row and 3
            // rows, 144 bytes per layer.
            image.rowBytes = size_t{BlocksOf(image.width, layout.blockWidth)} * layout.bytes;
            image.rows = BlocksOf(image.height, layout.blockHeight);
            // Multisampled textures keep every sample of level 0.
            image.bytes.assign(image.rowBytes * image.rows * image.depth * descriptor.sampleCount, 0);
        }
    if (!images.empty() && !images[0].bytes.empty())
    {
        // Points into the vector, as views do too, so the image vectors must not be resized after
        // construction.
        m_Bytes = images[0].bytes.data();
        m_BytesPerRow = images[0].rowBytes;
    }
}

// The image list stays empty here, so the Region overloads refuse such a texture and only the
// short ones, which use the pointer, can copy.
Texture::Texture(uint32_t id, const TextureDescriptor& descriptor, std::shared_ptr<void> owner, uint8_t* bytes,
                 size_t bytesPerRow)
    : m_Id(id), m_Descriptor(descriptor), m_Storage(std::make_shared<TexelStorage>()), m_Owner(std::move(owner)), m_Bytes(bytes),
      m_BytesPerRow(bytesPerRow)
{
}

// Shares the parent's store instead of copying texels, which also keeps them alive after the
// parent is gone. The bases add up, so a view from level 2 of a view from level 1 starts at stored
// level 3.
Texture::Texture(uint32_t id, const TextureDescriptor& descriptor, const Texture& parent, uint32_t levelBase, uint32_t sliceBase)
    : m_Id(id), m_Descriptor(descriptor), m_Storage(parent.m_Storage), m_LevelBase(parent.m_LevelBase + levelBase),
      m_SliceBase(parent.m_SliceBase + sliceBase), m_View(true), m_Owner(parent.m_Owner)
{
    // The multiplier is the level count of the store, not that of the view, because the images are
    // laid out for the original texture.
    const size_t first = size_t{m_SliceBase} * m_Storage->levels + m_LevelBase;
    if (first < m_Storage->images.size() && !m_Storage->images[first].bytes.empty())
    {
        m_Bytes = m_Storage->images[first].bytes.data();
        m_BytesPerRow = m_Storage->images[first].rowBytes;
    }
}

std::string Texture::Label() const
{
    // The label has its own mutex, so reading it does not wait for a texel copy. Returning a copy
    // keeps the result valid once the lock is released.
    std::lock_guard lock(m_Mutex);
    return m_Label;
}

void Texture::SetLabel(std::string label)
{
    std::lock_guard lock(m_Mutex);
    m_Label = std::move(label);
}

bool Texture::RegionFits(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
{
    // The sums are 64-bit because x = 4294967295 with width 2 would wrap to 1 in 32 bits and pass.
    // An empty region inside the bounds is accepted and copies nothing.
    return m_Bytes != nullptr && m_Descriptor.sampleCount == 1 && BytesPerPixel(m_Descriptor.pixelFormat) != 0 &&
           uint64_t{x} + width <= m_Descriptor.width && uint64_t{y} + height <= m_Descriptor.height;
}

bool Texture::ReplaceRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, const void* bytes,
                            size_t bytesPerRow)
{
    std::lock_guard lock(m_Storage->mutex);
    if (!RegionFits(x, y, width, height) || !bytes)
        return false;
    const size_t pixel = BytesPerPixel(m_Descriptor.pixelFormat);
    // Copies row by row because the two row strides may differ. With 4-byte pixels and a 64-byte
    // texture stride, (2, 1) starts at byte 64 + 8 = 72.
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(m_Bytes + (y + row) * m_BytesPerRow + x * pixel,
                    static_cast<const uint8_t*>(bytes) + row * bytesPerRow, width * pixel);
    return true;
}

bool Texture::GetBytes(void* bytes, size_t bytesPerRow, uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
{
    std::lock_guard lock(m_Storage->mutex);
    if (!RegionFits(x, y, width, height) || !bytes)
        return false;
    const size_t pixel = BytesPerPixel(m_Descriptor.pixelFormat);
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(static_cast<uint8_t*>(bytes) + row * bytesPerRow,
                    m_Bytes + (y + row) * m_BytesPerRow + x * pixel, width * pixel);
    return true;
}

// Takes level and slice relative to this texture and returns null for anything that cannot be
// copied, empty regions included. Callers hold the store's mutex.
const Texture::Image* Texture::FindImage(const Region& region, uint32_t level, uint32_t slice) const
{
    const uint32_t levels = std::max(1u, m_Descriptor.mipmapLevelCount);
    if (m_Storage->images.empty() || m_Descriptor.sampleCount != 1 || level >= levels || slice >= SliceCount(m_Descriptor))
        return nullptr;
    // For a view from slice 2 and level 1 of a 4-level store, its slice 0, level 1 is image 2 x 4
    // + 1 + 1 = 10.
    const Image& image = m_Storage->images[size_t{m_SliceBase + slice} * m_Storage->levels + m_LevelBase + level];
    const FormatLayout layout = LayoutOf(m_Descriptor.pixelFormat);
    const auto onBlocks = [](uint32_t start, uint32_t size, uint32_t extent, uint32_t block) {
        // The start must lie on a block boundary; the size may be uneven only at the edge. In a
        // level 10 wide with blocks of 4, start 8 with size 2 passes, start 4 with size 2 does
        // not.
        return start % block == 0 && (size % block == 0 || uint64_t{start} + size == extent);
    };
    if (region.width == 0 || region.height == 0 || region.depth == 0 || uint64_t{region.x} + region.width > image.width ||
        uint64_t{region.y} + region.height > image.height || uint64_t{region.z} + region.depth > image.depth ||
        !onBlocks(region.x, region.width, image.width, layout.blockWidth) ||
        !onBlocks(region.y, region.height, image.height, layout.blockHeight))
        return nullptr;
    return &image;
}

// Shared addressing for both directions. For each row of blocks it calls copy with the texel
// address, the byte offset in the caller's memory and the byte count. It does not lock: the
// callers already hold the mutex, which is not recursive.
template <typename Copy>
bool Texture::CopyRegion(const Region& region, uint32_t level, uint32_t slice, size_t bytesPerRow, size_t bytesPerImage,
                         Copy copy) const
{
    const Image* image = FindImage(region, level, slice);
    if (image == nullptr)
        return false;
    const FormatLayout layout = LayoutOf(m_Descriptor.pixelFormat);
    const size_t rowBytes = size_t{BlocksOf(region.width, layout.blockWidth)} * layout.bytes;
    const size_t rows = BlocksOf(region.height, layout.blockHeight);
    if (bytesPerRow == 0)
        bytesPerRow = rowBytes;
    // Needs the final bytesPerRow, so it must follow the default above.
    if (bytesPerImage == 0)
        bytesPerImage = bytesPerRow * rows;
    // Smaller strides would make rows or layers overlap in the caller's memory. This is the last
    // refusal, before any byte is copied.
    if (bytesPerRow < rowBytes || bytesPerImage < bytesPerRow * rows)
        return false;
    // The divisions are exact because FindImage accepted only block-aligned starts: x = 8 with
    // 4-wide blocks of 16 bytes is byte 32.
    const size_t x = size_t{region.x / layout.blockWidth} * layout.bytes;
    const size_t y = region.y / layout.blockHeight;
    // FindImage returns a const image for reads and writes alike. The stored images are not const
    // themselves, so writing through this pointer is allowed.
    uint8_t* base = const_cast<uint8_t*>(image->bytes.data());
    for (uint32_t z = 0; z < region.depth; ++z)
        for (size_t row = 0; row < rows; ++row)
            copy(base + (size_t{region.z + z} * image->rows + y + row) * image->rowBytes + x,
                 z * bytesPerImage + row * bytesPerRow, rowBytes);
    return true;
}

bool Texture::ReplaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow,
                            size_t bytesPerImage)
{
    std::lock_guard lock(m_Storage->mutex);
    if (!bytes)
        return false;
    const auto* source = static_cast<const uint8_t*>(bytes);
    return CopyRegion(region, level, slice, bytesPerRow, bytesPerImage,
                      [source](uint8_t* texels, size_t at, size_t count) { std::memcpy(texels, source + at, count); });
}

// The strides come before the region here, unlike in ReplaceRegion. The destination must reach the
// end of the last row: (depth - 1) x bytesPerImage + (rows - 1) x bytesPerRow plus one packed row.
bool Texture::GetBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const Region& region, uint32_t level,
                       uint32_t slice) const
{
    std::lock_guard lock(m_Storage->mutex);
    if (!bytes)
        return false;
    auto* destination = static_cast<uint8_t*>(bytes);
    return CopyRegion(region, level, slice, bytesPerRow, bytesPerImage,
                      [destination](const uint8_t* texels, size_t at, size_t count) { std::memcpy(destination + at, texels, count); });
}
}
