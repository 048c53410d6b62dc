/*
 * Loads a texel array from a stream into an object that itself lives in kit memory. Read drops the
 * old texels first and sets the dimensions only after the new ones have arrived, so a failure
 * leaves a 0 x 0 texture.
 */
#include "Kits/GIKit/GeoRGBXTexture.h"

#include <new>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/GeoStream.h"

namespace Geo
{
namespace
{
const char kDescription[] = "GeoRGBXTexture";
}

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    void* memory = GeoAlloc(sizeof(GeoRGBXTexture), 16, kDescription);
    return memory != nullptr ? new (memory) GeoRGBXTexture() : nullptr;
}

void GeoRGBXTexture::FreeTexels()
{
    GeoFree(m_Texels, kDescription);
    m_Texels = nullptr;
    m_Width = 0;
    m_Height = 0;
}

bool GeoRGBXTexture::Read(IGeoInputStream& stream, int32_t)
{
    FreeTexels();
    int32_t width = 0;
    int32_t height = 0;
    if (!ReadValue(stream, width) || !ReadValue(stream, height) || width < 0 || height < 0)
        return false;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    // Bounds the allocation by the stream: 4 x 4 texels need 64 bytes left.
    if (count > uint64_t(GetBytesLeft(stream)) / 4)
        return false;
    if (count == 0)
        return true;
    m_Texels = static_cast<uint32_t*>(GeoAlloc(size_t(count * 4), 16, kDescription));
    if (m_Texels == nullptr || stream.Read(m_Texels, 4, size_t(count)) != count)
    {
        FreeTexels();
        return false;
    }
    m_Width = width;
    m_Height = height;
    return true;
}

void GeoRGBXTexture::Release()
{
    FreeTexels();
    // Placement new built the object, so its destructor runs by hand before the memory goes back.
    this->~GeoRGBXTexture();
    GeoFree(this, kDescription);
}
}
