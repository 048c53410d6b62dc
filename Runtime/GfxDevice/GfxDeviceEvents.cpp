/*
 * Stores the renderer type before it invokes the plug-in callbacks, so a callback that asks for it
 * during the initialise event gets the new value.
 */
#include "Runtime/GfxDevice/GfxDeviceEvents.h"

#include <atomic>

#include "Runtime/Core/GlobalCallbacks.h"

namespace
{
std::atomic<int> s_PluginDeviceRendererType{0};
}

void SendGfxDeviceEvent(void*, int rendererType, int event)
{
    if (event == kGfxDeviceEventInitialize)
        s_PluginDeviceRendererType.store(rendererType, std::memory_order_release);
    GetGlobalCallbacks().graphicsDeviceEvent.Invoke(event);
}

int GetPluginDeviceRendererType()
{
    return s_PluginDeviceRendererType.load(std::memory_order_acquire);
}
