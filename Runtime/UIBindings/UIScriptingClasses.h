#pragma once
// The managed method of "OrvanEngine.UIModule.dll" the canvas module invokes, looked up once per domain load.
#include "Runtime/Scripting/ScriptingTypes.h"

struct UIScriptingClasses
{
    ScriptingMethodPtr canvas_SendWillRenderCanvases;
};

// Null without a scripting manager.
const UIScriptingClasses* GetUIScriptingClasses();

// Canvas.SendWillRenderCanvases; false when it cannot be called (no scripting manager, or the method is missing).
// An escaping exception is logged by the managed-call machinery.
bool InvokeCanvasSendWillRenderCanvases();
