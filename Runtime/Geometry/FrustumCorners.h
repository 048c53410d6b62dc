#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// Frustum corners are eight points ordered by their clip-space position: 0 (-1,-1,-1),
// 1 (+1,-1,-1), 2 (+1,+1,-1), 3 (-1,+1,-1), then 4 to 7 the same on the far face (z = +1).

// clipToWorld maps clip space to world space; a corner whose w is within 1e-7 of 0 becomes (0, 0, 0).
void ExtractFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8]);
// Depth slice between the fractions a and b of each near-to-far edge; out may be corners.
void SliceFrustumCorners(const Vector3f corners[8], Vector3f out[8], float a, float b);
// A sphere holding corners 0, 3, 5 and 7 of a slice.
void CalculateFrustumSliceSphere(const Vector3f corners[8], Vector3f& center, float& radius);
