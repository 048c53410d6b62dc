#pragma once
// The kit's RGBX texture of a system: int32 width, int32 height, then width x height 32-bit texels.
#include <cstdint>

namespace Geo
{
class IGeoInputStream;

class GeoRGBXTexture
{
public:
    // Empty; null when the allocator refuses.
    static GeoRGBXTexture* Create();
    // Replaces the contents. The argument selects a mip level; -1 reads all there is (one level).
    // False when the stored texels are more than the stream holds; the texture is then empty.
    bool Read(IGeoInputStream& stream, int32_t level);
    void Release();

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const uint32_t* GetTexels() const { return m_Texels; }

private:
    GeoRGBXTexture() = default;
    ~GeoRGBXTexture() = default;
    void FreeTexels();

    uint32_t* m_Texels = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};
}
