/*
 * Lets scripts drive the shell's on-screen keyboard: the registered calls convert managed
 * arguments, find the KeyboardWrapper behind the script object and forward to the shell hooks. The
 * hooks take no wrapper, so all wrappers act on the same keyboard, and its current text, status
 * and selection come from the shell. A missing hook is skipped or answered with a default. The
 * managed side holds the wrapper as a raw handle and ends its life through Internal_Destroy.
 */
#include "Platform/iOS/KeyboardWrapper.h"

#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/DeferredRequests.h"

// Creating a wrapper also asks for the keyboard to be shown. Null text or placeholder becomes an
// empty string.
KeyboardWrapper::KeyboardWrapper(const char* text, uint32_t keyboardType, bool autocorrection, bool multiline, bool secure,
                                 bool alert, const char* placeholder, int32_t characterLimit)
    : m_Text(text != nullptr ? text : "")
    , m_KeyboardType(keyboardType)
    , m_Autocorrection(autocorrection)
    , m_Multiline(multiline)
    , m_Secure(secure)
    , m_Alert(alert)
    , m_CharacterLimit(characterLimit)
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    if (hooks.keyboardShowWithParams)
        hooks.keyboardShowWithParams(static_cast<int>(keyboardType), autocorrection, multiline, secure, alert, m_Text.c_str(),
                                     placeholder != nullptr ? placeholder : "", characterLimit);
    // Comes after the parameters, so they are in place when ProcessDeferredUIRequests serves the
    // request. Two wrappers created before that lead to a single show.
    RaiseKeyboardShow();
}

bool KeyboardWrapper::IsActive() const
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    return hooks.keyboardIsActive && hooks.keyboardIsActive();
}

int32_t KeyboardWrapper::GetStatus() const
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    // Status 2 is the answer when the shell has installed no hook.
    return hooks.keyboardGetStatus ? hooks.keyboardGetStatus() : 2;
}

std::string KeyboardWrapper::GetText() const
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    return hooks.keyboardGetText ? hooks.keyboardGetText() : std::string();
}

// Leaves m_Text as it is; the new text goes only to the shell, where GetText reads it back. Null
// clears the text.
void KeyboardWrapper::SetText(const char* text)
{
    if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.keyboardSetText)
        hooks.keyboardSetText(text != nullptr ? text : "");
}

// Calls the show hook at once, unlike the constructor, which leaves the show to the next UI pass.
void KeyboardWrapper::SetActive(bool active)
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    if (active && hooks.keyboardShow)
        hooks.keyboardShow();
    else if (!active && hooks.keyboardLoseFocus)
        hooks.keyboardLoseFocus();
}

// Only gives up focus; the wrapper stays usable, and SetActive(true) can show the keyboard again.
void KeyboardWrapper::Hide()
{
    SetActive(false);
}

void KeyboardWrapper::SetCharacterLimit(int32_t limit)
{
    // Stored even when no hook is there to receive it.
    m_CharacterLimit = limit;
    if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.keyboardSetCharacterLimit)
        hooks.keyboardSetCharacterLimit(limit);
}

void KeyboardWrapper::SetInputHidden(bool hidden)
{
    if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.keyboardSetInputHidden)
        hooks.keyboardSetInputHidden(hidden);
}

void KeyboardWrapper::GetSelection(int32_t& start, int32_t& length)
{
    // These stay 0 without a hook, so the caller gets an empty selection at the start and never
    // uninitialised values.
    int location = 0;
    int count = 0;
    if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.keyboardGetSelection)
        hooks.keyboardGetSelection(&location, &count);
    start = location;
    length = count;
}

void KeyboardWrapper::SetSelection(int32_t start, int32_t length)
{
    if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.keyboardSetSelection)
        hooks.keyboardSetSelection(start, length);
}

namespace
{
// What the managed constructor passes by address.
struct KeyboardArguments
{
    // The bytes are copied raw from the managed side, so order and sizes have to match there: six
    // four-byte fields, 24 bytes, with each flag a whole word instead of a bool.
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
    int32_t characterLimit;
};

// The cast holds only for handles that Keyboard_Create returned.
KeyboardWrapper& Keyboard(ScriptingObjectRef self)
{
    return *static_cast<KeyboardWrapper*>(RequireNativeHandle(self));
}

// The returned address is the managed object's handle; the wrapper lives until that value reaches
// Keyboard_Destroy.
intptr_t Keyboard_Create(const void* arguments, ScriptingStringPtr text, ScriptingStringPtr placeholder)
{
    KeyboardArguments values{};
    // Copying instead of casting puts no alignment demand on the passed address.
    std::memcpy(&values, arguments, sizeof(values));
    // Named copies keep the UTF-8 text alive through the constructor call; a pointer kept from the
    // temporary would dangle after its statement.
    const std::string textUtf8 = ManagedStringToUtf8(text).c_str();
    const std::string placeholderUtf8 = ManagedStringToUtf8(placeholder).c_str();
    // Any nonzero flag word counts as true.
    return reinterpret_cast<intptr_t>(ORVAN_NEW(KeyboardWrapper, kMemDefault, textUtf8.c_str(), values.keyboardType,
                                                values.autocorrection != 0, values.multiline != 0, values.secure != 0,
                                                values.alert != 0, placeholderUtf8.c_str(), values.characterLimit));
}

void Keyboard_Destroy(intptr_t handle)
{
    // Must use the same memory label as the ORVAN_NEW in Keyboard_Create. A zero handle, meaning
    // no wrapper, is ignored.
    if (handle != 0)
        ORVAN_DELETE(reinterpret_cast<KeyboardWrapper*>(handle), kMemDefault);
}

ScriptingStringPtr Keyboard_get_text(ScriptingObjectRef self)
{
    // The temporary string lives until the end of the statement, so its pointer is valid
    // throughout the call.
    return NewManagedString(Keyboard(self).GetText().c_str());
}

void Keyboard_set_text(ScriptingObjectRef self, ScriptingStringPtr text)
{
    KeyboardWrapper& keyboard = Keyboard(self);
    keyboard.SetText(ManagedStringToUtf8(text).c_str());
}

// Takes no script object, so the setting applies to the shell's keyboard whichever wrapper is in
// use.
void Keyboard_set_hideInput(bool hidden)
{
    KeyboardWrapper::SetInputHidden(hidden);
}

bool Keyboard_get_active(ScriptingObjectRef self)
{
    return Keyboard(self).IsActive();
}

void Keyboard_set_active(ScriptingObjectRef self, bool active)
{
    Keyboard(self).SetActive(active);
}

int32_t Keyboard_get_status(ScriptingObjectRef self)
{
    return Keyboard(self).GetStatus();
}

void Keyboard_set_characterLimit(ScriptingObjectRef self, int32_t limit)
{
    Keyboard(self).SetCharacterLimit(limit);
}

// Also works without a script object, as the selection belongs to the shell's input field.
void Keyboard_GetSelection(int32_t& start, int32_t& length)
{
    KeyboardWrapper::GetSelection(start, length);
}

void Keyboard_SetSelection(int32_t start, int32_t length)
{
    KeyboardWrapper::SetSelection(start, length);
}
}

void RegisterKeyboardBindings()
{
    // Each name has to match its managed declaration exactly, and the function's parameters have
    // to follow the managed signature, with `self` first for instance members.
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", &Keyboard_Create);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::Internal_Destroy", &Keyboard_Destroy);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_text", &Keyboard_get_text);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_text", &Keyboard_set_text);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_hideInput", &Keyboard_set_hideInput);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_active", &Keyboard_get_active);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_active", &Keyboard_set_active);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_status", &Keyboard_get_status);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_characterLimit", &Keyboard_set_characterLimit);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::GetSelection", &Keyboard_GetSelection);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::SetSelection", &Keyboard_SetSelection);
}
