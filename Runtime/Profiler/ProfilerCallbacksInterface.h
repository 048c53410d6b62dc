#pragma once
// The profiler-callbacks interface the core registers for plug-ins. Every registration needs a
// running profiler; this player never creates one, so every call answers -1 and stores nothing.
#include <cstdint>

#include "Runtime/Profiler/PluginInterfaceRegistry.h"

constexpr OrvanInterfaceGUID kProfilerCallbacksInterfaceGUID = {0x572FDB38CE3C4B1Full, 0xA6071A9A7C4F52D8ull};

struct ProfilerMarker;
struct OrvanProfilerCategoryDesc;
struct OrvanProfilerMarkerDesc;
struct OrvanProfilerThreadDesc;

using ProfilerCategoryCallback = void (*)(const OrvanProfilerCategoryDesc* category, void* userData);
using ProfilerCreateMarkerCallback = void (*)(const OrvanProfilerMarkerDesc* marker, void* userData);
using ProfilerMarkerEventCallback = void (*)(const OrvanProfilerMarkerDesc* marker, uint16_t eventType, uint16_t eventDataCount,
    const void* eventData, void* userData);
using ProfilerFrameCallback = void (*)(void* userData);
using ProfilerCreateThreadCallback = void (*)(const OrvanProfilerThreadDesc* thread, void* userData);

// Each answers 0 on success and -1 on failure.
struct IOrvanProfilerCallbacks
{
    int32_t (*RegisterCreateCategoryCallback)(ProfilerCategoryCallback callback, void* userData);
    int32_t (*UnregisterCreateCategoryCallback)(ProfilerCategoryCallback callback, void* userData);
    int32_t (*RegisterCreateMarkerCallback)(ProfilerCreateMarkerCallback callback, void* userData);
    int32_t (*UnregisterCreateMarkerCallback)(ProfilerCreateMarkerCallback callback, void* userData);
    int32_t (*RegisterMarkerEventCallback)(const OrvanProfilerMarkerDesc* marker, ProfilerMarkerEventCallback callback, void* userData);
    // A null marker removes the callback from every marker.
    int32_t (*UnregisterMarkerEventCallback)(const OrvanProfilerMarkerDesc* marker, ProfilerMarkerEventCallback callback, void* userData);
    int32_t (*RegisterFrameCallback)(ProfilerFrameCallback callback, void* userData);
    int32_t (*UnregisterFrameCallback)(ProfilerFrameCallback callback, void* userData);
    int32_t (*RegisterCreateThreadCallback)(ProfilerCreateThreadCallback callback, void* userData);
    int32_t (*UnregisterCreateThreadCallback)(ProfilerCreateThreadCallback callback, void* userData);
};
