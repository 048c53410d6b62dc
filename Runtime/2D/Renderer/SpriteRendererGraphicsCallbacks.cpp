#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"

namespace
{
void CreateStencilStatesOnDevice()
{
    if (IsGfxDeviceCreated())
        CreateSpriteMaskStencilStates(GetGfxDeviceInstance());
}

void ReleaseDeviceResources()
{
    if (IsGfxDeviceCreated())
        SpriteRenderer::ReleaseAllGeneratedBuffers();
    ForgetSpriteMaskStencilStates();
}
}

void RegisterSpriteRendererGraphicsCallbacks()
{
    CallbackArray<>& graphicsInitialized = GetGlobalCallbacks().engineGraphicsInitialized;
    if (!graphicsInitialized.Contains(&CreateStencilStatesOnDevice))
        graphicsInitialized.Register(&CreateStencilStatesOnDevice);
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    if (!lifecycle.afterInitialization.Contains(&CreateStencilStatesOnDevice))
        lifecycle.afterInitialization.Register(&CreateStencilStatesOnDevice);
    if (!lifecycle.beforeCleanup.Contains(&ReleaseDeviceResources))
        lifecycle.beforeCleanup.Register(&ReleaseDeviceResources);
}

void UnregisterSpriteRendererGraphicsCallbacks()
{
    GetGfxDeviceLifecycleCallbacks().afterInitialization.Unregister(&CreateStencilStatesOnDevice);
    GetGfxDeviceLifecycleCallbacks().beforeCleanup.Unregister(&ReleaseDeviceResources);
}
