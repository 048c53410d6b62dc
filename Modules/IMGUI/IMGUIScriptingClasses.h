#pragma once
// The managed methods of "OrvanEngine.IMGUIModule.dll" that the native GUI invokes by name, looked up once per
// domain load. Without a scripting manager (or while a method is missing, which its lookup reported) an invoker
// does nothing and answers as the method's absence implies.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

struct IMGUIScriptingClasses
{
    ScriptingMethodPtr event_Internal_MakeMasterEventCurrent;
    ScriptingMethodPtr gui_CallWindowDelegate;
    ScriptingClassPtr guiContent;
    ScriptingClassPtr guiSkin;
    ScriptingClassPtr guiStyle;
    ScriptingMethodPtr guiTargetAttribute_GetGUITargetAttrValue;
    ScriptingMethodPtr guiUtility_EndContainerGUIFromException;
    ScriptingMethodPtr guiUtility_EndGUIFromException;
    ScriptingMethodPtr guiUtility_ProcessEvent;
    ScriptingMethodPtr guiUtility_BeginGUI;
    ScriptingMethodPtr guiUtility_EndGUI;
    ScriptingMethodPtr guiUtility_MarkGUIChanged;
    ScriptingMethodPtr guiUtility_RemoveCapture;
    ScriptingMethodPtr guiUtility_TakeCapture;
};

// Null without a scripting manager.
const IMGUIScriptingClasses* GetIMGUIScriptingClasses();

// Exceptions of these are logged by the managed-call machinery.
void InvokeEventMakeMasterEventCurrent(int32_t displayIndex);
void InvokeGUIUtilityBeginGUI(int32_t skinMode, int32_t ownerInstanceID, int32_t layoutType);
void InvokeGUIUtilityEndGUI(int32_t layoutType);
// Whether the exception was a normal request to leave the GUI.
bool InvokeGUIUtilityEndGUIFromException(ScriptingExceptionPtr exception);
void InvokeGUIUtilityMarkGUIChanged();
// Exceptions of these two are discarded.
void InvokeGUIUtilityTakeCapture();
void InvokeGUIUtilityRemoveCapture();
// The display mask of the method of that name on the class; *raised tells whether the lookup threw.
int32_t InvokeGUITargetAttrValue(ScriptingClassPtr klass, const char* methodName, bool* raised);
