#include "Runtime/UIBindings/UIScriptingClasses.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

namespace
{
const ScriptingClassRecordEntry kUIEntries[] = {
    {kRequiredMethodEntry, "OrvanEngine", "Canvas", "SendWillRenderCanvases", offsetof(UIScriptingClasses, canvas_SendWillRenderCanvases)},
};
static_assert(sizeof(UIScriptingClasses) == std::size(kUIEntries) * sizeof(void*));

void* gUIRecord = nullptr;

void BuildUIRecord()
{
    BuildModuleScriptingClassRecord(gUIRecord, sizeof(UIScriptingClasses), "OrvanEngine.UIModule.dll", kUIEntries, std::size(kUIEntries));
}

void ReleaseUIRecord()
{
    ReleaseScriptingClassRecord(gUIRecord);
}
}

const UIScriptingClasses* GetUIScriptingClasses()
{
    return static_cast<const UIScriptingClasses*>(GetModuleScriptingClassRecord(gUIRecord, &BuildUIRecord, &ReleaseUIRecord));
}

bool InvokeCanvasSendWillRenderCanvases()
{
    const UIScriptingClasses* classes = GetUIScriptingClasses();
    if (classes == nullptr || classes->canvas_SendWillRenderCanvases == nullptr)
        return false;
    ManagedCall call;
    InitManagedCall(call, classes->canvas_SendWillRenderCanvases);
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
    return true;
}
