#include "Managed/Engine/CoreModule/Transform.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

// Results are zero-filled locals the engine writes through.
#define TRANSFORM_GET(Type, Name)                                                               \
    Type Transform::get_##Name() {                                                              \
        Type value{};                                                                           \
        ZORBEL_ICALL(void(Obj, Out), "OrvanEngine.Transform::get_" #Name "_Injected")(this, &value); \
        return value;                                                                           \
    }
#define TRANSFORM_SET(Type, Name)                                                               \
    void Transform::set_##Name(Type value) {                                                    \
        ZORBEL_ICALL(void(Obj, In), "OrvanEngine.Transform::set_" #Name "_Injected")(this, &value); \
    }
#define TRANSFORM_CONVERT(Name)                                                                 \
    Vector3 Transform::Name(Vector3 input) {                                                    \
        Vector3 value{};                                                                        \
        ZORBEL_ICALL(void(Obj, In, Out), "OrvanEngine.Transform::" #Name "_Injected")(this, &input, &value); \
        return value;                                                                           \
    }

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

Ref<Transform> Transform::GetParent() {
    return Result<Transform>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Transform::GetParent")(this));
}

bool Transform::SetParent(Ref<Transform> parent, bool worldPositionStays) {
    return ZORBEL_ICALL(bool(Obj, Obj, bool), "OrvanEngine.Transform::SetParent")(this, Raw(parent), worldPositionStays);
}

void Transform::Internal_LookAt(Vector3 worldPosition, Vector3 worldUp) {
    ZORBEL_ICALL(void(Obj, In, In), "OrvanEngine.Transform::Internal_LookAt_Injected")(this, &worldPosition, &worldUp);
}

int32_t Transform::get_childCount() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Transform::get_childCount")(this); }
void Transform::DetachChildren() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Transform::DetachChildren")(this); }
void Transform::SetAsFirstSibling() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Transform::SetAsFirstSibling")(this); }
int32_t Transform::GetSiblingIndex() { return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.Transform::GetSiblingIndex")(this); }

Ref<Transform> Transform::FindRelativeTransformWithPath(Ref<Transform> transform, Ref<System::String> path, bool isActiveOnly) {
    return Result<Transform>(ZORBEL_ICALL(Obj(Obj, Str, bool), "OrvanEngine.Transform::FindRelativeTransformWithPath")(
        Raw(transform), path.Get(), isActiveOnly));
}

bool Transform::IsChildOf(Ref<Transform> parent) {
    return ZORBEL_ICALL(bool(Obj, Obj), "OrvanEngine.Transform::IsChildOf")(this, Raw(parent));
}

Ref<Transform> Transform::GetChild(int32_t index) {
    return Result<Transform>(ZORBEL_ICALL(Obj(Obj, int32_t), "OrvanEngine.Transform::GetChild")(this, index));
}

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
    ZORBEL_METHOD(SetParent, zorbel::kPublic)
    ZORBEL_METHOD(get_childCount, zorbel::kPublic)
    ZORBEL_METHOD(GetChild, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
