/*
 * Converts between the buffer's channels and arrays of whole-particle records. Copying out fills
 * in defaults for channels the buffer does not have; copying in writes only the channels that are
 * present and never changes the particle count. Lifetimes change form on the way: the buffer holds
 * the elapsed percentage and the reciprocal of the start lifetime, the record holds start and
 * remaining lifetime.
 */
#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
// Reads all three arrays, so an optional channel may be passed only when its flag is set.
Vector3f Gather(const ParticleVectorChannel& channel, size_t p)
{
    return Vector3f(channel.x[p], channel.y[p], channel.z[p]);
}

void Scatter(ParticleVectorChannel& channel, size_t p, const Vector3f& v)
{
    channel.x[p] = v.x;
    channel.y[p] = v.y;
    channel.z[p] = v.z;
}
}

// The caller must keep first + count within the particle count and provide count records.
void ParticleBuffer::CopyToScriptParticles(ScriptParticle* records, int count, int first) const
{
    for (int i = 0; i < count; ++i)
    {
        const size_t p = (size_t)first + (size_t)i;
        ScriptParticle& out = records[i];
        out.position = Gather(position, p);
        out.velocity = Gather(velocity, p);
        out.moduleVelocity = Gather(moduleVelocity, p);
        out.inheritedEmitterVelocity = usesInheritedEmitterVelocity ? Gather(inheritedEmitterVelocity, p) : Vector3f(0.0f, 0.0f, 0.0f);
        out.rotationAxis = usesRotationAxis ? Gather(rotationAxis, p) : Vector3f(0.0f, 0.0f, 1.0f);
        // Only z is sure to have elements without 3D rotation, so x and y are reported as zero
        // instead of being read.
        out.rotation = uses3DRotation ? Gather(rotation, p) : Vector3f(0.0f, 0.0f, rotation.z[p]);
        if (!usesAngularVelocity)
            out.angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        else
            out.angularVelocity = uses3DRotation ? Gather(angularVelocity, p) : Vector3f(0.0f, 0.0f, angularVelocity.z[p]);
        // A uniform size lives in x alone and is repeated on all three axes.
        out.size = uses3DSize ? Gather(size, p) : Vector3f(size.x[p], size.x[p], size.x[p]);
        out.color = color[p];
        out.randomSeed = randomSeed[p];
        // Worked through: a reciprocal of 0.2 gives a start lifetime of 5, and a lifePercent of 40
        // leaves 5 * (1 - 0.4) = 3 remaining.
        const float start = 1.0f / startLifetimeReciprocal[p];
        out.startLifetime = start;
        out.remainingLifetime = start * (lifePercent[p] * -0.01f + 1.0f);
        // Carry slots the buffer does not use are written as zero, so the record has no leftover
        // values.
        for (int c = 0; c < kMaxBirthEmitCarry; ++c)
            out.birthEmitCarry[c] = c < birthEmitCarryCount ? birthEmitCarry[c][p] : 0.0f;
        // The flags describe the buffer, so they are the same in each record of one call.
        out.flags = (uses3DRotation ? kScriptParticleUses3DRotation : 0u) | (uses3DSize ? kScriptParticleUses3DSize : 0u);
    }
}

// Overwrites existing particles; the caller must have resized the buffer to cover first + count
// beforehand.
void ParticleBuffer::CopyFromScriptParticles(const ScriptParticle* records, int count, int first)
{
    if (count < 1)
        return;
    // Channel pointers are taken once: stores through them could otherwise alias the arrays'
    // own fields and force a reload per particle.
    float* __restrict px = position.x.data() + first;
    float* __restrict py = position.y.data() + first;
    float* __restrict pz = position.z.data() + first;
    float* __restrict vx = velocity.x.data() + first;
    float* __restrict vy = velocity.y.data() + first;
    float* __restrict vz = velocity.z.data() + first;
    float* __restrict mx = moduleVelocity.x.data() + first;
    float* __restrict my = moduleVelocity.y.data() + first;
    float* __restrict mz = moduleVelocity.z.data() + first;
    float* __restrict rz = rotation.z.data() + first;
    float* __restrict sx = size.x.data() + first;
    uint32_t* __restrict colors = color.data() + first;
    uint32_t* __restrict seeds = randomSeed.data() + first;
    float* __restrict life = lifePercent.data() + first;
    float* __restrict reciprocal = startLifetimeReciprocal.data() + first;
    // This loop handles the channels that are present in any buffer, which keeps flag tests out of
    // it. Of rotation and size only z and x qualify; their other axes follow in the second loop.
    for (int i = 0; i < count; ++i)
    {
        const ScriptParticle& in = records[i];
        px[i] = in.position.x;
        py[i] = in.position.y;
        pz[i] = in.position.z;
        vx[i] = in.velocity.x;
        vy[i] = in.velocity.y;
        vz[i] = in.velocity.z;
        mx[i] = in.moduleVelocity.x;
        my[i] = in.moduleVelocity.y;
        mz[i] = in.moduleVelocity.z;
        rz[i] = in.rotation.z;
        sx[i] = in.size.x;
        colors[i] = in.color;
        seeds[i] = in.randomSeed;
        const float start = in.startLifetime;
        // Inverse of the copy out: start 5 with 3 remaining gives (5 - 3) / 5 * 100 = 40. A start
        // of zero or infinity would divide 0 by 0 or infinity by infinity and yield NaN, so such
        // particles count as 0 percent elapsed.
        life[i] = (start == 0.0f || start == INFINITY) ? 0.0f : (start - in.remainingLifetime) / start * 100.0f;
        // An infinite start lifetime becomes 0 here, and the copy out turns that back into
        // infinity.
        reciprocal[i] = 1.0f / start;
    }
    // Optional channels, each guarded by its flag because its arrays may have no elements. Noise,
    // current size, speed modifier, ribbon group, light selection and custom data are not written
    // and keep their values.
    for (int i = 0; i < count; ++i)
    {
        const size_t p = (size_t)first + (size_t)i;
        const ScriptParticle& in = records[i];
        if (uses3DRotation)
        {
            rotation.x[p] = in.rotation.x;
            rotation.y[p] = in.rotation.y;
        }
        if (usesAngularVelocity)
        {
            angularVelocity.z[p] = in.angularVelocity.z;
            if (uses3DRotation)
            {
                angularVelocity.x[p] = in.angularVelocity.x;
                angularVelocity.y[p] = in.angularVelocity.y;
            }
        }
        if (usesRotationAxis)
            Scatter(rotationAxis, p, in.rotationAxis);
        if (usesInheritedEmitterVelocity)
            Scatter(inheritedEmitterVelocity, p, in.inheritedEmitterVelocity);
        if (uses3DSize)
        {
            size.y[p] = in.size.y;
            size.z[p] = in.size.z;
        }
        // Record slots beyond the buffer's carry count are ignored.
        for (int c = 0; c < birthEmitCarryCount; ++c)
            birthEmitCarry[c][p] = in.birthEmitCarry[c];
        // A rewritten particle may be somewhere else entirely, so its earlier inside state no
        // longer applies.
        if (tracksTriggerInside)
            triggerInside.Set(p, false);
    }
}
