#pragma once

#include "Runtime/Math/Vector3.h"

struct Sphere
{
    Vector3f m_Center;
    float m_Radius;

    Sphere() = default;
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}
};

// Segment from m_Start to m_End swept by a sphere of m_Radius.
struct Capsule
{
    Vector3f m_Start;
    Vector3f m_End;
    float m_Radius;

    Capsule() = default;
    constexpr Capsule(const Vector3f& start, const Vector3f& end, float radius) : m_Start(start), m_End(end), m_Radius(radius) {}
};
