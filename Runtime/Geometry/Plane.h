#pragma once

#include "Runtime/Math/Vector3.h"

// Plane n.p + d = 0; a point is inside when its signed distance is 0 or more.
struct Plane
{
    Vector3f normal;
    float distance;

    Plane() = default;
    constexpr Plane(const Vector3f& n, float d) : normal(n), distance(d) {}
    constexpr Plane(float nx, float ny, float nz, float d) : normal(nx, ny, nz), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

static_assert(sizeof(Plane) == 16);
