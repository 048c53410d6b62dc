#include "Modules/IMGUI/GUIWindowSteps.h"

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Logging/LogAssert.h"

void SayWindowsUnsupportedOnce()
{
    static bool said = false;
    if (said)
        return;
    said = true;
    LogString("GUI windows are not supported by this player yet; GUI events reach the behaviours only.");
}

bool HasModalWindow(const GUIDisplayState&)
{
    return false;
}

void DispatchToWindows(GUIDisplayState&, bool)
{
    SayWindowsUnsupportedOnce();
}

void ProcessWindowsPass(GUIDisplayState&, bool)
{
    SayWindowsUnsupportedOnce();
}

void RepaintModalWindow(GUIDisplayState&)
{
    SayWindowsUnsupportedOnce();
}

ControlIDList* FocusedWindowControlIDList(GUIDisplayState&)
{
    return nullptr;
}

void ReleaseWindowHandles(GUIWindowSet&)
{
    SayWindowsUnsupportedOnce();
}

void DestroyWindowSet(GUIWindowSet* windows)
{
    if (windows != nullptr)
        SayWindowsUnsupportedOnce();
}
