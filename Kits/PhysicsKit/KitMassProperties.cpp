// Mass properties of a body from its sphere shapes: the centre of mass and the principal inertia,
// found by turning the inertia tensor about that centre into its principal frame.
#include <cmath>
#include <utility>

#include "Kits/PhysicsKit/KitMath.h"
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"

namespace physkit
{
namespace
{
using Matrix3 = float[3][3];

// Jacobi rotations until the off-diagonal vanishes: the diagonal then holds the moments and the
// columns of axes the principal axes.
void Diagonalize(Matrix3& a, Matrix3& axes)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            axes[r][c] = r == c ? 1.0f : 0.0f;
    // Each pass removes the largest off-diagonal entry, which disturbs the other two, so several
    // passes are needed. The cap ends the loop if rounding keeps an entry above the threshold.
    for (int sweep = 0; sweep < 24; ++sweep)
    {
        int p = 0, q = 1;
        if (std::fabs(a[0][2]) > std::fabs(a[p][q]))
            p = 0, q = 2;
        if (std::fabs(a[1][2]) > std::fabs(a[p][q]))
            p = 1, q = 2;
        const float scale = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
        // The threshold is relative to the diagonal, so large and small bodies are treated alike;
        // an all-zero diagonal falls back to 1. Returning here also keeps the division by a[p][q]
        // below away from zero.
        if (std::fabs(a[p][q]) <= 1e-9f * (scale > 0.0f ? scale : 1.0f))
            return;
        const float theta = (a[q][q] - a[p][p]) / (2.0f * a[p][q]);
        // The smaller root of the rotation's tangent, at most 45 degrees. With both diagonal
        // entries 2 and the off-diagonal 1, theta is 0 and t is 1, and the moments become 1 and 3.
        const float t = (theta >= 0.0f ? 1.0f : -1.0f) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
        const float c = 1.0f / std::sqrt(t * t + 1.0f);
        const float s = t * c;
        for (int k = 0; k < 3; ++k)
        {
            const float akp = a[k][p], akq = a[k][q];
            a[k][p] = c * akp - s * akq;
            a[k][q] = s * akp + c * akq;
        }
        // The columns were turned above and the rows are turned here; both are needed to keep the
        // tensor symmetric and its moments unchanged.
        for (int k = 0; k < 3; ++k)
        {
            const float apk = a[p][k], aqk = a[q][k];
            a[p][k] = c * apk - s * aqk;
            a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k)
        {
            const float vkp = axes[k][p], vkq = axes[k][q];
            axes[k][p] = c * vkp - s * vkq;
            axes[k][q] = s * vkp + c * vkq;
        }
    }
}

// Each branch divides by four times a quaternion component that is at least one half in size, so s
// never nears zero. A half turn about x has the diagonal 1, -1, -1: the trace is -1, the second
// branch gives s = 4 and the result is (1, 0, 0, 0).
Quat FromRotationMatrix(const Matrix3& m)
{
    const float trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = Quat((m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s);
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q = Quat(0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s);
    }
    else if (m[1][1] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q = Quat((m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q = Quat((m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s);
    }
    return math::Normalized(q);
}
}

// Every refusal comes before the first write to the body, so false means its mass properties are
// untouched.
bool RigidBodyExt::setMassAndUpdateInertia(RigidBody& body, float mass, const Vec3* massLocalPosition, bool includeNonSimShapes)
{
    if (!(mass > 0.0f) || !std::isfinite(mass))
        return false;
    // The shapes that count, each with its sphere.
    auto forEachCounted = [&](auto visit) {
        for (uint32_t i = 0; i < body.getNbShapes(); ++i)
        {
            Shape* shape = nullptr;
            body.getShapes(&shape, 1, i);
            if (!includeNonSimShapes && !shape->hasFlag(ShapeFlag::eSIMULATION_SHAPE))
                continue;
            SphereGeometry sphere;
            shape->getSphereGeometry(sphere);
            visit(*shape, sphere);
        }
    };
    float totalVolume = 0.0f;
    Vec3 weighted;
    forEachCounted([&](const Shape& shape, const SphereGeometry& sphere) {
        // The constant factor of a sphere's volume is left out because only ratios are used. Radii
        // 1 and 2 weigh 1 and 8, so a mass of 9 splits into 1 and 8.
        const float volume = sphere.radius * sphere.radius * sphere.radius;
        totalVolume += volume;
        weighted = math::Add(weighted, math::Scale(shape.getLocalPose().p, volume));
    });
    // Reached with no counted shape or only zero radii, where the mass could not be shared out.
    if (!(totalVolume > 0.0f))
        return false;
    const Vec3 centre = massLocalPosition != nullptr ? *massLocalPosition : math::Scale(weighted, 1.0f / totalVolume);

    Matrix3 tensor = {};
    forEachCounted([&](const Shape& shape, const SphereGeometry& sphere) {
        const float share = mass * sphere.radius * sphere.radius * sphere.radius / totalVolume;
        const Vec3 d = math::Sub(shape.getLocalPose().p, centre);
        const float own = 0.4f * share * sphere.radius * sphere.radius;
        const float dd = math::Dot(d, d);
        const float v[3] = {d.x, d.y, d.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                tensor[r][c] += (r == c ? own + share * dd : 0.0f) - share * v[r] * v[c];
    });
    Matrix3 axes;
    Diagonalize(tensor, axes);
    // A proper rotation: a mirrored frame turns one axis round.
    const float det = axes[0][0] * (axes[1][1] * axes[2][2] - axes[1][2] * axes[2][1]) - axes[0][1] * (axes[1][0] * axes[2][2] - axes[1][2] * axes[2][0])
        + axes[0][2] * (axes[1][0] * axes[2][1] - axes[1][1] * axes[2][0]);
    // An axis and its opposite have the same moment, so the flip leaves the diagonal valid, while
    // a quaternion cannot express a mirrored frame.
    if (det < 0.0f)
        for (int r = 0; r < 3; ++r)
            axes[r][2] = -axes[r][2];
    body.setMass(mass);
    body.setCMassLocalPose(Transform(centre, FromRotationMatrix(axes)));
    // Rounding can leave a moment slightly below zero. The moments stay unsorted, since each
    // belongs to the axis column of the same index.
    body.setMassSpaceInertiaTensor(Vec3(std::fmax(tensor[0][0], 0.0f), std::fmax(tensor[1][1], 0.0f), std::fmax(tensor[2][2], 0.0f)));
    return true;
}
}
