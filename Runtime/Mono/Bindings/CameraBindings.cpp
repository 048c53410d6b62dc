/*
 * Exposes cameras, the screen size and the renderer's enabled flag to managed scripts. Camera
 * calls resolve the managed object through one helper, then read or change the native Camera.
 * Plain numbers and flags travel by value, while matrices, rectangles, vectors and rays cross
 * through untyped pointers that are read or written as a fixed native type. Objects found by a
 * call go back as their managed wrappers. Calls that take an array, a command buffer or a camera
 * event check that argument before using it.
 */
#include "Runtime/Mono/Bindings/CameraBindings.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/CameraCubemapCapture.h"

namespace
{
// Each camera call that has a self argument goes through here, so the check on the managed object
// is the same for all of them.
Camera& CameraSelf(ScriptingObjectRef self)
{
    return *RequireEngineObject<Camera>(self);
}

// The getter is a template argument, so each use becomes a separate plain function whose address
// can be registered. It must be a const method returning exactly T; getters whose result needs a
// conversion have their own functions below.
template<class T, T (Camera::*Get)() const>
T CameraGet(ScriptingObjectRef self)
{
    return (CameraSelf(self).*Get)();
}

// The counterpart for setters: the method must take T by value and return nothing, as
// SetOrthographicSize does with a float.
template<class T, void (Camera::*Set)(T)>
void CameraSet(ScriptingObjectRef self, T value)
{
    (CameraSelf(self).*Set)(value);
}

// For getters that return a structure. The value is written to the caller's memory, so result must
// point to room for a whole T, such as a Rectf for the pixel rectangle.
template<class T, T (Camera::*Get)() const>
void CameraValue(ScriptingObjectRef self, void* result)
{
    WriteValueResult(result, (CameraSelf(self).*Get)());
}

// Masks cross as signed 32-bit integers, so a mask with all 32 bits set reads as -1 in a script.
int32_t Camera_get_cullingMask(ScriptingObjectRef self) { return int32_t(CameraSelf(self).GetCullingMask()); }
int32_t Camera_get_eventMask(ScriptingObjectRef self) { return int32_t(CameraSelf(self).GetEventMask()); }
int32_t Camera_get_clearFlags(ScriptingObjectRef self) { return int32_t(CameraSelf(self).GetClearFlags()); }
int32_t Camera_get_depthTextureMode(ScriptingObjectRef self) { return int32_t(CameraSelf(self).GetDepthTextureMode()); }
// The mode is converted back to unsigned, which keeps its bits as the script passed them.
void Camera_set_depthTextureMode(ScriptingObjectRef self, int32_t mode) { CameraSelf(self).SetDepthTextureMode(uint32_t(mode)); }
void Camera_set_allowHDR(ScriptingObjectRef self, bool value) { CameraSelf(self).SetAllowHDR(value); }
void Camera_set_useJittered(ScriptingObjectRef self, bool value) { CameraSelf(self).SetUseJitteredProjectionForTransparent(value); }
int32_t Camera_get_actualRenderingPath(ScriptingObjectRef self) { return CameraSelf(self).CalculateRenderingPath(); }

// A script's capture: the mono eye (no UI hooks after the faces), no supersampling.
bool Camera_RenderToCubemapImpl(ScriptingObjectRef self, ScriptingObjectRef texture, int32_t faceMask)
{
    constexpr int32_t kMonoEye = 2;
    // The cast gives null when the cached native object is not a Texture, so the capture function
    // is the one that meets a wrong kind of target. The bool it returns goes back to the script
    // unchanged.
    return RenderCameraToCubemap(CameraSelf(self), dynamic_cast<Texture*>(GetCachedPtr(texture)), uint32_t(faceMask), nullptr, nullptr, 1, kMonoEye);
}

void Camera_get_rect(ScriptingObjectRef self, void* result) { WriteValueResult(result, CameraSelf(self).GetNormalizedViewportRect()); }
void Camera_get_worldToCameraMatrix(ScriptingObjectRef self, void* result) { WriteValueResult(result, CameraSelf(self).GetWorldToCameraMatrix()); }
void Camera_get_projectionMatrix(ScriptingObjectRef self, void* result) { WriteValueResult(result, CameraSelf(self).GetProjectionMatrix()); }
// The pointer must refer to a whole Matrix4x4f, because the read takes its type from this line and
// not from the caller.
void Camera_set_projectionMatrix(ScriptingObjectRef self, const void* value) { CameraSelf(self).SetProjectionMatrix(ReadValueArg<Matrix4x4f>(value)); }
void Camera_set_nonJittered(ScriptingObjectRef self, const void* value)
{
    CameraSelf(self).SetNonJitteredProjectionMatrix(ReadValueArg<Matrix4x4f>(value));
}
void Camera_ResetProjectionMatrix(ScriptingObjectRef self) { CameraSelf(self).ResetProjectionMatrix(); }

// The camera names its target by instance ID, which is looked up on each call. A camera without a
// target texture gives null and skips the lookup.
ScriptingObjectRef Camera_get_targetTexture(ScriptingObjectRef self)
{
    Camera& camera = CameraSelf(self);
    return camera.HasTargetTexture() ? WrapperOrNull(InstanceIdToObject(camera.GetTargetTextureID())) : nullptr;
}

// The screen of display 0 as the cameras see it; 0 while no screen is known.
template<bool Width>
int32_t Screen_get_size()
{
    int width = 0, height = 0;
    // A missing service and a service that reports failure are treated alike, and both give 0 for
    // width and height.
    if (GetCameraServices().getScreenSize == nullptr || !GetCameraServices().getScreenSize(width, height))
        return 0;
    // The template flag picks the side, so a 1920 by 1080 screen gives 1920 from the true version
    // and 1080 from the false one.
    return Width ? width : height;
}

ScriptingObjectRef Camera_get_main()
{
    Orvan::Component* camera = FindMainCamera();
    // A main camera that was found but is disabled is reported as null, just as if there were
    // none.
    return camera != nullptr && camera->GetEnabled() ? WrapperOrNull(camera) : nullptr;
}

// The position is read as three floats, and the eye value is passed to the camera as it came.
void Camera_WorldToScreenPoint(ScriptingObjectRef self, const void* position, int32_t eye, void* result)
{
    WriteValueResult(result, CameraSelf(self).WorldToScreenPoint(ReadValueArg<Vector3f>(position), eye));
}

void Camera_ScreenToWorldPoint(ScriptingObjectRef self, const void* position, int32_t eye, void* result)
{
    WriteValueResult(result, CameraSelf(self).ScreenToWorldPoint(ReadValueArg<Vector3f>(position), eye));
}

void Camera_ScreenToViewportPoint(ScriptingObjectRef self, const void* position, void* result)
{
    WriteValueResult(result, CameraSelf(self).ScreenToViewportPoint(ReadValueArg<Vector3f>(position)));
}

void Camera_ScreenPointToRay(ScriptingObjectRef self, const void* position, int32_t eye, void* result)
{
    // Only two floats are read from the position here, unlike the other point conversions, which
    // read three.
    WriteValueResult(result, CameraSelf(self).ScreenPointToRay(ReadValueArg<Vector2f>(position), eye));
}

// Returns the wrapper of whatever the camera's raycast hits. The layer mask arrives signed and is
// made unsigned, so -1 from a script becomes a mask with all 32 bits set.
ScriptingObjectRef Camera_RaycastTry(ScriptingObjectRef self, const void* ray, float distance, int32_t layerMask)
{
    return WrapperOrNull(CameraSelf(self).RaycastTry(ReadValueArg<Ray>(ray), distance, uint32_t(layerMask)));
}

// The same argument handling as RaycastTry, but the query goes to the camera's 2D raycast.
ScriptingObjectRef Camera_RaycastTry2D(ScriptingObjectRef self, const void* ray, float distance, int32_t layerMask)
{
    return WrapperOrNull(CameraSelf(self).RaycastTry2D(ReadValueArg<Ray>(ray), distance, uint32_t(layerMask)));
}

int32_t Camera_GetAllCamerasCount()
{
    return GetCameraRegistry().GetAllCamerasCount();
}

// The array is checked here too: the native list is written by index.
int32_t Camera_GetAllCamerasImpl(ScriptingObjectRef array)
{
    // The managed side passes the array as a plain object reference, so it is turned into an array
    // pointer before its size can be checked.
    ScriptingArrayPtr cameras = reinterpret_cast<ScriptingArrayPtr>(array);
    if (cameras == nullptr)
        RaiseManagedException(CreateArgumentNullException("cam"));
    const CameraRegistry& registry = GetCameraRegistry();
    // This one count serves the size check, the temporary list and the loop, so the three agree on
    // how many cameras are written.
    const int count = registry.GetAllCamerasCount();
    if (!ManagedArrayHolds(cameras, size_t(count)))
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
    // The cameras are first listed in temporary native memory, since the registry writes native
    // pointers and the managed array needs wrappers.
    dynamic_array<Camera*> listed(size_t(count), kMemTempAlloc);
    registry.GetAllCamerasImpl(listed.data(), count);
    // Only the first count elements are written. With 3 cameras and an array of 5, elements 0 to 2
    // are filled, 3 and 4 keep their old contents, and the call returns 3.
    for (int i = 0; i < count; ++i)
    {
        ScriptingObjectRef wrapper = WrapperOrNull(listed[size_t(i)]);
        std::memcpy(ScriptingArrayElementAddress(cameras, size_t(i), sizeof(ScriptingObjectRef)), &wrapper, sizeof(wrapper));
    }
    return count;
}

// Command buffers are handle wrappers whose first field is the native buffer.
RenderingCommandBuffer* CommandBufferArgument(ScriptingObjectRef buffer)
{
    // A null buffer gets its own exception naming the argument, before the native handle is asked
    // for.
    if (buffer == nullptr)
        RaiseManagedException(CreateArgumentNullException("buffer"));
    return static_cast<RenderingCommandBuffer*>(RequireNativeHandle(buffer));
}

// Accepts 0 up to kCameraEventCount - 1. The callers rely on the raise not returning, because they
// use the event right after this check.
void CheckCameraEvent(int32_t event)
{
    if (event < 0 || event >= kCameraEventCount)
        RaiseArgumentException("Invalid CameraEvent value \"%d\".", event);
}

void Camera_AddCommandBufferImpl(ScriptingObjectRef self, int32_t event, ScriptingObjectRef buffer)
{
    Camera& camera = CameraSelf(self);
    // The event is checked before the buffer, so when both are bad the script hears about the
    // event.
    CheckCameraEvent(event);
    camera.AddCommandBuffer(event, CommandBufferArgument(buffer));
}

void Camera_RemoveCommandBufferImpl(ScriptingObjectRef self, int32_t event, ScriptingObjectRef buffer)
{
    Camera& camera = CameraSelf(self);
    // The same order as when adding: camera, then event, then buffer. The camera's list is left
    // alone until all three have passed.
    CheckCameraEvent(event);
    camera.RemoveCommandBuffer(event, CommandBufferArgument(buffer));
}
}

namespace
{
// Any renderer's on flag: a disabled renderer leaves the culled scene until it is enabled again.
bool Renderer_get_enabled(ScriptingObjectRef self)
{
    return RequireEngineObject<Renderer>(self)->GetEnabled();
}

// Works on the Renderer base type, so the call is not tied to one kind of renderer.
void Renderer_set_enabled(ScriptingObjectRef self, bool value)
{
    RequireEngineObject<Renderer>(self)->SetEnabled(value);
}
}

// Ties each managed method name to its native function. The names ending in _Injected are those
// whose arguments or result cross through untyped pointers, so a function moved between the two
// styles needs its name changed as well.
void RegisterCameraBindings()
{
    RegisterInternalCall("OrvanEngine.Renderer::get_enabled", &Renderer_get_enabled);
    RegisterInternalCall("OrvanEngine.Renderer::set_enabled", &Renderer_set_enabled);
    // Simple accessors need no function of their own: the template names the value type and the
    // Camera method, and a type that does not match the method fails to compile.
    RegisterInternalCall("OrvanEngine.Camera::get_nearClipPlane", &CameraGet<float, &Camera::GetNear>);
    RegisterInternalCall("OrvanEngine.Camera::get_farClipPlane", &CameraGet<float, &Camera::GetFar>);
    RegisterInternalCall("OrvanEngine.Camera::get_fieldOfView", &CameraGet<float, &Camera::GetFieldOfView>);
    RegisterInternalCall("OrvanEngine.Camera::get_orthographicSize", &CameraGet<float, &Camera::GetOrthographicSize>);
    RegisterInternalCall("OrvanEngine.Camera::set_orthographicSize", &CameraSet<float, &Camera::SetOrthographicSize>);
    RegisterInternalCall("OrvanEngine.Camera::get_depth", &CameraGet<float, &Camera::GetDepth>);
    RegisterInternalCall("OrvanEngine.Camera::get_aspect", &CameraGet<float, &Camera::GetAspect>);
    RegisterInternalCall("OrvanEngine.Camera::get_orthographic", &CameraGet<bool, &Camera::GetOrthographic>);
    RegisterInternalCall("OrvanEngine.Camera::get_allowHDR", &CameraGet<bool, &Camera::GetAllowHDR>);
    RegisterInternalCall("OrvanEngine.Camera::set_allowHDR", &Camera_set_allowHDR);
    RegisterInternalCall("OrvanEngine.Camera::set_useJitteredProjectionMatrixForTransparentRendering", &Camera_set_useJittered);
    RegisterInternalCall("OrvanEngine.Camera::set_renderingPath", &CameraSet<int32_t, &Camera::SetRenderingPath>);
    RegisterInternalCall("OrvanEngine.Camera::get_actualRenderingPath", &Camera_get_actualRenderingPath);
    RegisterInternalCall("OrvanEngine.Camera::RenderToCubemapImpl", &Camera_RenderToCubemapImpl);
    RegisterInternalCall("OrvanEngine.Camera::get_cullingMask", &Camera_get_cullingMask);
    RegisterInternalCall("OrvanEngine.Camera::get_eventMask", &Camera_get_eventMask);
    RegisterInternalCall("OrvanEngine.Camera::get_clearFlags", &Camera_get_clearFlags);
    RegisterInternalCall("OrvanEngine.Camera::get_depthTextureMode", &Camera_get_depthTextureMode);
    RegisterInternalCall("OrvanEngine.Camera::set_depthTextureMode", &Camera_set_depthTextureMode);
    RegisterInternalCall("OrvanEngine.Camera::get_pixelWidth", &CameraGet<int, &Camera::GetPixelWidth>);
    RegisterInternalCall("OrvanEngine.Camera::get_pixelHeight", &CameraGet<int, &Camera::GetPixelHeight>);
    RegisterInternalCall("OrvanEngine.Camera::get_targetDisplay", &CameraGet<int32_t, &Camera::GetTargetDisplay>);
    RegisterInternalCall("OrvanEngine.Camera::get_rect_Injected", &Camera_get_rect);
    RegisterInternalCall("OrvanEngine.Camera::get_pixelRect_Injected", &CameraValue<Rectf, &Camera::GetPixelRect>);
    RegisterInternalCall("OrvanEngine.Camera::get_worldToCameraMatrix_Injected", &Camera_get_worldToCameraMatrix);
    RegisterInternalCall("OrvanEngine.Camera::get_projectionMatrix_Injected", &Camera_get_projectionMatrix);
    RegisterInternalCall("OrvanEngine.Camera::set_projectionMatrix_Injected", &Camera_set_projectionMatrix);
    RegisterInternalCall("OrvanEngine.Camera::set_nonJitteredProjectionMatrix_Injected", &Camera_set_nonJittered);
    RegisterInternalCall("OrvanEngine.Camera::get_targetTexture", &Camera_get_targetTexture);
    RegisterInternalCall("OrvanEngine.Camera::get_main", &Camera_get_main);
    RegisterInternalCall("OrvanEngine.Camera::ResetProjectionMatrix", &Camera_ResetProjectionMatrix);
    RegisterInternalCall("OrvanEngine.Camera::WorldToScreenPoint_Injected", &Camera_WorldToScreenPoint);
    RegisterInternalCall("OrvanEngine.Camera::ScreenToWorldPoint_Injected", &Camera_ScreenToWorldPoint);
    RegisterInternalCall("OrvanEngine.Camera::ScreenToViewportPoint_Injected", &Camera_ScreenToViewportPoint);
    RegisterInternalCall("OrvanEngine.Camera::ScreenPointToRay_Injected", &Camera_ScreenPointToRay);
    RegisterInternalCall("OrvanEngine.Camera::RaycastTry_Injected", &Camera_RaycastTry);
    RegisterInternalCall("OrvanEngine.Camera::RaycastTry2D_Injected", &Camera_RaycastTry2D);
    RegisterInternalCall("OrvanEngine.Camera::GetAllCamerasCount", &Camera_GetAllCamerasCount);
    RegisterInternalCall("OrvanEngine.Camera::GetAllCamerasImpl", &Camera_GetAllCamerasImpl);
    RegisterInternalCall("OrvanEngine.Camera::AddCommandBufferImpl", &Camera_AddCommandBufferImpl);
    RegisterInternalCall("OrvanEngine.Camera::RemoveCommandBufferImpl", &Camera_RemoveCommandBufferImpl);
    // Both entries come from one template, so a change to how the screen size is obtained affects
    // width and height together.
    RegisterInternalCall("OrvanEngine.Screen::get_width", &Screen_get_size<true>);
    RegisterInternalCall("OrvanEngine.Screen::get_height", &Screen_get_size<false>);
}
