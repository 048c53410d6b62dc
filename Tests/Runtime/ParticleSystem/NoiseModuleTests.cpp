// The noise module's settings, scrolling, job split, dimension check and size step.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Tests/Runtime/ParticleSystem/MotionModuleTestBuffer.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"

using motion_module_test::MotionParticles;

// Frequency and scroll offset are moved off their defaults first, so Reset itself has to put them
// back. The scroll offset is running state rather than a setting, yet Reset returns it to zero
// too.
TEST(NoiseModule, ResetGivesTheDefaultField)
{
    NoiseModule module(kMemParticles);
    module.frequency = 9.0f;
    module.scrollOffset = 3.0f;
    module.Reset();
    EXPECT_FALSE(module.enabled);
    EXPECT_EQ(module.frequency, 0.5f);
    EXPECT_TRUE(module.damping);
    EXPECT_EQ(module.octaves, 1);
    EXPECT_EQ(module.octaveMultiplier, 0.5f);
    EXPECT_EQ(module.octaveScale, 2.0f);
    EXPECT_EQ(module.quality, 2);
    EXPECT_EQ(module.scrollOffset, 0.0f);
    EXPECT_EQ(module.positionAmount.scalar, 1.0f);
    EXPECT_EQ(module.sizeAmount.scalar, 0.0f);
    // The remap curves are the straight line from −1 to 1: they change nothing.
    for (const MinMaxCurve* remap : {&module.remap, &module.remapY, &module.remapZ})
    {
        EXPECT_EQ(remap->minMaxState, kMinMaxStateCurve);
        // A line from −1 to 1 has the value 2t − 1 at t, so 0.25 gives −0.5 and 0.75 gives 0.5.
        EXPECT_NEAR(MinMaxCurveEvaluate(*remap, 0.25f, 0.0f), -0.5f, 1e-6f);
        EXPECT_NEAR(MinMaxCurveEvaluate(*remap, 0.75f, 0.0f), 0.5f, 1e-6f);
    }
}

// Shows the ranges a stored module is held to: frequency 0.0001 to 100000, octaves 1 to 4, quality
// 0 to 2, octave scale 1 to 4. The rows put values below and above these limits, along with some
// inside that must come through unchanged.
TEST(NoiseModule, StoredValuesAreClampedAfterEveryTransfer)
{
    struct Case
    {
        const char* label;
        float frequency;
        int32_t octaves;
        int32_t quality;
        float octaveScale;
        float readFrequency;
        int32_t readOctaves;
        int32_t readQuality;
        float readOctaveScale;
    } cases[] = {
        {"frequency 0, octaves 0", 0.0f, 0, 2, 2.0f, 0.0001f, 1, 2, 2.0f},
        {"octaves 7, quality 9, scale 8", 1.0f, 7, 9, 8.0f, 1.0f, 4, 2, 4.0f},
        {"quality below 0, scale below 1", 1e6f, 3, -1, 0.5f, 100000.0f, 3, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NoiseModule written(kMemParticles);
        written.frequency = c.frequency;
        written.octaves = c.octaves;
        written.quality = c.quality;
        written.octaveScale = c.octaveScale;
        written.separateAxes = true;
        // 2e6 lies above the strength ceiling, so each case also checks that a curve's scalar
        // comes back as 100000.
        MinMaxCurveReset(written.strengthY, kMinMaxStateConstant, 2e6f);
        orvan::test::MemoryWriteTransfer writer;
        // The cast makes Transfer see the runtime's stream type instead of the test's own class,
        // so an overload or template is chosen for StreamWriteTransfer. The read below does the
        // same.
        written.Transfer(static_cast<StreamWriteTransfer&>(writer));
        EXPECT_EQ(written.octaves, c.readOctaves); // clamped in memory after the write
        NoiseModule read(kMemParticles);
        orvan::test::MemoryReadTransfer reader(writer.Bytes());
        read.Transfer(static_cast<StreamReadTransfer&>(reader));
        EXPECT_FALSE(reader.HadError());
        EXPECT_TRUE(read.separateAxes);
        EXPECT_EQ(read.frequency, c.readFrequency);
        EXPECT_EQ(read.octaves, c.readOctaves);
        EXPECT_EQ(read.quality, c.readQuality);
        EXPECT_EQ(read.octaveScale, c.readOctaveScale);
        EXPECT_EQ(read.strengthY.scalar, 100000.0f);
    }
}

TEST(NoiseModule, ScrollGrowsBySpeedOnRegularStepsOnly)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ro.lengthInSec = 4.0f;
    NoiseModule module(kMemParticles);
    // The value is assigned directly, without a Transfer, so nothing clamps 7 into the valid range
    // before the update sees it.
    module.quality = 7; // no jobs: only the scroll and the message
    MinMaxCurveReset(module.scrollSpeed, kMinMaxStateTwoConstants, 1.0f); // reads its scalar
    // A minimum far from the scalar would show up in the offset if the scroll blended the two
    // constants.
    module.scrollSpeed.minScalar = -5.0f;
    MotionParticles p(4);
    const float dt[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    orvan::test::LogCapture log;
    for (int step = 0; step < 8; ++step)
        NoiseModuleUpdate(module, ro, p.buffer, 0, 4, dt, true, 0.25f * step);
    // Eight steps of speed 1 x 0.25 s add up to 2. Each partial sum is exact in binary, so the
    // comparison needs no tolerance. The ninth call passes false for the regular step and must
    // leave this sum alone.
    EXPECT_EQ(module.scrollOffset, 2.0f);
    NoiseModuleUpdate(module, ro, p.buffer, 0, 4, dt, false, 0.0f);
    EXPECT_EQ(module.scrollOffset, 2.0f);
    // Every update call says the quality is wrong, and changes no particle.
    EXPECT_EQ(log.Messages(), std::vector<std::string>(9, kNoiseDimensionsMessage));
    EXPECT_EQ(p.buffer.moduleVelocity.x[0], 0.0f);
    NoiseModuleResetScroll(module);
    EXPECT_EQ(module.scrollOffset, 0.0f);
}

// The count is the range length over 500, rounded up. The slice is the length over the count,
// rounded up and then raised to a multiple of four. For 4 to 1005 that is 1001 particles: 3 jobs,
// 334 each, raised to 336. An empty range gives no jobs and a slice of 0.
TEST(NoiseModule, RangesSplitIntoJobsOfAtMost500)
{
    struct Case
    {
        size_t first, end, count, slice;
    } cases[] = {
        {0, 0, 0, 0}, {0, 499, 1, 500}, {0, 500, 1, 500}, {0, 501, 2, 252}, {4, 1005, 3, 336}, {0, 10000, 20, 500},
    };
    for (const Case& c : cases)
    {
        const NoiseJobSplit split = SplitNoiseRange(c.first, c.end);
        EXPECT_EQ(split.count, c.count) << c.end;
        EXPECT_EQ(split.slice, c.slice) << c.end;
        if (split.count != 0)
        {
            EXPECT_EQ(split.slice % 4, 0u);
            // Raising to a multiple of four can't pass the limit, because 500 is itself a multiple
            // of four.
            EXPECT_LE(split.slice, kNoiseJobParticles);
            // The rounded slices may reach past the end: 4 + 3 x 336 = 1012 for an end of 1005.
            // The last job therefore has to be cut at the range's end, which the tiling test
            // checks.
            EXPECT_GE(c.first + split.count * split.slice, c.end);
        }
    }
}

TEST(NoiseModule, JobsTileTheRangeWithTheSystemsOffsetsAndStep)
{
    struct Case
    {
        size_t first, end;
    } cases[] = {{0, 7}, {0, 501}, {4, 1005}, {8, 2009}, {0, 10000}};
    ParticleSystemReadOnlyState ro(kMemParticles);
    ro.randomSeed = 1234;
    NoiseModule module(kMemParticles);
    MotionParticles p(4);
    // Each lane has a different time step, so lanes that were swapped or filled from one value
    // would be noticed.
    const float dt[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    float offsets[3];
    NoiseSampleOffsets(1234u, offsets);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.end);
        const NoiseJob whole = NoiseJobForRange(module, ro, p.buffer, c.first, c.end, dt);
        const NoiseJobSplit split = SplitNoiseRange(c.first, c.end);
        // Holds where the next job must begin. Starting at the range's first particle and
        // finishing at its end proves there is no gap or overlap: 4 to 1005 runs 4–340, 340–676,
        // 676–1005.
        size_t next = c.first;
        for (size_t j = 0; j < split.count; ++j)
        {
            const NoiseJob job = NoiseJobSlice(whole, split, j);
            // Disjoint, in order, never empty, at most 500, and starting on a group of four.
            EXPECT_EQ(job.first, next) << j;
            EXPECT_GT(job.end, job.first) << j;
            EXPECT_LE(job.end - job.first, kNoiseJobParticles) << j;
            EXPECT_EQ((job.first - c.first) % 4, 0u) << j;
            EXPECT_EQ(job.module, &module);
            EXPECT_EQ(job.particles, &p.buffer);
            // A job carries one hundredth of the values NoiseSampleOffsets returns, and its fourth
            // element is zero.
            for (int a = 0; a < 3; ++a)
                EXPECT_EQ(100.0f * job.offset[a], offsets[a]);
            EXPECT_EQ(job.offset[3], 0.0f);
            for (int l = 0; l < 4; ++l)
                EXPECT_EQ(job.deltaTime[l], dt[l]);
            next = job.end;
        }
        EXPECT_EQ(next, c.end);
    }
}

namespace noise_module_test
{
// Carries the arguments through the job's void pointer. It owns nothing, so the module, state,
// buffer and the struct itself must outlive the job.
struct NestedUpdate
{
    NoiseModule* module;
    const ParticleSystemReadOnlyState* ro;
    ParticleBuffer* buffer;
    bool done;
};

// Serves both as a job's entry point and as a plain call, so the two runs being compared go
// through the same code with the same time step.
void RunNestedUpdate(void* data)
{
    NestedUpdate& u = *static_cast<NestedUpdate*>(data);
    const float dt[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    NoiseModuleUpdate(*u.module, *u.ro, *u.buffer, 0, u.buffer->GetParticleCount(), dt, true, 0.0f);
    // Set only after the noise update has returned, so a true value means the job ran to its end.
    u.done = true;
}
}

// The system's update job waits on its own noise jobs; the waiting thread runs them, so this
// finishes with one worker as well, and its jobs push every particle as an update on the main
// thread does.
TEST(NoiseModule, AnUpdateInsideAJobWaitsForItsJobs)
{
    // 2003 particles over 5 jobs is 401 each, raised to 404, which leaves 387 for the last. The
    // count is also not a multiple of four, so the final group holds three particles and one spare
    // lane.
    constexpr size_t kCount = 2003; // five jobs, the last one short
    // Declared ahead of the modules and buffers, so it is destroyed after them.
    orvan::test::JobSystemScope jobs;
    ParticleSystemReadOnlyState ro(kMemParticles);
    // An update advances its module's scroll offset. With one shared module the second run would
    // start from an offset of 0.1 and could not be compared with the first.
    NoiseModule nestedModule(kMemParticles), directModule(kMemParticles);
    for (NoiseModule* module : {&nestedModule, &directModule})
    {
        module->enabled = true;
        MinMaxCurveReset(module->scrollSpeed, kMinMaxStateConstant, 1.0f);
    }
    // Every lane of the last group has room and values, as in a system's buffer.
    MotionParticles nested(2048), direct(2048);
    // Lowering the count keeps the capacity of 2048, so the spare lane after particle 2002 is
    // still valid memory.
    for (MotionParticles* p : {&nested, &direct})
        p->buffer.Resize(kCount);
    for (MotionParticles* p : {&nested, &direct})
        for (size_t i = 0; i < kCount; ++i)
        {
            p->buffer.position.x[i] = 0.37f * float(i % 41);
            p->buffer.position.y[i] = 0.11f * float(i % 97);
            p->buffer.position.z[i] = 0.05f * float(i);
        }
    orvan::test::LogCapture log;
    noise_module_test::NestedUpdate update{&nestedModule, &ro, &nested.buffer, false};
    JobGroupHandle handle = ScheduleJob(&noise_module_test::RunNestedUpdate, &update);
    // The job writes to a struct on this stack frame, so the wait must come before its flag is
    // read.
    SyncJobGroup(handle);
    EXPECT_TRUE(update.done);
    EXPECT_FLOAT_EQ(nestedModule.scrollOffset, 0.1f);
    noise_module_test::NestedUpdate onMain{&directModule, &ro, &direct.buffer, false};
    noise_module_test::RunNestedUpdate(&onMain);

    size_t pushed = 0;
    for (size_t i = 0; i < kCount; ++i)
    {
        const ParticleVectorChannel& a = nested.buffer.moduleVelocity;
        const ParticleVectorChannel& b = direct.buffer.moduleVelocity;
        // The comparison is exact: a particle's push must not depend on the thread that ran its
        // job.
        ASSERT_EQ(a.x[i], b.x[i]) << i;
        ASSERT_EQ(a.y[i], b.y[i]) << i;
        ASSERT_EQ(a.z[i], b.z[i]) << i;
        ASSERT_TRUE(std::isfinite(a.x[i]) && std::isfinite(a.y[i]) && std::isfinite(a.z[i])) << i;
        // Adds one per particle with any nonzero axis, because the whole condition is a single
        // bool.
        pushed += a.x[i] != 0.0f || a.y[i] != 0.0f || a.z[i] != 0.0f;
    }
    // The field is not flat: nearly every particle moved, the last job's included.
    EXPECT_GT(pushed, kCount * 9 / 10);
    // Particles 2001 and 2002 share the last group of four, so this catches one value being spread
    // over its lanes.
    EXPECT_NE(nested.buffer.moduleVelocity.x[kCount - 1], nested.buffer.moduleVelocity.x[kCount - 2]);
}

TEST(NoiseModule, SampleOffsetsFollowTheSystemSeed)
{
    float a[3], b[3], c[3];
    NoiseSampleOffsets(42u, a);
    NoiseSampleOffsets(42u, b);
    NoiseSampleOffsets(43u, c);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(a[i], b[i]);
        EXPECT_GE(a[i], 0.0f);
        EXPECT_LE(a[i], 100.0f);
        // Each offset is the reference random value for this seed and axis index, scaled from 0–1
        // to 0–100.
        EXPECT_EQ(a[i], ParticleRandomReference(42u, 0u, i) * 100.0f);
    }
    EXPECT_NE(a[0], c[0]);
}

// The expected sizes fit base x (1 + amount x impulse x 0.5): a start size of 1 gives 1.5 and a
// current size of 3 gives 4.5. With amount 0 the step must leave the 3 in place, not write back
// the start size.
TEST(NoiseModule, SizeStepScalesByTheLastImpulseAndNeverBelowZero)
{
    struct Case
    {
        const char* label;
        float amount;
        float impulse;
        bool fromCurrent;
        float expected; // start size 1, current size 3
    } cases[] = {
        {"grows with the impulse", 1.0f, 1.0f, false, 1.5f},
        {"clamped at 0", 2.0f, -1.0f, false, 0.0f},
        {"from the current size", 1.0f, 1.0f, true, 4.5f},
        {"amount 0 leaves the size", 0.0f, 1.0f, false, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NoiseModule module(kMemParticles);
        MinMaxCurveReset(module.sizeAmount, kMinMaxStateConstant, c.amount);
        MotionParticles p(6);
        // The noise channel has no storage until it is enabled, so this comes before the writes
        // below.
        p.buffer.EnableNoiseCurrent();
        // Fills up to the capacity, through data(), because six particles end inside a group of
        // four and the two lanes after them lie beyond the arrays' size.
        for (size_t i = 0; i < p.buffer.GetCapacity(); ++i)
        {
            p.buffer.noiseCurrent.x.data()[i] = c.impulse;
            p.buffer.currentSize.x.data()[i] = 3.0f;
        }
        NoiseModuleUpdateSize(module, p.buffer, c.fromCurrent, 0, 6);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(p.buffer.currentSize.x[i], c.expected) << i;
    }
}
