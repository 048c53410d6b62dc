/*
 * Forwards camera properties and operations to the engine through internal calls, each looked up
 * by a string holding the managed method's full name and parameter types. Scalars travel by value,
 * structs by address with the result written into a local, and object references through Raw and
 * Result. Checks are made here only for the camera array and for command buffers, before the
 * native call. Control also comes the other way: the FireOn methods pass a camera on to the static
 * callbacks.
 */
#include "Managed/Engine/CoreModule/Camera.h"

#include <cstdio>

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

using namespace native;

// The property name is pasted into both the method and the lookup string: CAMERA_GET(float, depth)
// defines get_depth, which calls "OrvanEngine.Camera::get_depth()". A name must therefore match
// the engine's spelling exactly.
#define CAMERA_GET(Type, Name) \
    Type Camera::get_##Name() { return ZORBEL_ICALL(Type(Obj), "OrvanEngine.Camera::get_" #Name "()")(this); }
// The managed type is given separately because the C++ type does not determine it: int32_t stands
// for OrvanEngine.RenderingPath in one setter and OrvanEngine.DepthTextureMode in another.
#define CAMERA_SET(Type, Name, ManagedType) \
    void Camera::set_##Name(Type value) { ZORBEL_ICALL(void(Obj, Type), "OrvanEngine.Camera::set_" #Name "(" ManagedType ")")(this, value); }
// Structs come back through a pointer, under a name ending in _Injected with a by-reference
// parameter; for rect that is "get_rect_Injected(OrvanEngine.Rect&)". Here the C++ type name goes
// into the string too, so it must equal the managed one.
#define CAMERA_GET_VALUE(Type, Name)                                                               \
    Type Camera::get_##Name() {                                                                    \
        Type value{};                                                                              \
        ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.Camera::get_" #Name "_Injected(OrvanEngine." #Type "&)")(this, &value); \
        return value;                                                                              \
    }
// Passes the address of the by-value parameter, which is valid only until the setter returns.
#define CAMERA_SET_VALUE(Type, Name)                                                               \
    void Camera::set_##Name(Type value) {                                                          \
        ZORBEL_ICALL(void(Obj, In), "OrvanEngine.Camera::set_" #Name "_Injected(OrvanEngine." #Type "&)")(this, &value); \
    }
// A getter's return type is not part of its lookup string, so a wrong type in this list would not
// show up as a failed lookup.
CAMERA_GET(float, nearClipPlane)
CAMERA_GET(float, farClipPlane)
CAMERA_GET(float, fieldOfView)
CAMERA_GET(float, orthographicSize)
CAMERA_SET(float, orthographicSize, "System.Single")
CAMERA_GET(float, depth)
CAMERA_GET(float, aspect)
CAMERA_GET(bool, orthographic)
CAMERA_GET(bool, allowHDR)
CAMERA_SET(bool, allowHDR, "System.Boolean")
CAMERA_SET(bool, useJitteredProjectionMatrixForTransparentRendering, "System.Boolean")
CAMERA_SET(int32_t, renderingPath, "OrvanEngine.RenderingPath")
CAMERA_GET(int32_t, actualRenderingPath)
CAMERA_GET(int32_t, cullingMask)
CAMERA_GET(int32_t, eventMask)
CAMERA_GET(int32_t, clearFlags)
CAMERA_GET(int32_t, depthTextureMode)
CAMERA_SET(int32_t, depthTextureMode, "OrvanEngine.DepthTextureMode")
CAMERA_GET(int32_t, pixelWidth)
CAMERA_GET(int32_t, pixelHeight)
CAMERA_GET(int32_t, targetDisplay)
CAMERA_GET_VALUE(Rect, rect)
CAMERA_GET_VALUE(Rect, pixelRect)
CAMERA_GET_VALUE(Matrix4x4, worldToCameraMatrix)
CAMERA_GET_VALUE(Matrix4x4, projectionMatrix)
CAMERA_SET_VALUE(Matrix4x4, projectionMatrix)
CAMERA_SET_VALUE(Matrix4x4, nonJitteredProjectionMatrix)
#undef CAMERA_GET
#undef CAMERA_SET
#undef CAMERA_GET_VALUE
#undef CAMERA_SET_VALUE

Ref<System::Object> Camera::get_targetTexture() {
    // Written out by hand because the macros return plain values, while an object reference has to
    // pass through Result.
    return Result<System::Object>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Camera::get_targetTexture()")(this));
}

// Static, so the call takes no camera argument.
Ref<Camera> Camera::get_main() { return Result<Camera>(ZORBEL_ICALL(Obj(), "OrvanEngine.Camera::get_main()")()); }

void Camera::ResetProjectionMatrix() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Camera::ResetProjectionMatrix()")(this); }

// The eye crosses as its underlying integer (Mono is 2), and the result pointer comes last, as in
// the signature string. The overload without an eye passes Mono.
Vector3 Camera::WorldToScreenPoint(Vector3 position, MonoOrStereoscopicEye eye) {
    Vector3 result{};
    ZORBEL_ICALL(void(Obj, In, int32_t, Out), "OrvanEngine.Camera::WorldToScreenPoint_Injected(OrvanEngine.Vector3&,OrvanEngine.MonoOrStereoscopicEye,OrvanEngine.Vector3&)")(this, &position,
        static_cast<int32_t>(eye), &result);
    return result;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position, MonoOrStereoscopicEye eye) {
    Vector3 result{};
    ZORBEL_ICALL(void(Obj, In, int32_t, Out), "OrvanEngine.Camera::ScreenToWorldPoint_Injected(OrvanEngine.Vector3&,OrvanEngine.MonoOrStereoscopicEye,OrvanEngine.Vector3&)")(this, &position,
        static_cast<int32_t>(eye), &result);
    return result;
}

// This conversion has no eye parameter, in contrast to its neighbours.
Vector3 Camera::ScreenToViewportPoint(Vector3 position) {
    Vector3 result{};
    ZORBEL_ICALL(void(Obj, In, Out), "OrvanEngine.Camera::ScreenToViewportPoint_Injected(OrvanEngine.Vector3&,OrvanEngine.Vector3&)")(this, &position, &result);
    return result;
}

// Takes the screen position as a Vector2; the Vector3 overloads drop z before they arrive here.
Ray Camera::ScreenPointToRay(Vector2 position, MonoOrStereoscopicEye eye) {
    Ray result{};
    ZORBEL_ICALL(void(Obj, In, int32_t, Out), "OrvanEngine.Camera::ScreenPointToRay_Injected(OrvanEngine.Vector2&,OrvanEngine.MonoOrStereoscopicEye,OrvanEngine.Ray&)")(this, &position,
        static_cast<int32_t>(eye), &result);
    return result;
}

// The ray goes by address, the distance and the layer mask by value. The 2D variant below differs
// only in the engine method it calls.
Ref<System::Object> Camera::RaycastTry(Ray ray, float distance, int32_t layerMask) {
    return Result<System::Object>(ZORBEL_ICALL(Obj(Obj, In, float, int32_t), "OrvanEngine.Camera::RaycastTry_Injected(OrvanEngine.Ray&,System.Single,System.Int32)")(
        this, &ray, distance, layerMask));
}

Ref<System::Object> Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask) {
    return Result<System::Object>(ZORBEL_ICALL(Obj(Obj, In, float, int32_t), "OrvanEngine.Camera::RaycastTry2D_Injected(OrvanEngine.Ray&,System.Single,System.Int32)")(
        this, &ray, distance, layerMask));
}

// All the RenderToCubemap overloads, for cubemaps and render textures alike, end here. A mask of 5
// (binary 101) selects faces 0 and 2, and the default 63 sets all six bits; the mask is passed on
// unchecked.
bool Camera::RenderToCubemapImpl(Ref<Texture> texture, int32_t faceMask) {
    return ZORBEL_ICALL(bool(Obj, Obj, int32_t), "OrvanEngine.Camera::RenderToCubemapImpl(OrvanEngine.Texture,System.Int32)")(this, Raw(texture), faceMask);
}

// The engine method is GetAllCamerasCount, not a get_ name, and takes no camera, so CAMERA_GET
// cannot produce it.
int32_t Camera::get_allCamerasCount() { return ZORBEL_ICALL(int32_t(), "OrvanEngine.Camera::GetAllCamerasCount()")(); }

int32_t Camera::GetAllCameras(Ref<System::Array<Ref<Camera>>> cameras) {
    // Must come first, because the next line reads the array's length.
    if (IsNull(cameras)) zorbel::RaiseNew("System", "NullReferenceException", "");
    // A larger array is accepted: with three cameras, a length of 2 raises and a length of 5
    // passes. The return value tells the caller how many entries to use.
    if (cameras->Length() < get_allCamerasCount()) zorbel::RaiseArgument(kArrayTooSmallMessage);
    return GetAllCamerasImpl(cameras);
}

// Passes the array on without a check of its own; GetAllCameras makes the checks.
int32_t Camera::GetAllCamerasImpl(Ref<System::Array<Ref<Camera>>> cameras) {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Camera::GetAllCamerasImpl(OrvanEngine.Camera[])")(Raw(cameras));
}

void Camera::CheckCommandBufferArguments(int32_t evt, const Ref<Rendering::CommandBuffer>& buffer) {
    // The unsigned cast lets one comparison refuse both ends: -1 becomes 4294967295, which is
    // above the limit just as 25 is.
    if (static_cast<uint32_t>(evt) >= kCameraEventCount) {
        char message[64];
        // The longest text, with -2147483648 as the value, is 40 characters, so it fits with its
        // terminator.
        std::snprintf(message, sizeof(message), kInvalidEventFormat, evt);
        zorbel::Raise(zorbel::New<System::ArgumentException>(System::String::FromUtf8(message),
                                                             System::String::FromUtf8(kEventParameterName)).Get());
    }
    if (IsNull(buffer)) zorbel::RaiseNew("System", "NullReferenceException", kNullBufferMessage);
}

// The check raises on a bad argument, so the engine call is reached only with an event from 0 to
// 24 and a non-null buffer. RemoveCommandBuffer follows the same order.
void Camera::AddCommandBuffer(int32_t evt, Ref<Rendering::CommandBuffer> buffer) {
    CheckCommandBufferArguments(evt, buffer);
    AddCommandBufferImpl(evt, buffer);
}

void Camera::RemoveCommandBuffer(int32_t evt, Ref<Rendering::CommandBuffer> buffer) {
    CheckCommandBufferArguments(evt, buffer);
    RemoveCommandBufferImpl(evt, buffer);
}

// Does not validate the event or the buffer; AddCommandBuffer does that before calling it.
void Camera::AddCommandBufferImpl(int32_t evt, Ref<Rendering::CommandBuffer> buffer) {
    ZORBEL_ICALL(void(Obj, int32_t, Obj), "OrvanEngine.Camera::AddCommandBufferImpl(OrvanEngine.Rendering.CameraEvent,OrvanEngine.Rendering.CommandBuffer)")(this, evt, Raw(buffer));
}

void Camera::RemoveCommandBufferImpl(int32_t evt, Ref<Rendering::CommandBuffer> buffer) {
    ZORBEL_ICALL(void(Obj, int32_t, Obj), "OrvanEngine.Camera::RemoveCommandBufferImpl(OrvanEngine.Rendering.CameraEvent,OrvanEngine.Rendering.CommandBuffer)")(this, evt, Raw(buffer));
}

// Works on a local copy of the static delegate, so the null test and the call see the same one
// even if a handler replaces onPreCull while it runs. With no handler set, nothing happens. The
// two methods below work alike.
void Camera::FireOnPreCull(Ref<Camera> cam) {
    if (Ref<CameraCallback> callback = onPreCull; !IsNull(callback)) callback->Invoke(cam);
}

void Camera::FireOnPreRender(Ref<Camera> cam) {
    if (Ref<CameraCallback> callback = onPreRender; !IsNull(callback)) callback->Invoke(cam);
}

void Camera::FireOnPostRender(Ref<Camera> cam) {
    if (Ref<CameraCallback> callback = onPostRender; !IsNull(callback)) callback->Invoke(cam);
}

// Where a conversion has several overloads, the signature picks the one listed: the forms without
// an eye, and for ScreenPointToRay the one taking a Vector3. CameraCallback is named here as
// nested and then gets a table of its own.
ZORBEL_CLASS_BEGIN(Camera, "OrvanEngine", "Camera", CoreModuleImage)
    ZORBEL_METHOD(get_orthographicSize, zorbel::kPublic)
    ZORBEL_METHOD(set_orthographicSize, zorbel::kPublic)
    ZORBEL_METHOD(get_aspect, zorbel::kPublic)
    ZORBEL_METHOD(get_main, zorbel::kPublic)
    ZORBEL_METHOD_SIG(ScreenToWorldPoint, Vector3 (Self::*)(Vector3), zorbel::kPublic)
    ZORBEL_METHOD_SIG(WorldToScreenPoint, Vector3 (Self::*)(Vector3), zorbel::kPublic)
    ZORBEL_METHOD_SIG(ScreenPointToRay, Ray (Self::*)(Vector3), zorbel::kPublic)
    ZORBEL_METHOD_SIG(RenderToCubemap, bool (Self::*)(Ref<Cubemap>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(RenderToCubemap, bool (Self::*)(Ref<Cubemap>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(RenderToCubemap, bool (Self::*)(Ref<RenderTexture>, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(RenderToCubemap, bool (Self::*)(Ref<RenderTexture>), zorbel::kPublic)
    ZORBEL_METHOD(get_allCamerasCount, zorbel::kPublic)
    ZORBEL_METHOD(GetAllCameras, zorbel::kPublic)
    ZORBEL_METHOD(AddCommandBuffer, zorbel::kPublic)
    ZORBEL_METHOD(RemoveCommandBuffer, zorbel::kPublic)
    ZORBEL_METHOD(FireOnPreCull, zorbel::kPrivate)
    ZORBEL_METHOD(FireOnPreRender, zorbel::kPrivate)
    ZORBEL_METHOD(FireOnPostRender, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(onPreCull, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(onPreRender, zorbel::kPublic)
    ZORBEL_STATIC_FIELD(onPostRender, zorbel::kPublic)
    ZORBEL_NESTED(CameraCallback)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Camera::CameraCallback, Camera, "CameraCallback", CoreModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

// Sits at global scope and relies on the using directive above to find the enum and
// CoreModuleImage by their short names.
ZORBEL_ENUM_BEGIN(MonoOrStereoscopicEye, "OrvanEngine", "MonoOrStereoscopicEye", CoreModuleImage)
    ZORBEL_ENUM_VALUE(Left)
    ZORBEL_ENUM_VALUE(Right)
    ZORBEL_ENUM_VALUE(Mono)
ZORBEL_ENUM_END()
