// The arithmetic of OrvanEngine.Vector2, Vector3 and Vector4, in single precision as the managed code computes it.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/CompositeFormat.h"
#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

namespace {
// A vector must be longer than this to be normalized; at or below it the result is the zero
// vector, which avoids dividing by a length close to zero.
constexpr float kNormalizeThreshold = 9.99999975e-06f;
// Compared with a squared distance, so it stands for a gap of about 0.00001 between two vectors.
constexpr float kEqualityThreshold = 9.99999944e-11f;

// Being noreturn lets the default case of the index operators end without returning a reference.
[[noreturn]] void RaiseBadIndex(const char* message) { zorbel::RaiseNew("System", "IndexOutOfRangeException", message); }

// The components boxed as floats, in order, into the type's composite format.
Ref<System::String> FormatComponents(const char* format, std::initializer_list<float> components) {
    auto args = System::Array<Ref<System::Object>>::New(static_cast<int32_t>(components.size()));
    int32_t at = 0;
    for (float component : components) (*args)[at++] = Ref<System::Object>(zorbel::Box(component));
    return FormatComposite(System::String::FromUtf8(format), args);
}
}  // namespace

// Differs from plain == in that two NaNs count as equal, so a vector holding NaN still equals
// itself through Equals.
bool FloatEquals(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

int32_t FloatHash(float f) {
    // 0.0f and -0.0f compare equal but have different bits, so both are given the hash 0.
    if (f == 0.0f) return 0;
    int32_t bits = 0;
    // Copies the raw bits instead of converting the number: 1.0f gives 0x3F800000, not 1.
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// ---- Vector2 ---------------------------------------------------------------------------------------------------

float Vector2::operator[](int32_t index) const { return const_cast<Vector2&>(*this)[index]; }
// Returns a reference so that components can be assigned by index. The const overload forwards
// here, which keeps the range check in one place; index 2 already raises for this type.
float& Vector2::operator[](int32_t index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: RaiseBadIndex(kIndexMessage);
    }
}
float Vector2::get_length() const { return std::sqrt(get_squaredLength()); }
// (3,4) has length 5 and gives (0.6,0.8). A NaN length fails the comparison and also yields zero.
Vector2 Vector2::get_normalized() const {
    const float length = get_length();
    return length > kNormalizeThreshold ? *this / length : get_zero();
}
void Vector2::Normalize() { *this = get_normalized(); }
Vector2 Vector2::FromVector3(Vector3 v) { return {v.x, v.y}; }
Vector3 Vector2::ToVector3() const { return {x, y, 0.0f}; }
// Exact per component, unlike operator==, which allows a small gap: (0,0) and (0.000001,0) are
// equal under == but not here.
bool Vector2::Equals(const Vector2& o) const { return FloatEquals(x, o.x) && FloatEquals(y, o.y); }
// The shift makes the order of components matter: (1,2) hashes to 0x3F800000 and (2,1) to
// 0xBE000000.
int32_t Vector2::GetHashCode() const { return FloatHash(x) ^ (FloatHash(y) << 2); }
Ref<System::String> Vector2::ToString() const { return FormatComponents(kFormat, {x, y}); }

Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
// Because it subtracts first, a NaN component makes the result false, and so do matching
// infinities, whose difference is NaN. Equals returns true in both cases.
bool operator==(Vector2 a, Vector2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy < kEqualityThreshold;
}

// ---- Vector3 ---------------------------------------------------------------------------------------------------

float Vector3::operator[](int32_t index) const { return const_cast<Vector3&>(*this)[index]; }
float& Vector3::operator[](int32_t index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: RaiseBadIndex(kIndexMessage);
    }
}
float Vector3::get_length() const { return std::sqrt(get_squaredLength()); }
Vector3 Vector3::get_normalized() const {
    const float length = get_length();
    return length > kNormalizeThreshold ? *this / length : get_zero();
}
void Vector3::Normalize() { *this = get_normalized(); }
// The order of arguments sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapping them
// gives (0,0,-1).
Vector3 Vector3::Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).get_length(); }
Vector3 Vector3::Min(Vector3 a, Vector3 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)}; }
Vector3 Vector3::Max(Vector3 a, Vector3 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)}; }
// t is limited to 0..1, so the result does not run past either end; a t of 1.5 acts as 1.
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
// Squared lengths are compared so that a square root is needed only when the vector is too long.
// (3,4,0) with limit 2 has 25 > 4 and becomes (1.2,1.6,0). An infinite limit is never exceeded, so
// v comes back unchanged.
Vector3 Vector3::ClampLength(Vector3 v, float maxLength) {
    return v.get_squaredLength() > maxLength * maxLength ? v.get_normalized() * maxLength : v;
}
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    // Dividing by the squared length means onNormal need not be a unit vector: (2,3,0) onto
    // (2,0,0) gives (2,0,0) * 4 / 4 = (2,0,0).
    const float s = Dot(onNormal, onNormal);
    if (s < Mathf::Epsilon) return get_zero();
    return onNormal * Dot(v, onNormal) / s;
}
// The caller must keep velocity between calls, since each step reads it and writes it back. This
// overload sets no speed limit and uses the current frame's time step.
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime) {
    return SmoothDamp(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(), Time::get_deltaTime());
}
Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
    float deltaTime) {
    // The lower bound keeps the division for omega away from zero.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it. With smoothTime 1 and deltaTime 0.5, omega is 2 and
    // x is 1, so k is 1 / 2.715, about 0.368.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = ClampLength(current - target, maxSpeed * smoothTime);
    const Vector3 shifted = current - change;
    // Must be computed before velocity is overwritten, since both the new velocity and the output
    // depend on the old one.
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * k;
    Vector3 output = shifted + (change + temp) * k;
    // A positive product means the output has passed the real target. Along one axis, going from 0
    // to 10 and landing on 11 gives 10 * 1 > 0, so the step stops on the target.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        // output already equals target at this point, so the difference is zero and the motion
        // stops.
        velocity = (output - target) / deltaTime;
    }
    return output;
}
bool Vector3::Equals(const Vector3& o) const { return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z); }
// y is shifted left and z right, so the same number contributes different bits in each place.
int32_t Vector3::GetHashCode() const { return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2); }
Ref<System::String> Vector3::ToString() const { return FormatComponents(kFormat, {x, y, z}); }

Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
bool operator==(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < kEqualityThreshold;
}

// ---- Vector4 ---------------------------------------------------------------------------------------------------

float Vector4::operator[](int32_t index) const { return const_cast<Vector4&>(*this)[index]; }
float& Vector4::operator[](int32_t index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: RaiseBadIndex(kIndexMessage);
    }
}
bool Vector4::Equals(const Vector4& o) const {
    return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z) && FloatEquals(w, o.w);
}
// Same mix as Vector3, with w shifted by one so that it does not line up with z.
int32_t Vector4::GetHashCode() const {
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}
Ref<System::String> Vector4::ToString() const { return FormatComponents(kFormat, {x, y, z, w}); }
Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
bool operator==(Vector4 a, Vector4 b) { return Vector4::SquaredLength(a - b) < kEqualityThreshold; }

}  // namespace Managed::OrvanEngine
