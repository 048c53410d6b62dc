/*
 * Plays the platform for the text field: the on-screen keyboard's internal calls and the clipboard
 * hooks read and write one shared State. RegisterKeyboardCalls binds the calls by name; after
 * that, script code reaches Open, GetText and the rest, and a test acts as the user by editing the
 * same State. Scope clears that State at both ends of its life and puts its own input manager in
 * the global slot meanwhile.
 */
#include "Tests/Modules/IMGUI/TextFieldDoubles.h"

#include <cstring>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace orvan::test::text_field
{
namespace
{
// Filled byte for byte from the call's argument block, so order and sizes must match it: six
// four-byte values, 24 bytes.
struct OpenArguments
{
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
    int32_t characterLimit;
};

// Handles are 1 + the keyboard's index.
Keyboard& Of(ScriptingObjectRef self)
{
    // The handle sits 16 bytes into the managed object. Handle 1 gives index 0; a handle of 0
    // wraps to a huge index, which at() rejects with an exception.
    intptr_t handle = 0;
    std::memcpy(&handle, reinterpret_cast<const char*>(self) + 16, sizeof handle);
    return Doubles().keyboards.at(size_t(handle - 1));
}

intptr_t Open(const void* arguments, ScriptingStringPtr text, ScriptingStringPtr)
{
    OpenArguments values{};
    std::memcpy(&values, arguments, sizeof values);
    Keyboard keyboard;
    keyboard.text = ManagedStringToUtf8(text).c_str();
    keyboard.secure = values.secure != 0;
    keyboard.multiline = values.multiline != 0;
    Doubles().keyboards.push_back(keyboard);
    return intptr_t(Doubles().keyboards.size());
}
// Leaves the keyboard in the list, since erasing it would shift the index behind each later
// handle.
void Destroy(intptr_t) {}
ScriptingStringPtr GetText(ScriptingObjectRef self) { return NewManagedString(Of(self).text.c_str()); }
void SetText(ScriptingObjectRef self, ScriptingStringPtr text) { Of(self).text = ManagedStringToUtf8(text).c_str(); }
int32_t GetStatus(ScriptingObjectRef self) { return Of(self).status; }
core::string ClipboardGet() { return core::string(Doubles().clipboard.c_str()); }
void ClipboardSet(const core::string& text) { Doubles().clipboard = text.c_str(); }
}

State& Doubles()
{
    static State state;
    return state;
}

void RegisterKeyboardCalls()
{
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", &Open);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::Internal_Destroy", &Destroy);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_text", &GetText);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_text", &SetText);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_status", &GetStatus);
}

Scope::Scope()
{
    Doubles() = State{};
    ScriptPlatformHooks hooks = GetScriptPlatformHooks();
    hooks.clipboardText = ClipboardGet;
    hooks.setClipboardText = ClipboardSet;
    SetScriptPlatformHooks(hooks);
    m_SavedInput = GetGlobalManager(kInputManagerIndex);
    m_Input = CreateObject<InputManager>();
    m_Input->Reset();
    SetGlobalManager(kInputManagerIndex, m_Input);
}

Scope::~Scope()
{
    // The slot is switched back before the delete, so it doesn't point at a destroyed manager.
    SetGlobalManager(kInputManagerIndex, m_SavedInput);
    DeleteObject(m_Input);
    ScriptPlatformHooks hooks = GetScriptPlatformHooks();
    hooks.clipboardText = nullptr;
    hooks.setClipboardText = nullptr;
    SetScriptPlatformHooks(hooks);
    Doubles() = State{};
}

void Scope::SetComposition(const std::string& text) { m_Input->SetCompositionString(core::string(text.c_str())); }
}
