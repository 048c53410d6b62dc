#include "Modules/IMGUI/IMGUIScriptingClasses.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
#define IMGUI_METHOD(kind, klass, method, field) {kind, "OrvanEngine", klass, method, offsetof(IMGUIScriptingClasses, field)}
#define IMGUI_CLASS(klass, field) {kOptionalClassEntry, "OrvanEngine", klass, nullptr, offsetof(IMGUIScriptingClasses, field)}
// The window delegate and the content, skin and style classes belong to parts of the GUI not built yet.
const ScriptingClassRecordEntry kIMGUIEntries[] = {
    IMGUI_METHOD(kRequiredMethodEntry, "Event", "Internal_MakeMasterEventCurrent", event_Internal_MakeMasterEventCurrent),
    IMGUI_METHOD(kOptionalMethodEntry, "GUI", "CallWindowDelegate", gui_CallWindowDelegate),
    IMGUI_CLASS("GUIContent", guiContent),
    IMGUI_CLASS("GUISkin", guiSkin),
    IMGUI_CLASS("GUIStyle", guiStyle),
    IMGUI_METHOD(kRequiredMethodEntry, "GUITargetAttribute", "GetGUITargetAttrValue", guiTargetAttribute_GetGUITargetAttrValue),
    IMGUI_METHOD(kRequiredMethodEntry, "GUIUtility", "EndContainerGUIFromException", guiUtility_EndContainerGUIFromException),
    IMGUI_METHOD(kRequiredMethodEntry, "GUIUtility", "EndGUIFromException", guiUtility_EndGUIFromException),
    IMGUI_METHOD(kRequiredMethodEntry, "GUIUtility", "ProcessEvent", guiUtility_ProcessEvent),
    IMGUI_METHOD(kRequiredMethodEntry, "GUIUtility", "BeginGUI", guiUtility_BeginGUI),
    IMGUI_METHOD(kRequiredMethodEntry, "GUIUtility", "EndGUI", guiUtility_EndGUI),
    IMGUI_METHOD(kRequiredMethodEntry, "GUIUtility", "MarkGUIChanged", guiUtility_MarkGUIChanged),
    IMGUI_METHOD(kRequiredMethodEntry, "GUIUtility", "RemoveCapture", guiUtility_RemoveCapture),
    IMGUI_METHOD(kRequiredMethodEntry, "GUIUtility", "TakeCapture", guiUtility_TakeCapture),
};
#undef IMGUI_METHOD
#undef IMGUI_CLASS
static_assert(sizeof(IMGUIScriptingClasses) == std::size(kIMGUIEntries) * sizeof(void*));

void* gIMGUIRecord = nullptr;

void BuildIMGUIRecord()
{
    BuildScriptingClassRecord(gIMGUIRecord, sizeof(IMGUIScriptingClasses), "OrvanEngine.IMGUIModule.dll", kIMGUIEntries,
        std::size(kIMGUIEntries));
}

void ReleaseIMGUIRecord()
{
    ReleaseScriptingClassRecord(gIMGUIRecord);
}

ScriptingMethodPtr Method(ScriptingMethodPtr IMGUIScriptingClasses::*member)
{
    const IMGUIScriptingClasses* record = GetIMGUIScriptingClasses();
    return record != nullptr ? record->*member : nullptr;
}

// Logged (and under the fatal-exception policy) by the managed-call machinery.
ScriptingObjectRef InvokeLogged(ScriptingMethodPtr method, void** arguments, int32_t count)
{
    if (method == nullptr)
        return nullptr;
    ScriptingExceptionPtr exception = nullptr;
    return InvokeManagedMethod(method, nullptr, arguments, count, 0, &exception);
}

void InvokeDiscardingException(ScriptingMethodPtr method)
{
    if (method == nullptr)
        return;
    zorbel::Object* exception = nullptr;
    zorbel::Invoke(method, nullptr, nullptr, &exception, 0);
}

bool UnboxBool(ScriptingObjectRef boxed)
{
    if (boxed == nullptr)
        return false;
    uint8_t value;
    std::memcpy(&value, UnboxValue(boxed), sizeof(value));
    return value != 0;
}
}

const IMGUIScriptingClasses* GetIMGUIScriptingClasses()
{
    if (gIMGUIRecord == nullptr)
    {
        if (GetMonoManagerPtr() == nullptr)
            return nullptr;
        BuildIMGUIRecord();
        RegisterScriptingClassRecord(&BuildIMGUIRecord, &ReleaseIMGUIRecord);
    }
    return static_cast<const IMGUIScriptingClasses*>(gIMGUIRecord);
}

void InvokeEventMakeMasterEventCurrent(int32_t displayIndex)
{
    void* arguments[] = {&displayIndex};
    InvokeLogged(Method(&IMGUIScriptingClasses::event_Internal_MakeMasterEventCurrent), arguments, 1);
}

void InvokeGUIUtilityBeginGUI(int32_t skinMode, int32_t ownerInstanceID, int32_t layoutType)
{
    void* arguments[] = {&skinMode, &ownerInstanceID, &layoutType};
    InvokeLogged(Method(&IMGUIScriptingClasses::guiUtility_BeginGUI), arguments, 3);
}

void InvokeGUIUtilityEndGUI(int32_t layoutType)
{
    void* arguments[] = {&layoutType};
    InvokeLogged(Method(&IMGUIScriptingClasses::guiUtility_EndGUI), arguments, 1);
}

bool InvokeGUIUtilityEndGUIFromException(ScriptingExceptionPtr exception)
{
    void* arguments[] = {exception};
    return UnboxBool(InvokeLogged(Method(&IMGUIScriptingClasses::guiUtility_EndGUIFromException), arguments, 1));
}

void InvokeGUIUtilityMarkGUIChanged()
{
    InvokeLogged(Method(&IMGUIScriptingClasses::guiUtility_MarkGUIChanged), nullptr, 0);
}

void InvokeGUIUtilityTakeCapture()
{
    InvokeDiscardingException(Method(&IMGUIScriptingClasses::guiUtility_TakeCapture));
}

void InvokeGUIUtilityRemoveCapture()
{
    InvokeDiscardingException(Method(&IMGUIScriptingClasses::guiUtility_RemoveCapture));
}

int32_t InvokeGUITargetAttrValue(ScriptingClassPtr klass, const char* methodName, bool* raised)
{
    *raised = false;
    ScriptingMethodPtr method = Method(&IMGUIScriptingClasses::guiTargetAttribute_GetGUITargetAttrValue);
    if (method == nullptr)
        return -1;
    void* arguments[] = {GetSystemTypeObject(klass), NewManagedString(methodName)};
    zorbel::Object* exception = nullptr;
    ScriptingObjectRef result = zorbel::Invoke(method, nullptr, arguments, &exception, 2);
    if (exception != nullptr || result == nullptr)
    {
        *raised = true;
        return -1;
    }
    int32_t value;
    std::memcpy(&value, UnboxValue(result), sizeof(value));
    return value;
}
