#pragma once

#include "Runtime/Math/Simd/float4.h"

// A 3x3 matrix as three column values; the fourth elements are ignored on input and 0 on output.
struct float3x3Columns
{
    float4 c0, c1, c2;
};

// Moore-Penrose pseudo-inverse by singular value decomposition (a fixed five Jacobi sweeps);
// singular values below 0.000001 in magnitude are dropped.
float3x3Columns PseudoInverse3x3Svd(const float3x3Columns& a);
