// The format questions scripts ask. Script values reach here unchecked, so every number is
// range-checked before it indexes a table or shifts a usage bit.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"

namespace
{
constexpr int kLastUsage = 31;
constexpr int kLastCombinedUsage = 12;

bool Supports(const GraphicsCaps& caps, GraphicsFormat format, int usage)
{
    return (caps.formatUsage[format] >> usage) & 1u;
}
}

bool HasRenderTextureNative(const GraphicsCaps& caps, int renderTextureFormat)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= kRTFormatCount)
        return false;
    const GraphicsFormat format = GetGraphicsFormatForRenderTextureFormat(renderTextureFormat, false);
    return IsGraphicsFormatUsageSupported(caps, format, kUsageRender, 0);
}

bool SupportsTextureFormatNative(const GraphicsCaps& caps, int textureFormat)
{
    if (textureFormat < 0 || textureFormat >= kTexFormatTableCount)
        return false;
    const GraphicsFormat format = GetGraphicsFormatForTextureFormat(textureFormat, false);
    // A float or compressed format must be sampled as it is; others may be converted on upload.
    const bool exact = (GetGraphicsFormatDesc(format).flags & (kFormatFlagFloat | kFormatFlagCompressed)) != 0;
    return IsGraphicsFormatUsageSupported(caps, format, kUsageSample, exact ? 0 : 1);
}

bool IsFormatSupported(const GraphicsCaps& caps, int graphicsFormat, int usage)
{
    if (graphicsFormat <= kFormatNone || graphicsFormat >= kGraphicsFormatCount || usage < 0 || usage > kLastUsage)
        return false;
    const GraphicsFormat format = static_cast<GraphicsFormat>(graphicsFormat);
    const bool own = Supports(caps, format, usage);
    if (usage > kLastCombinedUsage || usage == 2 || usage == 5 || usage == 6)
        return own;
    if (usage == kUsageSample || usage == kUsageLinear)
        return own && Supports(caps, format, kUsageSample) && GetTextureFormat(format) != kTexFormatNone;
    return own && Supports(caps, format, kUsageRender) && GraphicsFormatToRenderTextureFormat(format) != kRTFormatNone;
}
