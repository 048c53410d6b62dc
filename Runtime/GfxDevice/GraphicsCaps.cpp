/*
 * Holds the one process-wide capability record and answers which format can serve a usage. The
 * constructor fills in modest defaults, which callers can overwrite through the mutable reference
 * from GetGraphicsCaps. Format queries test one bit per usage in formatUsage and follow the
 * fallback chain when it is clear.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstring>

#include "Runtime/Core/RuntimeStatic.h"

namespace
{
RuntimeStatic<GraphicsCaps> s_GraphicsCaps(kMemGfxDevice, "Rendering", "GraphicsCaps");

// Bits 1, 4 and 8, so by default each ordinary format supports the usages with those numbers.
constexpr uint32_t kDefaultFormatUsage = 0x112;
}

GraphicsCaps::GraphicsCaps()
{
    // Everything after the five strings starts zeroed; the table below sets the defaults.
    char* begin = reinterpret_cast<char*>(&vendorId);
    char* end = reinterpret_cast<char*>(this + 1);
    // The clear runs to the end of the object, so a member that owns memory must be declared
    // before vendorId, and defaults must be set after this line.
    std::memset(begin, 0, static_cast<size_t>(end - begin));

    shaderCaps = 1;
    activeTier = 2;
    videoMemoryMB = 16.0f;
    maxAnisotropy = 1;
    maxTextureUnits = 8;
    maxTextureSize = 256;
    maxCubemapSize = 64;
    maxRenderTextureSize = 128;
    maxTextureArraySlices = 1;
    renderTargetCount = 1;
    hasMipLevelBias = true;
    hasBlendMinMax = true;
    has32BitIndexBuffer = true;
    hasRenderTextureMips = true;
    supportsPointLightShadows = true;
    for (uint32_t& usage : formatUsage)
        usage = kDefaultFormatUsage;
    formatUsage[kFormatDefaultColorPlaceholder] = 0xFFFFFFFFu;
    formatUsage[kFormatDefaultHDRPlaceholder] = 0xFFFFFFFFu;
    defaultFormats[0] = kFormatRGBA8_SRGB;
    defaultFormats[1] = kFormatRGBA8_UNorm;
    defaultFormats[2] = kFormatRGBA16_SFloat;
    defaultFormats[3] = kFormatD24_UNorm_S8_UInt;
    defaultFormats[4] = kFormatD16_UNorm;
    defaultFormats[5] = kFormatYUV2;
    hasMirrorOnceWrap = true;
    hasPartialNativeClear = true;
    hasRenderToCubemap = true;
    alwaysUseDeviceClear = true;
}

GraphicsCaps& GetGraphicsCaps()
{
    return *s_GraphicsCaps.Get();
}

GraphicsFormat FindSupportedFallbackFormat(const GraphicsCaps& caps, GraphicsFormat format, FormatUsage usage)
{
    // Rejected before the table is indexed, since the format is used directly as the subscript.
    if (format <= kFormatNone || format >= kGraphicsFormatCount)
        return kFormatNone;
    const uint32_t bit = 1u << usage;
    if (caps.formatUsage[format] & bit)
        return format;
    GraphicsFormat current = format;
    // Every chain ends well within the table; the bound only guards against a broken table.
    for (int step = 0; step < kGraphicsFormatCount; ++step)
    {
        const GraphicsFormat next = GetGraphicsFormatFallback(current);
        // A link back to the start or to itself ends the search. A loop that misses the start,
        // such as A to B to C to B, is stopped by the step bound.
        if (next == kFormatNone || next == format || next == current)
            return kFormatNone;
        if (caps.formatUsage[next] & bit)
            return next;
        current = next;
    }
    return kFormatNone;
}

// Resets the text alone; limits and format table keep their values.
void ClearGraphicsCapsStrings(GraphicsCaps& caps)
{
    caps.deviceName = core::string();
    caps.deviceVendor = core::string();
    caps.apiVersionString = core::string();
    caps.fullVersionString = core::string();
    caps.driverString = core::string();
}
