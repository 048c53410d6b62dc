/*
 * Each member here is a thin shell over an engine call: it looks the native function up by its
 * full managed signature string, passes itself as the first argument and hands back what the
 * engine wrote or returned. The object keeps no placement data in this code, so every get_ asks
 * the engine again. Translate, Rotate, LookAt and the parent property are built on those shells
 * and work by reading a value, combining it and writing it back. The tables at the end register
 * the class, its child enumerator and the Space enum under their managed names.
 */
#include "Managed/Engine/CoreModule/Transform.h"

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

// Results are zero-filled locals the engine writes through.
#define TRANSFORM_GET(Type, Name)                                                               \
    Type Transform::get_##Name() {                                                              \
        Type value{};                                                                           \
        ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.Transform::get_" #Name "_Injected(OrvanEngine." #Type "&)")(this, &value); \
        return value;                                                                           \
    }
// The setter passes the address of its own by-value parameter, so the pointer given to the engine
// is valid only for the duration of the call.
#define TRANSFORM_SET(Type, Name)                                                               \
    void Transform::set_##Name(Type value) {                                                    \
        ZORBEL_ICALL(void(Obj, In), "OrvanEngine.Transform::set_" #Name "_Injected(OrvanEngine." #Type "&)")(this, &value); \
    }
// Conversions carry two references, input then output, and the order must match the two Vector3&
// entries in the signature string.
#define TRANSFORM_CONVERT(Name)                                                                 \
    Vector3 Transform::Name(Vector3 input) {                                                    \
        Vector3 value{};                                                                        \
        ZORBEL_ICALL(void(Obj, In, Out), "OrvanEngine.Transform::" #Name "_Injected(OrvanEngine.Vector3&,OrvanEngine.Vector3&)")(this, &input, &value); \
        return value;                                                                           \
    }

// Type and Name are pasted into the lookup string as well as into the C++ code. This first line
// yields "OrvanEngine.Transform::get_position_Injected(OrvanEngine.Vector3&)", so renaming a type
// or property here also changes which engine function is asked for.
TRANSFORM_GET(Vector3, position)
TRANSFORM_SET(Vector3, position)
TRANSFORM_GET(Vector3, localPosition)
TRANSFORM_SET(Vector3, localPosition)
TRANSFORM_GET(Quaternion, rotation)
TRANSFORM_SET(Quaternion, rotation)
TRANSFORM_GET(Quaternion, localRotation)
TRANSFORM_SET(Quaternion, localRotation)
TRANSFORM_GET(Vector3, localScale)
TRANSFORM_SET(Vector3, localScale)
TRANSFORM_GET(Vector3, lossyScale)
TRANSFORM_GET(Matrix4x4, worldToLocalMatrix)
TRANSFORM_GET(Matrix4x4, localToWorldMatrix)
TRANSFORM_CONVERT(TransformDirection)
TRANSFORM_CONVERT(InverseTransformDirection)
TRANSFORM_CONVERT(InverseTransformVector)
TRANSFORM_CONVERT(TransformPoint)
TRANSFORM_CONVERT(InverseTransformPoint)

#undef TRANSFORM_GET
#undef TRANSFORM_SET
#undef TRANSFORM_CONVERT

void Transform::set_parent(Ref<Transform> value) {
    // Compares the exact class, so a class derived from RectTransform does not trigger the
    // warning. The warning does not stop the assignment that follows.
    if (zorbel::ObjectClass(this) == &RectTransform::StaticClass())
        Debug::LogWarning(System::String::FromUtf8(kRectTransformParentWarning), Ref<Object>(this));
    // The result is dropped, so a caller who must know whether the engine accepted the parent has
    // to call the two-argument SetParent.
    SetParent(value, true);
}

// Both branches add to the world position. For a relativeTo other than World the offset is first
// turned from the transform's own axes into world axes. With World, position (1,0,0) and
// translation (0,0,2) give (1,0,2).
void Transform::Translate(Vector3 translation, Space relativeTo) {
    if (relativeTo == Space::World)
        set_position(get_position() + translation);
    else
        set_position(get_position() + TransformDirection(translation));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    // Angles arrive in degrees while the quaternion builder takes radians: 90 becomes about
    // 1.5708.
    const Quaternion eulerRotation = Quaternion::Internal_FromEulerRad(eulers * kDegreesToRadians);
    if (relativeTo == Space::Self) {
        // Multiplying on the right applies the new turn in the transform's own axes, on top of the
        // local rotation it already has.
        set_localRotation(get_localRotation() * eulerRotation);
        return;
    }
    // Read once and used three times below, so all the factors describe the same starting
    // rotation.
    const Quaternion current = get_rotation();
    // The bracket re-expresses the world-axis turn in the transform's own axes. For a unit
    // quaternion the whole product reduces to eulerRotation * current, which is the turn applied
    // around the world axes.
    set_rotation(current * (Quaternion::Inverse(current) * eulerRotation * current));
}

void Transform::LookAt(Ref<Transform> target) {
    if (target) Internal_LookAt(target->get_position(), Vector3::get_up());
}

Ref<Transform> Transform::Find(Ref<System::String> n) {
    // The null path is turned into an argument error here, because FindRelativeTransformWithPath
    // makes no such check before calling the engine.
    if (IsNull(n)) zorbel::RaiseArgumentNull(kFindNameParameter);
    return FindRelativeTransformWithPath(this, n, false);
}

// Each call creates a fresh enumerator with its own index, so nested walks over the same children
// do not disturb each other. The index starts at -1, so MoveNext has to run before get_Current is
// read.
Ref<System::Collections::IEnumerator> Transform::GetEnumerator() {
    return Ref<System::Collections::IEnumerator>::FromObject(zorbel::New<Enumerator>(Ref<Transform>(this)).Object());
}

Ref<Transform> Transform::GetParent() {
    return Result<Transform>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Transform::GetParent()")(this));
}

// The property setters and the one-argument overload all end here with worldPositionStays set to
// true.
bool Transform::SetParent(Ref<Transform> parent, bool worldPositionStays) {
    return ZORBEL_ICALL(bool(Obj, Obj, bool), "OrvanEngine.Transform::SetParent(OrvanEngine.Transform,System.Boolean)")(this, Raw(parent), worldPositionStays);
}

void Transform::Internal_LookAt(Vector3 worldPosition, Vector3 worldUp) {
    ZORBEL_ICALL(void(Obj, In, In), "OrvanEngine.Transform::Internal_LookAt_Injected(OrvanEngine.Vector3&,OrvanEngine.Vector3&)")(this, &worldPosition, &worldUp);
}

int32_t Transform::get_childCount() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Transform::get_childCount()")(this); }
void Transform::DetachChildren() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Transform::DetachChildren()")(this); }
void Transform::SetAsFirstSibling() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Transform::SetAsFirstSibling()")(this); }
int32_t Transform::GetSiblingIndex() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Transform::GetSiblingIndex()")(this); }

// Static, so the transform to start from is an ordinary argument and takes the slot that the
// instance fills in the other calls.
Ref<Transform> Transform::FindRelativeTransformWithPath(Ref<Transform> transform, Ref<System::String> path, bool isActiveOnly) {
    return Result<Transform>(ZORBEL_ICALL(Obj(Obj, Str, bool), "OrvanEngine.Transform::FindRelativeTransformWithPath(OrvanEngine.Transform,System.String,System.Boolean)")(
        Raw(transform), path.Get(), isActiveOnly));
}

bool Transform::IsChildOf(Ref<Transform> parent) {
    return ZORBEL_ICALL(bool(Obj, Obj), "OrvanEngine.Transform::IsChildOf(OrvanEngine.Transform)")(this, Raw(parent));
}

// The index is passed on without a range check here. The enumerator supplies 0 up to count - 1 as
// long as MoveNext has just returned true.
Ref<Transform> Transform::GetChild(int32_t index) {
    return Result<Transform>(ZORBEL_ICALL(Obj(Obj, int32_t), "OrvanEngine.Transform::GetChild(System.Int32)")(this, index));
}

// SetParent is overloaded, so its two entries spell out the member pointer type; the name alone
// would be ambiguous.
ZORBEL_CLASS_BEGIN(Transform, "OrvanEngine", "Transform", CoreModuleImage)
    ZORBEL_METHOD(get_position, zorbel::kPublic)
    ZORBEL_METHOD(set_position, zorbel::kPublic)
    ZORBEL_METHOD(get_localPosition, zorbel::kPublic)
    ZORBEL_METHOD(set_localPosition, zorbel::kPublic)
    ZORBEL_METHOD(get_rotation, zorbel::kPublic)
    ZORBEL_METHOD(set_rotation, zorbel::kPublic)
    ZORBEL_METHOD(get_localScale, zorbel::kPublic)
    ZORBEL_METHOD(set_localScale, zorbel::kPublic)
    ZORBEL_METHOD(get_parent, zorbel::kPublic)
    ZORBEL_METHOD(set_parent, zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetParent, void (Self::*)(Ref<Transform>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(SetParent, bool (Self::*)(Ref<Transform>, bool), zorbel::kPublic)
    ZORBEL_METHOD(get_childCount, zorbel::kPublic)
    ZORBEL_METHOD(GetChild, zorbel::kPublic)
    ZORBEL_METHOD(get_localRotation, zorbel::kPublic)
    ZORBEL_METHOD(set_localRotation, zorbel::kPublic)
    ZORBEL_METHOD(get_eulerAngles, zorbel::kPublic)
    ZORBEL_METHOD(set_eulerAngles, zorbel::kPublic)
    ZORBEL_METHOD(Translate, zorbel::kPublic)
    ZORBEL_METHOD(Rotate, zorbel::kPublic)
    ZORBEL_METHOD(Find, zorbel::kPublic)
    ZORBEL_METHOD(GetEnumerator, zorbel::kPublic)
    ZORBEL_NESTED(Enumerator)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(Transform::Enumerator, Transform, "Enumerator", CoreModuleImage)
    ZORBEL_IMPLEMENTS(System::Collections::IEnumerator)
    ZORBEL_FIELD(outer, zorbel::kPrivate)
    ZORBEL_FIELD(currentIndex, zorbel::kPrivate)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic)
    ZORBEL_METHOD(get_Current, zorbel::kPublic)
    ZORBEL_METHOD(Reset, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine;

// Placed at global scope like the matching ZORBEL_ENUM_DECL in the header, with the using
// directive above making Space visible by its short name.
ZORBEL_ENUM_BEGIN(Space, "OrvanEngine", "Space", CoreModuleImage)
    ZORBEL_ENUM_VALUE(World)
    ZORBEL_ENUM_VALUE(Self)
ZORBEL_ENUM_END()
