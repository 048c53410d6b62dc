#pragma once
// The wind kernels of the external forces module: a directional push, and a spherical one that
// fades with the square of the distance from the centre and stops at the radius.
#include <cstddef>

class ParticleBuffer;

// velocity += direction × force, per lane.
void ApplyDirectionalWind(ParticleBuffer& buffer, size_t first, size_t end, const float direction[3], const float force[4]);
// velocity += n × force × (1 − k²), n the unit vector from the centre, k = min(distance / radius, 1).
void ApplySphericalWind(ParticleBuffer& buffer, size_t first, size_t end, const float centre[3], const float force[4], float radius);
// One particle: the velocity change of the spherical wind.
void SphericalWindReference(const float position[3], const float centre[3], float force, float radius, float added[3]);
