/*
 * Plugs the canvas code into the engine: the module registry gets an initialize and a cleanup
 * hook, which fill and clear the frame loop's callback slots. In between, the loop reaches the
 * canvas functions through plain function pointers, so no per-frame logic sits here. One more
 * stored pointer lets the scripting side run its own step before the batches are rebuilt, without
 * this code depending on a scripting header.
 */
#include "Runtime/UI/UIModule.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/UI/CanvasBatchRenderer.h"
#include "Runtime/UI/CanvasDrawing.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
void RegisterUIModule()
{
    SetEngineModuleHooks(kEngineModule_UI, EngineModuleHooks{&UIModuleInitialize, &UIModuleCleanup});
}

void UIModuleInitialize()
{
    // The manager is created before any slot is filled and destroyed after they are cleared, so no
    // canvas callback is installed without it.
    CreateCanvasManager();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_EarlyUpdate_UpdateCanvasRectTransform] = &UpdateCanvasRectTransforms;
    loop.updates[kPlayerLoop_PostLateUpdate_UpdateCanvasRectTransform] = &UpdateCanvasRectTransforms;
    loop.hooks.canvasUpdate = &PlaceCameraCanvases;
    loop.hooks.canvasLateUpdate = &UpdateCanvases;
    loop.hooks.renderDisplayCanvases = &RenderOverlayCanvases;
    // The off-screen cameras render first, so their canvases are emitted first.
    loop.hooks.emitCanvasGeometryFirst = &EmitCanvasesForOffscreenCameras;
    loop.hooks.emitCanvasGeometrySecond = &EmitCanvasesForOnscreenCameras;
    // Cameras rendered by scripts, outside the frame loop, get their canvases before they cull.
    GetGlobalCallbacks().cameraDidRender.Register(&EmitCanvasesForCamera);
}

namespace
{
// Null until the scripting side installs it; null is a normal state, in which
// InvokeWillRenderCanvases returns without logging.
WillRenderCanvasesInvoker s_WillRenderCanvases = nullptr;
}

void SetWillRenderCanvasesInvoker(WillRenderCanvasesInvoker invoker)
{
    s_WillRenderCanvases = invoker;
}

void InvokeWillRenderCanvases()
{
    static bool s_MissingLogged = false;
    if (s_WillRenderCanvases == nullptr)
        return;
    // The invoker is tried again on each call even after it returned false; only the message is
    // held back, to one per process.
    if (!s_WillRenderCanvases() && !s_MissingLogged)
    {
        s_MissingLogged = true;
        LogString("The managed will-render step of the UI module is not loaded; UI is rebuilt without it.");
    }
}

void UIModuleCleanup()
{
    // A slot is cleared only while it still holds this module's function, so a callback that other
    // code has put there since survives the cleanup.
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    if (loop.updates[kPlayerLoop_EarlyUpdate_UpdateCanvasRectTransform] == &UpdateCanvasRectTransforms)
        loop.updates[kPlayerLoop_EarlyUpdate_UpdateCanvasRectTransform] = nullptr;
    if (loop.updates[kPlayerLoop_PostLateUpdate_UpdateCanvasRectTransform] == &UpdateCanvasRectTransforms)
        loop.updates[kPlayerLoop_PostLateUpdate_UpdateCanvasRectTransform] = nullptr;
    if (loop.hooks.canvasUpdate == &PlaceCameraCanvases)
        loop.hooks.canvasUpdate = nullptr;
    if (loop.hooks.canvasLateUpdate == &UpdateCanvases)
        loop.hooks.canvasLateUpdate = nullptr;
    if (loop.hooks.renderDisplayCanvases == &RenderOverlayCanvases)
        loop.hooks.renderDisplayCanvases = nullptr;
    if (loop.hooks.emitCanvasGeometryFirst == &EmitCanvasesForOffscreenCameras)
        loop.hooks.emitCanvasGeometryFirst = nullptr;
    if (loop.hooks.emitCanvasGeometrySecond == &EmitCanvasesForOnscreenCameras)
        loop.hooks.emitCanvasGeometrySecond = nullptr;
    GetGlobalCallbacks().cameraDidRender.Unregister(&EmitCanvasesForCamera);
    DestroyCanvasManager();
}
}
