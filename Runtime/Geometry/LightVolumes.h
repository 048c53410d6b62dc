#pragma once

#include <cstdint>

#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix4x4.h"

// Clip-space bounds of convex polygons (polygon k uses the next counts[k] vertices) after
// clipping them against w >= 0 and z + w >= 0; the box is clamped to [-1, 1] and is empty when
// nothing is visible.
void CalculateClipSpaceBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount, const Matrix4x4f& worldToClip, MinMaxBox& out);

// Apex and the four far corners of a spot light's pyramid: distance a along the light's z axis,
// half-size a / k along its x and y axes.
void CalculateSpotPyramid(const Matrix4x4f& lightToWorld, float distance, float k, Vector3f out[5]);

// True when both end spheres of the capsule lie strictly inside the sphere by the squared test
// R^2 > r^2 + |C - end|^2.
bool SphereContainsCapsuleEnds(const Capsule& capsule, const Sphere& sphere);
