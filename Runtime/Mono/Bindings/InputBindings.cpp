/*
 * Answers scripts' input queries, chiefly from the input manager (keys, buttons, axes, pointer,
 * IME) and the platform's script hooks (touches, acceleration). Either source may be absent, and a
 * read then gives a neutral value such as false, zero or an empty string. Key and mouse-button
 * queries check their argument first and then share one test, in which a mouse button is just
 * another key code. Struct results are written through a pointer the caller supplies, and errors
 * go through an exception slot that is raised before returning.
 */
#include "Runtime/Mono/Bindings/InputBindings.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/JoystickNames.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/InputArgumentChecks.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"

namespace
{
enum KeySets
{
    kHeldOrDown,
    kDown,
    kUp,
};

// Without an input manager no key is pressed, no axis moves and the pointer rests at the origin.
bool TestKey(int32_t code, KeySets sets)
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return false;
    switch (sets)
    {
        case kHeldOrDown: return input->GetKeyHeldOrDown(code);
        case kDown: return input->GetKeyDown(code);
        case kUp: return input->GetKeyUp(code);
    }
    // Reached only when sets holds none of the three enumerators; the switch has no default of its
    // own.
    return false;
}

// Instantiated once per key set, so the managed call passes only the code. Code 700 fills the slot
// and raises; code 0 is refused with the slot left empty, so the script simply gets false.
template<KeySets Sets>
bool KeyQuery(int32_t code)
{
    ExceptionSlot exception;
    if (!CheckKeyCodeForScript(code, &exception.Get()))
    {
        // Does nothing for code 0, whose slot is empty, and the return below then answers the
        // script.
        exception.RaiseIfSet();
        return false;
    }
    return TestKey(code, Sets);
}

template<KeySets Sets>
bool MouseButtonQuery(int32_t button)
{
    ExceptionSlot exception;
    if (!CheckMouseButtonForScript(button, &exception.Get()))
    {
        exception.RaiseIfSet();
        return false;
    }
    // Button 2 is tested as key code 323 + 2 = 325, so mouse buttons need no state or switch of
    // their own.
    return TestKey(kFirstMouseButtonKeyCode + button, Sets);
}

// The name goes to the input manager as an engine string of its own.
template<class TResult, TResult (InputManager::*Read)(const char*) const>
TResult ByName(ScriptingStringPtr name)
{
    core::string text(kMemString);
    {
        // The inner scope ends the managed string argument before the input manager is called;
        // only the copy in text is used from then on.
        ManagedStringArg argument(name);
        text = argument.Str();
    }
    const InputManager* input = GetInputManagerPtr();
    // TResult() is 0 for an axis and false for a button.
    return input != nullptr ? (input->*Read)(text.c_str()) : TResult();
}

int32_t Input_get_touchCount()
{
    const ScriptPlatformHooks& hooks = GetScriptPlatformHooks();
    return hooks.touchCount != nullptr ? hooks.touchCount() : 0;
}

// A bad index and a platform that fails to deliver the touch both end in the slot, which is raised
// once at the end. In either case result is not written.
void Input_GetTouch_Injected(int32_t index, void* result)
{
    ExceptionSlot exception;
    // Without a touch-count hook the count is 0, so every index is refused here.
    if (CheckTouchIndexForScript(index, Input_get_touchCount(), &exception.Get()))
    {
        const ScriptPlatformHooks& hooks = GetScriptPlatformHooks();
        // Value-initialised, so a field the hook leaves unset does not carry leftover stack
        // contents to the script.
        TouchPublicRecord touch{};
        if (hooks.copyTouch != nullptr && hooks.copyTouch(index, touch))
            WriteValueResult(result, touch);
        else
            exception.Get() = CreateArgumentException("Internal error.");
    }
    exception.RaiseIfSet();
}

bool Input_get_touchSupported()
{
    // A constant that does not look at the hooks: it is true even where get_touchCount has no hook
    // and answers 0.
    return true;
}

bool Input_get_touchPressureSupported()
{
    const ScriptPlatformHooks& hooks = GetScriptPlatformHooks();
    return hooks.touchPressureSupported != nullptr && hooks.touchPressureSupported();
}

bool Input_get_mousePresent()
{
    // Also a constant, independent of the position, scroll and button queries, which go on
    // answering from the input manager.
    return false;
}

void Input_get_acceleration_Injected(void* result)
{
    // Stays zero, and is still written to result, when there is no acceleration hook.
    Vector3f acceleration(0.0f, 0.0f, 0.0f);
    if (const ScriptPlatformHooks& hooks = GetScriptPlatformHooks(); hooks.lastAcceleration != nullptr)
        hooks.lastAcceleration(acceleration.x, acceleration.y, acceleration.z);
    WriteValueResult(result, acceleration);
}

void Input_get_mousePosition_Injected(void* result)
{
    const InputManager* input = GetInputManagerPtr();
    const Vector2f mouse = input != nullptr ? input->GetMousePosition() : Vector2f(0.0f, 0.0f);
    // The pointer has two coordinates but the script receives a three-component vector, so z is
    // filled with 0.
    WriteValueResult(result, Vector3f(mouse.x, mouse.y, 0.0f));
}

void Input_get_mouseScrollDelta_Injected(void* result)
{
    const InputManager* input = GetInputManagerPtr();
    WriteValueResult(result, input != nullptr ? input->GetScrollDelta() : Vector2f(0.0f, 0.0f));
}

int32_t Input_get_imeCompositionMode()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetIMECompositionMode() : 0;
}

void Input_set_imeCompositionMode(int32_t mode)
{
    // Without an input manager the mode is dropped, and the getter goes on answering 0.
    if (InputManager* input = GetInputManagerPtr())
        input->SetIMECompositionMode(mode);
}

ScriptingStringPtr Input_get_compositionString()
{
    const InputManager* input = GetInputManagerPtr();
    // The script gets an empty string here, not null, so it can read the length without a check.
    if (input == nullptr)
        return NewManagedStringLen("", 0);
    const core::string& text = input->GetCompositionString();
    return NewManagedStringLen(text.c_str(), text.size());
}

ScriptingArrayPtr Input_GetJoystickNames()
{
    // The native list is filled first because the managed array needs its final length when it is
    // created.
    std::vector<core::string> names;
    GetJoystickNames(names);
    ScriptingArrayPtr array = NewScriptingArray(FindCorlibClass("System", "String"), names.size());
    for (size_t index = 0; index < names.size(); ++index)
        SetScriptingArrayElementRef(array, index,
            reinterpret_cast<ScriptingObjectRef>(NewManagedStringLen(names[index].c_str(), names[index].size())));
    return array;
}

void Input_get_compositionCursorPos_Injected(void* result)
{
    const InputManager* input = GetInputManagerPtr();
    WriteValueResult(result, input != nullptr ? input->GetCompositionCursorPos() : Vector2f(0.0f, 0.0f));
}

void Input_set_compositionCursorPos_Injected(const void* position)
{
    // Dropped without an input manager, like the composition mode.
    if (InputManager* input = GetInputManagerPtr())
        input->SetCompositionCursorPos(ReadValueArg<Vector2f>(position));
}
}

// Ties each managed method's full name to its function. The key set is chosen here by template
// argument, so swapping kDown and kUp would compile and quietly exchange the two queries.
void RegisterInputBindings()
{
    RegisterInternalCall("OrvanEngine.Input::GetKeyInt", &KeyQuery<kHeldOrDown>);
    RegisterInternalCall("OrvanEngine.Input::GetKeyUpInt", &KeyQuery<kUp>);
    RegisterInternalCall("OrvanEngine.Input::GetKeyDownInt", &KeyQuery<kDown>);
    RegisterInternalCall("OrvanEngine.Input::GetAxis", &ByName<float, &InputManager::GetAxis>);
    RegisterInternalCall("OrvanEngine.Input::GetAxisRaw", &ByName<float, &InputManager::GetAxisRaw>);
    RegisterInternalCall("OrvanEngine.Input::GetButtonDown", &ByName<bool, &InputManager::GetButtonDown>);
    RegisterInternalCall("OrvanEngine.Input::GetMouseButton", &MouseButtonQuery<kHeldOrDown>);
    RegisterInternalCall("OrvanEngine.Input::GetMouseButtonDown", &MouseButtonQuery<kDown>);
    RegisterInternalCall("OrvanEngine.Input::GetMouseButtonUp", &MouseButtonQuery<kUp>);
    RegisterInternalCall("OrvanEngine.Input::GetTouch_Injected", &Input_GetTouch_Injected);
    RegisterInternalCall("OrvanEngine.Input::get_mousePosition_Injected", &Input_get_mousePosition_Injected);
    RegisterInternalCall("OrvanEngine.Input::get_mouseScrollDelta_Injected", &Input_get_mouseScrollDelta_Injected);
    RegisterInternalCall("OrvanEngine.Input::get_imeCompositionMode", &Input_get_imeCompositionMode);
    RegisterInternalCall("OrvanEngine.Input::set_imeCompositionMode", &Input_set_imeCompositionMode);
    RegisterInternalCall("OrvanEngine.Input::get_compositionString", &Input_get_compositionString);
    RegisterInternalCall("OrvanEngine.Input::GetJoystickNames", &Input_GetJoystickNames);
    RegisterInternalCall("OrvanEngine.Input::get_compositionCursorPos_Injected", &Input_get_compositionCursorPos_Injected);
    RegisterInternalCall("OrvanEngine.Input::set_compositionCursorPos_Injected", &Input_set_compositionCursorPos_Injected);
    RegisterInternalCall("OrvanEngine.Input::get_mousePresent", &Input_get_mousePresent);
    RegisterInternalCall("OrvanEngine.Input::get_touchCount", &Input_get_touchCount);
    RegisterInternalCall("OrvanEngine.Input::get_touchPressureSupported", &Input_get_touchPressureSupported);
    RegisterInternalCall("OrvanEngine.Input::get_touchSupported", &Input_get_touchSupported);
    RegisterInternalCall("OrvanEngine.Input::get_acceleration_Injected", &Input_get_acceleration_Injected);
}
