#pragma once
// Device lifecycle events for native plug-ins: 0 the device was initialised, 1 it shuts down.

enum GfxDeviceEventKind : int
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};

// Calls every registered plug-in device-event callback in order. The initialise event also
// remembers the renderer type for later queries. The first argument is unused.
void SendGfxDeviceEvent(void* unused, int rendererType, int event);
// The renderer type of the last initialise event; 0 before any.
int GetPluginDeviceRendererType();
