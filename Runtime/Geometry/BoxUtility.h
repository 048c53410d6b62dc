#pragma once

#include <limits>

#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/Matrix4x4.h"

// The box with zero centre and zero extent: default bounds for other systems.
inline constexpr AABB kZeroAABB = AABB(MathConstants::zero, MathConstants::zero);
// Bounds that contain nothing and intersect nothing: negative infinite extents.
inline const AABB kInvalidAABB = AABB(MathConstants::zero, Vector3f(-std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()));

// Transforms the box by M without a corner loop: the centre as a point, the extent by the
// absolute values of M's 3x3 part.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& result);
// The bounds of the eight transformed corners.
void TransformAABBViaCorners(const AABB& box, const Matrix4x4f& m, AABB& result);
void TransformAABBCorners(const MinMaxBox& box, const Matrix4x4f& m, MinMaxBox& result);

// Corner k takes + on x when bit 0 of k is set, on y for bit 1, on z for bit 2.
void GetAABBCorners(const AABB& box, Vector3f corners[8]);

// Faces count as inside.
bool AABBContainsPoint(const AABB& box, const Vector3f& p);
bool AABBContainsAABB(const AABB& inner, const AABB& outer);

// The point of the box closest to p and its squared distance; p itself, bit for bit, when inside.
void ClosestPointOnAABB(const Vector3f& p, const AABB& box, Vector3f& closest, float& sqrDistance);
float SqrDistancePointAABB(const Vector3f& p, const AABB& box);
