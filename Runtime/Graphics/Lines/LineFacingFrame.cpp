/*
 * Builds a line's frame matrix from three axes and an origin, together with the matrix that leads
 * back. The forward matrix takes the axes as given, while the inverse is computed on a rescaled
 * 3x3 basis and the scale is then folded back in. A nearly flat basis goes through PseudoInverse,
 * which gets its eigenvalues and eigenvectors from SymmetricEigen.
 */
#include "Runtime/Graphics/Lines/LineFacingFrame.h"

#include <cmath>

#include "Runtime/Math/Matrix3x3.h"

namespace line_frame_detail
{
// Eigen-decomposition of a symmetric 3x3 matrix by Jacobi rotations: a becomes diagonal, v holds
// the eigenvectors in its columns.
void SymmetricEigen(Matrix3x3f& a, Matrix3x3f& v)
{
    v.SetIdentity();
    for (int sweep = 0; sweep < 16; ++sweep)
    {
        // Stops once the off-diagonal part is negligible, or after 16 sweeps. The limit is
        // absolute, so it suits matrices of about unit size, which the caller's rescaling
        // provides.
        const float off = a.Get(0, 1) * a.Get(0, 1) + a.Get(0, 2) * a.Get(0, 2) + a.Get(1, 2) * a.Get(1, 2);
        if (off < 1e-20f)
            return;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q)
            {
                const float apq = a.Get(p, q);
                if (std::fabs(apq) < 1e-30f)
                    continue;
                const float theta = (a.Get(q, q) - a.Get(p, p)) / (2.0f * apq);
                // The smaller of the two possible tangents, at most 45 degrees, that brings a(p,
                // q) to zero. With both diagonal entries 2 and apq 1, theta is 0, t is 1, and the
                // diagonal becomes 1 and 3.
                const float t = (theta >= 0.0f ? 1.0f : -1.0f) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0f));
                const float c = 1.0f / std::sqrt(t * t + 1.0f), s = t * c;
                for (int k = 0; k < 3; ++k)
                {
                    const float akp = a.Get(k, p), akq = a.Get(k, q);
                    a.Get(k, p) = c * akp - s * akq;
                    a.Get(k, q) = s * akp + c * akq;
                }
                // The rows must follow the columns with the same rotation, or the matrix would
                // lose its symmetry and its eigenvalues.
                for (int k = 0; k < 3; ++k)
                {
                    const float apk = a.Get(p, k), aqk = a.Get(q, k);
                    a.Get(p, k) = c * apk - s * aqk;
                    a.Get(q, k) = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k)
                {
                    const float vkp = v.Get(k, p), vkq = v.Get(k, q);
                    v.Get(k, p) = c * vkp - s * vkq;
                    v.Get(k, q) = s * vkp + c * vkq;
                }
            }
    }
}

// pinv(B) = V diag(1 / lambda) V^T B^T over the eigenvalues of B^T B that are not negligible.
Matrix3x3f PseudoInverse(const Matrix3x3f& b)
{
    Matrix3x3f bt = b;
    bt.Transpose();
    Matrix3x3f ata = bt;
    ata.MultiplyInPlace(b);
    Matrix3x3f v;
    SymmetricEigen(ata, v);
    const float largest = std::fmax(std::fmax(ata.Get(0, 0), ata.Get(1, 1)), ata.Get(2, 2));
    Matrix3x3f scaled;
    scaled.SetZero();
    for (int k = 0; k < 3; ++k)
    {
        const float lambda = ata.Get(k, k);
        // Drops flattened directions instead of dividing by almost nothing. Two perpendicular unit
        // axes and a zero one, once rescaled, give eigenvalues 1.5, 1.5 and 0, and so factors
        // 0.667, 0.667 and 0.
        const float inv = lambda > largest * 1e-6f && lambda > 0.0f ? 1.0f / lambda : 0.0f;
        for (int r = 0; r < 3; ++r)
            scaled.Get(r, k) = v.Get(r, k) * inv;
    }
    Matrix3x3f vt = v;
    vt.Transpose();
    scaled.MultiplyInPlace(vt);
    scaled.MultiplyInPlace(bt);
    return scaled;
}
}

void MakeLineFacingFrame(const Vector3f& x, const Vector3f& y, const Vector3f& z, const Vector3f& origin, Matrix4x4f& frameToWorld,
    Matrix4x4f& worldToFrame)
{
    frameToWorld.SetIdentity();
    frameToWorld.SetColumn(0, Vector4f(x.x, x.y, x.z, 0.0f));
    frameToWorld.SetColumn(1, Vector4f(y.x, y.y, y.z, 0.0f));
    frameToWorld.SetColumn(2, Vector4f(z.x, z.y, z.z, 0.0f));
    frameToWorld.SetColumn(3, Vector4f(origin.x, origin.y, origin.z, 1.0f));

    const float s = (SqrMagnitude(x) + SqrMagnitude(y) + SqrMagnitude(z)) / 3.0f;
    // Written as a negated comparison so that a NaN length ends here too. The forward matrix is
    // already filled by then.
    if (!(s >= 1e-30f))
    {
        worldToFrame.SetZero();
        return;
    }
    // An exact reciprocal square root: the scale must undo itself exactly below.
    const float r = 1.0f / std::sqrt(s);
    Matrix3x3f basis;
    basis.SetColumn(0, x * r);
    basis.SetColumn(1, y * r);
    basis.SetColumn(2, z * r);
    Matrix3x3f inverse = basis;
    // After rescaling, the determinant is at most about 1 in size, so this limit measures how flat
    // the basis is, not how small.
    if (std::fabs(basis.GetDeterminant()) > 1e-6f)
        inverse.Invert();
    else
        inverse = line_frame_detail::PseudoInverse(basis);
    worldToFrame.SetIdentity();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            worldToFrame.Get(row, c) = inverse.Get(row, c) * r;
    // Chosen so that the origin maps to zero when the basis is regular: with axes of length 2
    // along x, y and z, origin (4, 0, 0) gives the translation (-2, 0, 0).
    const Vector3f t = inverse.MultiplyVector3(origin) * r;
    worldToFrame.SetColumn(3, Vector4f(-t.x, -t.y, -t.z, 1.0f));
}
