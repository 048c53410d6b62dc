// The managed arithmetic of rectangles, boxes, rays and planes. Box containment is an internal call, in Curves.cpp.
#include "Managed/Engine/CoreModule/Geometry.h"

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

ZORBEL_STRUCT_BEGIN(Ray, "OrvanEngine", "Ray", CoreModuleImage)
    ZORBEL_FIELD(m_Origin, zorbel::kPrivate) ZORBEL_FIELD(m_Direction, zorbel::kPrivate)
ZORBEL_CLASS_END()
ZORBEL_STRUCT_BEGIN(Plane, "OrvanEngine", "Plane", CoreModuleImage)
    ZORBEL_FIELD(m_Normal, zorbel::kPrivate) ZORBEL_FIELD(m_Distance, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(IntRange, "OrvanEngine", "IntRange", CoreModuleImage)
    ZORBEL_FIELD(start, zorbel::kPublic) ZORBEL_FIELD(length, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterGeometryTypes(zorbel::ImageBuilder& b) {
    b.Add<Ray>();
    b.Add<Plane>();
    b.Add<IntRange>();
}

// ---- Rect ------------------------------------------------------------------------------------------------------

void Rect::set_xMin(float value) {
    // The right edge is read before m_XMin changes, so only the left edge moves: xMin 2 with width
    // 3, set to 4, leaves width 1. Setting it past xMax gives a negative width, which
    // NormalizedCopy can undo.
    const float xMax = get_xMax();
    m_XMin = value;
    m_Width = xMax - m_XMin;
}

void Rect::set_yMin(float value) {
    const float yMax = get_yMax();
    m_YMin = value;
    m_Height = yMax - m_YMin;
}

// Half-open on both axes: a span from 0 to 10 holds 0 but not 10, and a negative width or height
// holds no point.
bool Rect::Contains(Vector2 point) const {
    return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax();
}

// Strict comparisons, so rectangles that merely share an edge do not overlap.
bool Rect::Overlaps(Rect other) const {
    return other.get_xMax() > get_xMin() && other.get_xMin() < get_xMax() && other.get_yMax() > get_yMin() &&
           other.get_yMin() < get_yMax();
}

bool Rect::Overlaps(Rect other, bool allowInverse) const {
    if (!allowInverse) return Overlaps(other);
    return NormalizedCopy(*this).Overlaps(NormalizedCopy(other));
}

// Turns negative sizes positive without moving the edges: xMin 5 with width -3 becomes xMin 2 with
// width 3.
Rect Rect::NormalizedCopy(Rect rect) {
    Rect copy = rect;
    const float xMax = rect.get_xMax();
    if (rect.m_XMin > xMax) {
        copy.m_XMin = xMax;
        copy.m_Width = rect.m_XMin - xMax;
    }
    const float yMax = rect.get_yMax();
    if (rect.m_YMin > yMax) {
        copy.m_YMin = yMax;
        copy.m_Height = rect.m_YMin - yMax;
    }
    return copy;
}

bool Rect::Equals(const Rect& o) const {
    return FloatEquals(m_XMin, o.m_XMin) && FloatEquals(m_YMin, o.m_YMin) && FloatEquals(m_Width, o.m_Width) &&
           FloatEquals(m_Height, o.m_Height);
}

// Different shifts keep equal fields from simply cancelling out in the XOR.
int32_t Rect::GetHashCode() const {
    return FloatHash(m_XMin) ^ (FloatHash(m_Width) << 2) ^ (FloatHash(m_YMin) >> 2) ^ (FloatHash(m_Height) >> 1);
}

// Plain float comparison, unlike Equals: a NaN field makes a rectangle unequal even to itself.
bool operator==(Rect a, Rect b) {
    return a.m_XMin == b.m_XMin && a.m_Width == b.m_Width && a.m_YMin == b.m_YMin && a.m_Height == b.m_Height;
}

// ---- Bounds ----------------------------------------------------------------------------------------------------

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    // Extents are half the size and must be set first, as the centre is built from them: 0 to 4
    // gives extent 2, centre 2.
    m_Extents = (max - min) * 0.5f;
    m_Center = min + m_Extents;
}

// ---- Plane -----------------------------------------------------------------------------------------------------

void Plane::ctor(Vector3 normal, Vector3 point) {
    // The distance needs the normalised normal: normal (0,2,0) through (0,3,0) stores (0,1,0) and
    // -3.
    m_Normal = normal.get_normalized();
    m_Distance = -Vector3::Dot(m_Normal, point);
}

bool Plane::Raycast(Ray ray, float& enter) const {
    const float along = Vector3::Dot(ray.m_Direction, m_Normal);
    // Avoids dividing by almost zero; a ray lying in the plane also counts as a miss.
    if (Mathf::Approximately(along, 0.0f)) {
        enter = 0.0f;
        return false;
    }
    // Origin (0,5,0), direction (0,-1,0) and the plane y = 3 give (-5 + 3) / -1 = 2.
    enter = (-Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance) / along;
    return enter > 0.0f;
}

}  // namespace Managed::OrvanEngine
