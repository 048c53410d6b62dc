#include "Runtime/Mono/Bindings/InputBindings.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/Bindings/InputArgumentChecks.h"
#include "Runtime/Mono/InternalCallRegistration.h"

namespace
{
enum KeySets
{
    kHeldOrDown,
    kDown,
    kUp,
};

// Without an input manager no key is pressed.
bool TestKey(int32_t code, KeySets sets)
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return false;
    switch (sets)
    {
        case kHeldOrDown: return input->GetKey(code) || input->GetKeyDown(code);
        case kDown: return input->GetKeyDown(code);
        case kUp: return input->GetKeyUp(code);
    }
    return false;
}

template<KeySets Sets>
bool KeyQuery(int32_t code)
{
    ExceptionSlot exception;
    if (!CheckKeyCodeForScript(code, &exception.Get()))
    {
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
    return TestKey(kFirstMouseButtonKeyCode + button, Sets);
}
}

void RegisterInputBindings()
{
    RegisterInternalCall("OrvanEngine.Input::GetKeyInt", &KeyQuery<kHeldOrDown>);
    RegisterInternalCall("OrvanEngine.Input::GetKeyDownInt", &KeyQuery<kDown>);
    RegisterInternalCall("OrvanEngine.Input::GetKeyUpInt", &KeyQuery<kUp>);
    RegisterInternalCall("OrvanEngine.Input::GetMouseButton", &MouseButtonQuery<kHeldOrDown>);
    RegisterInternalCall("OrvanEngine.Input::GetMouseButtonDown", &MouseButtonQuery<kDown>);
    RegisterInternalCall("OrvanEngine.Input::GetMouseButtonUp", &MouseButtonQuery<kUp>);
}
