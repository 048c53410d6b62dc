#pragma once
// A sphere mesh for sample scenes: latitude and longitude rings around the object's origin, in one vertex colour,
// drawn as triangles.
#include <cstdint>

class Mesh;

namespace orvan::sample
{
inline constexpr int kSphereMeshRings = 24;
inline constexpr int kSphereMeshSegments = 48;

void FillSphereMesh(Mesh& mesh, float radius, const uint8_t colour[4]);
}
