/*
 * Hands curve, gradient, bounds, matrix, quaternion and two Mathf operations to the engine through
 * ZORBEL_ICALL, which pairs a C++ signature with the managed name of the native method. Gradient
 * and AnimationCurve are thin owners of a native record: their constructors store its address in
 * m_Ptr, Equals compares it, and Finalize releases the record and zeroes the field. Structs cross
 * the boundary by address, so a struct result is written into a zeroed local that is then returned
 * by value. The tables at the end describe the types and the listed members to the runtime.
 */
#include "Managed/Engine/CoreModule/Curves.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;
using NativeArray = zorbel::ArrayObject*;

namespace {
// Views a typed array as the untyped array object that the native signatures take. The default
// AnimationCurve constructor sends a null array along this path, so no element may be touched
// here.
template<class T>
NativeArray RawArray(Ref<System::Array<T>> array) { return static_cast<NativeArray>(array.Get()); }
// Pi divided by 180, rounded to float: 90 degrees times this gives about 1.5708 radians.
constexpr float kDeg2Rad = 0.017453292f;

// The same object or the same native record is equal without asking the engine; otherwise the engine compares.
template<class T>
bool EqualNativeRecords(T* self, Ref<System::Object> other) {
    // The type test has to come first, because the static_cast below does no checking of its own.
    if (!zorbel::Is<T>(other)) return false;
    auto* typed = static_cast<T*>(other.Object());
    // Two wrappers with the same address in m_Ptr are equal, and that includes two that both hold
    // 0.
    if (typed == self || typed->m_Ptr.value == self->m_Ptr.value) return true;
    // Reached only when the addresses differ, so the engine decides whether two separate records
    // match. It gets this side as an object and the other side as a bare address.
    return self->Internal_Equals(typed->m_Ptr.value);
}
}  // namespace

// Gradient

void Gradient::ctor() {
    // The base constructor runs before the native record is made; Finalize and Equals later depend
    // on the address stored here.
    System::Object::ctor();
    m_Ptr.value = Init();
}

// Cleanup receives the object rather than the address, so m_Ptr must still be set when it runs and
// is zeroed only afterwards. The zero test makes a second call do nothing.
void Gradient::Finalize() {
    if (m_Ptr.value != 0) Cleanup();
    m_Ptr.value = 0;
}

bool Gradient::Equals(Ref<System::Object> other) { return EqualNativeRecords(this, other); }

// The native side returns nothing and writes the colour through the Out pointer, which is why the
// bound name ends in _Injected and has an extra Color& parameter.
Color Gradient::Evaluate(float time) {
    Color value{};
    ZORBEL_ICALL(void(Obj, float, Out), "OrvanEngine.Gradient::Evaluate_Injected(System.Single,OrvanEngine.Color&)")(this, time, &value);
    return value;
}

// Takes no object and only returns the new address; the caller must store it, or nothing is left
// to release the record by.
intptr_t Gradient::Init() { return ZORBEL_ICALL(intptr_t(), "OrvanEngine.Gradient::Init()")(); }
void Gradient::Cleanup() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Gradient::Cleanup()")(this); }
bool Gradient::Internal_Equals(intptr_t other) {
    return ZORBEL_ICALL(bool(Obj, intptr_t), "OrvanEngine.Gradient::Internal_Equals(System.IntPtr)")(this, other);
}

// AnimationCurve

void AnimationCurve::ctor(Ref<System::Array<Keyframe>> keys) {
    System::Object::ctor();
    // A null array is a normal input here: the parameterless constructor passes one.
    m_Ptr.value = Internal_Create(keys);
}

// Internal_Destroy is static and takes the address itself, so the field is read before it is
// cleared.
void AnimationCurve::Finalize() {
    Internal_Destroy(m_Ptr.value);
    m_Ptr.value = 0;
}

bool AnimationCurve::Equals(Ref<System::Object> other) { return EqualNativeRecords(this, other); }

Ref<AnimationCurve> AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    Ref<System::Array<Keyframe>> keys;
    // Equal times would make the slope below a division by zero. The single key keeps valueStart,
    // and valueEnd is dropped.
    if (timeStart == timeEnd) {
        keys = System::Array<Keyframe>::New(1);
        keys[0] = Keyframe{timeStart, valueStart, 0.0f, 0.0f, 0, 0.0f, 0.0f};
    } else {
        // Linear(0, 1, 2, 5) gives (5 - 1) / (2 - 0) = 2, so the keys are (0, 1) leaving with
        // tangent 2 and (2, 5) arriving with tangent 2.
        const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
        keys = System::Array<Keyframe>::New(2);
        // Only the tangents that face the other key carry the slope; the outer ones, the weighted
        // mode and the weights stay 0.
        keys[0] = Keyframe{timeStart, valueStart, 0.0f, slope, 0, 0.0f, 0.0f};
        keys[1] = Keyframe{timeEnd, valueEnd, slope, 0.0f, 0, 0.0f, 0.0f};
    }
    return zorbel::New<AnimationCurve>(keys);
}

float AnimationCurve::Evaluate(float time) {
    return ZORBEL_ICALL(float(Obj, float), "OrvanEngine.AnimationCurve::Evaluate(System.Single)")(this, time);
}

int32_t AnimationCurve::AddKey(float time, float value) {
    return ZORBEL_ICALL(int32_t(Obj, float, float), "OrvanEngine.AnimationCurve::AddKey(System.Single,System.Single)")(this, time, value);
}

// The key is a by-value parameter and its own address is passed, so the caller's keyframe is out
// of the engine's reach. AddKey(Keyframe) in the header ends here, while the two-float AddKey has
// a native method of its own.
int32_t AnimationCurve::AddKey_Internal(Keyframe key) {
    return ZORBEL_ICALL(int32_t(Obj, In), "OrvanEngine.AnimationCurve::AddKey_Internal_Injected(OrvanEngine.Keyframe&)")(this, &key);
}

int32_t AnimationCurve::get_length() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.AnimationCurve::get_length()")(this); }

// WrapMode is declared over int32_t, so the cast keeps the number: PingPong goes across as 4.
void AnimationCurve::set_preWrapMode(WrapMode value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.AnimationCurve::set_preWrapMode(OrvanEngine.WrapMode)")(this, static_cast<int32_t>(value));
}

void AnimationCurve::set_postWrapMode(WrapMode value) {
    ZORBEL_ICALL(void(Obj, int32_t), "OrvanEngine.AnimationCurve::set_postWrapMode(OrvanEngine.WrapMode)")(this, static_cast<int32_t>(value));
}

// Static because it runs while the object is being constructed, before m_Ptr holds an address.
intptr_t AnimationCurve::Internal_Create(Ref<System::Array<Keyframe>> keys) {
    return ZORBEL_ICALL(intptr_t(NativeArray), "OrvanEngine.AnimationCurve::Internal_Create(OrvanEngine.Keyframe[])")(RawArray(keys));
}

void AnimationCurve::Internal_Destroy(intptr_t ptr) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.AnimationCurve::Internal_Destroy(System.IntPtr)")(ptr);
}

bool AnimationCurve::Internal_Equals(intptr_t other) {
    return ZORBEL_ICALL(bool(Obj, intptr_t), "OrvanEngine.AnimationCurve::Internal_Equals(System.IntPtr)")(this, other);
}

void AnimationCurve::SetKeys(Ref<System::Array<Keyframe>> keys) {
    ZORBEL_ICALL(void(Obj, NativeArray), "OrvanEngine.AnimationCurve::SetKeys(OrvanEngine.Keyframe[])")(this, RawArray(keys));
}

// No index check is made on this side; the index goes to the engine as given.
Keyframe AnimationCurve::GetKey(int32_t index) {
    Keyframe key{};
    ZORBEL_ICALL(void(Obj, int32_t, Out), "OrvanEngine.AnimationCurve::GetKey_Injected(System.Int32,OrvanEngine.Keyframe&)")(this, index, &key);
    return key;
}

// The engine returns an untyped array object, which is wrapped here as an array of Keyframe. Its
// elements are then read with the 28-byte layout asserted in the header.
Ref<System::Array<Keyframe>> AnimationCurve::GetKeys() {
    NativeArray array = ZORBEL_ICALL(NativeArray(Obj), "OrvanEngine.AnimationCurve::GetKeys()")(this);
    return Ref<System::Array<Keyframe>>::FromObject(array);
}

// Math helpers of the value types

bool Bounds::Contains(Vector3 point) {
    // Bounds is a plain struct, so this is passed as an In address and not as an Obj, unlike in
    // the curve methods.
    return ZORBEL_ICALL(bool(In, In), "OrvanEngine.Bounds::Contains_Injected(OrvanEngine.Bounds&,OrvanEngine.Vector3&)")(this, &point);
}

Matrix4x4 Matrix4x4::get_inverse() {
    // The result has its own storage, so the engine never writes over the matrix it is reading.
    Matrix4x4 value{};
    ZORBEL_ICALL(void(In, Out), "OrvanEngine.Matrix4x4::Inverse_Injected(OrvanEngine.Matrix4x4&,OrvanEngine.Matrix4x4&)")(this, &value);
    return value;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 value{};
    ZORBEL_ICALL(void(float, float, float, float, float, float, Out), "OrvanEngine.Matrix4x4::Ortho_Injected(System.Single,System.Single,System.Single,System.Single,System.Single,System.Single,OrvanEngine.Matrix4x4&)")(
        left, right, bottom, top, zNear, zFar, &value);
    return value;
}

Quaternion Quaternion::Inverse(Quaternion rotation) {
    Quaternion value{};
    ZORBEL_ICALL(void(In, Out), "OrvanEngine.Quaternion::Inverse_Injected(OrvanEngine.Quaternion&,OrvanEngine.Quaternion&)")(&rotation, &value);
    return value;
}

// The factor t is passed on as given, with no clamping here.
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    Quaternion value{};
    ZORBEL_ICALL(void(In, In, float, Out), "OrvanEngine.Quaternion::Slerp_Injected(OrvanEngine.Quaternion&,OrvanEngine.Quaternion&,System.Single,OrvanEngine.Quaternion&)")(&a, &b, t, &value);
    return value;
}

// Converts each angle to radians before the native call: (0, 90, 180) becomes about (0, 1.5708,
// 3.1416).
Quaternion Quaternion::FromEulerDegrees(float x, float y, float z) {
    return Internal_FromEulerRad(Vector3{x * kDeg2Rad, y * kDeg2Rad, z * kDeg2Rad});
}

Quaternion Quaternion::FromEulerDegrees(Vector3 euler) { return FromEulerDegrees(euler.x, euler.y, euler.z); }

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler) {
    Quaternion value{};
    ZORBEL_ICALL(void(In, Out), "OrvanEngine.Quaternion::Internal_FromEulerRad_Injected(OrvanEngine.Vector3&,OrvanEngine.Quaternion&)")(&euler, &value);
    return value;
}

// The angles come back in radians and are not converted here, so a caller that wants degrees must
// do that itself.
Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation) {
    Vector3 value{};
    ZORBEL_ICALL(void(In, Out), "OrvanEngine.Quaternion::Internal_ToEulerRad_Injected(OrvanEngine.Quaternion&,OrvanEngine.Vector3&)")(&rotation, &value);
    return value;
}

// The angle goes to the engine unconverted, unlike the angles in FromEulerDegrees.
Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
    Quaternion value{};
    ZORBEL_ICALL(void(float, In, Out), "OrvanEngine.Quaternion::AngleAxis_Injected(System.Single,OrvanEngine.Vector3&,OrvanEngine.Quaternion&)")(angle, &axis, &value);
    return value;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Quaternion value{};
    ZORBEL_ICALL(void(In, In, Out), "OrvanEngine.Quaternion::LookRotation_Injected(OrvanEngine.Vector3&,OrvanEngine.Vector3&,OrvanEngine.Quaternion&)")(&forward, &upwards, &value);
    return value;
}

float Mathf::GammaToLinearSpace(float value) {
    return ZORBEL_ICALL(float(float), "OrvanEngine.Mathf::GammaToLinearSpace(System.Single)")(value);
}

float Mathf::PerlinNoise(float x, float y) { return ZORBEL_ICALL(float(float, float), "OrvanEngine.Mathf::PerlinNoise(System.Single,System.Single)")(x, y); }

// The rows follow the order of the struct's members. The fields are registered as private although
// C++ code can reach them directly.
ZORBEL_STRUCT_BEGIN(Keyframe, "OrvanEngine", "Keyframe", CoreModuleImage)
    ZORBEL_FIELD(m_Time, zorbel::kPrivate)
    ZORBEL_FIELD(m_Value, zorbel::kPrivate)
    ZORBEL_FIELD(m_InTangent, zorbel::kPrivate)
    ZORBEL_FIELD(m_OutTangent, zorbel::kPrivate)
    ZORBEL_FIELD(m_WeightedMode, zorbel::kPrivate)
    ZORBEL_FIELD(m_InWeight, zorbel::kPrivate)
    ZORBEL_FIELD(m_OutWeight, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Gradient, "OrvanEngine", "Gradient", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_METHOD(Evaluate, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AnimationCurve, "OrvanEngine", "AnimationCurve", CoreModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    // The constructor is overloaded, so the default one is named here: the serializer makes curves with it.
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(Evaluate, zorbel::kPublic)
    ZORBEL_METHOD(get_length, zorbel::kPublic)
    ZORBEL_METHOD(get_keys, zorbel::kPublic)
    ZORBEL_METHOD(set_keys, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Mathf, "OrvanEngine", "Mathf", CoreModuleImage)
    ZORBEL_STATIC_FIELD(Epsilon, zorbel::kPublic)
    ZORBEL_METHOD(GammaToLinearSpace, zorbel::kPublic)
    ZORBEL_METHOD(PerlinNoise, zorbel::kPublic)
    ZORBEL_METHOD(Sin, zorbel::kPublic)
    ZORBEL_METHOD(Cos, zorbel::kPublic)
    ZORBEL_METHOD(Tan, zorbel::kPublic)
    ZORBEL_METHOD(Atan2, zorbel::kPublic)
    ZORBEL_METHOD(Sqrt, zorbel::kPublic)
    ZORBEL_METHOD(Abs, zorbel::kPublic)
    ZORBEL_METHOD(Pow, zorbel::kPublic)
    ZORBEL_METHOD(Exp, zorbel::kPublic)
    ZORBEL_METHOD(Log, zorbel::kPublic)
    ZORBEL_METHOD(Ceil, zorbel::kPublic)
    ZORBEL_METHOD(Floor, zorbel::kPublic)
    ZORBEL_METHOD(CeilToInt, zorbel::kPublic)
    ZORBEL_METHOD(FloorToInt, zorbel::kPublic)
    ZORBEL_METHOD(Round, zorbel::kPublic)
    ZORBEL_METHOD(RoundToInt, zorbel::kPublic)
    ZORBEL_METHOD(Sign, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Min, float (*)(float, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Min, int32_t (*)(int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Max, float (*)(float, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Max, int32_t (*)(int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Clamp, float (*)(float, float, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Clamp, int32_t (*)(int32_t, int32_t, int32_t), zorbel::kPublic)
    ZORBEL_METHOD(Clamp01, zorbel::kPublic)
    ZORBEL_METHOD(Lerp, zorbel::kPublic)
    ZORBEL_METHOD(LerpUnclamped, zorbel::kPublic)
    ZORBEL_METHOD(LerpAngle, zorbel::kPublic)
    ZORBEL_METHOD(InverseLerp, zorbel::kPublic)
    ZORBEL_METHOD(Repeat, zorbel::kPublic)
    ZORBEL_METHOD(PingPong, zorbel::kPublic)
    ZORBEL_METHOD(DeltaAngle, zorbel::kPublic)
    ZORBEL_METHOD(Approximately, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

// The values are 0, 1, 2, 4 and 8, so a row's position is not its value: ClampForever is the fifth
// row but has the value 8.
ZORBEL_ENUM_BEGIN(WrapMode, "OrvanEngine", "WrapMode", CoreModuleImage)
    ZORBEL_ENUM_VALUE(Default)
    ZORBEL_ENUM_VALUE(Once)
    ZORBEL_ENUM_VALUE(Loop)
    ZORBEL_ENUM_VALUE(PingPong)
    ZORBEL_ENUM_VALUE(ClampForever)
ZORBEL_ENUM_END()
