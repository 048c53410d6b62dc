#pragma once
// A particle buffer laid out as the particle system keeps it for the kernels: capacity a multiple
// of 32, the lanes from the count up to the next multiple of four holding copies of the last
// particle, and a guard value in every lane after those, so tests can see stray writes.
//
//     orvan::test::ParticleTestBuffer particles(6);           // lanes 6, 7 copy particle 5
//     particles->position.x[0] = 1.0f; ... particles.Pad();   // after editing, copy again
//     EXPECT_EQ(particles.Lane(particles->moduleVelocity.x, 8), orvan::test::kParticleGuard);
#include <cstddef>
#include <cstdint>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace orvan::test
{
inline constexpr float kParticleGuard = -12345.0f;

class ParticleTestBuffer
{
public:
    explicit ParticleTestBuffer(size_t count, bool speedModifier = false)
        : m_Buffer(kMemParticles)
    {
        m_Buffer.Reserve(((count + 4) + 31) & ~size_t(31));
        m_Buffer.Resize(count);
        if (speedModifier)
            m_Buffer.EnableSpeedModifier();
        for (size_t i = 0; i < count; ++i)
        {
            for (ParticleFloatChannel* c : FloatChannels())
                c->data()[i] = 0.0f;
            m_Buffer.lifePercent[i] = 50.0f;
            m_Buffer.startLifetimeReciprocal[i] = 1.0f;
            m_Buffer.randomSeed[i] = uint32_t(i * 7919u + 13u);
            if (speedModifier)
                m_Buffer.speedModifier[i] = 1.0f;
        }
        Pad();
    }

    ParticleBuffer* operator->() { return &m_Buffer; }
    ParticleBuffer& operator*() { return m_Buffer; }
    size_t Count() const { return m_Buffer.GetParticleCount(); }
    size_t Capacity() const { return m_Buffer.GetCapacity(); }

    // Copies the last particle into the lanes up to the next multiple of four and writes the guard
    // into every lane of capacity after them.
    void Pad()
    {
        const size_t n = Count();
        const size_t padded = (n + 3) & ~size_t(3);
        for (ParticleFloatChannel* c : FloatChannels())
        {
            float* d = c->data();
            for (size_t i = n; i < Capacity(); ++i)
                d[i] = (i < padded && n > 0) ? d[n - 1] : kParticleGuard;
        }
        uint32_t* seeds = m_Buffer.randomSeed.data();
        for (size_t i = n; i < Capacity(); ++i)
            seeds[i] = (i < padded && n > 0) ? seeds[n - 1] : 0u;
    }

    static float Lane(const ParticleFloatChannel& c, size_t i) { return c.data()[i]; }

private:
    static constexpr int kFloatChannelCount = 12;
    struct ChannelList
    {
        ParticleFloatChannel* c[kFloatChannelCount + 1];
        int n;
        ParticleFloatChannel* const* begin() const { return c; }
        ParticleFloatChannel* const* end() const { return c + n; }
    };
    ChannelList FloatChannels()
    {
        ParticleBuffer& b = m_Buffer;
        ChannelList list = {{&b.position.x, &b.position.y, &b.position.z, &b.velocity.x, &b.velocity.y, &b.velocity.z, &b.moduleVelocity.x,
                                &b.moduleVelocity.y, &b.moduleVelocity.z, &b.size.x, &b.lifePercent, &b.startLifetimeReciprocal},
            kFloatChannelCount};
        if (b.usesSpeedModifier)
            list.c[list.n++] = &b.speedModifier;
        return list;
    }

    ParticleBuffer m_Buffer;
};
}
