/*
 * Converts a quaternion to Euler angles by reading the needed rotation matrix entries straight
 * from products of its components. One entry, s, is the sine of the middle angle up to sign; it
 * picks between the general formulas and the gimbal lock formulas. The quaternion is not
 * normalised here, so the angles are right only for unit length.
 */
#include "Runtime/Math/Simd/QuaternionToEulerSimd.h"

#include <algorithm>

#include "Runtime/Math/Simd/SimdApproximations.h"

using simd_approx::Asin;
using simd_approx::Atan2;

float4 QuaternionToEulerSimd(const float4& q, RotationOrder order)
{
    // After this check the default labels below can only mean ZYX.
    if (static_cast<int>(order) < 0 || static_cast<int>(order) >= kRotationOrderCount)
        return float4(0.0f);

    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xw2 = 2.0f * x * w, yw2 = 2.0f * y * w, zw2 = 2.0f * z * w;
    const float xy2 = 2.0f * x * y, yz2 = 2.0f * y * z, zx2 = 2.0f * z * x;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;

    // Sign convention: s is the negated sine for XYZ, YZX and ZXY, which is why those orders
    // return -Asin(s).
    float s;
    switch (order)
    {
        case RotationOrder::XYZ: s = zx2 - yw2; break;
        case RotationOrder::XZY: s = xy2 + zw2; break;
        case RotationOrder::YZX: s = xy2 - zw2; break;
        case RotationOrder::YXZ: s = yz2 + xw2; break;
        case RotationOrder::ZXY: s = yz2 - xw2; break;
        default: s = zx2 + yw2; break;
    }

    // The limit is |s| of about 0.999998, a middle angle within roughly 0.12 degrees of 90. Beyond
    // it both arguments of the outer Atan2 calls approach zero and their ratio loses meaning.
    if (s * s < 0.99999595f)
    {
        switch (order)
        {
            case RotationOrder::XYZ:
                return float4(Atan2(yz2 + xw2, ww - xx - yy + zz), -Asin(s), Atan2(xy2 + zw2, ww + xx - yy - zz), 0.0f);
            case RotationOrder::XZY:
                return float4(Atan2(xw2 - yz2, ww - xx + yy - zz), Atan2(yw2 - zx2, ww + xx - yy - zz), Asin(s), 0.0f);
            case RotationOrder::YZX:
                return float4(Atan2(yz2 + xw2, ww - xx + yy - zz), Atan2(zx2 + yw2, ww + xx - yy - zz), -Asin(s), 0.0f);
            case RotationOrder::YXZ:
                return float4(Asin(s), Atan2(yw2 - zx2, ww - xx - yy + zz), Atan2(zw2 - xy2, ww - xx + yy - zz), 0.0f);
            case RotationOrder::ZXY:
                return float4(-Asin(s), Atan2(zx2 + yw2, ww - xx - yy + zz), Atan2(xy2 + zw2, ww - xx + yy - zz), 0.0f);
            default:
                return float4(Atan2(xw2 - yz2, ww - xx - yy + zz), Asin(s), Atan2(zw2 - xy2, ww + xx - yy - zz), 0.0f);
        }
    }

    // Gimbal lock: the middle angle is +-90 degrees; the last-applied axis is zeroed and the
    // first-applied axis a carries the whole turn: atan2(8 qa w (qb^2 + qc^2), 4 (qb^2 + qc^2)(w^2 - qa^2)).
    s = std::clamp(s, -1.0f, 1.0f);
    auto firstAxisAngle = [&](float qa, float qbSquared, float qcSquared) {
        // The common factor cancels in the ratio, leaving 2 qa w over w^2 - qa^2, the tangent of
        // twice atan(qa / w). At |s| = 1 a unit quaternion has qa^2 + w^2 = 1/2, so the two
        // arguments cannot both be zero.
        const float rest = qbSquared + qcSquared;
        return Atan2(8.0f * qa * w * rest, 4.0f * rest * (ww - qa * qa));
    };
    switch (order)
    {
        case RotationOrder::XYZ: return float4(firstAxisAngle(x, yy, zz), -Asin(s), 0.0f, 0.0f);
        case RotationOrder::XZY: return float4(firstAxisAngle(x, yy, zz), 0.0f, Asin(s), 0.0f);
        case RotationOrder::YZX: return float4(0.0f, firstAxisAngle(y, xx, zz), -Asin(s), 0.0f);
        case RotationOrder::YXZ: return float4(Asin(s), firstAxisAngle(y, xx, zz), 0.0f, 0.0f);
        case RotationOrder::ZXY: return float4(-Asin(s), 0.0f, firstAxisAngle(z, xx, yy), 0.0f);
        default: return float4(0.0f, Asin(s), firstAxisAngle(z, xx, yy), 0.0f);
    }
}
