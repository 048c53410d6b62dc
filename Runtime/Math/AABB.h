#pragma once

#include "Runtime/Math/Vector3.h"

// Axis-aligned box as centre and half-size: [centre - extent, centre + extent].
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
};

inline bool operator==(const AABB& a, const AABB& b) { return a.m_Center == b.m_Center && a.m_Extent == b.m_Extent; }
