/*
 * Classifies a matrix by the sign of its 3x3 determinant, then by its column lengths.
 */
#include "Runtime/Math/MatrixTransformType.h"

#include <cmath>

namespace
{
float Length(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float Determinant3x3(const Matrix4x4f& m)
{
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
           m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}
}

uint32_t ComputeMatrixTransformType(const Matrix4x4f& matrix, float tolerance)
{
    // Tested first, so a mirrored matrix is reported as non-uniform even when its lengths agree.
    if (Determinant3x3(matrix) < 0.0f)
        return 2u | 4u;
    const float x = Length(matrix.GetAxisX());
    const float y = Length(matrix.GetAxisY());
    const float z = Length(matrix.GetAxisZ());
    // All three pairs are needed: with tolerance 0.01, lengths 1, 1.008 and 1.016 differ only
    // between x and z.
    if (std::fabs(x - y) > tolerance || std::fabs(y - z) > tolerance || std::fabs(z - x) > tolerance)
        return 2u;
    return std::fabs(x - 1.0f) > tolerance ? 1u : 0u;
}
