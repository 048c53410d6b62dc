/*
 * Fills a table of plain function pointers for native plug-ins and registers it with the plug-in
 * interface registry. The entries capture nothing: those that need the device or the platform
 * hooks look them up at call time and give null, or do nothing, when there is none. The texture
 * entries first swap in a drawable that a colour display surface still waits for, then read the
 * texture from the display surface itself or, for other surfaces, from the device's surface store.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Host/Darwin/Frameworks.h"
#include "Host/Metal/CommandQueue.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDisplaySurface.h"
#include "Runtime/GfxDevice/metal/MetalPlatform.h"
#include "Runtime/Profiler/PluginInterfaceRegistry.h"

namespace
{
// The drawable a colour display surface still waits for takes the place of its texture (of its
// resolve texture when it has one), and the surface stops asking for one.
void AcquirePendingDrawable(RenderSurfaceBase* buffer)
{
    MetalDisplaySurface* display = AsMetalDisplaySurface(buffer);
    if (display == nullptr || display->colorSurface == 0 || display->acquireDrawable == nullptr || display->provider == nullptr)
        return;
    // With a resolve texture the drawable becomes the resolve target and the main texture stays as
    // it was; without one the drawable is rendered to directly.
    std::shared_ptr<host::metal::Texture> drawable = display->acquireDrawable(display->provider);
    (display->resolveTexture ? display->resolveTexture : display->texture) = std::move(drawable);
    // Cleared whatever came back, so a second call returns at the test above and keeps the texture
    // already stored.
    display->provider = nullptr;
}

host::metal::Texture* MainTexture(RenderSurfaceBase* buffer)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (buffer == nullptr || device == nullptr)
        return nullptr;
    // Display surfaces carry their textures themselves; the device's surface store is consulted
    // only for the others.
    if (MetalDisplaySurface* display = AsMetalDisplaySurface(buffer))
        return display->texture.get();
    return MetalTexturesOfSurface(device->GetSurfaces(), buffer).main.get();
}

host::metal::Texture* SecondTexture(RenderSurfaceBase* buffer)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (buffer == nullptr || device == nullptr)
        return nullptr;
    if (MetalDisplaySurface* display = AsMetalDisplaySurface(buffer))
        return display->resolveTexture.get();
    return MetalTexturesOfSurface(device->GetSurfaces(), buffer).second.get();
}

MetalPluginInterface MakeInterface()
{
    // The members have no initial values, so an entry added to the struct must be assigned here
    // too, in the order-independent list below.
    MetalPluginInterface table;
    table.PluginMetalBundle = [] {
        const MetalPlatformHooks& hooks = GetMetalPlatformHooks();
        return hooks.metalBundle != nullptr ? hooks.metalBundle().get() : nullptr;
    };
    table.PluginMetalDevice = [] {
        GfxDeviceMetal* device = GetGfxDeviceMetal();
        return device != nullptr ? device->GetNativeDevice().get() : nullptr;
    };
    table.PluginCurrentCommandBuffer = [] {
        GfxDeviceMetal* device = GetGfxDeviceMetal();
        return device != nullptr ? device->GetCommandState().renderCommandBuffer.get() : nullptr;
    };
    table.PluginCurrentCommandEncoder = []() -> host::metal::CommandEncoder* {
        GfxDeviceMetal* device = GetGfxDeviceMetal();
        if (device == nullptr)
            return nullptr;
        const MetalCommandState& state = device->GetCommandState();
        return state.renderEncoder ? state.renderEncoder.get() : state.computeEncoder.get();
    };
    table.PluginEndCurrentCommandEncoder = [] {
        if (GfxDeviceMetal* device = GetGfxDeviceMetal())
            device->EndRenderEncoder();
    };
    table.PluginCurrentRenderPassDescriptor = []() -> const host::metal::RenderPassDescriptor* {
        GfxDeviceMetal* device = GetGfxDeviceMetal();
        return device != nullptr ? device->CopyCurrentRenderPass() : nullptr;
    };
    table.PluginRenderSurfaceOfBuffer = [](RenderSurfaceBase* buffer) { return buffer; };
    table.PluginTextureFromRenderBuffer = [](RenderSurfaceBase* buffer) {
        // Must come before the read: acquiring may replace the texture whose pointer is returned.
        AcquirePendingDrawable(buffer);
        return MainTexture(buffer);
    };
    table.PluginResolvedTextureFromRenderBuffer = [](RenderSurfaceBase* buffer) -> host::metal::Texture* {
        // Depth surfaces leave here, because their second texture is the stencil and not a resolve
        // target.
        if (buffer == nullptr || buffer->colorSurface == 0)
            return nullptr;
        AcquirePendingDrawable(buffer);
        return SecondTexture(buffer);
    };
    table.PluginStencilTextureFromRenderBuffer = [](RenderSurfaceBase* buffer) -> host::metal::Texture* {
        // The mirror of the entry above: for a depth surface the second texture is the stencil. No
        // drawable is involved, since only colour surfaces wait for one.
        return buffer == nullptr || buffer->colorSurface != 0 ? nullptr : SecondTexture(buffer);
    };
    return table;
}
}

void RegisterMetalPluginInterface()
{
    // One table for the process: its entries reach whichever Metal device exists.
    static MetalPluginInterface table = MakeInterface();
    IOrvanInterfaces* interfaces = GetPluginInterfaces();
    if (interfaces == nullptr || interfaces->InterfaceRegisterByHalves == nullptr)
        return;
    // Both identifiers get the same address, which stays valid because the table is static.
    for (const auto& guid : kMetalPluginInterfaceGuids)
        interfaces->InterfaceRegisterByHalves(guid[0], guid[1], reinterpret_cast<IOrvanInterface*>(&table));
}
