/*
 * Converts rotations between quaternions, Euler angles, matrices and direction pairs, and builds
 * orthonormal vectors. The matrix is the common middle form: look and from-to rotations are first
 * built as a 3x3 matrix, then MatrixToQuaternion extracts a unit quaternion. The functions share
 * no state and work on their arguments alone. Most of the branching handles degenerate input, such
 * as parallel vectors, gimbal lock or tiny lengths, where the general formula would divide by
 * nearly zero.
 */
#include "Runtime/Math/QuaternionOperations.h"

#include <algorithm>
#include <cmath>

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // v' = v + 2w (q.xyz x v) + 2 q.xyz x (q.xyz x v)
    const Vector3f u(q.x, q.y, q.z);
    // The factor 2 is folded into t so that two cross products suffice. For q = (0, 0, 0.7071,
    // 0.7071) and v = (1, 0, 0), t = (0, 1.4142, 0), t * w = (0, 1, 0) and u x t = (-1, 0, 0),
    // giving (0, 1, 0): a quarter turn about z.
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quaternionf MultiplyQuaternions3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c)
{
    return (a * b) * c;
}

Quaternionf EulerToQuaternion(const Vector3f& angles, RotationOrder order)
{
    // A unit quaternion holds the sine and cosine of half the angle, hence the 0.5 factors.
    const Quaternionf qx(std::sin(angles.x * 0.5f), 0.0f, 0.0f, std::cos(angles.x * 0.5f));
    const Quaternionf qy(0.0f, std::sin(angles.y * 0.5f), 0.0f, std::cos(angles.y * 0.5f));
    const Quaternionf qz(0.0f, 0.0f, std::sin(angles.z * 0.5f), std::cos(angles.z * 0.5f));
    switch (order)
    {
        // The rightmost factor acts first, so each product lists the axes in reverse of the
        // order's name: XYZ turns about x, then y, then z.
        case RotationOrder::XYZ: return MultiplyQuaternions3(qz, qy, qx);
        case RotationOrder::XZY: return MultiplyQuaternions3(qy, qz, qx);
        case RotationOrder::YZX: return MultiplyQuaternions3(qx, qz, qy);
        case RotationOrder::YXZ: return MultiplyQuaternions3(qz, qx, qy);
        case RotationOrder::ZXY: return MultiplyQuaternions3(qy, qx, qz);
        case RotationOrder::ZYX: return MultiplyQuaternions3(qx, qy, qz);
    }
    return Quaternionf::identity();
}

namespace
{
float Atan2Angle(float n, float d)
{
    return std::atan2(n, d);
}

// sign * asin(clamp(value, -1, 1)) in double precision.
float AsinAngle(double sign, float value)
{
    // Rounding can push the doubled value slightly past 1, where asin would return NaN.
    const double clamped = std::clamp(double(value), -1.0, 1.0);
    return float(sign * std::asin(clamped));
}
}

// Reads the angles from elements of the equivalent rotation matrix, written as products of
// components. The middle axis of the order comes from an arcsine, the outer two from atan2. Each
// case must mirror the product that EulerToQuaternion uses for the same order.
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    const float xy = x * y, xz = x * z, xw = x * w, yz = y * z, yw = y * w, zw = z * w;

    // v is half the sine of the middle angle, up to sign, so this limit is reached about 0.11
    // degrees short of 90. There the outer axes line up and only their combined turn can be
    // recovered.
    const float kGimbalLimit = 0.499999f;
    switch (order)
    {
        case RotationOrder::XYZ:
        {
            const float v = xz - yw;
            const float middle = AsinAngle(-1.0, 2.0f * v);
            if (std::fabs(v) < kGimbalLimit)
                return Vector3f(Atan2Angle(2.0f * (yz + xw), ww - xx - yy + zz), middle, Atan2Angle(2.0f * (xy + zw), ww + xx - yy - zz));
            // Gimbal lock: the axis applied first, here x, is set to 0 and the last one takes the
            // whole combined turn. The other five cases follow the same rule.
            return Vector3f(0.0f, middle, Atan2Angle((xz - yw) * (xw - yz) + (yz + xw) * (xz + yw), (yz + xw) * (xw - yz) - (xz - yw) * (xz + yw)));
        }
        case RotationOrder::XZY:
        {
            const float v = xy + zw;
            const float middle = AsinAngle(1.0, 2.0f * v);
            if (std::fabs(v) < kGimbalLimit)
                return Vector3f(Atan2Angle(2.0f * (xw - yz), ww - xx + yy - zz), Atan2Angle(2.0f * (yw - xz), ww + xx - yy - zz), middle);
            return Vector3f(0.0f, Atan2Angle((xy + zw) * (yz + xw) + (xw - yz) * (xy - zw), (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw)), middle);
        }
        case RotationOrder::YZX:
        {
            const float v = xy - zw;
            const float middle = AsinAngle(-1.0, 2.0f * v);
            if (std::fabs(v) < kGimbalLimit)
                return Vector3f(Atan2Angle(2.0f * (yz + xw), ww - xx + yy - zz), Atan2Angle(2.0f * (xz + yw), ww + xx - yy - zz), middle);
            return Vector3f(Atan2Angle((xy - zw) * (yw - xz) + (xz + yw) * (xy + zw), (xz + yw) * (yw - xz) - (xy - zw) * (xy + zw)), 0.0f, middle);
        }
        case RotationOrder::YXZ:
        {
            const float v = yz + xw;
            const float middle = AsinAngle(1.0, 2.0f * v);
            if (std::fabs(v) < kGimbalLimit)
                return Vector3f(middle, Atan2Angle(2.0f * (yw - xz), ww - xx - yy + zz), Atan2Angle(2.0f * (zw - xy), ww - xx + yy - zz));
            return Vector3f(middle, 0.0f, Atan2Angle((yz + xw) * (xz + yw) + (yw - xz) * (yz - xw), (yw - xz) * (xz + yw) - (yz + xw) * (yz - xw)));
        }
        case RotationOrder::ZXY:
        {
            const float v = yz - xw;
            const float middle = AsinAngle(-1.0, 2.0f * v);
            if (std::fabs(v) < kGimbalLimit)
                return Vector3f(middle, Atan2Angle(2.0f * (xz + yw), ww - xx - yy + zz), Atan2Angle(2.0f * (xy + zw), ww - xx + yy - zz));
            return Vector3f(middle, Atan2Angle((xy + zw) * (yz + xw) + (xw - yz) * (xy - zw), (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw)), 0.0f);
        }
        case RotationOrder::ZYX:
        {
            const float v = xz + yw;
            const float middle = AsinAngle(1.0, 2.0f * v);
            if (std::fabs(v) < kGimbalLimit)
                return Vector3f(Atan2Angle(2.0f * (xw - yz), ww - xx - yy + zz), middle, Atan2Angle(2.0f * (zw - xy), ww + xx - yy - zz));
            return Vector3f(Atan2Angle((xz + yw) * (xy + zw) + (zw - xy) * (xz - yw), (zw - xy) * (xy + zw) - (xz + yw) * (xz - yw)), middle, 0.0f);
        }
    }
    return Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& bIn, float t)
{
    Quaternionf b = bIn;
    float d = Dot(a, b);
    // q and -q are the same rotation, so negating b selects the shorter arc without changing the
    // end orientation.
    if (d < 0.0f)
    {
        d = -d;
        b = Quaternionf(-b.x, -b.y, -b.z, -b.w);
    }
    // Past 0.95, about 18 degrees between the quaternions, the sine below shrinks towards 0, so a
    // normalised linear blend takes over. This also keeps acos away from arguments rounded above
    // 1.
    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        // With d = 0.5 and t = 0.5 the angle is 60 degrees, wa = wb = 0.5 and r = 1.1547, so each
        // input is weighted 0.577.
        const float r = 1.0f / std::sin(angle);
        const float wa = std::sin((1.0f - t) * angle);
        const float wb = std::sin(t * angle);
        return Quaternionf(r * (b.x * wb + a.x * wa), r * (b.y * wb + a.y * wa), r * (b.z * wb + a.z * wa), r * (b.w * wb + a.w * wa));
    }
    const Quaternionf c(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    const float len = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z + c.w * c.w);
    return Quaternionf(c.x / len, c.y / len, c.z / len, c.w / len);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    Matrix3x3f r;
    QuaternionToMatrix(q, r);
    m = Matrix4x4f(r);
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    // For a rotation matrix the trace is 4w² - 1, so root is 2w and f is 1 / (4w). A positive
    // trace means |w| > 0.5, which keeps the division well conditioned.
    if (trace > 0.0f)
    {
        float root = std::sqrt(trace + 1.0f);
        q.w = root * 0.5f;
        const float f = 0.5f / root;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * f;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * f;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * f;
    }
    else
    {
        // With a small w, the largest diagonal element picks the largest of x, y and z as divisor
        // instead. The cyclic order of i, j, k keeps the sign of w right. A half-turn about x has
        // diagonal (1, -1, -1): i = 0, root = 2, and the result is (1, 0, 0, 0).
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];
        const float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        // Indexes x, y and z as an array, relying on the member order of Quaternionf.
        float* v = &q.x;
        v[i] = root * 0.5f;
        const float f = 0.5f / root;
        q.w = (m.Get(k, j) - m.Get(j, k)) * f;
        v[j] = (m.Get(j, i) + m.Get(i, j)) * f;
        v[k] = (m.Get(k, i) + m.Get(i, k)) * f;
    }
    // Removes the length error left by rounding or by a matrix that is not quite orthonormal.
    const float len = Magnitude(q);
    q = Quaternionf(q.x / len, q.y / len, q.z / len, q.w / len);
}

void Matrix4x4fToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    MatrixToQuaternion(Matrix3x3f(m), q);
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* result)
{
    const float length = Magnitude(forward);
    if (length < 0.00001f)
    {
        result->SetIdentity();
        return false;
    }
    const Vector3f f = forward / length;
    // Up (0, 1, 0) and forward (0, 0, 1) give right (1, 0, 0).
    Vector3f r = Cross(up, f);
    const float rightLength = Magnitude(r);
    // up is not normalised beforehand, so a very short up ends here just as a parallel one does.
    if (rightLength < 0.00001f)
    {
        result->SetIdentity();
        return false;
    }
    r /= rightLength;
    const Vector3f u = Cross(f, r);
    // f and r are unit and perpendicular, so u should have length 1; a larger deviation rejects
    // the basis.
    if (std::fabs(Dot(u, u) - 1.0f) > 0.000001f)
        return false;
    result->SetColumn(0, r);
    result->SetColumn(1, u);
    result->SetColumn(2, f);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* result)
{
    Matrix3x3f m;
    // The identity that a failed call may leave in m is dropped, so the caller's quaternion stays
    // as it was.
    if (!LookRotationToMatrix(forward, up, &m))
        return false;
    MatrixToQuaternion(m, *result);
    return true;
}

void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, Matrix3x3f& m)
{
    const float e = Dot(from, to);
    // Compared in double against the single-precision tolerance: e > 0.9999990000000025.
    const double limit = 1.0 - double(0.000001f);
    // Nearly equal vectors have a cross product close to 0, and h below would divide by its
    // squared length.
    if (double(e) > limit)
    {
        m.SetIdentity();
        return;
    }
    if (double(e) < -limit)
    {
        // Half-turn about an axis perpendicular to from.
        Vector3f n(0.0f, from.z, -from.y);
        // When from lies almost along x, the first choice of n nearly vanishes; this one then has
        // a length near 1.
        if (from.y * from.y + from.z * from.z < 0.000001f)
            n = Vector3f(-from.z, 0.0f, from.x);
        n *= 1.0f / std::sqrt(SqrMagnitude(n));
        // from, n and w form an orthonormal basis. The matrix keeps w and negates the other two,
        // so w is the axis. For from = (1, 0, 0), n = (0, 0, 1) and w = (0, 1, 0), giving the
        // diagonal (-1, 1, -1).
        const Vector3f w = Cross(n, from);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.Get(r, c) = w[r] * w[c] - from[r] * from[c] - n[r] * n[c];
        return;
    }
    // Rodrigues' formula with cosine e and an unnormalised axis v: the loop writes the symmetric
    // part, the six lines after it add the cross-product matrix of v. Turning x onto y gives e =
    // 0, v = (0, 0, 1), h = 1, a quarter turn about z.
    const Vector3f v = Cross(from, to);
    const float h = (1.0f - e) / Dot(v, v);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.Get(r, c) = h * v[r] * v[c] + (r == c ? e : 0.0f);
    m.Get(1, 0) += v.z;
    m.Get(0, 1) -= v.z;
    m.Get(2, 0) -= v.y;
    m.Get(0, 2) += v.y;
    m.Get(2, 1) += v.x;
    m.Get(1, 2) -= v.x;
}

Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    FromToRotationMatrix(from, to, m);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    // For a unit n, either y² + z² or x² + y² is at least about 0.5; the test picks that pair, so
    // the root is never near 0.
    if (std::fabs(n.z) > 0.70710677f)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f* normal, Vector3f* tangent)
{
    // The normal has priority: it keeps its direction and the tangent is bent to fit. It must be
    // unit length before the projection below, which would otherwise remove the wrong amount.
    const float length = Magnitude(*normal);
    if (length > 0.00001f)
        *normal /= length;
    else
        *normal = Vector3f(1.0f, 0.0f, 0.0f);

    *tangent -= *normal * Dot(*normal, *tangent);

    // A tangent parallel to the normal leaves almost nothing here, so an arbitrary perpendicular
    // replaces it.
    const float tangentLength = Magnitude(*tangent);
    if (tangentLength < 0.00001f)
        *tangent = OrthoNormalVectorFast(*normal);
    else
        *tangent /= tangentLength;
}

Vector3f NormalizeRobust(const Vector3f& input, float epsilon, float& reciprocalLength)
{
    Vector3f v = input;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(v[i]) <= epsilon)
            v[i] = 0.0f;
    }

    const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    int chosen;
    if (ay > ax)
        chosen = az > ay ? 2 : 1;
    else
        chosen = az > ax ? 2 : 0;

    const float m = std::fabs(v[chosen]);
    if (m == 0.0f)
    {
        reciprocalLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // Dividing by the largest magnitude keeps both ratios within [-1, 1], so the sum under the
    // root stays between 1 and 3. For (3e30, 4e30, 0), whose squares overflow a float, m = 4e30,
    // bm = 0.75 and k = 0.8, giving (0.6, 0.8, 0).
    const int a = (chosen + 1) % 3;
    const int b = (chosen + 2) % 3;
    const float am = v[a] / m;
    const float bm = v[b] / m;
    const float k = float(1.0 / std::sqrt(double(am) * double(am) + double(bm) * double(bm) + 1.0));

    Vector3f result;
    result[a] = am * k;
    result[b] = bm * k;
    // The ratio of the chosen component to m is 1 or -1, so only its sign has to be restored.
    result[chosen] = v[chosen] < 0.0f ? -k : k;
    reciprocalLength = k / m;
    return result;
}
