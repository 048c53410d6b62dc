#pragma once
// Turns the rendering API the shell selected into a running device: picks the threading mode,
// creates the back end (and, for client modes, the recording client in front of it), publishes
// the device records, finishes the capabilities and tells the shell.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// What device creation calls outside the device layer. The shell, the back ends, the player loop
// and the graphics resources install their parts; each entry may be null (see StartGraphicsDevice).
struct GfxDeviceCreationHooks
{
    // The shell's selected API: 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal.
    int (*selectedRenderingAPI)() = nullptr;
    // Processors of the machine (the job system's count when null).
    int32_t (*processorCount)() = nullptr;
    // Back-end factories; null result when the device cannot initialise.
    GfxDevice* (*createGfxDeviceGLES)(GraphicsApiKind renderer) = nullptr;
    GfxDevice* (*createGfxDeviceMetal)() = nullptr;
    // The recording client over a real device (threading modes 1 to 4).
    GfxDevice* (*createDeviceClient)(GfxDevice* realDevice, bool clientFlag, DeviceThreadingMode mode) = nullptr;
    // Graphics-resource set-up after the device exists.
    void (*createRenderObjectMap)() = nullptr;
    void (*createDeferredGpuReleaseQueue)() = nullptr;
    void (*setNoActiveRenderTexture)() = nullptr;
    // Installs the player-loop hooks that sync graphics jobs at the given points.
    void (*installSyncPointHook)(int syncPoint) = nullptr;
    // Tells the shell that graphics are ready.
    void (*shellGfxDeviceReady)() = nullptr;
};

GfxDeviceCreationHooks& GetGfxDeviceCreationHooks();

// 2 -> 8, 3 -> 11, 4 -> 16, any other -> 4 (no device).
GraphicsApiKind RendererFromSelectedApi(int api);
DeviceThreadingMode PickThreadingModeFromOptions();
DeviceThreadingMode LimitThreadingModeForApi(DeviceThreadingMode mode, GraphicsApiKind renderer);
GfxDevice* MakeDeviceForApi(GraphicsApiKind renderer, bool clientFlag);
GfxDevice* CreateDeviceForThreadingMode(GraphicsApiKind renderer, bool clientFlag);
GfxDevice* MakeBackendDevice(GraphicsApiKind renderer);
// The device the engine talks to, or null. Called once at start-up on the main thread.
GfxDevice* StartGraphicsDevice();
// Finishes the capabilities the back end filled and invokes their callbacks.
void InitGraphicsCaps();
