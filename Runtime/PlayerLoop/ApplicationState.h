#pragma once
// The target frame rate scripts ask for, and the graphics renderer the device announced. The
// application controller learns of each frame-rate change through the callback it installs.
#include <cstdint>

// The application controller's frame-rate change handler; it receives the stored value.
using FramerateChangeCallback = void (*)(int32_t frameRate);
// Null removes the handler.
void SetFramerateChangeCallback(FramerateChangeCallback callback);

// Stores the rate, then tells the application controller (when one is listening).
void SetTargetFrameRate(int32_t frameRate);
int32_t GetTargetFrameRate();

enum GraphicsDeviceEventType : int
{
    kGraphicsDeviceEventInitialize = 0,
    kGraphicsDeviceEventShutdown = 1,
};

// Called by a graphics device as it is created and destroyed: an initialise records the renderer
// type; every event is passed on to the device-event callbacks.
void NotifyGraphicsDeviceEvent(void* device, int32_t rendererType, int eventType);
int32_t GetCurrentGraphicsRenderer();

// The shader property ID of a name: -1 for a null name, and while no shader module is running.
int32_t PropertyNameToID(const char* name);
