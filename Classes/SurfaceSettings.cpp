/*
 * Turns engine settings into the sample count, colour and depth options a surface is asked for.
 * Everything is computed from the settings passed in, except wide-colour support, which also asks
 * DeviceHasP3Display.
 */
#include "Classes/SurfaceSettings.h"

#include <algorithm>

#include "Classes/DeviceSettings.h"

int SurfaceAntiAliasingSetting(const EngineSurfaceSettings& settings, int fallback)
{
    // The fallback is clamped too: a value of 0 gives 1 and 8 gives 4.
    return std::clamp(settings.qualityAntiAliasing.value_or(fallback), 1, 4);
}

bool SurfaceSRGBSetting(const EngineSurfaceSettings& settings)
{
    return settings.linearColorSpace;
}

bool SurfaceWideColorSetting(const EngineSurfaceSettings& settings)
{
    return settings.activeColorGamut == kColorGamutDisplayP3;
}

bool SurfaceMemorylessDepthSetting(const EngineSurfaceSettings& settings)
{
    // Device support is checked first, so even mode 1 gives false without it.
    if (!settings.memorylessRenderTexturesSupported)
        return false;
    switch (settings.framebufferDepthMemorylessMode)
    {
        case 1:
            return true;
        case 2:
            return settings.automaticMemorylessDepth;
        default:
            return false;
    }
}

bool ShellWideColorSupported(const EngineSurfaceSettings& settings)
{
    return settings.wideColorSupportedByDevice && DeviceHasP3Display();
}

bool IsColorGamutSupported(const EngineSurfaceSettings& settings, int gamut)
{
    // sRGB passes without asking the device; a gamut that is neither of these two is refused.
    return gamut == kColorGamutSRGB || (gamut == kColorGamutDisplayP3 && ShellWideColorSupported(settings));
}

RenderingSurfaceParams DefaultRenderingSurfaceParams(const EngineSurfaceSettings& settings)
{
    RenderingSurfaceParams params;
    // Without quality settings the fallback makes this 1.
    params.requestedSampleCount = SurfaceAntiAliasingSetting(settings, 1);
    params.requestedWidth = -1;
    params.requestedHeight = -1;
    params.wantsSRGB = SurfaceSRGBSetting(settings);
    params.wantsWideColor = 0;
    params.metalFramebufferOnly = settings.metalFramebufferOnly;
    params.memorylessDepthMode = SurfaceMemorylessDepthSetting(settings);
    params.noDepthStencil = settings.disableDepthAndStencilBuffers;
    params.textureCacheBacked = 0;
    return params;
}
