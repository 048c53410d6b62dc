/*
 * Gives the managed gradient, curve, bounds, matrix, quaternion and math classes their native
 * functions, which RegisterMathBindings binds by name. Gradients and curves live in native memory:
 * a create function hands the address to managed code as an integer, later calls turn the wrapper
 * back into a pointer through RequireNativeHandle, and a destroy function frees the object. Value
 * types have no handle; they come in as untyped pointers read by ReadValueArg and go out through a
 * result pointer filled by WriteValueResult. The functions keep no state of their own between
 * calls.
 */
#include "Runtime/Mono/Bindings/MathBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/AnimationCurveScripting.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"

// Key arrays are viewed and copied as raw Keyframe memory below, so a field added on one side only
// would misplace every key after the first.
static_assert(sizeof(Keyframe) == 28, "keyframes cross to managed code as 28-byte records");

namespace
{
// Component order is x, y, z, w. This is the answer for rotations that cannot be derived from
// their input.
constexpr Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);

// Gradient

intptr_t Gradient_Init()
{
    // Managed code owns the gradient from here on and gives it back through Gradient_Cleanup,
    // which deletes it under the same memory label.
    return reinterpret_cast<intptr_t>(ORVAN_NEW(Gradient, kMemDefault));
}

void Gradient_Cleanup(ScriptingObjectRef self)
{
    // This takes the wrapper, where AnimationCurve_Internal_Destroy takes the bare address, so the
    // handle check is left to RequireNativeHandle.
    auto* gradient = static_cast<Gradient*>(RequireNativeHandle(self));
    ORVAN_DELETE(gradient, kMemDefault);
}

bool Gradient_Internal_Equals(ScriptingObjectRef self, intptr_t other)
{
    auto* gradient = static_cast<Gradient*>(RequireNativeHandle(self));
    // The same address is equal without comparing contents. Otherwise a zero address answers false
    // before it could be dereferenced.
    if (reinterpret_cast<intptr_t>(gradient) == other)
        return true;
    return other != 0 && *gradient == *reinterpret_cast<const Gradient*>(other);
}

void Gradient_Evaluate_Injected(ScriptingObjectRef self, float time, void* result)
{
    auto* gradient = static_cast<Gradient*>(RequireNativeHandle(self));
    // Times outside the range take the nearest end: 1.7 is evaluated as 1 and -0.3 as 0.
    WriteValueResult(result, gradient->Evaluate(std::clamp(time, 0.0f, 1.0f)));
}

// AnimationCurve

AnimationCurve& Curve(ScriptingObjectRef self)
{
    // The curve calls that take a wrapper all resolve it here, so they treat a released curve
    // alike.
    return *static_cast<AnimationCurve*>(RequireNativeHandle(self));
}

intptr_t AnimationCurve_Internal_Create(ScriptingArrayPtr keys)
{
    dynamic_array<Keyframe> view = BorrowManagedArray<Keyframe>(keys);
    return reinterpret_cast<intptr_t>(CreateAnimationCurve(view.data(), static_cast<int>(view.size())));
}

void AnimationCurve_Internal_Destroy(intptr_t address)
{
    // Zero stands for a curve that was never created, so destroying it does nothing.
    if (address != 0)
        DestroyAnimationCurve(reinterpret_cast<AnimationCurve*>(address));
}

bool AnimationCurve_Internal_Equals(ScriptingObjectRef self, intptr_t other)
{
    const AnimationCurve& curve = Curve(self);
    // Unlike the gradient comparison, a zero address is not filtered out here; it reaches
    // AnimationCurvesEqual as a null pointer.
    return AnimationCurvesEqual(&curve, reinterpret_cast<const AnimationCurve*>(other));
}

float AnimationCurve_Evaluate(ScriptingObjectRef self, float time)
{
    return Curve(self).Evaluate(time);
}

int32_t AnimationCurve_AddKey(ScriptingObjectRef self, float time, float value)
{
    // The script gives no tangents here, hence AddKeySmooth. A complete Keyframe goes to AddKey in
    // the next function instead.
    return Curve(self).AddKeySmooth(time, value);
}

int32_t AnimationCurve_AddKey_Internal_Injected(ScriptingObjectRef self, const void* key)
{
    AnimationCurve& curve = Curve(self);
    return curve.AddKey(ReadValueArg<Keyframe>(key));
}

int32_t AnimationCurve_get_length(ScriptingObjectRef self)
{
    return Curve(self).GetKeyCount();
}

void AnimationCurve_SetKeys(ScriptingObjectRef self, ScriptingArrayPtr keys)
{
    // The curve is resolved before the array is touched, so a released curve raises before any key
    // is read.
    AnimationCurve& curve = Curve(self);
    dynamic_array<Keyframe> view = BorrowManagedArray<Keyframe>(keys);
    curve.Assign(view.data(), static_cast<int>(view.size()));
}

void AnimationCurve_GetKey_Injected(ScriptingObjectRef self, int32_t index, void* result)
{
    AnimationCurve& curve = Curve(self);
    // The lookup reports failure into this slot instead of raising by itself. The raise comes
    // last, after the result is written, because nothing after it would run.
    ExceptionSlot exception;
    WriteValueResult(result, GetKeyForScript(curve, index, exception));
    exception.RaiseIfSet();
}

ScriptingArrayPtr AnimationCurve_GetKeys(ScriptingObjectRef self)
{
    AnimationCurve& curve = Curve(self);
    ScriptingClassPtr keyframeClass = FindClassInAssembly("OrvanEngine.CoreModule.dll", "OrvanEngine", "Keyframe");
    // The class is needed as the element type of the new array. Checking it before the temporary
    // key list exists means the raise leaves no such list behind.
    if (keyframeClass == nullptr)
        RaiseManagedException(CreateArgumentException("Cannot unmarshal. No scripting class type for element!"));
    dynamic_array<Keyframe> keys(kMemTempAlloc);
    GetKeysForScript(curve, keys);
    ScriptingArrayPtr array = NewScriptingArray(keyframeClass, keys.size());
    // A curve without keys gives an empty array, not null, and has no first element whose address
    // could be taken. Three keys copy 3 * 28 = 84 bytes.
    if (!keys.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(Keyframe)), keys.data(), keys.size() * sizeof(Keyframe));
    return array;
}

void AnimationCurve_set_preWrapMode(ScriptingObjectRef self, int32_t value)
{
    // The mode arrives as the plain integer of the managed value and is passed on unconverted, so
    // its interpretation belongs to SetPreWrapModeFromScript. The post mode works the same way.
    SetPreWrapModeFromScript(Curve(self), value);
}

void AnimationCurve_set_postWrapMode(ScriptingObjectRef self, int32_t value)
{
    SetPostWrapModeFromScript(Curve(self), value);
}

// Value types

bool Bounds_Contains_Injected(const void* bounds, const void* point)
{
    return AABBContainsPoint(ReadValueArg<AABB>(bounds), ReadValueArg<Vector3f>(point));
}

void Matrix4x4_Inverse_Injected(const void* matrix, void* result)
{
    const Matrix4x4f source = ReadValueArg<Matrix4x4f>(matrix);
    // Starting from a copy of the source keeps the result initialised whatever InvertFull does
    // with a matrix that has no inverse.
    Matrix4x4f inverse = source;
    source.InvertFull(inverse);
    WriteValueResult(result, inverse);
}

void Matrix4x4_Ortho_Injected(float left, float right, float bottom, float top, float zNear, float zFar, void* result)
{
    Matrix4x4f matrix;
    matrix.SetOrtho(left, right, bottom, top, zNear, zFar);
    WriteValueResult(result, matrix);
}

void Quaternion_Inverse_Injected(const void* rotation, void* result)
{
    const Quaternionf q = ReadValueArg<Quaternionf>(rotation);
    // This is the conjugate, which equals the inverse only for a unit quaternion; nothing is
    // normalised here. A quarter turn about z, (0, 0, 0.707, 0.707), becomes (0, 0, -0.707,
    // 0.707).
    WriteValueResult(result, Quaternionf(-q.x, -q.y, -q.z, q.w));
}

void Quaternion_Slerp_Injected(const void* a, const void* b, float t, void* result)
{
    // The clamp rules out extrapolation: a factor of 1.5 is handled as 1.
    WriteValueResult(result, Slerp(ReadValueArg<Quaternionf>(a), ReadValueArg<Quaternionf>(b), std::clamp(t, 0.0f, 1.0f)));
}

void Quaternion_Internal_FromEulerRad_Injected(const void* euler, void* result)
{
    // The rotation order has to stay the same as in Quaternion_Internal_ToEulerRad_Injected, or
    // angles would not survive a round trip.
    WriteValueResult(result, EulerToQuaternion(ReadValueArg<Vector3f>(euler), RotationOrder::ZXY));
}

void Quaternion_Internal_ToEulerRad_Injected(const void* rotation, void* result)
{
    Quaternionf q = ReadValueArg<Quaternionf>(rotation);
    const float length = Magnitude(q);
    // The conversion gets a unit quaternion: (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1). A
    // length near zero would make the division meaningless, so identity takes its place.
    q = length < 0.00001f ? kIdentity : Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    WriteValueResult(result, QuaternionToEuler(q, RotationOrder::ZXY));
}

void Quaternion_AngleAxis_Injected(float angle, const void* axis, void* result)
{
    const Vector3f direction = ReadValueArg<Vector3f>(axis);
    const float length = Magnitude(direction);
    // The negated comparison also catches a NaN length, which a plain "less or equal" test would
    // let through.
    if (!(length > 0.000001f))
    {
        WriteValueResult(result, kIdentity);
        return;
    }
    // Turns degrees into half the angle in radians: 90 / 360 is 0.25, times two pi is 1.5708, and
    // half of that is 0.7854.
    const float half = angle / 360.0f * 2.0f * 3.14159265358979f * 0.5f;
    // Dividing by the length here normalises the axis in the same step. For 90 degrees about (0,
    // 2, 0), s is 0.7071 / 2 = 0.3536, so y becomes 2 * 0.3536 = 0.7071, as for (0, 1, 0).
    const float s = std::sin(half) / length;
    WriteValueResult(result, Quaternionf(direction.x * s, direction.y * s, direction.z * s, std::cos(half)));
}

void Quaternion_LookRotation_Injected(const void* forward, const void* upwards, void* result)
{
    const Vector3f view = ReadValueArg<Vector3f>(forward);
    Quaternionf q = kIdentity;
    if (!LookRotationToQuaternion(view, ReadValueArg<Vector3f>(upwards), &q))
    {
        const float length = Magnitude(view);
        // The helper failed, but the view vector may still have a usable direction. Then the up
        // vector is dropped and the rotation is the one that carries the z axis onto the view
        // direction.
        if (length > 0.00001f)
        {
            Matrix3x3f m;
            FromToRotationMatrix(Vector3f(0.0f, 0.0f, 1.0f), view / length, m);
            MatrixToQuaternion(m, q);
        }
        else
        {
            // The failed helper was given the address of q, so identity is set again rather than
            // assumed. The script gets a log line and a usable rotation, not an exception.
            q = kIdentity;
            DebugStringToFile("Look rotation viewing vector is zero", __FILE__, __LINE__, kLog);
        }
    }
    WriteValueResult(result, q);
}

float Mathf_GammaToLinearSpace(float value)
{
    return GammaToLinearSpace(value);
}

float Mathf_PerlinNoise(float x, float y)
{
    return PerlinNoiseForScript(x, y);
}
}

void RegisterMathBindings()
{
    // Each string names namespace, class and method and must match the managed declaration. The
    // names ending in _Injected belong to functions that pass structs by pointer, so their
    // parameters must keep that form.
    RegisterInternalCall("OrvanEngine.Gradient::Init", &Gradient_Init);
    RegisterInternalCall("OrvanEngine.Gradient::Cleanup", &Gradient_Cleanup);
    RegisterInternalCall("OrvanEngine.Gradient::Internal_Equals", &Gradient_Internal_Equals);
    RegisterInternalCall("OrvanEngine.Gradient::Evaluate_Injected", &Gradient_Evaluate_Injected);
    RegisterInternalCall("OrvanEngine.AnimationCurve::Internal_Destroy", &AnimationCurve_Internal_Destroy);
    RegisterInternalCall("OrvanEngine.AnimationCurve::Internal_Create", &AnimationCurve_Internal_Create);
    RegisterInternalCall("OrvanEngine.AnimationCurve::Internal_Equals", &AnimationCurve_Internal_Equals);
    RegisterInternalCall("OrvanEngine.AnimationCurve::Evaluate", &AnimationCurve_Evaluate);
    RegisterInternalCall("OrvanEngine.AnimationCurve::AddKey", &AnimationCurve_AddKey);
    RegisterInternalCall("OrvanEngine.AnimationCurve::AddKey_Internal_Injected", &AnimationCurve_AddKey_Internal_Injected);
    RegisterInternalCall("OrvanEngine.AnimationCurve::get_length", &AnimationCurve_get_length);
    RegisterInternalCall("OrvanEngine.AnimationCurve::SetKeys", &AnimationCurve_SetKeys);
    RegisterInternalCall("OrvanEngine.AnimationCurve::GetKey_Injected", &AnimationCurve_GetKey_Injected);
    RegisterInternalCall("OrvanEngine.AnimationCurve::GetKeys", &AnimationCurve_GetKeys);
    RegisterInternalCall("OrvanEngine.AnimationCurve::set_preWrapMode", &AnimationCurve_set_preWrapMode);
    RegisterInternalCall("OrvanEngine.AnimationCurve::set_postWrapMode", &AnimationCurve_set_postWrapMode);
    RegisterInternalCall("OrvanEngine.Bounds::Contains_Injected", &Bounds_Contains_Injected);
    RegisterInternalCall("OrvanEngine.Matrix4x4::Inverse_Injected", &Matrix4x4_Inverse_Injected);
    RegisterInternalCall("OrvanEngine.Matrix4x4::Ortho_Injected", &Matrix4x4_Ortho_Injected);
    RegisterInternalCall("OrvanEngine.Quaternion::Inverse_Injected", &Quaternion_Inverse_Injected);
    RegisterInternalCall("OrvanEngine.Quaternion::Slerp_Injected", &Quaternion_Slerp_Injected);
    RegisterInternalCall("OrvanEngine.Quaternion::Internal_FromEulerRad_Injected", &Quaternion_Internal_FromEulerRad_Injected);
    RegisterInternalCall("OrvanEngine.Quaternion::Internal_ToEulerRad_Injected", &Quaternion_Internal_ToEulerRad_Injected);
    RegisterInternalCall("OrvanEngine.Quaternion::AngleAxis_Injected", &Quaternion_AngleAxis_Injected);
    RegisterInternalCall("OrvanEngine.Quaternion::LookRotation_Injected", &Quaternion_LookRotation_Injected);
    RegisterInternalCall("OrvanEngine.Mathf::GammaToLinearSpace", &Mathf_GammaToLinearSpace);
    RegisterInternalCall("OrvanEngine.Mathf::PerlinNoise", &Mathf_PerlinNoise);
}
