#pragma once

#include <cstddef>

#include "Runtime/Math/Matrix4x4.h"

// Hot 4x4 matrix loops with C linkage. Every kernel reads all of an element's inputs before
// writing its output, so results may alias inputs.
extern "C" {

void CopyMatrix4x4_NEON(const Matrix4x4f* source, Matrix4x4f* destination);
void TransposeMatrix4x4_NEON(const Matrix4x4f* source, Matrix4x4f* destination);
// result = left * right.
void MultiplyMatrices4x4_NEON(const Matrix4x4f* left, const Matrix4x4f* right, Matrix4x4f* result);
// result[i] = left[i] * right[i]; count is at least 1.
void MultiplyMatrixArray4x4_NEON(const Matrix4x4f* left, const Matrix4x4f* right, Matrix4x4f* result, size_t count);
// result[i] = (base * left[i]) * right[i]; count is at least 1.
void MultiplyMatrixArrayWithBase4x4_NEON(const Matrix4x4f* base, const Matrix4x4f* left, const Matrix4x4f* right,
                                         Matrix4x4f* result, size_t count);
}
