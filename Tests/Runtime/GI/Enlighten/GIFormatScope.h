#pragma once
// Sets whether the device samples RGB9e5 (and always RGBA half) for the GI textures of a test, and
// puts the capabilities and the module's irradiance format back afterwards.
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"

namespace orvan::test
{
class GIFormatScope
{
public:
    explicit GIFormatScope(bool rgb9e5 = true)
        : m_SavedFormat(GetIrradianceTextureFormat())
        , m_SavedUsage(GetGraphicsCaps().formatUsage[kFormatRGB9E5_UFloat])
        , m_HalfFormat(GetGraphicsFormatForTextureFormat(17, false))
        , m_SavedHalfUsage(GetGraphicsCaps().formatUsage[m_HalfFormat])
    {
        GetGraphicsCaps().formatUsage[m_HalfFormat] |= 1u;
        SetRGB9e5Sampling(rgb9e5);
    }
    ~GIFormatScope()
    {
        SetRGB9e5Sampling(m_SavedFormat == kIrradianceFormatRGB9e5);
        GetGraphicsCaps().formatUsage[kFormatRGB9E5_UFloat] = m_SavedUsage;
        GetGraphicsCaps().formatUsage[m_HalfFormat] = m_SavedHalfUsage;
    }
    GIFormatScope(const GIFormatScope&) = delete;
    GIFormatScope& operator=(const GIFormatScope&) = delete;

    static void SetRGB9e5Sampling(bool on)
    {
        uint32_t& usage = GetGraphicsCaps().formatUsage[kFormatRGB9E5_UFloat];
        usage = on ? usage | 1u : usage & ~1u;
        SelectIrradianceTextureFormat();
    }

private:
    int32_t m_SavedFormat;
    uint32_t m_SavedUsage;
    GraphicsFormat m_HalfFormat;
    uint32_t m_SavedHalfUsage;
};
}
