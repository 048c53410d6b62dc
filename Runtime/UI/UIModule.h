#pragma once
// The canvas module's place in the engine: the module registry's start and stop, which create the
// canvas manager and put its rect-transform and canvas-update systems into the frame.
namespace UI
{
void RegisterUIModule();
void UIModuleInitialize();
void UIModuleCleanup();
// The managed static OrvanEngine.Canvas.SendWillRenderCanvases, through which scripts prepare
// their canvases before the batches are rebuilt; an escaping exception is logged by the host.
// The scripting side installs the call (false when the method is missing); without it nothing runs.
using WillRenderCanvasesInvoker = bool (*)();
void SetWillRenderCanvasesInvoker(WillRenderCanvasesInvoker invoker);
void InvokeWillRenderCanvases();
}
