#pragma once
// Camera-space strip data of a polyline, shared by the line, trail and particle-trail geometry:
// per point the camera-space position, the side direction in the screen plane (scaled at joins
// so that the strip keeps its width) and the distance along the line; plus the two vertex writers
// of the strip formats (24-byte plain and 52-byte lit vertices).
//
//     LineStripPoint points[n];
//     LineStrip strip{n, 0, points};
//     LineStripTotals totals;
//     BuildLineStrip(strip, totals, worldToCamera, positions, width);
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

struct LineStripPoint
{
    Vector3f position;   // camera space
    Vector3f side;       // screen-plane side direction (z = 0), carrying its join scale
    float distance;      // along the line from the first point
    float segmentLength; // from the previous point (0 for the first)
};

struct LineStrip
{
    int32_t pointCount = 0;
    uint32_t flags = 0;
    LineStripPoint* points = nullptr;
    // Unit side directions at the two ends.
    Vector3f startDirection{0.0f, 0.0f, 0.0f};
    Vector3f endDirection{0.0f, 0.0f, 0.0f};
};

struct LineStripTotals
{
    float length = 0.0f;
};

constexpr uint32_t kLineStripPlainVertexSize = 24;
constexpr uint32_t kLineStripLitVertexSize = 52;

void BuildLineStrip(LineStrip& strip, LineStripTotals& totals, const Matrix4x4f& view, const Vector3f* points, float referenceWidth);

// Position (transformed by matrix), colour, u, v.
uint8_t* WriteLineStripVertexPlain(uint8_t* out, const Matrix4x4f& matrix, const Vector3f& position, uint32_t color, float u, float v);
// Position (transformed by matrix), normal, tangent (w = 1), colour, u, v.
uint8_t* WriteLineStripVertexLit(uint8_t* out, const Matrix4x4f& matrix, const Vector3f& position, const Vector3f& normal, const Vector3f& tangent,
    uint32_t color, float u, float v);
