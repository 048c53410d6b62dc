#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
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
        out.rotation = uses3DRotation ? Gather(rotation, p) : Vector3f(0.0f, 0.0f, rotation.z[p]);
        if (!usesAngularVelocity)
            out.angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        else
            out.angularVelocity = uses3DRotation ? Gather(angularVelocity, p) : Vector3f(0.0f, 0.0f, angularVelocity.z[p]);
        out.size = uses3DSize ? Gather(size, p) : Vector3f(size.x[p], size.x[p], size.x[p]);
        out.color = color[p];
        out.randomSeed = randomSeed[p];
        const float start = 1.0f / startLifetimeReciprocal[p];
        out.startLifetime = start;
        out.remainingLifetime = start * (lifePercent[p] * -0.01f + 1.0f);
        for (int c = 0; c < kMaxBirthEmitCarry; ++c)
            out.birthEmitCarry[c] = c < birthEmitCarryCount ? birthEmitCarry[c][p] : 0.0f;
        out.flags = (uses3DRotation ? kScriptParticleUses3DRotation : 0u) | (uses3DSize ? kScriptParticleUses3DSize : 0u);
    }
}

void ParticleBuffer::CopyFromScriptParticles(const ScriptParticle* records, int count, int first)
{
    for (int i = 0; i < count; ++i)
    {
        const size_t p = (size_t)first + (size_t)i;
        const ScriptParticle& in = records[i];
        Scatter(position, p, in.position);
        Scatter(velocity, p, in.velocity);
        Scatter(moduleVelocity, p, in.moduleVelocity);
        rotation.z[p] = in.rotation.z;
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
        size.x[p] = in.size.x;
        if (uses3DSize)
        {
            size.y[p] = in.size.y;
            size.z[p] = in.size.z;
        }
        color[p] = in.color;
        randomSeed[p] = in.randomSeed;
        const float start = in.startLifetime;
        lifePercent[p] = (start == 0.0f || start == INFINITY) ? 0.0f : (start - in.remainingLifetime) / start * 100.0f;
        startLifetimeReciprocal[p] = 1.0f / start;
        for (int c = 0; c < birthEmitCarryCount; ++c)
            birthEmitCarry[c][p] = in.birthEmitCarry[c];
        if (tracksTriggerInside)
            triggerInside.Set(p, false);
    }
}
