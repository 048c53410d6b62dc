/*
 * Answers the engine's on-screen keyboard, text generator and clipboard calls from one in-memory
 * State, so tests need no real platform. Register binds the fake functions to the engine's call
 * names and swaps in the clipboard hooks. From then on the fakes read and write the State that Get
 * returns, which is the same one a test inspects or edits directly. Reset puts that State back to
 * its defaults and leaves the registrations in place.
 */
#include "Tests/Game/TextFieldFakes.h"

#include <cstring>

#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace GameTests::TextFieldFakes {
namespace {

// Mirrors the raw block the caller passes, so field order and widths matter: six 4-byte values, 24
// bytes in all. The flags are 32 bits wide, and nonzero counts as true.
struct KeyboardOpenArguments
{
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
    int32_t characterLimit;
};

// Opening overwrites the previous keyboard's settings and text, but keeps the selection and
// hideInput. The returned handle is the running count, so the first keyboard gets 1 and the second
// 2.
intptr_t FakeKeyboardCreate(const void* arguments, ScriptingStringPtr text, ScriptingStringPtr)
{
    KeyboardOpenArguments values{};
    std::memcpy(&values, arguments, sizeof values);
    State& s = Get();
    ++s.opened;
    s.keyboardType = static_cast<int32_t>(values.keyboardType);
    s.secure = values.secure != 0;
    s.multiline = values.multiline != 0;
    s.characterLimit = values.characterLimit;
    s.text = ManagedStringToUtf8(text).c_str();
    s.active = true;
    s.status = 0;
    return s.opened;
}

// Destroying changes nothing, so a test can still read the last text and status afterwards.
void FakeKeyboardDestroy(intptr_t) {}
ScriptingStringPtr FakeKeyboardGetText(ScriptingObjectRef) { return NewManagedString(Get().text.c_str()); }
void FakeKeyboardSetText(ScriptingObjectRef, ScriptingStringPtr text) { Get().text = ManagedStringToUtf8(text).c_str(); }
void FakeKeyboardSetHideInput(bool hidden) { Get().hideInput = hidden; }
bool FakeKeyboardGetActive(ScriptingObjectRef) { return Get().active; }
void FakeKeyboardSetActive(ScriptingObjectRef, bool active) { Get().active = active; }
int32_t FakeKeyboardGetStatus(ScriptingObjectRef) { return Get().status; }
void FakeKeyboardSetLimit(ScriptingObjectRef, int32_t limit) { Get().characterLimit = limit; }
void FakeKeyboardGetSelection(int32_t& start, int32_t& length)
{
    start = Get().selectionStart;
    length = Get().selectionLength;
}
// Counts each write, even one that repeats the current values. Edits a test makes directly in
// State are not counted.
void FakeKeyboardSetSelection(int32_t start, int32_t length)
{
    Get().selectionStart = start;
    Get().selectionLength = length;
    ++Get().selectionWrites;
}
// The stood-in text layout gives no lines or character records, so the field's window stays whole.
int32_t FakeGeneratorLineCount(ScriptingObjectRef) { return 0; }
void FakeGeneratorRecords(ScriptingObjectRef, ScriptingObjectRef) {}
core::string FakeClipboardGet() { return core::string(Get().clipboard.c_str()); }
void FakeClipboardSet(const core::string& text) { Get().clipboard = text.c_str(); }

}  // namespace

State& Get()
{
    static State state;
    return state;
}

// Assigns into the same object, so references already taken from Get stay valid and see the
// defaults.
void Reset() { Get() = State{}; }

void Register()
{
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", &FakeKeyboardCreate);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::Internal_Destroy", &FakeKeyboardDestroy);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_text", &FakeKeyboardGetText);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_text", &FakeKeyboardSetText);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_hideInput", &FakeKeyboardSetHideInput);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_active", &FakeKeyboardGetActive);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_active", &FakeKeyboardSetActive);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_status", &FakeKeyboardGetStatus);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_characterLimit", &FakeKeyboardSetLimit);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::GetSelection", &FakeKeyboardGetSelection);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::SetSelection", &FakeKeyboardSetSelection);
    RegisterInternalCall("OrvanEngine.TextGenerator::get_lineCount", &FakeGeneratorLineCount);
    RegisterInternalCall("OrvanEngine.TextGenerator::GetCharactersInternal", &FakeGeneratorRecords);
    RegisterInternalCall("OrvanEngine.TextGenerator::GetLinesInternal", &FakeGeneratorRecords);
    // Starts from the current hooks so that the ones not replaced here keep their values.
    ScriptPlatformHooks hooks = GetScriptPlatformHooks();
    hooks.clipboardText = FakeClipboardGet;
    hooks.setClipboardText = FakeClipboardSet;
    SetScriptPlatformHooks(hooks);
}

}  // namespace GameTests::TextFieldFakes
