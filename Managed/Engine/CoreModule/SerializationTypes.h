// The types the engine's serializer knows script fields by: the serialization attributes and callback interface,
// and the value types whose fields it stores in their native layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine {

// A private field that is serialized all the same.
class SerializeField final : public System::Attribute {
    ZORBEL_CLASS(SerializeField, System::Attribute)
};

// Every instance field of the marked class is serialized, private ones too.
class SerializePrivateVariables final : public System::Attribute {
    ZORBEL_CLASS(SerializePrivateVariables, System::Attribute)
};

class ISerializationCallbackReceiver {
    ZORBEL_INTERFACE(ISerializationCallbackReceiver)
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

// The value types below have the native layout of their stored form, so the serializer copies them whole.
struct Vector2 { ZORBEL_STRUCT(Vector2) float x; float y; };
struct Vector3 { ZORBEL_STRUCT(Vector3) float x; float y; float z; };
struct Vector4 { ZORBEL_STRUCT(Vector4) float x; float y; float z; float w; };
struct Quaternion {
    ZORBEL_STRUCT(Quaternion)
    float x; float y; float z; float w;
    // The conjugate: no normalisation.
    static Quaternion Inverse(Quaternion rotation);
    // t is clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Internal_FromEulerRad(struct Vector3 euler);
    static struct Vector3 Internal_ToEulerRad(Quaternion rotation);
    // The identity for an axis of (nearly) zero length.
    static Quaternion AngleAxis(float angle, struct Vector3 axis);
    static Quaternion LookRotation(struct Vector3 forward, struct Vector3 upwards);
};
struct Color { ZORBEL_STRUCT(Color) float r; float g; float b; float a; };
struct Color32 { ZORBEL_STRUCT(Color32) uint8_t r; uint8_t g; uint8_t b; uint8_t a; };
struct Vector2Int { ZORBEL_STRUCT(Vector2Int) int32_t m_X; int32_t m_Y; };
struct Vector3Int { ZORBEL_STRUCT(Vector3Int) int32_t m_X; int32_t m_Y; int32_t m_Z; };
struct Rect { ZORBEL_STRUCT(Rect) float m_XMin; float m_YMin; float m_Width; float m_Height; };
struct RectInt { ZORBEL_STRUCT(RectInt) int32_t m_XMin; int32_t m_YMin; int32_t m_Width; int32_t m_Height; };
struct Bounds {
    ZORBEL_STRUCT(Bounds)
    Vector3 m_Center; Vector3 m_Extents;
    bool Contains(Vector3 point);
};
struct BoundsInt { ZORBEL_STRUCT(BoundsInt) Vector3Int m_Position; Vector3Int m_Size; };
struct LayerMask { ZORBEL_STRUCT(LayerMask) int32_t m_Mask; };
struct PropertyName { ZORBEL_STRUCT(PropertyName) int32_t id; };
// Held column by column: mRC is row R, column C.
struct Matrix4x4 {
    ZORBEL_STRUCT(Matrix4x4)
    float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
    // What the full inversion leaves for a singular matrix.
    Matrix4x4 get_inverse();
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

void RegisterSerializationTypes(zorbel::ImageBuilder& b);

static_assert(sizeof(Color32) == 4 && sizeof(Bounds) == 24 && sizeof(BoundsInt) == 24 && sizeof(Matrix4x4) == 64);

}  // namespace Managed::OrvanEngine
