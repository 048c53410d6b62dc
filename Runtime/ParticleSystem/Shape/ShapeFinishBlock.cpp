#include "Runtime/ParticleSystem/Shape/ShapeFinishBlock.h"

#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"

namespace
{
// Four uniformly random unit vectors from two generator steps.
void RandomUnitVectors4(RandomGenerator4& random, float x[4], float y[4], float z[4])
{
    float r1[4], r2[4];
    shape_math::Uniform4(random, r1);
    shape_math::Uniform4(random, r2);
    for (int j = 0; j < 4; ++j)
    {
        z[j] = 2.0f * r2[j] - 1.0f;
        const float rho = std::sqrt(std::fmax(1.0f - z[j] * z[j], 0.0f));
        const float turns = r1[j] * shape_math::kTwoPi * shape_math::kRadiansToTurns;
        x[j] = rho * shape_math::FastCosTurns(turns);
        y[j] = rho * shape_math::FastSinTurns(turns);
    }
}

Vector3f Apply(const ShapeBasis& m, float x, float y, float z)
{
    return Vector3f(m.columns[0].x * x + m.columns[1].x * y + m.columns[2].x * z, m.columns[0].y * x + m.columns[1].y * y + m.columns[2].y * z,
        m.columns[0].z * x + m.columns[1].z * y + m.columns[2].z * z);
}

Vector3f NormalisedOrForward(const Vector3f& v)
{
    const float q = v.x * v.x + v.y * v.y + v.z * v.z;
    if (!(q > 1e-30f))
        return Vector3f(0.0f, 0.0f, 1.0f);
    const float inverse = 1.0f / std::sqrt(q);
    return Vector3f(v.x * inverse, v.y * inverse, v.z * inverse);
}
}

void ShapeFinishBlock(const ShapeBasis& emitterRotation, const ShapeMatrix& shape, ParticleBuffer& particles, size_t blockStart,
    ShapeBlock& b, RandomGenerator4& random, const ShapeFinishSettings& settings)
{
    for (int j = 0; j < 4; ++j)
    {
        const Vector3f d = NormalisedOrForward(Vector3f(b.dx[j], b.dy[j], b.dz[j]));
        b.dx[j] = d.x;
        b.dy[j] = d.y;
        b.dz[j] = d.z;
    }
    if (settings.randomDirection > 0.0f)
    {
        float rx[4], ry[4], rz[4];
        RandomUnitVectors4(random, rx, ry, rz);
        const float a = settings.randomDirection;
        for (int j = 0; j < 4; ++j)
        {
            b.dx[j] += (rx[j] - b.dx[j]) * a;
            b.dy[j] += (ry[j] - b.dy[j]) * a;
            b.dz[j] += (rz[j] - b.dz[j]) * a;
        }
    }
    if (settings.sphericalDirection > 0.0f)
    {
        const float s = settings.sphericalDirection;
        for (int j = 0; j < 4; ++j)
        {
            const Vector3f q = NormalisedOrForward(Vector3f(b.px[j], b.py[j], b.pz[j]));
            b.dx[j] += (q.x - b.dx[j]) * s;
            b.dy[j] += (q.y - b.dy[j]) * s;
            b.dz[j] += (q.z - b.dz[j]) * s;
        }
    }
    if (settings.randomPosition > 0.0f)
    {
        float rx[4], ry[4], rz[4];
        RandomUnitVectors4(random, rx, ry, rz);
        for (int j = 0; j < 4; ++j)
        {
            b.px[j] += rx[j] * settings.randomPosition;
            b.py[j] += ry[j] * settings.randomPosition;
            b.pz[j] += rz[j] * settings.randomPosition;
        }
    }
    const bool rotations = particles.uses3DRotation && settings.alignToDirection;
    const bool axes = particles.usesRotationAxis && settings.axisFlag;
    for (int j = 0; j < 4; ++j)
    {
        const size_t p = blockStart + static_cast<size_t>(j);
        const Vector3f local = Apply(shape.basis, b.px[j], b.py[j], b.pz[j]) + shape.translation;
        const Vector3f offset = Apply(emitterRotation, local.x, local.y, local.z);
        particles.position.x[p] += offset.x;
        particles.position.y[p] += offset.y;
        particles.position.z[p] += offset.z;
        b.px[j] = offset.x;
        b.py[j] = offset.y;
        b.pz[j] = offset.z;
        const Vector3f shaped = NormalisedOrForward(Apply(shape.basis, b.dx[j], b.dy[j], b.dz[j]));
        const Vector3f velocity = Apply(emitterRotation, shaped.x, shaped.y, shaped.z);
        particles.velocity.x[p] = velocity.x;
        particles.velocity.y[p] = velocity.y;
        particles.velocity.z[p] = velocity.z;
        const float x = b.dx[j], y = b.dy[j], z = b.dz[j];
        if (rotations)
        {
            const float h2 = x * x + z * z;
            if (h2 > 1e-30f)
            {
                particles.rotation.x[p] += shape_math::FastAtan2(-y, std::sqrt(h2));
                particles.rotation.y[p] += shape_math::FastAtan2(x, -z);
            }
            else if (y != 0.0f)
            {
                const float turn = y > 0.0f ? -1.5707964f : 1.5707964f;
                particles.rotation.x[p] += turn;
                particles.rotation.y[p] += turn;
            }
        }
        if (axes)
        {
            Vector3f a(-y, x, 0.0f);
            if (a.x * a.x + a.y * a.y <= 0.01f)
                a = Vector3f(-offset.y, offset.x, 0.0f);
            const float q = a.x * a.x + a.y * a.y;
            const Vector3f axis = q <= 0.01f ? Vector3f(0.0f, 1.0f, 0.0f) : Vector3f(a.x / std::sqrt(q), a.y / std::sqrt(q), 0.0f);
            particles.rotationAxis.x[p] = axis.x;
            particles.rotationAxis.y[p] = axis.y;
            particles.rotationAxis.z[p] = axis.z;
        }
    }
}
