#include "Tests/Runtime/Mono/DeviceFakes.h"

#include "Runtime/Mono/InternalCallRegistration.h"

namespace DeviceFakes {

namespace {

void WriteSize(const std::map<intptr_t, std::pair<int32_t, int32_t>>& sizes, intptr_t handle, int32_t* w, int32_t* h)
{
    const auto found = sizes.find(handle);
    if (found == sizes.end())
        return;
    *w = found->second.first;
    *h = found->second.second;
}

int32_t Screen_get_width() { return Get().screenWidth; }
int32_t Screen_get_height() { return Get().screenHeight; }
float Screen_get_dpi() { return Get().screenDpi; }
void Screen_set_sleepTimeout(int32_t value) { Get().sleepTimeout = value; }
int32_t Cursor_get_lockState() { return Get().cursorLockState; }
void Handheld_Vibrate() { ++Get().vibrations; }
void QualitySettings_set_vSyncCount(int32_t value) { Get().vSyncCount = value; }
void QualitySettings_SetQualityLevel(int32_t index, bool applyExpensiveChanges)
{
    Get().qualityLevel = index;
    Get().expensiveChanges = applyExpensiveChanges;
}
bool SystemInfo_SupportsMotionVectors() { return Get().motionVectors; }
void Display_GetRenderingExtImpl(intptr_t handle, int32_t* w, int32_t* h) { WriteSize(Get().renderingSizes, handle, w, h); }
void Display_GetSystemExtImpl(intptr_t handle, int32_t* w, int32_t* h) { WriteSize(Get().systemSizes, handle, w, h); }

}  // namespace

State& Get()
{
    static State state;
    return state;
}

void Reset()
{
    Get() = State{};
}

void Register()
{
    RegisterInternalCall("OrvanEngine.Screen::get_width", &Screen_get_width);
    RegisterInternalCall("OrvanEngine.Screen::get_height", &Screen_get_height);
    RegisterInternalCall("OrvanEngine.Screen::get_dpi", &Screen_get_dpi);
    RegisterInternalCall("OrvanEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
    RegisterInternalCall("OrvanEngine.Cursor::get_lockState", &Cursor_get_lockState);
    RegisterInternalCall("OrvanEngine.Handheld::Vibrate", &Handheld_Vibrate);
    RegisterInternalCall("OrvanEngine.QualitySettings::set_vSyncCount", &QualitySettings_set_vSyncCount);
    RegisterInternalCall("OrvanEngine.QualitySettings::SetQualityLevel", &QualitySettings_SetQualityLevel);
    RegisterInternalCall("OrvanEngine.SystemInfo::SupportsMotionVectors", &SystemInfo_SupportsMotionVectors);
    RegisterInternalCall("OrvanEngine.Display::GetRenderingExtImpl", &Display_GetRenderingExtImpl);
    RegisterInternalCall("OrvanEngine.Display::GetSystemExtImpl", &Display_GetSystemExtImpl);
}

}  // namespace DeviceFakes
