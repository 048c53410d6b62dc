/*
 * Forwards plug-in render events and resource restoration to the hooks in GfxDeviceServices, where
 * a hook left null makes its step do nothing.
 */
#include "Runtime/GfxDevice/GfxPluginEvents.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Logging/LogAssert.h"

void DispatchPluginRenderEvent(int eventID)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice* device = GetBackendDevicePointer();
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (device == nullptr || services.pluginCount == nullptr || services.pluginRenderEventEntry == nullptr)
        return;
    // The count is read again after each call: an entry may load or unload plug-ins.
    for (size_t i = 0; i < services.pluginCount(); ++i)
    {
        PluginRenderEventFunc entry = services.pluginRenderEventEntry(i);
        if (entry == nullptr)
            continue;
        // The prepare and recover pair encloses each entry separately, so the device recovers from
        // one plug-in before the next is called; null entries are skipped ahead of the pair, which
        // keeps the two calls balanced.
        device->PrepareForNativePlugin();
        entry(eventID);
        device->RecoverFromNativePlugin();
    }
}

void RestoreDeviceResources(int flags)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if ((flags & 4) && services.reloadAllTextures != nullptr)
        services.reloadAllTextures();
    if (flags & 2)
        DebugStringToFile("Cannot reload shaders on this platform", "", 0, kError);
    if ((flags & 1) && services.releaseAllRenderTextures != nullptr)
        services.releaseAllRenderTextures();
}
