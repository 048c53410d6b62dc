#pragma once
// One wind zone or force field gathered for an update: what the update job reads of it, copied on
// the main thread so that the job resolves no objects.
#include <cstdint>

struct ForceFieldParams;

inline constexpr uint16_t kGatheredWindZone = 0xFFFFu;

struct GatheredForce
{
    // Column-major: the force field's local-to-world matrix, or the wind zone's (translation as its
    // position, third column as its direction).
    float matrix[16];
    uint16_t kind; // force-field shape 0 to 3, or kGatheredWindZone
    uint16_t windMode; // 0 directional, 1 spherical
    float windStrength; // pulse included
    float windRadius;
    ForceFieldParams* parameters; // force fields: one reference held
};
