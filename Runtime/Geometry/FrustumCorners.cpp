/*
 * Finds the eight world-space corners of a frustum, cuts a depth range out of them and fits a
 * sphere to the result. All steps rely on one corner order, in which corners i and i + 4 are the
 * near and far ends of the same edge.
 */
#include "Runtime/Geometry/FrustumCorners.h"

#include <cmath>

namespace
{
const Vector3f kClipCorners[8] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
    {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
};

// Matrix whose rows are the given four-component rows.
Matrix4x4f FromRows(const Vector4f rows[4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m;
}

// Finds the sphere through four points by Cramer's rule on |p|^2 = 2 p.center + (r^2 -
// |center|^2), which is linear in its four unknowns. Here dx / a is twice the centre's x, and -c /
// a is the bracketed term. The points must not lie in one plane, because a is then zero and is
// divided by.
void CircumsphereOfFourPoints(const Vector3f p[4], Vector3f& center, float& radius)
{
    Vector4f rows[4];
    float squared[4];
    for (int i = 0; i < 4; ++i)
        squared[i] = SqrMagnitude(p[i]);

    for (int i = 0; i < 4; ++i)
        rows[i] = Vector4f(p[i].x, p[i].y, p[i].z, 1.0f);
    const float a = FromRows(rows).GetDeterminant();
    for (int i = 0; i < 4; ++i)
        rows[i] = Vector4f(squared[i], p[i].y, p[i].z, 1.0f);
    const float dx = FromRows(rows).GetDeterminant();
    for (int i = 0; i < 4; ++i)
        rows[i] = Vector4f(p[i].x, squared[i], p[i].z, 1.0f);
    const float dy = FromRows(rows).GetDeterminant();
    for (int i = 0; i < 4; ++i)
        rows[i] = Vector4f(p[i].x, p[i].y, squared[i], 1.0f);
    const float dz = FromRows(rows).GetDeterminant();
    for (int i = 0; i < 4; ++i)
        rows[i] = Vector4f(squared[i], p[i].x, p[i].y, p[i].z);
    const float c = FromRows(rows).GetDeterminant();

    center = Vector3f(float(double(dx) * 0.5 / double(a)), float(double(dy) * 0.5 / double(a)), float(double(dz) * 0.5 / double(a)));
    radius = std::sqrt(SqrMagnitude(center) - c / a);
}
}

void ExtractFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(kClipCorners[i], 1.0f));
        if (std::fabs(p.w) > 1e-7f)
            corners[i] = Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
        else
            corners[i] = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

void SliceFrustumCorners(const Vector3f corners[8], Vector3f out[8], float a, float b)
{
    for (int i = 0; i < 4; ++i)
    {
        // Both ends are copied before either output is written, which is what lets out be the same
        // array as corners. On an edge running from depth 0 to 100, a = 0.1 and b = 0.4 give
        // points at 10 and 40.
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        out[i] = farCorner * a + nearCorner * (1.0f - a);
        out[i + 4] = farCorner * b + nearCorner * (1.0f - b);
    }
}

void CalculateFrustumSliceSphere(const Vector3f corners[8], Vector3f& center, float& radius)
{
    const Vector3f p[4] = {corners[0], corners[3], corners[5], corners[7]};

    // The sphere on the far diagonal, when it also holds the two near corners.
    Vector3f m = (p[2] + p[3]) * 0.5f;
    float r2 = SqrMagnitude(p[2] - m);
    if (SqrMagnitude(p[0] - m) <= r2 && SqrMagnitude(p[1] - m) <= r2)
    {
        center = m;
        radius = std::sqrt(r2);
        return;
    }

    // The sphere on the near diagonal, when it also holds the two far corners.
    m = (p[0] + p[1]) * 0.5f;
    r2 = SqrMagnitude(p[0] - m);
    if (SqrMagnitude(p[2] - m) <= r2 && SqrMagnitude(p[3] - m) <= r2)
    {
        center = m;
        radius = std::sqrt(r2);
        return;
    }

    // Neither trial sphere held all four points, so take the one that has all four on its surface.
    CircumsphereOfFourPoints(p, center, radius);
}
