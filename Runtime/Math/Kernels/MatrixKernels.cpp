#include "Runtime/Math/Kernels/MatrixKernels.h"

#include <cstring>

#include "Runtime/Math/Simd/VectorLanes.h"

namespace
{
// result column j = left column 0 * r0j + column 1 * r1j + column 2 * r2j + column 3 * r3j,
// accumulated from column 0 onward; written through a temporary so the result may alias.
inline void MultiplyInto(const float* left, const float* right, float* result)
{
    const Lane4 c0 = LoadLanes(left), c1 = LoadLanes(left + 4), c2 = LoadLanes(left + 8), c3 = LoadLanes(left + 12);
    Lane4 columns[4];
    for (int j = 0; j < 4; ++j)
        columns[j] = c0 * right[4 * j] + c1 * right[4 * j + 1] + c2 * right[4 * j + 2] + c3 * right[4 * j + 3];
    for (int j = 0; j < 4; ++j)
        StoreLanes(result + 4 * j, columns[j]);
}
}

extern "C" {

void CopyMatrix4x4_NEON(const Matrix4x4f* source, Matrix4x4f* destination)
{
    // memmove: copying a matrix onto itself is allowed.
    std::memmove(destination->m_Data, source->m_Data, sizeof(float) * 16);
}

void TransposeMatrix4x4_NEON(const Matrix4x4f* source, Matrix4x4f* destination)
{
    float temp[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            temp[4 * c + r] = source->m_Data[4 * r + c];
    std::memcpy(destination->m_Data, temp, sizeof(temp));
}

void MultiplyMatrices4x4_NEON(const Matrix4x4f* left, const Matrix4x4f* right, Matrix4x4f* result)
{
    MultiplyInto(left->m_Data, right->m_Data, result->m_Data);
}

void MultiplyMatrixArray4x4_NEON(const Matrix4x4f* left, const Matrix4x4f* right, Matrix4x4f* result, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        MultiplyInto(left[i].m_Data, right[i].m_Data, result[i].m_Data);
}

void MultiplyMatrixArrayWithBase4x4_NEON(const Matrix4x4f* base, const Matrix4x4f* left, const Matrix4x4f* right,
                                         Matrix4x4f* result, size_t count)
{
    // The base is read once up front: the result array may be the left array, and the base
    // could live inside it.
    float baseCopy[16];
    std::memcpy(baseCopy, base->m_Data, sizeof(baseCopy));
    for (size_t i = 0; i < count; ++i)
    {
        float rightCopy[16];
        std::memcpy(rightCopy, right[i].m_Data, sizeof(rightCopy));
        float product[16];
        MultiplyInto(baseCopy, left[i].m_Data, product);
        MultiplyInto(product, rightCopy, result[i].m_Data);
    }
}
}
