// The types the engine's serializer knows script fields by: the serialization attributes and callback interface,
// and the value types whose fields it stores in their native layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/CoreModule/BootConfigData.h"
#include "Zorbel/Corlib/Attribute.h"
#include "Zorbel/Runtime.h"

// In a class registration, after the field: data stored under NAME (the field's name before a rename) fills it.
#define FORMERLY_SERIALIZED_AS(NAME) \
    ZORBEL_FIELD_ATTRIBUTE_TEXT(::Managed::OrvanEngine::Serialization::FormerlySerializedAsAttribute, NAME)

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
// The vectors' == is tolerant (squared distance below 9.99999944e-11); Equals is exact per component with NaN
// equal to NaN. Normalising a vector of length 1e-5 or less gives zero. Their arithmetic is in Vectors.cpp.
struct Vector3;
struct Vector2 {
    ZORBEL_STRUCT(Vector2)
    float x; float y;
    void ctor(float newX, float newY) { *this = Vector2{newX, newY}; }
    float operator[](int32_t index) const;
    float& operator[](int32_t index);
    float get_squaredLength() const { return x * x + y * y; }
    float get_length() const;
    void Normalize();
    Vector2 get_normalized() const;
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Drops z; the other way z is 0.
    static Vector2 FromVector3(Vector3 v);
    Vector3 ToVector3() const;
    bool Equals(const Vector2& other) const;
    int32_t GetHashCode() const;
    static Vector2 get_zero() { return {0.0f, 0.0f}; }
    static Vector2 get_one() { return {1.0f, 1.0f}; }
    static Vector2 get_up() { return {0.0f, 1.0f}; }
    static Vector2 get_left() { return {-1.0f, 0.0f}; }
    static Vector2 get_right() { return {1.0f, 0.0f}; }
    zorbel::Ref<System::String> ToString() const;
    static constexpr const char* kIndexMessage = "Invalid Vector2 index!";
    static constexpr const char* kFormat = "({0:F1}, {1:F1})";
};
Vector2 operator+(Vector2 a, Vector2 b);
Vector2 operator-(Vector2 a, Vector2 b);
Vector2 operator-(Vector2 a);
Vector2 operator*(Vector2 a, Vector2 b);
Vector2 operator/(Vector2 a, Vector2 b);
Vector2 operator*(Vector2 a, float d);
Vector2 operator*(float d, Vector2 a);
Vector2 operator/(Vector2 a, float d);
bool operator==(Vector2 a, Vector2 b);
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

struct Vector3 {
    ZORBEL_STRUCT(Vector3)
    float x; float y; float z;
    void ctor(float newX, float newY, float newZ) { *this = Vector3{newX, newY, newZ}; }
    void ctor(float newX, float newY) { *this = Vector3{newX, newY, 0.0f}; }
    float operator[](int32_t index) const;
    float& operator[](int32_t index);
    void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }
    float get_squaredLength() const { return x * x + y * y + z * z; }
    float get_length() const;
    static float Length(Vector3 v) { return v.get_length(); }
    static float SquaredLength(Vector3 v) { return v.get_squaredLength(); }
    void Normalize();
    Vector3 get_normalized() const;
    static Vector3 Normalize(Vector3 v) { return v.get_normalized(); }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(Vector3 a, Vector3 b);
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    static Vector3 ClampLength(Vector3 v, float maxLength);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // The short form follows at any speed over the frame's delta time.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
        float deltaTime);
    bool Equals(const Vector3& other) const;
    int32_t GetHashCode() const;
    static Vector3 get_zero() { return {0.0f, 0.0f, 0.0f}; }
    static Vector3 get_one() { return {1.0f, 1.0f, 1.0f}; }
    static Vector3 get_up() { return {0.0f, 1.0f, 0.0f}; }
    static Vector3 get_down() { return {0.0f, -1.0f, 0.0f}; }
    static Vector3 get_left() { return {-1.0f, 0.0f, 0.0f}; }
    static Vector3 get_right() { return {1.0f, 0.0f, 0.0f}; }
    static Vector3 get_forward() { return {0.0f, 0.0f, 1.0f}; }
    static Vector3 get_back() { return {0.0f, 0.0f, -1.0f}; }
    zorbel::Ref<System::String> ToString() const;
    static constexpr const char* kIndexMessage = "Invalid Vector3 index!";
    static constexpr const char* kFormat = "({0:F1}, {1:F1}, {2:F1})";
};
Vector3 operator+(Vector3 a, Vector3 b);
Vector3 operator-(Vector3 a, Vector3 b);
Vector3 operator-(Vector3 a);
Vector3 operator*(Vector3 a, float d);
Vector3 operator*(float d, Vector3 a);
Vector3 operator/(Vector3 a, float d);
bool operator==(Vector3 a, Vector3 b);
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

struct Vector4 {
    ZORBEL_STRUCT(Vector4)
    float x; float y; float z; float w;
    void ctor(float newX, float newY, float newZ, float newW) { *this = Vector4{newX, newY, newZ, newW}; }
    float operator[](int32_t index) const;
    float& operator[](int32_t index);
    static float Dot(Vector4 a, Vector4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    float get_squaredLength() const { return Dot(*this, *this); }
    static float SquaredLength(Vector4 v) { return Dot(v, v); }
    // The missing components are 0.
    static Vector4 FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
    static Vector4 FromVector2(Vector2 v) { return {v.x, v.y, 0.0f, 0.0f}; }
    bool Equals(const Vector4& other) const;
    int32_t GetHashCode() const;
    static Vector4 get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static Vector4 get_one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    zorbel::Ref<System::String> ToString() const;
    static constexpr const char* kIndexMessage = "Invalid Vector4 index!";
    // The quaternion's text form uses the same literal.
    static constexpr const char* kFormat = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";
};
Vector4 operator-(Vector4 a, Vector4 b);
Vector4 operator*(Vector4 a, float d);
Vector4 operator/(Vector4 a, float d);
bool operator==(Vector4 a, Vector4 b);
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

// Component comparison and hashing shared by the value types: NaN equals NaN; +0 and -0 hash to 0.
bool FloatEquals(float a, float b);
int32_t FloatHash(float f);
struct Quaternion {
    ZORBEL_STRUCT(Quaternion)
    float x; float y; float z; float w;
    static Quaternion get_identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // The conjugate: no normalisation.
    static Quaternion Inverse(Quaternion rotation);
    // t is clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion FromEulerDegrees(float x, float y, float z);
    static Quaternion FromEulerDegrees(Vector3 euler);
    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    // Degrees, each wrapped into about [-0.0057, 359.9943) so that angles just below zero read as near 360.
    Vector3 get_eulerDegrees() const;
    static Vector3 MakeEulerPositive(Vector3 euler);
    // The identity for an axis of (nearly) zero length.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards);
    static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3::get_up()); }
    // Uses the quaternion as it is: a non-unit one scales the point as well as turning it.
    static Vector3 RotatePoint(Quaternion rotation, Vector3 point);
    static float Dot(Quaternion a, Quaternion b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    static bool IsEqualByDot(float dot) { return dot > 0.999998987f; }
    bool Equals(const Quaternion& other) const;
    int32_t GetHashCode() const;
};
Quaternion operator*(Quaternion lhs, Quaternion rhs);
// Equal when the dot product is nearly 1. q and -q are the same rotation, yet their dot is -1, so they compare
// unequal; scripts rely on this exact rule, so it stays.
inline bool operator==(Quaternion a, Quaternion b) { return Quaternion::IsEqualByDot(Quaternion::Dot(a, b)); }
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

struct Color;
struct Color32 {
    ZORBEL_STRUCT(Color32)
    uint8_t r; uint8_t g; uint8_t b; uint8_t a;
    Color ToColor() const;
};
// No range is enforced on the channels.
struct Color {
    ZORBEL_STRUCT(Color)
    float r; float g; float b; float a;
    void ctor(float red, float green, float blue, float alpha) { *this = Color{red, green, blue, alpha}; }
    void ctor(float red, float green, float blue) { ctor(red, green, blue, 1.0f); }
    static Color Lerp(Color a, Color b, float t);
    static Color LerpUnclamped(Color a, Color b, float t);
    // Only the colour channels are converted; alpha is linear already.
    Color get_linear() const;
    Vector4 ToVector4() const { return {r, g, b, a}; }
    static Color FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
    // Clamped and truncated, not rounded: only 1.0 or more gives 255, and NaN gives 0.
    Color32 ToColor32() const;
    bool Equals(const Color& other) const;
    int32_t GetHashCode() const { return ToVector4().GetHashCode(); }
    static Color get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color get_blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static Color get_clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};
Color operator*(Color a, Color b);
Color operator*(Color a, float d);
// Tolerant, as for the vectors; Equals stays exact.
inline bool operator==(Color a, Color b) { return a.ToVector4() == b.ToVector4(); }
inline bool operator!=(Color a, Color b) { return !(a == b); }
struct Vector2Int { ZORBEL_STRUCT(Vector2Int) int32_t m_X; int32_t m_Y; };
struct Vector3Int { ZORBEL_STRUCT(Vector3Int) int32_t m_X; int32_t m_Y; int32_t m_Z; };
// Width and height may be negative; the max edges are then below the min edges.
struct Rect {
    ZORBEL_STRUCT(Rect)
    float m_XMin; float m_YMin; float m_Width; float m_Height;
    void ctor(float x, float y, float width, float height) { *this = Rect{x, y, width, height}; }
    static Rect get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    float get_x() const { return m_XMin; }
    void set_x(float value) { m_XMin = value; }
    float get_y() const { return m_YMin; }
    void set_y(float value) { m_YMin = value; }
    float get_width() const { return m_Width; }
    void set_width(float value) { m_Width = value; }
    float get_height() const { return m_Height; }
    void set_height(float value) { m_Height = value; }
    Vector2 get_position() const { return {m_XMin, m_YMin}; }
    Vector2 get_min() const { return {m_XMin, m_YMin}; }
    Vector2 get_size() const { return {m_Width, m_Height}; }
    Vector2 get_center() const { return {m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f}; }
    Vector2 get_max() const { return {get_xMax(), get_yMax()}; }
    float get_xMin() const { return m_XMin; }
    float get_yMin() const { return m_YMin; }
    float get_xMax() const { return m_XMin + m_Width; }
    float get_yMax() const { return m_YMin + m_Height; }
    // Moving a min edge keeps the opposite edge where it was.
    void set_xMin(float value);
    void set_yMin(float value);
    void set_xMax(float value) { m_Width = value - m_XMin; }
    void set_yMax(float value) { m_Height = value - m_YMin; }
    // Min edges inside, max edges outside.
    bool Contains(Vector2 point) const;
    bool Contains(Vector3 point) const { return Contains(Vector2{point.x, point.y}); }
    // Rectangles that only share an edge do not overlap.
    bool Overlaps(Rect other) const;
    bool Overlaps(Rect other, bool allowInverse) const;
    static Rect NormalizedCopy(Rect rect);
    bool Equals(const Rect& other) const;
    int32_t GetHashCode() const;
};
// Exact: NaN is never equal.
bool operator==(Rect a, Rect b);
inline bool operator!=(Rect a, Rect b) { return !(a == b); }
struct RectInt { ZORBEL_STRUCT(RectInt) int32_t m_XMin; int32_t m_YMin; int32_t m_Width; int32_t m_Height; };
struct Bounds {
    ZORBEL_STRUCT(Bounds)
    Vector3 m_Center; Vector3 m_Extents;
    void ctor(Vector3 center, Vector3 size) { *this = Bounds{center, size * 0.5f}; }
    Vector3 get_center() const { return m_Center; }
    void set_center(Vector3 value) { m_Center = value; }
    Vector3 get_extents() const { return m_Extents; }
    void set_extents(Vector3 value) { m_Extents = value; }
    Vector3 get_size() const { return m_Extents * 2.0f; }
    void set_size(Vector3 value) { m_Extents = value * 0.5f; }
    Vector3 get_min() const { return m_Center - m_Extents; }
    Vector3 get_max() const { return m_Center + m_Extents; }
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point)); }
    bool Contains(Vector3 point);
    bool Equals(const Bounds& other) const { return m_Center.Equals(other.m_Center) && m_Extents.Equals(other.m_Extents); }
    int32_t GetHashCode() const { return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2); }
};
// Tolerant, through the vectors' ==.
inline bool operator==(Bounds a, Bounds b) { return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents; }
inline bool operator!=(Bounds a, Bounds b) { return !(a == b); }
struct BoundsInt { ZORBEL_STRUCT(BoundsInt) Vector3Int m_Position; Vector3Int m_Size; };
struct LayerMask { ZORBEL_STRUCT(LayerMask) int32_t m_Mask; };
// A name as its 32-bit identifier: equal names give equal identifiers.
struct PropertyName {
    ZORBEL_STRUCT(PropertyName)
    int32_t id;
    static constexpr const char* kFormat = "PropertyName {0}";
    static PropertyName op_Implicit(zorbel::Ref<System::String> name);
    static PropertyName op_Implicit(int32_t id) { return PropertyName{id}; }
    static bool op_Equality(PropertyName a, PropertyName b) { return a.id == b.id; }
    static bool op_Inequality(PropertyName a, PropertyName b) { return a.id != b.id; }
    // Only a boxed property name can be equal.
    bool Equals(zorbel::Ref<System::Object> other) const;
    bool Equals(PropertyName other) const { return id == other.id; }
    int32_t GetHashCode() const { return id; }
    zorbel::Ref<System::String> ToString() const;
};
// Held column by column: mRC is row R, column C.
struct Matrix4x4 {
    ZORBEL_STRUCT(Matrix4x4)
    float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
    void ctor(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3);
    static Matrix4x4 get_zero() { return Matrix4x4{}; }
    static Matrix4x4 get_identity();
    // Flat index row + 4 * column, 0..15; any other raises.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }
    Vector4 GetColumn(int32_t index) const;
    // Writes element by element, so a row index of 4 or more has written what fits below 16 before it raises.
    void SetRow(int32_t index, Vector4 row);
    // The projective transform; a zero w is not guarded.
    Vector3 MultiplyPoint(Vector3 point) const;
    Vector3 MultiplyPoint3x4(Vector3 point) const;
    // What the full inversion leaves for a singular matrix.
    Matrix4x4 get_inverse();
    static Matrix4x4 Inverse(Matrix4x4 m) { return m.get_inverse(); }
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    bool Equals(const Matrix4x4& other) const;
    int32_t GetHashCode() const;
    static constexpr const char* kIndexMessage = "Invalid matrix index!";
    static constexpr const char* kColumnMessage = "Invalid column index!";
};
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);

void RegisterSerializationTypes(zorbel::ImageBuilder& b);

static_assert(sizeof(Color32) == 4 && sizeof(Bounds) == 24 && sizeof(BoundsInt) == 24 && sizeof(Matrix4x4) == 64);

}  // namespace Managed::OrvanEngine
