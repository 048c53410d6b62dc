/*
 * Checks the particle buffer, which keeps each property in its own array and creates the optional
 * ones only when they are enabled. Resizing, copying and enabling must keep the arrays in use at
 * one length and leave existing particles valid. The tests fill a buffer with values derived from
 * each particle's index, change it, and then look for those values in their new places. Trail
 * rings, bit sets, the script-side copy and shared ownership are covered as well, each with its
 * own rules for growing or releasing.
 */
#include <cmath>
#include <cstdint>
#include <iterator>

#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// A buffer of n particles whose channels hold their index (size x = 10 + i).
void Fill(ParticleBuffer& buffer, size_t n)
{
    // The fixed capacity of 32 matters to later tests: sizes up to it reuse memory, and the light
    // selection takes its bit count from it.
    buffer.Reserve(32);
    buffer.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        buffer.position.x[i] = (float)i;
        buffer.position.y[i] = buffer.position.z[i] = 0.0f;
        for (ParticleVectorChannel* c : {&buffer.velocity, &buffer.moduleVelocity})
            c->x[i] = c->y[i] = c->z[i] = 0.0f;
        buffer.rotation.z[i] = 0.5f;
        buffer.size.x[i] = 10.0f + (float)i;
        buffer.color[i] = 0xFF00FF00u + (uint32_t)i;
        buffer.randomSeed[i] = (uint32_t)i * 7u;
        buffer.lifePercent[i] = 50.0f;
        // Half of a life whose reciprocal is 0.25 means a lifetime of 4 s with 2 s left, which the
        // script round trip relies on.
        buffer.startLifetimeReciprocal[i] = 0.25f;
    }
}
}

TEST(ParticleBuffer, ResizeAndReserveKeepEveryPresentChannelAtTheCount)
{
    // Lives outside the inner block, so it can still count the live blocks after the buffer is
    // destroyed.
    orvan::test::AllocationCounter counter;
    {
        ParticleBuffer buffer(kMemParticles);
        EXPECT_EQ(buffer.referenceCount.load(), 1);
        // The optional channels are enabled before the first Reserve, so they are among the 20
        // blocks counted at each step.
        buffer.EnableSpeedModifier();
        buffer.EnableRotationAxis();
        buffer.SetBirthEmitCarryCount(1);
        const int present = 9 + 1 + 1 + 4 + 1 + 3 + 1; // always-present arrays, speed, axis, carry
        for (size_t capacity : {32u, 64u, 96u})
        {
            // The first step allocates, later ones reallocate: one block event per channel.
            const int before = counter.Allocations(kMemParticles) + counter.Reallocations(kMemParticles);
            buffer.Reserve(capacity);
            EXPECT_EQ(counter.Allocations(kMemParticles) + counter.Reallocations(kMemParticles) - before, present) << capacity;
            EXPECT_EQ(buffer.GetCapacity(), capacity); // exact, not doubled
            EXPECT_EQ(buffer.speedModifier.capacity(), capacity);
        }
        // Asking for less than the current capacity changes nothing.
        buffer.Reserve(64);
        EXPECT_EQ(buffer.GetCapacity(), 96u);
        buffer.Resize(8);
        // Code that loads four floats at once with aligned instructions needs this 16-byte
        // boundary.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.lifePercent.data()) % 16, 0u);
        for (size_t length : {buffer.position.z.size(), buffer.speedModifier.size(), buffer.rotationAxis.y.size(),
                 buffer.birthEmitCarry[0].size(), buffer.startLifetimeReciprocal.size(), buffer.rotation.z.size()})
            EXPECT_EQ(length, 8u);
        EXPECT_EQ(buffer.rotation.x.size(), 0u); // absent without 3D rotation
        EXPECT_EQ(buffer.birthEmitCarry[1].size(), 0u);
        const int before = counter.Allocations() + counter.Reallocations();
        // Neither the same count nor a smaller one may touch the allocator.
        buffer.Resize(8);
        buffer.Resize(4);
        EXPECT_EQ(counter.Allocations() + counter.Reallocations(), before);
        EXPECT_EQ(buffer.GetCapacity(), 96u);
    }
    EXPECT_EQ(counter.LiveBlocks(kMemParticles), 0);
}

TEST(ParticleBuffer, EnablingFillsTheChannelsOfExistingParticles)
{
    ParticleBuffer buffer(kMemParticles);
    Fill(buffer, 5);
    buffer.EnableRotationAxis();
    buffer.EnableSpeedModifier();
    buffer.EnableCurrentSize();
    buffer.EnableCustomData(1);
    buffer.EnableAngularVelocity();
    // This value and the current size below are written before 3D is enabled, because the test is
    // about what that does to them: angular velocity is reset to zero, while the current x size is
    // copied to y and z.
    buffer.angularVelocity.z[3] = 2.0f;
    buffer.currentSize.x[2] = 4.0f;
    buffer.Enable3DSize();
    buffer.Enable3DRotation();
    for (size_t i = 0; i < 5; ++i)
    {
        // An enabled axis channel starts as (0, 1, 0), whereas the script copy of a buffer without
        // the channel reports z = 1.
        EXPECT_EQ(buffer.rotationAxis.y[i], 1.0f);
        EXPECT_EQ(buffer.rotationAxis.x[i], 0.0f);
        EXPECT_EQ(buffer.speedModifier[i], 1.0f);
        EXPECT_EQ(buffer.size.y[i], buffer.size.x[i]); // visible size unchanged
        EXPECT_EQ(buffer.size.z[i], buffer.size.x[i]);
        EXPECT_EQ(buffer.currentSize.z[i], buffer.currentSize.x[i]);
        EXPECT_EQ(buffer.rotation.x[i], 0.0f);
        EXPECT_EQ(buffer.customData[1].w[i], 0.0f);
        EXPECT_EQ(buffer.angularVelocity.x.size(), 5u);
    }
    EXPECT_EQ(buffer.angularVelocity.z[3], 0.0f); // 3D rotation re-creates angular velocity
    EXPECT_EQ(buffer.currentSize.y[2], 4.0f);
    EXPECT_FALSE(buffer.usesCustomData[0]);
    // Growing gives the custom streams zeros; the other new elements are the caller's.
    buffer.customData[1].x[4] = 3.0f;
    // Shrinking leaves the 3 of particle 4 in memory, since the capacity is kept. Growing again
    // must overwrite it.
    buffer.Resize(3);
    buffer.Resize(8);
    EXPECT_EQ(buffer.customData[1].x[4], 0.0f);
    EXPECT_EQ(buffer.size.z.size(), 8u);
}

TEST(ParticleBuffer, BitSetsOnlyGrowAndTriggerTrackingFollowsItsSwitch)
{
    ParticleBuffer buffer(kMemParticles);
    Fill(buffer, 5);
    buffer.EnableLightSelection();
    // Light bits follow the capacity, 32, while trigger bits follow the particle count, 5.
    EXPECT_EQ(buffer.lightSelected.GetBitCount(), 32u);
    buffer.SetTriggerInsideTracking(true);
    EXPECT_EQ(buffer.triggerInside.GetBitCount(), 5u);
    buffer.triggerInside.Set(4, true);
    // 40 is more than the capacity, so both bit sets must grow. Going down to 2 then leaves their
    // length, and the bit of particle 4, as they were.
    buffer.Resize(40);
    buffer.Resize(2);
    EXPECT_EQ(buffer.triggerInside.GetBitCount(), 40u);
    EXPECT_TRUE(buffer.triggerInside.Test(4));
    EXPECT_FALSE(buffer.triggerInside.Test(39));
    EXPECT_EQ(buffer.lightSelected.GetBitCount(), 40u);
    buffer.SetTriggerInsideTracking(false);
    EXPECT_EQ(buffer.triggerInside.GetBitCount(), 0u);
    EXPECT_EQ(buffer.triggerInside.GetWordCount(), 0u);

    ResizableBitSet bits(kMemParticles);
    // Five set bits make 0x1F. If the rest of the word were set too, growing to 40 would expose
    // those bits as true although false was asked for.
    bits.Resize(5, true);
    EXPECT_EQ(bits.GetWords()[0], 0x1Fu); // bits past the count stay clear
    bits.Resize(40, false);
    EXPECT_EQ(bits.GetWords()[0], 0x1Fu);
    EXPECT_EQ(bits.GetWords()[1], 0u);
}

TEST(ParticleBuffer, CopyParticleCarriesEveryChannelInUse)
{
    ParticleBuffer buffer(kMemParticles);
    // Enabled before Fill, so that the resize inside it also gives the trail rings their storage.
    buffer.EnableTrailHistory();
    Fill(buffer, 6);
    buffer.EnableLightSelection();
    buffer.SetBirthEmitCarryCount(2);
    buffer.birthEmitCarry[1][5] = 0.75f;
    buffer.lightSelected.Set(5, true);
    ParticleTrailHistory& trail = buffer.trailHistory;
    trail.count[5] = 2;
    trail.head[5] = 1;
    trail.Entry(5, 0) = {1.0f, 2.0f, 3.0f, 0.5f};
    trail.Entry(5, 1) = {4.0f, 5.0f, 6.0f, 0.75f};
    // The destination comes first: particle 5 is copied over particle 1, so size 10 + 5 and seed 5
    // x 7 turn up at index 1.
    buffer.CopyParticle(1, 5);
    EXPECT_EQ(buffer.position.x[1], 5.0f);
    EXPECT_EQ(buffer.size.x[1], 15.0f);
    EXPECT_EQ(buffer.randomSeed[1], 35u);
    EXPECT_EQ(buffer.birthEmitCarry[1][1], 0.75f);
    EXPECT_TRUE(buffer.lightSelected.Test(1));
    EXPECT_EQ(trail.count[1], 2u);
    EXPECT_EQ(trail.Entry(1, 1).time, 0.75f);
    // Lowering the carry count keeps the second array but stops carrying it.
    buffer.SetBirthEmitCarryCount(1);
    buffer.CopyParticle(2, 5);
    // Slot 2 keeps its zero, although particle 5 still holds 0.75 in this array.
    EXPECT_EQ(buffer.birthEmitCarry[1][2], 0.0f);
    buffer.Resize(10);
    EXPECT_EQ(buffer.birthEmitCarry[1].size(), 6u);
    EXPECT_GE(buffer.birthEmitCarry[1].capacity(), 32u);
}

TEST(ParticleTrailHistory, GrowingTheRingKeepsPointsOldestFirst)
{
    ParticleTrailHistory history(kMemParticles);
    ASSERT_TRUE(history.Resize(2, ParticleTrailHistory::kKeepRingLength));
    EXPECT_EQ(history.GetRingLength(), 4u);
    // An empty ring has its head on the last slot, so the first push, which moves on by one, lands
    // in slot 0.
    EXPECT_EQ(history.head[1], 3u); // empty ring
    // Six points pushed into a ring of four: the two oldest are dropped, start has moved on.
    for (int point = 0; point < 6; ++point)
    {
        // Points 4 and 5 overwrite slots 0 and 1, leaving 4, 5, 2, 3 with start 2 and head 1.
        // Growing to eight must unroll this to 2, 3, 4, 5 from slot 0; a plain copy would break
        // the order once the length used for wrapping changes.
        const uint64_t L = history.GetRingLength();
        history.head[0] = (history.head[0] + 1) % L;
        history.storage[history.head[0]] = {0.0f, 0.0f, 0.0f, (float)point};
        if (history.count[0] == L)
            history.start[0] = (history.start[0] + 1) % L;
        else
            ++history.count[0];
    }
    ASSERT_TRUE(history.Resize(2, 8));
    EXPECT_EQ(history.GetRingLength(), 8u);
    EXPECT_EQ(history.start[0], 0u);
    EXPECT_EQ(history.count[0], 4u);
    EXPECT_EQ(history.head[0], 3u);
    for (uint64_t j = 0; j < 4; ++j)
        EXPECT_EQ(history.storage[j].time, (float)(j + 2)) << j;
    // The empty ring's head must move to the new last slot, or its first push would miss slot 0.
    EXPECT_EQ(history.head[1], 7u);
    EXPECT_EQ(history.count[1], 0u);
}

TEST(ParticleBuffer, ScriptParticlesRoundTripWithTheLifetimeRules)
{
    ParticleBuffer buffer(kMemParticles);
    Fill(buffer, 4);
    buffer.EnableAngularVelocity();
    ScriptParticle out[2];
    // The arguments are the output, the count and the first particle, so out[0] is particle 1 and
    // out[1] is particle 2.
    buffer.CopyToScriptParticles(out, 2, 1);
    EXPECT_EQ(out[0].position.x, 1.0f);
    EXPECT_EQ(out[1].size.z, 12.0f); // copies of x without 3D size
    EXPECT_EQ(out[0].rotationAxis.z, 1.0f); // absent axis
    EXPECT_EQ(out[0].startLifetime, 4.0f);
    EXPECT_EQ(out[0].remainingLifetime, 2.0f);
    EXPECT_EQ(out[0].flags, 0u);
    EXPECT_EQ(out[1].rotation.z, 0.5f);

    struct Case
    {
        float start, remaining;
        float lifePercent, reciprocal;
    };
    // With 4 s in total and 1 s left, 3 / 4 of the life is used: 75 percent. Zero and infinite
    // lifetimes can't go through that division, so both are stored as 0 percent, with reciprocals
    // of infinity and 0.
    const Case cases[] = {{4.0f, 1.0f, 75.0f, 0.25f}, {0.0f, 1.0f, 0.0f, INFINITY}, {INFINITY, 3.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        ScriptParticle in = out[0];
        in.startLifetime = c.start;
        in.remainingLifetime = c.remaining;
        in.size = Vector3f(7.0f, 8.0f, 9.0f);
        in.angularVelocity = Vector3f(1.0f, 2.0f, 3.0f);
        buffer.CopyFromScriptParticles(&in, 1, 3);
        EXPECT_EQ(buffer.lifePercent[3], c.lifePercent) << c.start;
        EXPECT_EQ(buffer.startLifetimeReciprocal[3], c.reciprocal) << c.start;
        // Without 3D size only x has a channel to go to.
        EXPECT_EQ(buffer.size.x[3], 7.0f);
        EXPECT_EQ(buffer.angularVelocity.z[3], 3.0f);
    }
    buffer.Enable3DSize();
    buffer.Enable3DRotation();
    buffer.CopyToScriptParticles(out, 1, 0);
    EXPECT_EQ(out[0].flags, kScriptParticleUses3DSize | kScriptParticleUses3DRotation);
    buffer.CopyToScriptParticles(out, 0, 0); // nothing for an empty range
}

TEST(ParticleBuffer, LastReleaseFreesTheBuffer)
{
    orvan::test::AllocationCounter counter;
    ParticleBuffer* buffer = ORVAN_NEW(ParticleBuffer, kMemParticles, kMemParticles);
    Fill(*buffer, 4);
    ParticleBuffer* renderHolder = buffer;
    renderHolder->Retain();
    // Release clears the pointer it is given and drops one reference. The second holder's
    // reference keeps the blocks alive until its own release.
    ParticleBuffer::Release(buffer, kMemParticles);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_GT(counter.LiveBlocks(kMemParticles), 0);
    ParticleBuffer::Release(renderHolder, kMemParticles);
    EXPECT_EQ(counter.LiveBlocks(kMemParticles), 0);
}
