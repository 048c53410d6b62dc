/*
 * Replaces the engine's native device and camera calls with functions that work on one shared
 * State. A test sets the values that the getters return, runs managed code, and then reads back
 * what the setters and counters recorded. Register connects the functions to their managed names,
 * and Reset puts State back to its defaults between uses. Camera members without a behaviour of
 * their own share the Nothing template, which returns an empty value and writes nothing.
 */
#include "Tests/Runtime/Mono/DeviceFakes.h"

#include <cstring>

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingTypes.h"

namespace DeviceFakes {

namespace {

// A handle missing from the map leaves both outputs as the caller set them, so the caller's
// starting values act as the size of an unknown display.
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
// Keeps both arguments of the latest call. The index is stored as given, without a range check.
void QualitySettings_SetQualityLevel(int32_t index, bool applyExpensiveChanges)
{
    Get().qualityLevel = index;
    Get().expensiveChanges = applyExpensiveChanges;
}
void Display_GetRenderingExtImpl(intptr_t handle, int32_t* w, int32_t* h) { WriteSize(Get().renderingSizes, handle, w, h); }
void Display_GetSystemExtImpl(intptr_t handle, int32_t* w, int32_t* h) { WriteSize(Get().systemSizes, handle, w, h); }

// A camera that maps world to screen by doubling and screen to world by halving.
void Camera_WorldToScreenPoint_Injected(ScriptingObjectRef, const void* position, int32_t eye, void* result)
{
    // Each conversion appends its eye, so a test can check both how many conversions ran and which
    // eye each one used.
    Get().eyes.push_back(eye);
    // A world point (1, 2, 3) becomes the screen point (2, 4, 6), with z scaled like the other
    // two.
    for (int i = 0; i < 3; ++i)
        static_cast<float*>(result)[i] = static_cast<const float*>(position)[i] * 2.0f;
}
void Camera_ScreenToWorldPoint_Injected(ScriptingObjectRef, const void* position, int32_t eye, void* result)
{
    Get().eyes.push_back(eye);
    // Halving undoes the doubling exactly for ordinary float values, so a round trip can be
    // compared without a tolerance.
    for (int i = 0; i < 3; ++i)
        static_cast<float*>(result)[i] = static_cast<const float*>(position)[i] * 0.5f;
}
// The ray starts at the screen point and looks along +z.
void Camera_ScreenPointToRay_Injected(ScriptingObjectRef, const void* position, int32_t eye, void* ray)
{
    const float* point = static_cast<const float*>(position);
    Get().eyes.push_back(eye);
    // Holds the point of the latest ray and overwrites earlier ones, whereas eyes keeps growing.
    Get().rayX = point[0];
    Get().rayY = point[1];
    // Three floats of origin followed by three of direction. The z of the screen point is dropped,
    // so (10, 20, 5) gives the origin (10, 20, 0) and the direction (0, 0, 1). The caller's buffer
    // must have room for all six.
    const float values[6] = {point[0], point[1], 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 6; ++i)
        static_cast<float*>(ray)[i] = values[i];
}
int32_t Camera_GetAllCamerasCount() { return Get().cameraCount; }
// Reports the configured count without filling the array it is given.
int32_t Camera_GetAllCamerasImpl(ScriptingObjectRef) { return Get().cameraCount; }
// Counts calls and ignores which camera, event or buffer was passed.
void Camera_AddCommandBufferImpl(ScriptingObjectRef, int32_t, ScriptingObjectRef) { ++Get().commandBuffersAdded; }
void Camera_RemoveCommandBufferImpl(ScriptingObjectRef, int32_t, ScriptingObjectRef) { ++Get().commandBuffersRemoved; }

// Keyboards keep one text; handles count up from 0x100.
intptr_t Keyboard_Create(const void* arguments, ScriptingStringPtr text, ScriptingStringPtr placeholder)
{
    // Copies as many bytes as the State member holds, so the caller's argument block must be at
    // least that large.
    std::memcpy(Get().keyboardArguments, arguments, sizeof Get().keyboardArguments);
    // Going through c_str ends the stored text at the first null character.
    Get().keyboardText = ManagedStringArg(text).Str().c_str();
    // A null placeholder is recorded as a marker text, so a test can tell it from an empty one.
    Get().keyboardPlaceholder = placeholder != nullptr ? ManagedStringArg(placeholder).Str().c_str() : "<null>";
    return Get().nextKeyboard++;
}
// Handles are appended in the order of destruction, and a handle destroyed twice appears twice.
void Keyboard_Destroy(intptr_t handle) { Get().keyboardsDestroyed.push_back(handle); }
// Builds a new managed string on each call, with the length passed explicitly. The keyboard object
// is ignored, so every keyboard reads the same text.
ScriptingStringPtr Keyboard_get_text(ScriptingObjectRef)
{
    return NewManagedStringLen(Get().keyboardText.data(), Get().keyboardText.size());
}
void Keyboard_set_text(ScriptingObjectRef, ScriptingStringPtr text) { Get().keyboardText = ManagedStringArg(text).Str().c_str(); }
void Keyboard_set_hideInput(bool) {}
// Reports active whatever set_active was given, since that call records nothing.
bool Keyboard_get_active(ScriptingObjectRef) { return true; }
void Keyboard_set_active(ScriptingObjectRef, bool) {}
int32_t Keyboard_get_status(ScriptingObjectRef) { return 0; }
void Keyboard_set_characterLimit(ScriptingObjectRef, int32_t) {}
// Stored without being limited to the text's length, and GetSelection returns the same pair.
void Keyboard_SetSelection(int32_t start, int32_t length) { Get().selection = {start, length}; }
void Keyboard_GetSelection(int32_t& start, int32_t& length)
{
    start = Get().selection.first;
    length = Get().selection.second;
}

// The camera's plain settings: zero, false or null, and writes that change nothing.
template<class R, class... A>
R Nothing(A...)
{
    // R() is zero, false or null for the types used here, and is also valid when R is void, so one
    // body serves getters and setters alike. Output pointers among the arguments are left
    // untouched.
    return R();
}

}  // namespace

State& Get()
{
    // Created on first use and shared by the tests and the registered functions.
    static State state;
    return state;
}

void Reset()
{
    // Assigns into the existing object instead of replacing it, so references from Get stay valid
    // and the functions need no new registration.
    Get() = State{};
}

void Register()
{
    // The key is the managed type's full name, two colons and the method name, and it has to match
    // the managed declaration for the call to reach its function.
    RegisterInternalCall("OrvanEngine.Screen::get_width", &Screen_get_width);
    RegisterInternalCall("OrvanEngine.Screen::get_height", &Screen_get_height);
    RegisterInternalCall("OrvanEngine.Screen::get_dpi", &Screen_get_dpi);
    RegisterInternalCall("OrvanEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
    RegisterInternalCall("OrvanEngine.Cursor::get_lockState", &Cursor_get_lockState);
    RegisterInternalCall("OrvanEngine.Handheld::Vibrate", &Handheld_Vibrate);
    RegisterInternalCall("OrvanEngine.QualitySettings::set_vSyncCount", &QualitySettings_set_vSyncCount);
    RegisterInternalCall("OrvanEngine.QualitySettings::SetQualityLevel", &QualitySettings_SetQualityLevel);
    RegisterInternalCall("OrvanEngine.Display::GetRenderingExtImpl", &Display_GetRenderingExtImpl);
    RegisterInternalCall("OrvanEngine.Display::GetSystemExtImpl", &Display_GetSystemExtImpl);
    // The managed constructor goes through this helper, so creating a keyboard in script ends up
    // in Keyboard_Create.
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", &Keyboard_Create);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::Internal_Destroy", &Keyboard_Destroy);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_text", &Keyboard_get_text);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_text", &Keyboard_set_text);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_hideInput", &Keyboard_set_hideInput);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_active", &Keyboard_get_active);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_active", &Keyboard_set_active);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::get_status", &Keyboard_get_status);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::set_characterLimit", &Keyboard_set_characterLimit);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::SetSelection", &Keyboard_SetSelection);
    RegisterInternalCall("OrvanEngine.TouchScreenKeyboard::GetSelection", &Keyboard_GetSelection);
    RegisterInternalCall("OrvanEngine.Camera::WorldToScreenPoint_Injected", &Camera_WorldToScreenPoint_Injected);
    RegisterInternalCall("OrvanEngine.Camera::ScreenToWorldPoint_Injected", &Camera_ScreenToWorldPoint_Injected);
    RegisterInternalCall("OrvanEngine.Camera::ScreenPointToRay_Injected", &Camera_ScreenPointToRay_Injected);
    RegisterInternalCall("OrvanEngine.Camera::GetAllCamerasCount", &Camera_GetAllCamerasCount);
    RegisterInternalCall("OrvanEngine.Camera::GetAllCamerasImpl", &Camera_GetAllCamerasImpl);
    RegisterInternalCall("OrvanEngine.Camera::AddCommandBufferImpl", &Camera_AddCommandBufferImpl);
    RegisterInternalCall("OrvanEngine.Camera::RemoveCommandBufferImpl", &Camera_RemoveCommandBufferImpl);
    // Each loop groups members with the same native signature. The template arguments must match
    // what managed code passes and expects back, so a member of another type needs its own group.
    // The getters here all return 0.
    for (const char* name : {"OrvanEngine.Camera::get_nearClipPlane", "OrvanEngine.Camera::get_farClipPlane", "OrvanEngine.Camera::get_fieldOfView", "OrvanEngine.Camera::get_orthographicSize", "OrvanEngine.Camera::get_depth", "OrvanEngine.Camera::get_aspect"})
        RegisterInternalCall(name, &Nothing<float, ScriptingObjectRef>);
    RegisterInternalCall("OrvanEngine.Camera::set_orthographicSize", &Nothing<void, ScriptingObjectRef, float>);
    for (const char* name : {"OrvanEngine.Camera::get_orthographic", "OrvanEngine.Camera::get_allowHDR"})
        RegisterInternalCall(name, &Nothing<bool, ScriptingObjectRef>);
    for (const char* name : {"OrvanEngine.Camera::set_allowHDR", "OrvanEngine.Camera::set_useJitteredProjectionMatrixForTransparentRendering"})
        RegisterInternalCall(name, &Nothing<void, ScriptingObjectRef, bool>);
    // These return 0 as well, so the camera's pixel width and height are zero for any code that
    // divides by them.
    for (const char* name : {"OrvanEngine.Camera::get_actualRenderingPath", "OrvanEngine.Camera::get_cullingMask", "OrvanEngine.Camera::get_eventMask", "OrvanEngine.Camera::get_clearFlags", "OrvanEngine.Camera::get_depthTextureMode",
             "OrvanEngine.Camera::get_pixelWidth", "OrvanEngine.Camera::get_pixelHeight", "OrvanEngine.Camera::get_targetDisplay"})
        RegisterInternalCall(name, &Nothing<int32_t, ScriptingObjectRef>);
    for (const char* name : {"OrvanEngine.Camera::set_renderingPath", "OrvanEngine.Camera::set_depthTextureMode"})
        RegisterInternalCall(name, &Nothing<void, ScriptingObjectRef, int32_t>);
    RegisterInternalCall("OrvanEngine.Camera::RenderToCubemapImpl", &Nothing<bool, ScriptingObjectRef, ScriptingObjectRef, int32_t>);
    // These getters return through a pointer that Nothing does not write, so the caller keeps
    // whatever its rectangle or matrix held before.
    for (const char* name : {"OrvanEngine.Camera::get_rect_Injected", "OrvanEngine.Camera::get_pixelRect_Injected", "OrvanEngine.Camera::get_worldToCameraMatrix_Injected", "OrvanEngine.Camera::get_projectionMatrix_Injected"})
        RegisterInternalCall(name, &Nothing<void, ScriptingObjectRef, void*>);
    for (const char* name : {"OrvanEngine.Camera::set_projectionMatrix_Injected", "OrvanEngine.Camera::set_nonJitteredProjectionMatrix_Injected"})
        RegisterInternalCall(name, &Nothing<void, ScriptingObjectRef, const void*>);
    RegisterInternalCall("OrvanEngine.Camera::get_targetTexture", &Nothing<ScriptingObjectRef, ScriptingObjectRef>);
    // Takes no camera because the managed property is static. The result is null, so code under
    // test sees no main camera.
    RegisterInternalCall("OrvanEngine.Camera::get_main", &Nothing<ScriptingObjectRef>);
    RegisterInternalCall("OrvanEngine.Camera::ResetProjectionMatrix", &Nothing<void, ScriptingObjectRef>);
    // Unlike the world and screen conversions, this one leaves the result unwritten and does not
    // record an eye.
    RegisterInternalCall("OrvanEngine.Camera::ScreenToViewportPoint_Injected", &Nothing<void, ScriptingObjectRef, const void*, void*>);
    // Both casts return null, so a ray from the fake camera hits no object.
    for (const char* name : {"OrvanEngine.Camera::RaycastTry_Injected", "OrvanEngine.Camera::RaycastTry2D_Injected"})
        RegisterInternalCall(name,
            &Nothing<ScriptingObjectRef, ScriptingObjectRef, const void*, float, int32_t>);
}

}  // namespace DeviceFakes
