#include "Modules/IMGUI/IMGUIBindings.h"

#include <cstring>

#include "Modules/IMGUI/GUIDispatcher.h"
#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
GUIInputEvent& RecordOf(ScriptingObjectRef self)
{
    return *static_cast<GUIInputEvent*>(RequireNativeHandle(self));
}

// Display states exist for 0..7 only; a record made for another display could never be dispatched.
void RequireDisplayIndex(int32_t display)
{
    if (!IsValidGUIDisplayIndex(display))
        RaiseSystemException("ArgumentOutOfRangeException", "The display index %d is outside 0 to 7.", display);
}

GUIDisplayState& CurrentState()
{
    if (GUIDisplayState* state = GetCurrentGUIDisplayState())
        return *state;
    RaiseSystemException("InvalidOperationException", "The immediate-mode GUI module is not running.");
}

// Event

int32_t Event_get_rawType(ScriptingObjectRef self)
{
    return RecordOf(self).type;
}

int32_t Event_get_type(ScriptingObjectRef self)
{
    const GUIInputEvent& record = RecordOf(self);
    const GUIDisplayState* state = GetGUIDisplayState(record.displayIndex);
    return state != nullptr ? EffectiveEventType(*state, record) : record.type;
}

// Type as GUI code sees it, key code and flags in one value, so that key lookups read the record once.
int64_t Event_Internal_GetKeyIdentity(ScriptingObjectRef self)
{
    const GUIInputEvent& record = RecordOf(self);
    const GUIDisplayState* state = GetGUIDisplayState(record.displayIndex);
    const int32_t type = state != nullptr ? EffectiveEventType(*state, record) : record.type;
    return (static_cast<int64_t>(type) << 48) | (static_cast<int64_t>(record.keyCode) << 32) | static_cast<uint32_t>(record.modifiers);
}

void Event_set_type(ScriptingObjectRef self, int32_t type)
{
    RecordOf(self).type = type;
}

void Event_get_mousePosition_Injected(ScriptingObjectRef self, void* result)
{
    const Vector2f position = RecordOf(self).mousePosition;
    std::memcpy(result, &position, sizeof(position));
}

int32_t Event_get_modifiers(ScriptingObjectRef self)
{
    return RecordOf(self).modifiers;
}

void Event_set_modifiers(ScriptingObjectRef self, int32_t modifiers)
{
    RecordOf(self).modifiers = modifiers;
}

int32_t Event_get_clickCount(ScriptingObjectRef self)
{
    return RecordOf(self).clickCount;
}

int32_t Event_get_button(ScriptingObjectRef self)
{
    return RecordOf(self).button;
}

char16_t Event_get_character(ScriptingObjectRef self)
{
    return static_cast<char16_t>(static_cast<uint16_t>(RecordOf(self).character));
}

void Event_set_character(ScriptingObjectRef self, char16_t character)
{
    RecordOf(self).character = static_cast<int16_t>(character);
}

int32_t Event_get_keyCode(ScriptingObjectRef self)
{
    return RecordOf(self).keyCode;
}

void Event_set_keyCode(ScriptingObjectRef self, int32_t keyCode)
{
    RecordOf(self).keyCode = static_cast<uint16_t>(keyCode);
}

void Event_set_displayIndex(ScriptingObjectRef self, int32_t display)
{
    GUIInputEvent& record = RecordOf(self);
    RequireDisplayIndex(display);
    record.displayIndex = display;
}

ScriptingStringPtr Event_get_commandName(ScriptingObjectRef self)
{
    const char* name = RecordOf(self).GetCommandName();
    return NewManagedString(name != nullptr ? name : "");
}

void Event_Internal_Use(ScriptingObjectRef self)
{
    RecordOf(self).type = kGUIEventUsed;
}

intptr_t Event_Internal_Create(int32_t display)
{
    RequireDisplayIndex(display);
    return reinterpret_cast<intptr_t>(ORVAN_NEW(GUIInputEvent, kMemEditorGui, display));
}

void Event_Internal_Destroy(intptr_t handle)
{
    if (handle == 0)
        return;
    auto* record = reinterpret_cast<GUIInputEvent*>(handle);
    // A display state still pointing at the record would write into freed memory at its next event.
    ForgetGUIEventRecord(record);
    ORVAN_DELETE(record, kMemEditorGui);
}

bool Event_PopEvent(ScriptingObjectRef target)
{
    if (target == nullptr)
        RaiseManagedException(CreateArgumentNullException("outEvent"));
    return GetGUIEventManager().PopEvent(RecordOf(target));
}

void Event_Internal_SetNativeEvent(intptr_t handle)
{
    auto* record = reinterpret_cast<GUIInputEvent*>(handle);
    if (record == nullptr)
        return;
    if (GUIDisplayState* state = GetGUIDisplayState(record->displayIndex))
        ReplaceCurrentEvent(*state, record);
}

// GUIUtility

float GUIUtility_get_pixelsPerPoint()
{
    return CurrentState().pixelsPerPoint;
}

int32_t GUIUtility_get_guiDepth()
{
    const GUIDisplayState* state = GetCurrentGUIDisplayState();
    return state != nullptr ? state->guiDepth : 0;
}

void GUIUtility_set_textFieldInput(bool value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value);
}

int32_t GUIUtility_GetControlID_Injected(int32_t hint, int32_t focusType, const void* rect)
{
    Rectf value;
    std::memcpy(&value, rect, sizeof(value));
    return ObtainControlID(CurrentState(), hint, focusType, value);
}

int32_t GUIUtility_Internal_GetHotControl()
{
    const GUIDisplayState* state = GetCurrentGUIDisplayState();
    return state != nullptr && state->shared != nullptr ? state->shared->hotControl : GetGUISharedState().hotControl;
}

void GUIUtility_Internal_SetHotControl(int32_t id)
{
    SetHotControl(id);
}

int32_t GUIUtility_Internal_GetKeyboardControl()
{
    return CurrentState().keyboardControl;
}

void GUIUtility_Internal_SetKeyboardControl(int32_t id)
{
    SetKeyboardControl(CurrentState(), id);
}

// The GUI pass leaves its native state in EndBehaviourGUI; nothing is left to do here.
void GUIUtility_Internal_ExitGUI() {}

// The copy buffer is the shell's clipboard; a shell without one leaves it unsupported, said once.
void ReportNoClipboardOnce()
{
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
    if (hooks.setClipboardText == nullptr)
    {
        ReportNoClipboardOnce();
        return;
    }
    hooks.setClipboardText(ManagedStringToUtf8(text));
}

// GUI

void GUI_set_changed(bool changed)
{
    SetGUIChanged(CurrentState(), changed);
}
}

void RegisterIMGUIBindings()
{
    RegisterInternalCall("OrvanEngine.Event::get_rawType", &Event_get_rawType);
    RegisterInternalCall("OrvanEngine.Event::get_type", &Event_get_type);
    RegisterInternalCall("OrvanEngine.Event::set_type", &Event_set_type);
    RegisterInternalCall("OrvanEngine.Event::Internal_GetKeyIdentity", &Event_Internal_GetKeyIdentity);
    RegisterInternalCall("OrvanEngine.Event::get_mousePosition_Injected", &Event_get_mousePosition_Injected);
    RegisterInternalCall("OrvanEngine.Event::get_modifiers", &Event_get_modifiers);
    RegisterInternalCall("OrvanEngine.Event::set_modifiers", &Event_set_modifiers);
    RegisterInternalCall("OrvanEngine.Event::get_clickCount", &Event_get_clickCount);
    RegisterInternalCall("OrvanEngine.Event::get_button", &Event_get_button);
    RegisterInternalCall("OrvanEngine.Event::get_character", &Event_get_character);
    RegisterInternalCall("OrvanEngine.Event::set_character", &Event_set_character);
    RegisterInternalCall("OrvanEngine.Event::get_keyCode", &Event_get_keyCode);
    RegisterInternalCall("OrvanEngine.Event::set_keyCode", &Event_set_keyCode);
    RegisterInternalCall("OrvanEngine.Event::set_displayIndex", &Event_set_displayIndex);
    RegisterInternalCall("OrvanEngine.Event::get_commandName", &Event_get_commandName);
    RegisterInternalCall("OrvanEngine.Event::Internal_Use", &Event_Internal_Use);
    RegisterInternalCall("OrvanEngine.Event::Internal_Create", &Event_Internal_Create);
    RegisterInternalCall("OrvanEngine.Event::Internal_Destroy", &Event_Internal_Destroy);
    RegisterInternalCall("OrvanEngine.Event::PopEvent", &Event_PopEvent);
    RegisterInternalCall("OrvanEngine.Event::Internal_SetNativeEvent", &Event_Internal_SetNativeEvent);
    RegisterInternalCall("OrvanEngine.GUIUtility::get_pixelsPerPoint", &GUIUtility_get_pixelsPerPoint);
    RegisterInternalCall("OrvanEngine.GUIUtility::get_guiDepth", &GUIUtility_get_guiDepth);
    RegisterInternalCall("OrvanEngine.GUIUtility::set_textFieldInput", &GUIUtility_set_textFieldInput);
    RegisterInternalCall("OrvanEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer);
    RegisterInternalCall("OrvanEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer);
    RegisterInternalCall("OrvanEngine.GUIUtility::GetControlID_Injected", &GUIUtility_GetControlID_Injected);
    RegisterInternalCall("OrvanEngine.GUIUtility::Internal_GetHotControl", &GUIUtility_Internal_GetHotControl);
    RegisterInternalCall("OrvanEngine.GUIUtility::Internal_SetHotControl", &GUIUtility_Internal_SetHotControl);
    RegisterInternalCall("OrvanEngine.GUIUtility::Internal_GetKeyboardControl", &GUIUtility_Internal_GetKeyboardControl);
    RegisterInternalCall("OrvanEngine.GUIUtility::Internal_SetKeyboardControl", &GUIUtility_Internal_SetKeyboardControl);
    RegisterInternalCall("OrvanEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_Internal_ExitGUI);
    RegisterInternalCall("OrvanEngine.GUI::set_changed", &GUI_set_changed);
    RegisterIMGUIStyleBindings();
}
