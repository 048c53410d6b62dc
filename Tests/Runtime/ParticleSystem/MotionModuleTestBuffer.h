#pragma once
// A particle buffer for the motion module tests: n particles with every lane up to the capacity
// filled (age 50 %, life 4 s, at rest, distinct seeds), so kernels' padding lanes are exercised.
#include <cstddef>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace motion_module_test
{
struct MotionParticles
{
    ParticleBuffer buffer{kMemParticles};

    explicit MotionParticles(size_t n, bool threeD = false)
    {
        buffer.Reserve(32);
        buffer.EnableAngularVelocity();
        buffer.EnableCurrentSize();
        if (threeD)
        {
            buffer.Enable3DRotation();
            buffer.Enable3DSize();
        }
        buffer.Resize(n);
        for (size_t i = 0; i < buffer.GetCapacity(); ++i)
        {
            buffer.lifePercent.data()[i] = 50.0f;
            buffer.startLifetimeReciprocal.data()[i] = 0.25f;
            buffer.randomSeed.data()[i] = uint32_t(i * 7919u + 13u);
            for (ParticleVectorChannel* c : {&buffer.position, &buffer.velocity, &buffer.moduleVelocity, &buffer.rotation, &buffer.angularVelocity})
            {
                c->z.data()[i] = 0.0f;
                if (c->x.size() != 0)
                    c->x.data()[i] = c->y.data()[i] = 0.0f;
            }
            buffer.size.x.data()[i] = 1.0f;
            buffer.currentSize.x.data()[i] = 1.0f;
            if (threeD)
                buffer.size.y.data()[i] = buffer.size.z.data()[i] = buffer.currentSize.y.data()[i] = buffer.currentSize.z.data()[i] = 1.0f;
        }
    }

    void SetVelocity(size_t i, float x, float y, float z)
    {
        buffer.velocity.x[i] = x;
        buffer.velocity.y[i] = y;
        buffer.velocity.z[i] = z;
    }
};

// A curve over age through the given (time, value) keys, scalar 1.
inline void SetMotionKeyedCurve(MinMaxCurve& curve, uint16_t state, std::initializer_list<std::pair<float, float>> keys)
{
    MinMaxCurveReset(curve, state, 1.0f);
    AnimationCurve animation;
    for (const auto& [time, value] : keys)
        animation.AddKey(Keyframe(time, value));
    MinMaxCurveGetOrCreateCurve(curve)->curve = animation;
    if (state == kMinMaxStateTwoCurves)
        MinMaxCurveGetOrCreateMinCurve(curve)->curve = animation;
    MinMaxCurveRefreshPolynomialBit(curve);
}
}
