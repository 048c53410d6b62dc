#pragma once

#include <cstdint>

#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Simd/float4.h"
#include "Runtime/Math/Vector2.h"

// Exact-sign predicates and intersection routines. Outputs are written only on success unless
// stated otherwise. Spheres in the four-component form are (x, y, z, radius).

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Both faces hit; t >= 0 counts, edges count.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);

// False when the ray is parallel to the plane; otherwise t is written and the result is t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
// As IntersectRayPlane, but a plane facing away from the ray is never hit.
bool IntersectRayPlaneFront(const Ray& ray, const Plane& plane, float* t);
// Smallest front-face hit parameter over the planes (first plane wins ties), or -1 with index -1.
float NearestRayPlaneHit(const Ray& ray, const Plane* planes, int count, int* index);

// Crossing of segment [a, b] with the plane; end points count.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* result);
// Crossing of segment [a0, a1] with the infinite line through b0 and b1.
bool IntersectSegmentLine2D(const Vector2f& a0, const Vector2f& a1, const Vector2f& b0, const Vector2f& b1, Vector2f* result);

// How far p lies outside the nearest violated plane; 0 when inside all of them.
float DistanceOutsidePlanes(const Vector3f& p, const Plane* planes, int count);

// Touching boxes do not overlap.
bool AABBOverlapsAABB(const AABB& a, const AABB& b);
// Touching boxes do overlap.
bool AABBTouchesAABB(const AABB& a, const AABB& b);
bool MinMaxBoxesOverlap(const MinMaxBox& a, const MinMaxBox& b);
bool IntersectMinMaxBoxes(const MinMaxBox& a, const MinMaxBox& b, MinMaxBox* result);

bool IntersectSphereAABB(const float4& sphere, const AABB& box);
// box in local space, m local to world. transformFlags: 0 rigid, bit 0 uniform scale, bit 1
// general (non-uniform or sheared) scale.
bool IntersectSphereTransformedAABB(const AABB& box, const Matrix4x4f& m, uint32_t transformFlags, const float4& sphere);

// False when the box lies wholly outside some plane.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Only the planes whose bit is set in mask are tested (bits 0 to 30).
bool IntersectAABBPlanesMasked(const AABB& box, const Plane* planes, uint32_t mask);
