/*
 * Holds the requested frame rate and the announced renderer type in atomics, so they can be read
 * from other threads without a lock. A new rate is stored before the installed callback runs, and
 * a device event is recorded before it is forwarded to the global callbacks.
 */
#include "Runtime/PlayerLoop/ApplicationState.h"

#include <atomic>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"

namespace
{
// Read by the platform layer's frame pacing, possibly off the main thread.
std::atomic<int32_t> gTargetFrameRate{-1};
std::atomic<int32_t> gCurrentGraphicsRenderer{0};
std::atomic<FramerateChangeCallback> gFramerateChangeCallback{nullptr};
}

void SetFramerateChangeCallback(FramerateChangeCallback callback)
{
    gFramerateChangeCallback.store(callback, std::memory_order_release);
}

void SetTargetFrameRate(int32_t frameRate)
{
    gTargetFrameRate.store(frameRate, std::memory_order_relaxed);
    // Loaded once into a local, so a handler removed by another thread between the test and the
    // call cannot lead to a call through null.
    if (FramerateChangeCallback callback = gFramerateChangeCallback.load(std::memory_order_acquire))
        callback(gTargetFrameRate.load(std::memory_order_relaxed));
}

int32_t GetTargetFrameRate()
{
    return gTargetFrameRate.load(std::memory_order_relaxed);
}

void NotifyGraphicsDeviceEvent(void*, int32_t rendererType, int eventType)
{
    // Other events, the shutdown included, leave the last renderer type in place.
    if (eventType == kGraphicsDeviceEventInitialize)
        gCurrentGraphicsRenderer.store(rendererType, std::memory_order_relaxed);
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(eventType);
}

int32_t GetCurrentGraphicsRenderer()
{
    return gCurrentGraphicsRenderer.load(std::memory_order_relaxed);
}

int32_t PropertyNameToID(const char* name)
{
    IShaderPropertyNames* names = GetShaderPropertyNames();
    if (name == nullptr || names == nullptr)
        return -1;
    return names->PropertyNameToIndex(name);
}
