/*
 * Connects managed event records to native GUI input events, and managed clipboard calls to the
 * hooks of the shell. A record holds the pointer made by its create call as an integer handle.
 * PopEvent overwrites the event behind that handle from the queue, and the getters then read the
 * same event until the next pop. The clipboard calls share one warning for a shell without the
 * hook.
 */
#include "Runtime/Mono/Bindings/GUIEventBindings.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingValues.h"

namespace
{
// The cast is unchecked: the handle must come from Event_Create and must not have gone to
// Event_Destroy yet.
GUIInputEvent& GUIEventRecordOf(ScriptingObjectRef self)
{
    return *static_cast<GUIInputEvent*>(RequireNativeHandle(self));
}

// The caller owns the event and gives the handle back to Event_Destroy, which frees it under the
// same memory label.
intptr_t Event_Create()
{
    return reinterpret_cast<intptr_t>(ORVAN_NEW(GUIInputEvent, kMemInput));
}

// Zero is ignored, so a record that holds no event can be destroyed too.
void Event_Destroy(intptr_t handle)
{
    if (handle != 0)
        ORVAN_DELETE(reinterpret_cast<GUIInputEvent*>(handle), kMemInput);
}

bool Event_PopEvent(ScriptingObjectRef record)
{
    return GetGUIEventManager().PopEvent(GUIEventRecordOf(record));
}

int32_t Event_get_type(ScriptingObjectRef self)
{
    return GUIEventRecordOf(self).type;
}

int32_t Event_get_keyCode(ScriptingObjectRef self)
{
    return GUIEventRecordOf(self).keyCode;
}

char16_t Event_get_character(ScriptingObjectRef self)
{
    // Keeps the low 16 bits, one UTF-16 unit: 0x1F600 would come out as 0xF600.
    return static_cast<char16_t>(static_cast<uint16_t>(GUIEventRecordOf(self).character));
}

int32_t Event_get_modifiers(ScriptingObjectRef self)
{
    return GUIEventRecordOf(self).modifiers;
}

// The copy buffer is the shell's clipboard; a shell without one leaves it unsupported, said once.
void ReportNoClipboardOnce()
{
    // Shared by the getter and the setter, so a warning from one silences the other.
    static bool reported = false;
    if (!reported)
        WarningString("The system copy buffer is not supported: the shell has no clipboard");
    reported = true;
}

ScriptingStringPtr GUIUtility_get_systemCopyBuffer()
{
    const ScriptPlatformHooks& hooks = GetScriptPlatformHooks();
    if (hooks.clipboardText == nullptr)
    {
        ReportNoClipboardOnce();
        return NewManagedString("");
    }
    return NewManagedString(hooks.clipboardText().c_str());
}

void GUIUtility_set_systemCopyBuffer(ScriptingStringPtr text)
{
    const ScriptPlatformHooks& hooks = GetScriptPlatformHooks();
    // Tested apart from clipboardText, since a shell may set one hook without the other.
    if (hooks.setClipboardText == nullptr)
    {
        ReportNoClipboardOnce();
        return;
    }
    hooks.setClipboardText(ManagedStringToUtf8(text));
}

ScriptingStringPtr Event_get_commandName(ScriptingObjectRef self)
{
    // An event without a command name gives scripts an empty string instead of null.
    const char* name = GUIEventRecordOf(self).GetCommandName();
    return NewManagedString(name != nullptr ? name : "");
}
}

void RegisterGUIEventBindings()
{
    RegisterInternalCall("OrvanEngine.Event::Internal_Create", &Event_Create);
    RegisterInternalCall("OrvanEngine.Event::Internal_Destroy", &Event_Destroy);
    RegisterInternalCall("OrvanEngine.Event::PopEvent", &Event_PopEvent);
    // Both names lead to one function, so the raw type and the type are equal here.
    RegisterInternalCall("OrvanEngine.Event::get_rawType", &Event_get_type);
    RegisterInternalCall("OrvanEngine.Event::get_type", &Event_get_type);
    RegisterInternalCall("OrvanEngine.Event::get_keyCode", &Event_get_keyCode);
    RegisterInternalCall("OrvanEngine.Event::get_character", &Event_get_character);
    RegisterInternalCall("OrvanEngine.Event::get_modifiers", &Event_get_modifiers);
    RegisterInternalCall("OrvanEngine.Event::get_commandName", &Event_get_commandName);
    RegisterInternalCall("OrvanEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer);
    RegisterInternalCall("OrvanEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer);
}
