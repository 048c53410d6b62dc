/*
 * Adds wind to the particles' velocity channel, four at a time, either along a fixed direction or
 * outwards from a centre with a fading strength. The force is added exactly as given, one value
 * per lane reused for every group, and no time step is applied here. SphericalWindReference
 * repeats the spherical formula for one particle and must change along with it.
 */
#include "Runtime/ParticleSystem/Kernels/WindKernels.h"

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
// Compared with the squared distance; at or below it the particle counts as being at the centre
// and has no push direction.
const float kWindNormalThreshold = 1e-30f;
}

void ApplyDirectionalWind(ParticleBuffer& buffer, size_t first, size_t end, const float direction[3], const float force[4])
{
    const Lane4 f = Lane4::Load(force);
    float* v[3] = {buffer.velocity.x.data(), buffer.velocity.y.data(), buffer.velocity.z.data()};
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        for (int c = 0; c < 3; ++c)
            (Lane4::Load(v[c] + i) + Lane4::Broadcast(direction[c]) * f).Store(v[c] + i);
    });
}

void ApplySphericalWind(ParticleBuffer& buffer, size_t first, size_t end, const float centre[3], const float force[4], float radius)
{
    const float inv = 1.0f / radius;
    const Lane4 f = Lane4::Load(force);
    const Lane4 zero = Lane4::Broadcast(0.0f);
    const float* p[3] = {buffer.position.x.data(), buffer.position.y.data(), buffer.position.z.data()};
    float* v[3] = {buffer.velocity.x.data(), buffer.velocity.y.data(), buffer.velocity.z.data()};
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        Lane4 d[3];
        for (int c = 0; c < 3; ++c)
            d[c] = Lane4::Load(p[c] + i) - Lane4::Broadcast(centre[c]);
        const Lane4 s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const Lane4 rs = RsqrtRefined4(s);
        const Mask4 apart = s > Lane4::Broadcast(kWindNormalThreshold);
        // s · (1/√s) is the distance. At s = 0 the product could be NaN, so zero is selected
        // instead.
        const Lane4 distance = Select(s > zero, s * rs, zero);
        const Lane4 k = ParticleMin4(ParticleMax4(distance * Lane4::Broadcast(inv), 0.0f), 1.0f);
        // With radius 4 and distance 2, k is 0.5 and the push is 0.75 of the force. From the
        // radius outwards k is clamped to 1 and the push is 0.
        const Lane4 push = f * (Lane4::Broadcast(1.0f) - k * k);
        // At the centre the push has full strength but the direction is zero, so the velocity
        // stays unchanged.
        for (int c = 0; c < 3; ++c)
            (Lane4::Load(v[c] + i) + Select(apart, d[c] * rs, zero) * push).Store(v[c] + i);
    });
}

void SphericalWindReference(const float position[3], const float centre[3], float force, float radius, float added[3])
{
    const float inv = 1.0f / radius;
    float d[3];
    for (int c = 0; c < 3; ++c)
        d[c] = position[c] - centre[c];
    const float s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Uses the refined reciprocal root, like the kernel, rather than a division by the square
    // root.
    const float rs = RsqrtRefined(s);
    const float distance = s > 0.0f ? s * rs : 0.0f;
    const float k = ParticleMin(ParticleMax(distance * inv, 0.0f), 1.0f);
    const float push = force * (1.0f - k * k);
    for (int c = 0; c < 3; ++c)
        added[c] = (s > kWindNormalThreshold ? d[c] * rs : 0.0f) * push;
}
