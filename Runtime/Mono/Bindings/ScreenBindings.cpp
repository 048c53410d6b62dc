#include "Runtime/Mono/Bindings/ScreenBindings.h"

#include <cstdint>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/InternalCallRegistration.h"

namespace
{
// Before the platform made its screen manager there is no screen: sizes read 0 and a sleep
// timeout has nowhere to go.
int32_t Screen_get_width()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t Screen_get_height()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_get_dpi()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

void Screen_set_sleepTimeout(int32_t timeout)
{
    if (ScreenManager* screen = GetScreenManagerPointer())
        screen->SetSleepTimeout(timeout);
}

int32_t Cursor_get_lockState()
{
    const ScreenManager* screen = GetScreenManagerPointer();
    return screen != nullptr ? screen->GetCursorLockMode() : 0;
}
}

void RegisterScreenBindings()
{
    RegisterInternalCall("OrvanEngine.Screen::get_width", &Screen_get_width);
    RegisterInternalCall("OrvanEngine.Screen::get_height", &Screen_get_height);
    RegisterInternalCall("OrvanEngine.Screen::get_dpi", &Screen_get_dpi);
    RegisterInternalCall("OrvanEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
    RegisterInternalCall("OrvanEngine.Cursor::get_lockState", &Cursor_get_lockState);
}
