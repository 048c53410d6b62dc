#pragma once

#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3.h"

// One Sutherland-Hodgman pass of a convex polygon of n vertices against the plane (inside when
// n.p + d >= 0). Writes at most outCapacity vertices and outCount; every crossing point found is
// also appended to capList while capCount is below capCapacity. Returns whether any vertex remains.
bool ClipPolygonByPlane(int n, const Vector3f* vertices, const Plane& plane, uint8_t& outCount, Vector3f* outVertices, int outCapacity,
                        uint8_t& capCount, Vector3f* capList, int capCapacity);

// Points bounding the part of the scene box between a frustum slice and a directional light:
// the slice clipped to the box, each vertex followed by the point where the ray from it towards
// the light leaves the box. Appends to out; adds nothing when the slice misses the box.
void CalculateCasterCullingPoints(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxBox& sceneBounds,
                                  dynamic_array<Vector3f>& out);
