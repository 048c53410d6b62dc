#include "Runtime/UI/UIModule.h"

#include "Runtime/Player/EngineModuleRegistry.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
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
    CreateCanvasManager();
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_EarlyUpdate_UpdateCanvasRectTransform] = &UpdateCanvasRectTransforms;
    loop.updates[kPlayerLoop_PostLateUpdate_UpdateCanvasRectTransform] = &UpdateCanvasRectTransforms;
    loop.hooks.canvasUpdate = &PlaceCameraCanvases;
    loop.hooks.canvasLateUpdate = &UpdateCanvases;
    loop.hooks.renderDisplayCanvases = &RenderOverlayCanvases;
}

void UIModuleCleanup()
{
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
    DestroyCanvasManager();
}
}
