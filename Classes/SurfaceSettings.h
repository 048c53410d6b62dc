#pragma once
// The engine settings that decide how a screen's surface is made, and the rules that turn them
// into the values a surface is asked for.
#include <optional>

#include "Classes/DisplaySurface.h"
#include "Runtime/Graphics/ColorGamut.h"

struct EngineSurfaceSettings
{
    std::optional<int> qualityAntiAliasing;    // empty without quality settings
    bool linearColorSpace = false;
    int activeColorGamut = 0;
    bool metalFramebufferOnly = false;
    bool disableDepthAndStencilBuffers = false;
    int framebufferDepthMemorylessMode = 0;    // 0 never, 1 always, 2 when the engine decides
    bool automaticMemorylessDepth = false;
    bool memorylessRenderTexturesSupported = false;
    bool wideColorSupportedByDevice = false;
};

// The quality level's anti-aliasing (or `fallback` without quality settings), clamped to 1..4.
int SurfaceAntiAliasingSetting(const EngineSurfaceSettings& settings, int fallback);
bool SurfaceSRGBSetting(const EngineSurfaceSettings& settings);
bool SurfaceWideColorSetting(const EngineSurfaceSettings& settings);
bool SurfaceMemorylessDepthSetting(const EngineSurfaceSettings& settings);
// Wide colour needs both the graphics device and a P3 main screen.
bool ShellWideColorSupported(const EngineSurfaceSettings& settings);
bool IsColorGamutSupported(const EngineSurfaceSettings& settings, int gamut);

// What a screen's first surface is asked for.
RenderingSurfaceParams DefaultRenderingSurfaceParams(const EngineSurfaceSettings& settings);
