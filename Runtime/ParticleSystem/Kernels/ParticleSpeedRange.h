#pragma once
// Particle speed as the by-speed stages read it: |velocity + animated velocity| mapped through a
// speed range onto [0, 1]. The four-lane form takes s² × (1 / √s²) with s² = 0 giving 0; the
// one-particle form takes the exact root.
#include <cmath>
#include <cstddef>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

struct SpeedScaleOffset
{
    float scale;
    float offset;
};

// d = y − x; scale = 1/d when |d| > 1e-9, else x; offset = −(x × scale).
inline SpeedScaleOffset SpeedRangeToScaleOffset(const Vector2f& range)
{
    const float d = range.y - range.x;
    const float scale = std::fabs(d) > 9.9999997e-10f ? 1.0f / d : range.x;
    return SpeedScaleOffset{scale, -(range.x * scale)};
}

// min(max(offset + v × scale, 0), 1), the lower bound first; a NaN speed maps to 0.
inline float MapSpeed(const SpeedScaleOffset& m, float speed)
{
    return ParticleMin(ParticleMax(m.offset + speed * m.scale, 0.0f), 1.0f);
}
inline Lane4 MapSpeed4(const SpeedScaleOffset& m, const Lane4& speed)
{
    return ParticleMin4(ParticleMax4(Lane4::Broadcast(m.offset) + speed * Lane4::Broadcast(m.scale), 0.0f), 1.0f);
}

// The squared speed (x² + y²) + z² of the sum of the two velocities.
inline float SquaredParticleSpeed(const Vector3f& velocity, const Vector3f& animated)
{
    const float x = velocity.x + animated.x, y = velocity.y + animated.y, z = velocity.z + animated.z;
    return (x * x + y * y) + z * z;
}

// Speeds of the group at i.
inline Lane4 ParticleSpeed4(const ParticleBuffer& buffer, size_t i)
{
    const Lane4 x = Lane4::Load(buffer.velocity.x.data() + i) + Lane4::Load(buffer.moduleVelocity.x.data() + i);
    const Lane4 y = Lane4::Load(buffer.velocity.y.data() + i) + Lane4::Load(buffer.moduleVelocity.y.data() + i);
    const Lane4 z = Lane4::Load(buffer.velocity.z.data() + i) + Lane4::Load(buffer.moduleVelocity.z.data() + i);
    const Lane4 s2 = (x * x + y * y) + z * z;
    const Lane4 zero = Lane4::Broadcast(0.0f);
    // Where s² is 0 the product would be 0 × ∞.
    return Select(s2 > zero, s2 * RsqrtRefined4(s2), zero);
}
// The four-lane arithmetic for one particle, for references and tests.
inline float ParticleSpeedBlockReference(float s2)
{
    return s2 > 0.0f ? s2 * RsqrtRefined(s2) : 0.0f;
}
