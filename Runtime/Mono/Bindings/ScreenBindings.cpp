/*
 * Answers script calls on screen size, density, sleep timeout and cursor lock from the current
 * ScreenManager, and those on display extents through two callbacks that the platform hands in.
 * The screen calls fetch the manager anew each time and cope with a null one, so scripts may ask
 * before it exists. The extent calls share one pair of callbacks, which SetDisplayExtentQueries
 * replaces as a whole.
 */
#include "Runtime/Mono/Bindings/ScreenBindings.h"

#include <cstdint>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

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

struct DisplayExtentQueries
{
    DisplayExtentQuery system = nullptr;
    DisplayExtentQuery rendering = nullptr;
};

// A function-local static is ready at its first use, whatever the order in which other files
// initialise, so the platform may install its queries early.
DisplayExtentQueries& InstalledDisplayExtentQueries()
{
    static DisplayExtentQueries queries;
    return queries;
}

void AnswerDisplayExtents(DisplayExtentQuery query, intptr_t nativeDisplay, int32_t* width, int32_t* height)
{
    // A zero handle leaves both outputs untouched, and it returns before the missing-query
    // message, so it never logs.
    if (nativeDisplay == 0)
        return;
    if (query == nullptr)
    {
        LogMessageOnce("Display extents are not available: the platform installed no display manager to ask.", kLog, 0);
        return;
    }
    // The locals start from the caller's values, so a query that leaves an unknown display alone
    // changes nothing: 1920 by 1080 goes in and comes back out.
    int w = *width;
    int h = *height;
    query(reinterpret_cast<void*>(nativeDisplay), &w, &h);
    *width = w;
    *height = h;
}

void Display_GetSystemExtImpl(intptr_t nativeDisplay, int32_t* width, int32_t* height)
{
    AnswerDisplayExtents(InstalledDisplayExtentQueries().system, nativeDisplay, width, height);
}

void Display_GetRenderingExtImpl(intptr_t nativeDisplay, int32_t* width, int32_t* height)
{
    AnswerDisplayExtents(InstalledDisplayExtentQueries().rendering, nativeDisplay, width, height);
}
}

void SetDisplayExtentQueries(DisplayExtentQuery systemExtents, DisplayExtentQuery renderingExtents)
{
    // Passing null for one of the two brings back the logged, unanswered path for that extent
    // only.
    InstalledDisplayExtentQueries() = {systemExtents, renderingExtents};
}

void RegisterScreenBindings()
{
    RegisterInternalCall("OrvanEngine.Screen::get_width", &Screen_get_width);
    RegisterInternalCall("OrvanEngine.Screen::get_height", &Screen_get_height);
    RegisterInternalCall("OrvanEngine.Screen::get_dpi", &Screen_get_dpi);
    RegisterInternalCall("OrvanEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
    RegisterInternalCall("OrvanEngine.Cursor::get_lockState", &Cursor_get_lockState);
    RegisterInternalCall("OrvanEngine.Display::GetSystemExtImpl", &Display_GetSystemExtImpl);
    RegisterInternalCall("OrvanEngine.Display::GetRenderingExtImpl", &Display_GetRenderingExtImpl);
}
