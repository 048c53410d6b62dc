#pragma once
// What the Metal device needs of the platform layer: the framework and its device, the main
// display's rendering set-up, command queue and back-buffer surfaces, the present of a frame and
// the display manager's frame steps. The shell installs them; tests install a display of their own.
#include <memory>

#include "Runtime/GfxDevice/metal/MetalGraphicsCaps.h"

namespace host::darwin
{
class Framework;
}
namespace host::metal
{
class CommandBuffer;
class CommandQueue;
class Device;
}
struct RenderSurfaceBase;

struct MetalPlatformHooks
{
    std::shared_ptr<host::darwin::Framework> (*metalBundle)() = nullptr;
    std::shared_ptr<host::metal::Device> (*platformDevice)() = nullptr;
    // Makes the main display's Metal surface (layer, device, command queues).
    void (*initMainDisplayRendering)() = nullptr;
    // Compatibility shims for older systems.
    void (*installShims)() = nullptr;
    MetalOSVersion (*osVersion)() = nullptr;
    // The first colour gamut of the player settings the device supports; 0 (sRGB) when null.
    int (*firstSupportedColorGamut)() = nullptr;
    std::shared_ptr<host::metal::CommandQueue> (*mainDisplayCommandQueue)() = nullptr;
    RenderSurfaceBase* (*mainDisplayColorSurface)() = nullptr;
    RenderSurfaceBase* (*mainDisplayDepthSurface)() = nullptr;
    // The application controller's present: presents the main display, then every other one.
    void (*presentFrame)(const void* frameStatistics) = nullptr;
    void (*endFrameRendering)() = nullptr;
    void (*startFrameRendering)() = nullptr;
    // The main display's refresh rate in frames per second; 0 when null.
    float (*mainDisplayRefreshRate)() = nullptr;
    // The player settings' switch for frame timing statistics; off when null.
    bool (*frameTimingStatsEnabled)() = nullptr;
};

MetalPlatformHooks& GetMetalPlatformHooks();
