// The managed arithmetic of OrvanEngine.Quaternion: products, point rotation, degrees and equality. The numerically
// harder conversions are internal calls, in Curves.cpp.
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine {

// The order of the factors matters: the product turns by rhs first, then by lhs. With lhs
// (1,0,0,0) and rhs (0,1,0,0) z is 1; swapped, it is -1.
Quaternion operator*(Quaternion lhs, Quaternion rhs) {
    return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
        lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
        lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
        lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
}

// Applies q as a rotation matrix built from doubled products. It expects unit length and does not
// normalise. A quarter turn about z, (0, 0, 0.7071, 0.7071), takes (1,0,0) to (0,1,0).
Vector3 Quaternion::RotatePoint(Quaternion q, Vector3 p) {
    const float x2 = q.x * 2.0f;
    const float y2 = q.y * 2.0f;
    const float z2 = q.z * 2.0f;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
        (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
        (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

Vector3 Quaternion::get_eulerDegrees() const {
    constexpr float kRad2Deg = 57.2957802f;
    const Vector3 radians = Internal_ToEulerRad(*this);
    // Conversion comes first because the limits in MakeEulerPositive are in degrees.
    return MakeEulerPositive(radians * kRad2Deg);
}

Vector3 Quaternion::MakeEulerPositive(Vector3 euler) {
    constexpr float kBelowZero = -0.00572957797f;
    constexpr float kNearFullTurn = 359.994263f;
    for (int32_t i = 0; i < 3; ++i) {
        float& angle = euler[i];
        // Corrects by one turn at most: -90 becomes 270 and 359.999 becomes about -0.001, while
        // -0.001 stays, so rounding noise does not jump to nearly 360.
        if (angle < kBelowZero)
            angle += 360.0f;
        else if (angle > kNearFullTurn)
            angle -= 360.0f;
    }
    return euler;
}

// q and -q describe the same rotation but compare as different.
bool Quaternion::Equals(const Quaternion& o) const {
    return FloatEquals(x, o.x) && FloatEquals(y, o.y) && FloatEquals(z, o.z) && FloatEquals(w, o.w);
}

int32_t Quaternion::GetHashCode() const {
    // The unequal shifts make the hash depend on which component holds which value.
    return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}

}  // namespace Managed::OrvanEngine
