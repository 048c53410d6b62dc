/*
 * Allocates, reads and frees the chart map images and probe position arrays of realtime GI. Images
 * and their texels come from the engine's memory manager, while a probe set object comes from the
 * kit's allocator, so each must go back through its own destroy function. The readers first check
 * a stored size against the bytes the stream has left, and only then allocate.
 */
#include "Runtime/GI/Enlighten/GIImage.h"

#include <new>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/GeoStream.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
uint32_t* AllocateTexels(uint64_t count)
{
    return static_cast<uint32_t*>(::AllocateWithLabelAndOptions(size_t(count * 4), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
}
}

GIImage* CreateGIImage(int32_t width, int32_t height)
{
    void* memory = ::AllocateWithLabelAndOptions(sizeof(GIImage), 16, kMemGI, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
    if (memory == nullptr)
        return nullptr;
    GIImage* image = new (memory) GIImage();
    if (width <= 0 || height <= 0)
        return image;
    image->pixels = AllocateTexels(uint64_t(width) * uint64_t(height));
    if (image->pixels == nullptr)
    {
        DestroyGIImage(image);
        return nullptr;
    }
    // The size is set only once the texels exist, so an image with a size above 0 x 0 has a buffer
    // behind it.
    image->width = width;
    image->height = height;
    return image;
}

void DestroyGIImage(GIImage* image)
{
    if (image == nullptr)
        return;
    ORVAN_FREE(kMemGI, image->pixels);
    image->~GIImage();
    ORVAN_FREE(kMemGI, image);
}

bool ReadGIImage(GIImage& image, Geo::IGeoInputStream& stream)
{
    int32_t width = 0;
    int32_t height = 0;
    if (!Geo::ReadValue(stream, width) || !Geo::ReadValue(stream, height))
        return false;
    if (width <= 0 || height <= 0)
    {
        ORVAN_FREE(kMemGI, image.pixels);
        image = GIImage();
        return true;
    }
    const uint64_t count = uint64_t(width) * uint64_t(height);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow: with 40 bytes
    // left at most 10 texels pass, so 3 x 4 is refused before anything is allocated.
    if (count > uint64_t(Geo::GetBytesLeft(stream)) / 4)
        return false;
    uint32_t* pixels = AllocateTexels(count);
    if (pixels == nullptr)
        return false;
    if (stream.Read(pixels, 4, size_t(count)) != count)
    {
        ORVAN_FREE(kMemGI, pixels);
        return false;
    }
    // The old texels go only after the new ones have arrived in full, so a short read leaves the
    // image usable.
    ORVAN_FREE(kMemGI, image.pixels);
    image.pixels = pixels;
    image.width = width;
    image.height = height;
    return true;
}

bool ReadProbeSetPositions(ProbeSetPositionArray& positions, Geo::IGeoInputStream& stream)
{
    uint32_t count = 0;
    if (!Geo::ReadValue(stream, count))
        return false;
    if (uint64_t(count) > uint64_t(Geo::GetBytesLeft(stream)) / sizeof(ProbeSetPosition))
        return false;
    if (!positions.resize_uninitialized(count, true))
        return false;
    return stream.Read(positions.data(), sizeof(ProbeSetPosition), count) == count;
}

ProbeSetPositions* CreateProbeSetPositions()
{
    void* memory = Geo::GeoAlloc(sizeof(ProbeSetPositions), 16, "ProbeSetPositions");
    return memory != nullptr ? new (memory) ProbeSetPositions() : nullptr;
}

void DestroyProbeSetPositions(ProbeSetPositions* positions)
{
    if (positions == nullptr)
        return;
    positions->positions.clear_dealloc();
    positions->~ProbeSetPositions();
    Geo::GeoFree(positions, "ProbeSetPositions ptr");
}
