// OrvanEngine.Ray and OrvanEngine.Plane, the line and plane scripts cast against, and the integer span IntRange.
#pragma once
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine {

struct Ray {
    ZORBEL_STRUCT(Ray)
    Vector3 m_Origin; Vector3 m_Direction;
    // The direction is kept normalised; a near-zero one becomes zero.
    void ctor(Vector3 origin, Vector3 direction) { *this = Ray{origin, direction.get_normalized()}; }
    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
};

// Points p on the plane satisfy Dot(normal, p) + distance == 0.
struct Plane {
    ZORBEL_STRUCT(Plane)
    Vector3 m_Normal; float m_Distance;
    void ctor(Vector3 normal, Vector3 point);
    // enter is written in every case: 0 for a ray parallel to the plane, negative for a plane behind the ray.
    bool Raycast(Ray ray, float& enter) const;
};

// A span of integers; end is one past the last.
struct IntRange {
    ZORBEL_STRUCT(IntRange)
    int32_t start; int32_t length;
    void ctor(int32_t newStart, int32_t newLength) { *this = IntRange{newStart, newLength}; }
    int32_t get_end() const { return start + length; }
};

void RegisterGeometryTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine
