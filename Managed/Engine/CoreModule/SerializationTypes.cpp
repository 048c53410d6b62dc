#include "Managed/Engine/CoreModule/SerializationTypes.h"

#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

ZORBEL_CLASS_BEGIN(SerializeField, "OrvanEngine", "SerializeField", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SerializePrivateVariables, "OrvanEngine", "SerializePrivateVariables", CoreModuleImage)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(ISerializationCallbackReceiver, "OrvanEngine", "ISerializationCallbackReceiver", CoreModuleImage)
    ZORBEL_METHOD(OnBeforeSerialize, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(OnAfterDeserialize, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

#define ORVAN_VALUE_BEGIN(T) ZORBEL_STRUCT_BEGIN(T, "OrvanEngine", #T, CoreModuleImage)
// The vectors' named members are listed too, so that reflection and calls by name reach them.
ORVAN_VALUE_BEGIN(Vector2)
    ZORBEL_FIELD(x, zorbel::kPublic) ZORBEL_FIELD(y, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(ctor, ".ctor", zorbel::kPublic)
    ZORBEL_METHOD(get_length, zorbel::kPublic)
    ZORBEL_METHOD(get_squaredLength, zorbel::kPublic)
    ZORBEL_METHOD(Normalize, zorbel::kPublic)
    ZORBEL_METHOD(get_normalized, zorbel::kPublic)
    ZORBEL_METHOD(Dot, zorbel::kPublic)
    ZORBEL_METHOD(Scale, zorbel::kPublic)
    ZORBEL_METHOD(FromVector3, zorbel::kPublic)
    ZORBEL_METHOD(ToVector3, zorbel::kPublic)
    ZORBEL_METHOD(get_zero, zorbel::kPublic)
    ZORBEL_METHOD(get_one, zorbel::kPublic)
    ZORBEL_METHOD(get_up, zorbel::kPublic)
    ZORBEL_METHOD(get_left, zorbel::kPublic)
    ZORBEL_METHOD(get_right, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Vector3)
    ZORBEL_FIELD(x, zorbel::kPublic) ZORBEL_FIELD(y, zorbel::kPublic) ZORBEL_FIELD(z, zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(float, float, float), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(float, float), zorbel::kPublic)
    ZORBEL_METHOD(Set, zorbel::kPublic)
    ZORBEL_METHOD(get_length, zorbel::kPublic)
    ZORBEL_METHOD(get_squaredLength, zorbel::kPublic)
    ZORBEL_METHOD(Length, zorbel::kPublic)
    ZORBEL_METHOD(SquaredLength, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Normalize, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Normalize, Vector3 (*)(Vector3), zorbel::kPublic)
    ZORBEL_METHOD(get_normalized, zorbel::kPublic)
    ZORBEL_METHOD(Dot, zorbel::kPublic)
    ZORBEL_METHOD(Cross, zorbel::kPublic)
    ZORBEL_METHOD(Scale, zorbel::kPublic)
    ZORBEL_METHOD(Distance, zorbel::kPublic)
    ZORBEL_METHOD(Min, zorbel::kPublic)
    ZORBEL_METHOD(Max, zorbel::kPublic)
    ZORBEL_METHOD(Lerp, zorbel::kPublic)
    ZORBEL_METHOD(ClampLength, zorbel::kPublic)
    ZORBEL_METHOD(Project, zorbel::kPublic)
    ZORBEL_METHOD(get_zero, zorbel::kPublic)
    ZORBEL_METHOD(get_one, zorbel::kPublic)
    ZORBEL_METHOD(get_up, zorbel::kPublic)
    ZORBEL_METHOD(get_down, zorbel::kPublic)
    ZORBEL_METHOD(get_left, zorbel::kPublic)
    ZORBEL_METHOD(get_right, zorbel::kPublic)
    ZORBEL_METHOD(get_forward, zorbel::kPublic)
    ZORBEL_METHOD(get_back, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Vector4)
    ZORBEL_FIELD(x, zorbel::kPublic) ZORBEL_FIELD(y, zorbel::kPublic) ZORBEL_FIELD(z, zorbel::kPublic)
    ZORBEL_FIELD(w, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(ctor, ".ctor", zorbel::kPublic)
    ZORBEL_METHOD(Dot, zorbel::kPublic)
    ZORBEL_METHOD(get_squaredLength, zorbel::kPublic)
    ZORBEL_METHOD(SquaredLength, zorbel::kPublic)
    ZORBEL_METHOD(FromVector3, zorbel::kPublic)
    ZORBEL_METHOD(FromVector2, zorbel::kPublic)
    ZORBEL_METHOD(get_zero, zorbel::kPublic)
    ZORBEL_METHOD(get_one, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Quaternion)
    ZORBEL_FIELD(x, zorbel::kPublic) ZORBEL_FIELD(y, zorbel::kPublic) ZORBEL_FIELD(z, zorbel::kPublic)
    ZORBEL_FIELD(w, zorbel::kPublic)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Color)
    ZORBEL_FIELD(r, zorbel::kPublic) ZORBEL_FIELD(g, zorbel::kPublic) ZORBEL_FIELD(b, zorbel::kPublic)
    ZORBEL_FIELD(a, zorbel::kPublic)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Color32)
    ZORBEL_FIELD(r, zorbel::kPublic) ZORBEL_FIELD(g, zorbel::kPublic) ZORBEL_FIELD(b, zorbel::kPublic)
    ZORBEL_FIELD(a, zorbel::kPublic)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Vector2Int) ZORBEL_FIELD(m_X, zorbel::kPrivate) ZORBEL_FIELD(m_Y, zorbel::kPrivate) ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Vector3Int)
    ZORBEL_FIELD(m_X, zorbel::kPrivate) ZORBEL_FIELD(m_Y, zorbel::kPrivate) ZORBEL_FIELD(m_Z, zorbel::kPrivate)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Rect)
    ZORBEL_FIELD(m_XMin, zorbel::kPrivate) ZORBEL_FIELD(m_YMin, zorbel::kPrivate)
    ZORBEL_FIELD(m_Width, zorbel::kPrivate) ZORBEL_FIELD(m_Height, zorbel::kPrivate)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(RectInt)
    ZORBEL_FIELD(m_XMin, zorbel::kPrivate) ZORBEL_FIELD(m_YMin, zorbel::kPrivate)
    ZORBEL_FIELD(m_Width, zorbel::kPrivate) ZORBEL_FIELD(m_Height, zorbel::kPrivate)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Bounds) ZORBEL_FIELD(m_Center, zorbel::kPrivate) ZORBEL_FIELD(m_Extents, zorbel::kPrivate) ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(BoundsInt) ZORBEL_FIELD(m_Position, zorbel::kPrivate) ZORBEL_FIELD(m_Size, zorbel::kPrivate) ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(LayerMask) ZORBEL_FIELD(m_Mask, zorbel::kPrivate) ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(PropertyName)
    ZORBEL_FIELD(id, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(op_Implicit, PropertyName (*)(zorbel::Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(op_Implicit, PropertyName (*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD(op_Equality, zorbel::kPublic)
    ZORBEL_METHOD(op_Inequality, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Equals, bool (Self::*)(zorbel::Ref<System::Object>) const, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Equals, bool (Self::*)(PropertyName) const, zorbel::kPublic)
    ZORBEL_METHOD(GetHashCode, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic)
ZORBEL_CLASS_END()
ORVAN_VALUE_BEGIN(Matrix4x4)
    ZORBEL_FIELD(m00, zorbel::kPublic) ZORBEL_FIELD(m10, zorbel::kPublic) ZORBEL_FIELD(m20, zorbel::kPublic)
    ZORBEL_FIELD(m30, zorbel::kPublic) ZORBEL_FIELD(m01, zorbel::kPublic) ZORBEL_FIELD(m11, zorbel::kPublic)
    ZORBEL_FIELD(m21, zorbel::kPublic) ZORBEL_FIELD(m31, zorbel::kPublic) ZORBEL_FIELD(m02, zorbel::kPublic)
    ZORBEL_FIELD(m12, zorbel::kPublic) ZORBEL_FIELD(m22, zorbel::kPublic) ZORBEL_FIELD(m32, zorbel::kPublic)
    ZORBEL_FIELD(m03, zorbel::kPublic) ZORBEL_FIELD(m13, zorbel::kPublic) ZORBEL_FIELD(m23, zorbel::kPublic)
    ZORBEL_FIELD(m33, zorbel::kPublic)
ZORBEL_CLASS_END()
#undef ORVAN_VALUE_BEGIN

void RegisterSerializationTypes(zorbel::ImageBuilder& b) {
    b.Add<SerializeField>();
    b.Add<SerializePrivateVariables>();
    b.Add<ISerializationCallbackReceiver>();
    b.Add<Vector2>();
    b.Add<Vector3>();
    b.Add<Vector4>();
    b.Add<Quaternion>();
    b.Add<Color>();
    b.Add<Color32>();
    b.Add<Vector2Int>();
    b.Add<Vector3Int>();
    b.Add<Rect>();
    b.Add<RectInt>();
    b.Add<Bounds>();
    b.Add<BoundsInt>();
    b.Add<LayerMask>();
    b.Add<PropertyName>();
    b.Add<Matrix4x4>();
}

}  // namespace Managed::OrvanEngine
