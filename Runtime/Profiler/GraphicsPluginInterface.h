#pragma once
// The graphics interface the core registers for render plug-ins: the device kind, device-event
// callbacks and reservation of plug-in event identifiers.
#include <cstdint>

#include "Runtime/Profiler/PluginInterfaceRegistry.h"

constexpr OrvanInterfaceGUID kGraphicsPluginInterfaceGUID = {0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

// The kind GetDeviceKind answers before a device has announced itself.
constexpr int32_t kPluginDeviceKindNone = 4;

using PluginDeviceEventCallback = void (*)(int eventKind);

struct IOrvanGraphics
{
    int32_t (*GetDeviceKind)();
    // Registers the callback in GlobalCallbacks' graphicsDeviceEvent.
    void (*AddDeviceEventCallback)(PluginDeviceEventCallback callback);
    void (*RemoveDeviceEventCallback)(PluginDeviceEventCallback callback);
    // Adds count to the process-wide event counter (which starts at 11) and returns its new value.
    int32_t (*ReservePluginEventIds)(int32_t count);
};

// The graphics device announces its kind as it initialises.
void SetPluginGraphicsDeviceKind(int32_t kind);
