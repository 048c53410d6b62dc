/*
 * Fills the graphics function record and registers it with the plug-in registry at start-up. Calls
 * through the record read an atomic device kind, change the global device-event callbacks or
 * advance an atomic event counter.
 */
#include "Runtime/Profiler/GraphicsPluginInterface.h"

#include <atomic>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"

namespace
{
std::atomic<int32_t> s_DeviceKind{kPluginDeviceKindNone};
std::atomic<int32_t> s_PluginEventIdCounter{11};

int32_t GetDeviceKind()
{
    // Pairs with the release store in SetPluginGraphicsDeviceKind: a reader that sees the new kind
    // also sees what was written before it.
    return s_DeviceKind.load(std::memory_order_acquire);
}

void AddDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GetGlobalCallbacks().graphicsDeviceEvent.Register(callback);
}

void RemoveDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GetGlobalCallbacks().graphicsDeviceEvent.Unregister(callback);
}

int32_t ReservePluginEventIds(int32_t count)
{
    const int32_t previous = s_PluginEventIdCounter.fetch_add(count, std::memory_order_seq_cst);
    // fetch_add returns the old value, so count is added again: a first call with 4 returns 15.
    // The unsigned sum avoids signed overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(previous) + static_cast<uint32_t>(count));
}

IOrvanGraphics s_GraphicsInterface = {&GetDeviceKind, &AddDeviceEventCallback, &RemoveDeviceEventCallback, &ReservePluginEventIds};

RuntimeInitRegistration s_GraphicsInterfaceInit(
    [](void*) {
        GetPluginInterfaces()->InterfaceRegister(&kGraphicsPluginInterfaceGUID, reinterpret_cast<IOrvanInterface*>(&s_GraphicsInterface));
    },
    nullptr, kPluginInterfacesInitOrder);
}

void SetPluginGraphicsDeviceKind(int32_t kind)
{
    s_DeviceKind.store(kind, std::memory_order_release);
}
