#include "Runtime/Mono/Bindings/GUIEventBindings.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingValues.h"

namespace
{
GUIInputEvent& Record(ScriptingObjectRef self)
{
    return *static_cast<GUIInputEvent*>(RequireNativeHandle(self));
}

intptr_t Event_Create()
{
    return reinterpret_cast<intptr_t>(ORVAN_NEW(GUIInputEvent, kMemInput));
}

void Event_Destroy(intptr_t handle)
{
    if (handle != 0)
        ORVAN_DELETE(reinterpret_cast<GUIInputEvent*>(handle), kMemInput);
}

bool Event_PopEvent(ScriptingObjectRef record)
{
    return GetGUIEventManager().PopEvent(Record(record));
}

int32_t Event_get_type(ScriptingObjectRef self)
{
    return Record(self).type;
}

int32_t Event_get_keyCode(ScriptingObjectRef self)
{
    return Record(self).keyCode;
}

char16_t Event_get_character(ScriptingObjectRef self)
{
    return static_cast<char16_t>(static_cast<uint16_t>(Record(self).character));
}

int32_t Event_get_modifiers(ScriptingObjectRef self)
{
    return Record(self).modifiers;
}

ScriptingStringPtr Event_get_commandName(ScriptingObjectRef self)
{
    const char* name = Record(self).GetCommandName();
    return NewManagedString(name != nullptr ? name : "");
}
}

void RegisterGUIEventBindings()
{
    RegisterInternalCall("OrvanEngine.Event::Internal_Create", &Event_Create);
    RegisterInternalCall("OrvanEngine.Event::Internal_Destroy", &Event_Destroy);
    RegisterInternalCall("OrvanEngine.Event::PopEvent", &Event_PopEvent);
    RegisterInternalCall("OrvanEngine.Event::get_rawType", &Event_get_type);
    RegisterInternalCall("OrvanEngine.Event::get_type", &Event_get_type);
    RegisterInternalCall("OrvanEngine.Event::get_keyCode", &Event_get_keyCode);
    RegisterInternalCall("OrvanEngine.Event::get_character", &Event_get_character);
    RegisterInternalCall("OrvanEngine.Event::get_modifiers", &Event_get_modifiers);
    RegisterInternalCall("OrvanEngine.Event::get_commandName", &Event_get_commandName);
}
