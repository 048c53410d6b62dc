#pragma once
// The scale classification of a matrix, in the bits renderers keep as their transform type:
// 0 no scale, 1 uniform scale, 2 non-uniform scale, 4 (with 2) mirrored.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

uint32_t ComputeMatrixTransformType(const Matrix4x4f& matrix, float tolerance);
