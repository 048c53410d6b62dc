/*
 * Looks up the managed Canvas method by name and calls it for the canvas module, reporting by its
 * return value only whether the call could be made.
 */
#include "Runtime/UIBindings/UIScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
// The offset tells the record which struct field receives the method, so entry and field must
// change together.
const ScriptingClassRecordEntry kUIEntries[] = {
    {kRequiredMethodEntry, "OrvanEngine", "Canvas", "SendWillRenderCanvases", offsetof(UIScriptingClasses, canvas_SendWillRenderCanvases)},
};

constexpr char kAssembly[] = "OrvanEngine.UIModule.dll";
using Record = ModuleScriptingClassRecord<UIScriptingClasses, kAssembly, kUIEntries, std::size(kUIEntries)>;
}

const UIScriptingClasses* GetUIScriptingClasses()
{
    return Record::Get();
}

bool InvokeCanvasSendWillRenderCanvases()
{
    const UIScriptingClasses* classes = GetUIScriptingClasses();
    if (classes == nullptr || classes->canvas_SendWillRenderCanvases == nullptr)
        return false;
    ManagedCall call;
    InitManagedCall(call, classes->canvas_SendWillRenderCanvases);
    ScriptingExceptionPtr exception = nullptr;
    // The exception is not examined: a method that threw still counts as called and gives true.
    InvokeManagedCall(call, &exception);
    return true;
}
