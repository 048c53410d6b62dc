/*
 * Carries the frame loop's calls into managed code, each as a static method call that is dropped
 * when scripts or the method are absent. Methods come from two places: the core scripting classes,
 * and a small record that GetFrameMethods builds on first use and registers together with its
 * build and release functions. FrameMethod picks one entry out of that record and InvokeStatic
 * makes the call. AreScriptsLoaded is the gate that must hold before either source is read.
 */
#include "Runtime/Player/Frame/PlayerFrameScripting.h"

#include <cstddef>
#include <iterator>

#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ManagedInvokers.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
// Looked up without complaint: a build whose managed layer lacks a class simply skips its call.
struct PlayerFrameScriptingMethods
{
    // An entry may be null, so InvokeStatic and InvokeRecreateDisplayList test it before calling.
    ScriptingMethodPtr application_InvokeOnBeforeRender;
    ScriptingMethodPtr sendMouseEvents_DoSendMouseEvents;
    ScriptingMethodPtr display_FireDisplaysUpdated;
    ScriptingMethodPtr display_RecreateDisplayList;
};

// offsetof ties each row to the field the found method is written to, so a new call needs a field
// in the struct as well as a row here.
#define FRAME_ENTRY(klass, method, field) \
    {kOptionalMethodEntry, "OrvanEngine", klass, method, offsetof(PlayerFrameScriptingMethods, field)}
const ScriptingClassRecordEntry kFrameEntries[] = {
    FRAME_ENTRY("Application", "InvokeOnBeforeRender", application_InvokeOnBeforeRender),
    FRAME_ENTRY("SendMouseEvents", "DoSendMouseEvents", sendMouseEvents_DoSendMouseEvents),
    FRAME_ENTRY("Display", "FireDisplaysUpdated", display_FireDisplaysUpdated),
    FRAME_ENTRY("Display", "RecreateDisplayList", display_RecreateDisplayList),
};
#undef FRAME_ENTRY

void* gFrameRecord = nullptr;

void BuildFrameRecord()
{
    BuildScriptingClassRecord(gFrameRecord, sizeof(PlayerFrameScriptingMethods), "OrvanEngine.CoreModule.dll",
        kFrameEntries, std::size(kFrameEntries));
}

void ReleaseFrameRecord()
{
    ReleaseScriptingClassRecord(gFrameRecord);
}

bool AreScriptsLoaded()
{
    return GetMonoManagerPtr() != nullptr;
}

const PlayerFrameScriptingMethods* GetFrameMethods()
{
    if (!AreScriptsLoaded())
        return nullptr;
    // The first call with scripts loaded finds no record. It builds one directly, because the
    // caller reads it at once, and only then registers the pair of functions.
    if (gFrameRecord == nullptr)
    {
        BuildFrameRecord();
        RegisterScriptingClassRecord(&BuildFrameRecord, &ReleaseFrameRecord);
    }
    return static_cast<const PlayerFrameScriptingMethods*>(gFrameRecord);
}

// The member pointer selects a field of the record; without scripts the answer is null, the same
// as for a method that was not found.
ScriptingMethodPtr FrameMethod(ScriptingMethodPtr PlayerFrameScriptingMethods::*field)
{
    const PlayerFrameScriptingMethods* methods = GetFrameMethods();
    return methods != nullptr ? methods->*field : nullptr;
}

void InvokeStatic(ScriptingMethodPtr method, const int* intArgument)
{
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    // A null pointer means the method takes no argument, so 0 can still be passed as a real value.
    if (intArgument != nullptr)
        ManagedCallAddInt(call, *intArgument);
    ScriptingExceptionPtr exception = nullptr;
    InvokeIfValid(call, &exception);
}
}

// Data without scripts, or scripts without these entry points, answer nothing: the quit goes ahead.
bool InvokeApplicationWantsToQuit()
{
    // The load test stands first, so the core classes are read only once the scripting manager
    // exists.
    if (!AreScriptsLoaded() || GetCoreScriptingClasses().application_Internal_ApplicationWantsToQuit == nullptr)
        return true;
    return Invoke_Application_Internal_ApplicationWantsToQuit(nullptr);
}

void InvokeApplicationQuit()
{
    if (AreScriptsLoaded() && GetCoreScriptingClasses().application_Internal_ApplicationQuit != nullptr)
        Invoke_Application_Internal_ApplicationQuit(nullptr);
}

void InvokeApplicationLowMemory()
{
    if (AreScriptsLoaded())
        InvokeStatic(GetCoreScriptingClasses().application_CallLowMemory, nullptr);
}

void InvokeApplicationOnBeforeRender()
{
    InvokeStatic(FrameMethod(&PlayerFrameScriptingMethods::application_InvokeOnBeforeRender), nullptr);
}

void InvokeDoSendMouseEvents(int skipRTCameras)
{
    InvokeStatic(FrameMethod(&PlayerFrameScriptingMethods::sendMouseEvents_DoSendMouseEvents), &skipRTCameras);
}

void InvokeSynchronizationContextTasks()
{
    // Runs every frame: a method the managed layer lacks (already reported when the record was built) is skipped.
    if (AreScriptsLoaded() && GetCoreScriptingClasses().orvanSynchronizationContext_ExecuteTasks != nullptr)
        Invoke_OrvanSynchronizationContext_ExecuteTasks(nullptr);
}

void InvokeDisplaysUpdated()
{
    InvokeStatic(FrameMethod(&PlayerFrameScriptingMethods::display_FireDisplaysUpdated), nullptr);
}

void InvokeRecreateDisplayList(const void* const* displays, size_t count)
{
    const ScriptingMethodPtr method = FrameMethod(&PlayerFrameScriptingMethods::display_RecreateDisplayList);
    if (method == nullptr)
        return;
    // The method is tested first, so no managed array is made for a call that cannot happen. Each
    // element takes the raw pointer value: on a 64-bit build displays[1] goes 8 bytes after
    // displays[0]. A count of 0 still makes the call, with an empty array.
    ScriptingArrayPtr handles = NewScriptingArray(GetMonoManager().GetCommonClasses().intptr, count);
    for (size_t i = 0; i < count; ++i)
        *static_cast<const void**>(ScriptingArrayElementAddress(handles, i, sizeof(void*))) = displays[i];
    ManagedCall call;
    InitManagedCall(call, method);
    ManagedCallAddArray(call, handles);
    ScriptingExceptionPtr exception = nullptr;
    InvokeIfValid(call, &exception);
}
