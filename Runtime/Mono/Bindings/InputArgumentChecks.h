#pragma once
// The argument checks of the input queries scripts make; each stores System.ArgumentException in the slot and
// answers false when the argument is refused. The queries themselves need the input manager.
#include <cstdint>

#include "Runtime/Scripting/ScriptingTypes.h"

// Codes 1..669 pass; 0 is refused without an exception (it is no key); anything else is refused with
// "Invalid KeyCode enum.".
bool CheckKeyCodeForScript(int32_t code, ScriptingExceptionPtr* exception);
// Buttons 0..6 pass (taken as unsigned); the key code of a button is 323 + button.
bool CheckMouseButtonForScript(int32_t button, ScriptingExceptionPtr* exception);
inline constexpr int32_t kFirstMouseButtonKeyCode = 323;
bool CheckTouchIndexForScript(int32_t index, int32_t touchCount, ScriptingExceptionPtr* exception);
