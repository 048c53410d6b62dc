// The noise kernels and their launcher: the job split and what each job gets, the temporaries on
// the stack, one block as one job or several, every member against a one-particle form of its
// steps, and the settings' edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/ParticleSystem/Kernels/GradientNoise.h"
#include "Runtime/ParticleSystem/Kernels/NoiseJobs.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Tests/Runtime/ParticleSystem/MotionModuleTestBuffer.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

namespace noise_kernel_test
{
// n particles spread over [−20, 20]³ with ages and seeds of their own, every lane up to the
// capacity filled.
struct NoiseParticles
{
    ParticleBuffer buffer{kMemParticles};

    // The channels are enabled before Resize and the fill, so that they have storage when the loop
    // writes their starting values. A channel left off keeps size 0 and is skipped there.
    NoiseParticles(size_t n, bool threeD, bool noiseChannels)
    {
        // Rounds up to whole groups of four, the kernels' step: 10 becomes 12 and 1001 becomes
        // 1004. The last group can then be processed in full even when some of its lanes hold no
        // particle.
        buffer.Reserve((n + 3) & ~size_t(3));
        if (threeD)
            buffer.Enable3DRotation();
        if (noiseChannels)
        {
            buffer.EnableNoiseTotal();
            buffer.EnableNoiseCurrent();
        }
        buffer.Resize(n);
        // The fixed start makes two buffers built with the same arguments hold identical
        // particles. The tests that compare one run with another depend on it.
        uint32_t state = 99u;
        // The shift leaves 24 bits, which a float holds exactly, so the quotient lies in [0, 1)
        // and the result in [-range, range). A shifted state of 8388608 gives 0.5 and so 0. The
        // unsigned multiplication is meant to wrap.
        auto next = [&state](float range) {
            state = state * 1664525u + 1013904223u;
            return (float(state >> 8) / 16777216.0f * 2.0f - 1.0f) * range;
        };
        for (size_t i = 0; i < buffer.GetCapacity(); ++i)
        {
            buffer.position.x.data()[i] = next(20.0f);
            buffer.position.y.data()[i] = next(20.0f);
            buffer.position.z.data()[i] = next(20.0f);
            // Ages cover 0 to just under 100 percent.
            buffer.lifePercent.data()[i] = 50.0f + next(50.0f);
            buffer.randomSeed.data()[i] = uint32_t(i * 7919u + 13u);
            // A start of 0.25 instead of 0 tells adding from overwriting: velocity, rotation and
            // the noise sum must build on it, while the impulse must replace it.
            for (ParticleVectorChannel* c : {&buffer.moduleVelocity, &buffer.rotation, &buffer.noiseTotal, &buffer.noiseCurrent})
                for (ParticleFloatChannel* axis : {&c->x, &c->y, &c->z})
                    if (axis->size() != 0)
                        axis->data()[i] = 0.25f;
        }
    }
};

// Comparing bits is stricter than comparing floats: it tells -0 from +0, and two NaNs with the
// same bits count as equal instead of failing.
uint32_t Bits(float x)
{
    return std::bit_cast<uint32_t>(x);
}

// Every channel the kernels write, particle by particle, as bits.
std::vector<uint32_t> WrittenChannels(const ParticleBuffer& b)
{
    // The order is a layout that callers index into: velocity, rotation, noise sum, impulse, each
    // as x, y, z. With every channel on and n particles, axis a of channel c starts at (3c + a) *
    // n, so the impulse starts at 9n. A disabled channel adds nothing and moves the later ones
    // forward.
    std::vector<uint32_t> bits;
    for (const ParticleVectorChannel* c : {&b.moduleVelocity, &b.rotation, &b.noiseTotal, &b.noiseCurrent})
        for (const ParticleFloatChannel* axis : {&c->x, &c->y, &c->z})
            for (size_t i = 0; i < axis->size(); ++i)
                bits.push_back(Bits((*axis)[i]));
    return bits;
}

// Builds the job for the buffer's full particle range, bypassing the launcher. The job points at
// the module and the buffer, so both must stay alive until the kernel has run.
NoiseJob WholeJob(const NoiseModule& module, uint32_t systemSeed, ParticleBuffer& buffer, const float dt[4])
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ro.randomSeed = int32_t(systemSeed);
    return NoiseJobForRange(module, ro, buffer, 0, buffer.GetParticleCount(), dt);
}

// What the launcher handed to each job.
struct RecordedJob
{
    // A copy, because the launcher's own job records are temporaries that are gone by the time a
    // test looks.
    NoiseJob job;
    std::thread::id thread;
};
// Several worker threads may record at once, and an unguarded push_back would be a data race. The
// entries arrive in no fixed order, so a test that cares sorts them by first.
std::mutex gRecordedLock;
std::vector<RecordedJob> gRecorded;
// Stands in for a real noise kernel: it copies its job and touches no particles, so the launcher
// can be tested with an empty buffer.
void RecordingKernel(void* data)
{
    std::lock_guard<std::mutex> hold(gRecordedLock);
    gRecorded.push_back({*static_cast<const NoiseJob*>(data), std::this_thread::get_id()});
}

// One particle through the steps of a member, with Constant and TwoConstants curves only.
struct ReferenceParticle
{
    float velocity[3], rotation[3], sum[3], impulse[3];
};
// Any state other than TwoConstants returns the plain scalar, so a setup with keyed curves would
// get a wrong reference value without any error.
float ConstantCurveAt(const MinMaxCurve& c, float r)
{
    return c.minMaxState == kMinMaxStateTwoConstants ? BlendReference(c.minScalar, c.scalar, r) : c.scalar;
}
// Turns the runtime dimension into the matching template or function. Anything other than 1 or 2
// falls through to three dimensions.
NoiseDerivatives1 ReferenceSample(int dimensions, bool fractal, const NoiseModule& m, const float c[3], float R)
{
    if (fractal)
    {
        if (dimensions == 1)
            return FractalNoiseDerivativesReference<1>(c[0], c[1], c[2], R, m.octaves, m.octaveScale, m.octaveMultiplier);
        if (dimensions == 2)
            return FractalNoiseDerivativesReference<2>(c[0], c[1], c[2], R, m.octaves, m.octaveScale, m.octaveMultiplier);
        return FractalNoiseDerivativesReference<3>(c[0], c[1], c[2], R, m.octaves, m.octaveScale, m.octaveMultiplier);
    }
    if (dimensions == 1)
        return NoiseDerivatives1DReference(c[0], c[1], c[2], R);
    if (dimensions == 2)
        return NoiseDerivatives2DReference(c[0], c[1], c[2], R);
    return NoiseDerivatives3DReference(c[0], c[1], c[2], R);
}
// Reads just the positions, seeds and rotation mode from the buffer, none of which the kernel
// writes, so it can run after the kernel on the same buffer. The starting values of the written
// channels are the constant 0.25 from NoiseParticles, since the buffer's own have been replaced by
// then.
void ApplyReference(const NoiseModule& m, int dimensions, bool fractal, bool separate, uint32_t systemSeed, const ParticleBuffer& b, size_t i,
    float dt, ReferenceParticle& p)
{
    // The floor keeps the reciprocal finite: frequency 0 gives R = 1e-6 and an inverse of about
    // 1e6 instead of a division by zero.
    const float R = std::max(m.frequency, 1.0e-6f);
    const float invR = 1.0f / R;
    const float damp = m.damping ? invR : 1.0f;
    const uint32_t seed = b.randomSeed[i];
    float s[3];
    for (int a = 0; a < 3; ++a)
    {
        // Without separate axes all three components use the x curve and the same random value 0,
        // so they get equal strength. With them, each axis has its own curve and draws its own
        // random value.
        const MinMaxCurve& curve = !separate || a == 0 ? m.strength : a == 1 ? m.strengthY : m.strengthZ;
        s[a] = ConstantCurveAt(curve, ParticleRandomReference(seed, kNoiseStrengthRandomOffset, separate ? a : 0));
    }
    // Three values drawn from the system seed shift the whole field, so systems with different
    // seeds sample different places. Seed 0 starts with 0.58413965, which moves X by about 58.4.
    const float X = b.position.x[i] + 100.0f * ParticleRandomReference(systemSeed, 0, 0);
    const float Y = b.position.y[i] + 100.0f * ParticleRandomReference(systemSeed, 0, 1);
    const float Z = b.position.z[i] + 100.0f * ParticleRandomReference(systemSeed, 0, 2);
    // Three potentials are sampled at one position with the axes rotated, so that d1 and d2 of
    // each are the derivatives the curl needs. The shift of 100 on X in the second and third moves
    // them to another part of the noise.
    float c1[3] = {Z, Y, X}, c2[3] = {X + 100.0f, Z, Y}, c3[3] = {Y, X + 100.0f, Z};
    // The scroll goes to the last coordinate the dimension uses: index 0 in 1D, 1 in 2D and 2 in
    // 3D.
    c1[dimensions - 1] += m.scrollOffset;
    c2[dimensions - 1] += m.scrollOffset;
    c3[dimensions - 1] += m.scrollOffset;
    const NoiseDerivatives1 P1 = ReferenceSample(dimensions, fractal, m, c1, R);
    const NoiseDerivatives1 P2 = ReferenceSample(dimensions, fractal, m, c2, R);
    const NoiseDerivatives1 P3 = ReferenceSample(dimensions, fractal, m, c3, R);
    // This is the curl of (P1, P2, P3). For x, the first coordinate of c3 is Y and the second of
    // c2 is Z, giving dP3/dy - dP2/dz; y and z follow in the same way. Changing the axis order
    // above breaks these pairs.
    float n[3] = {P3.d1 - P2.d2, P1.d1 - P3.d2, P2.d1 - P1.d2};
    // The remapped value replaces the noise. Constant curves ignore the noise they are looked up
    // with, and r = 1 picks the scalar end, so a scalar of 0.25 at R = 4 gives 0.25 * 8 = 2.
    if (m.remapEnabled)
        for (int a = 0; a < 3; ++a)
            n[a] = ConstantCurveAt(!separate || a == 0 ? m.remap : a == 1 ? m.remapY : m.remapZ, 1.0f) * (R + R);
    // The grouping (damp * s) * n matters: float multiplication is not associative, and the
    // results are compared bit for bit with the kernel's.
    float f[3];
    for (int a = 0; a < 3; ++a)
        f[a] = (damp * s[a]) * n[a];
    const float amount = ConstantCurveAt(m.positionAmount, ParticleRandomReference(seed, kNoisePositionRandomOffset, 0));
    // The scalar alone decides whether anything turns. With scalar 0 and a lower constant of 2 the
    // blend could be nonzero, yet k stays 0.
    const float k = m.rotationAmount.scalar != 0.0f
        ? (dt * 0.0087266462f) * ConstantCurveAt(m.rotationAmount, ParticleRandomReference(seed, kNoiseRotationRandomOffset, 0))
        : 0.0f;
    // Velocity takes the scaled noise without the time step, the sum takes it multiplied by dt,
    // and the impulse is the scaled noise itself. Rotation changes on z whenever the module
    // rotates, and on x and y only with 3D rotation.
    for (int a = 0; a < 3; ++a)
    {
        p.velocity[a] = 0.25f + amount * f[a];
        p.rotation[a] = m.rotationAmount.scalar != 0.0f && (a == 2 || b.uses3DRotation) ? 0.25f + k * f[a] : 0.25f;
        p.sum[a] = 0.25f + f[a] * dt;
        p.impulse[a] = f[a];
    }
}

struct Member
{
    int dimensions;
    bool fractal;
    bool separate;
};
// Undoes NoiseJobKind: four members per quality, with bit 1 clear for fractal and bit 0 clear for
// separate axes. Kind 9 gives 9 / 4 + 1 = 3 dimensions, fractal, shared axes.
Member MemberOfKind(int kind)
{
    return {kind / 4 + 1, (kind & 2) == 0, (kind & 1) == 0};
}
}


TEST(NoiseKernels, MembersFollowQualityThenOctavesThenSeparateAxes)
{
    using namespace noise_kernel_test;
    // The index is quality * 4, plus 2 without octaves, plus 1 without separate axes: quality 2
    // with neither is 8 + 2 + 1 = 11.
    EXPECT_EQ(NoiseJobKind(0, true, true), 0);
    EXPECT_EQ(NoiseJobKind(0, false, false), 3);
    EXPECT_EQ(NoiseJobKind(2, true, false), 9);
    EXPECT_EQ(NoiseJobKind(2, false, false), 11);
    // Named first because the commas between template arguments would split the macro's argument
    // list. The template counts dimensions, one more than the quality.
    const NoiseJobLauncher last = &ScheduleNoiseJobs<3, false, false>;
    const JobFunction fractal2D = &NoiseKernel<2, true, true>;
    EXPECT_EQ(GetNoiseJobLauncher(11), last);
    EXPECT_EQ(GetNoiseKernel(4), fractal2D);
    // Twelve members make 11 the last kind, and one past it must yield null instead of a read
    // beyond the table.
    EXPECT_EQ(GetNoiseKernel(12), nullptr);
}

TEST(NoiseKernels, LauncherSplitsBlocksAndHandsEveryJobTheSystemsValues)
{
    using namespace noise_kernel_test;
    struct Case
    {
        // The range is half open: first belongs to the block, end does not.
        uint64_t first, end;
        // Up to 500 particles stay in one job. Beyond that the share is rounded up to a multiple
        // of four and the last job takes the rest: 501 over two jobs is 250.5, hence 252 and 249;
        // 1001 over three is about 333.7, hence 336, 336 and 329.
        std::vector<std::pair<uint64_t, uint64_t>> jobs;
    } cases[] = {
        {0, 0, {}},
        {0, 500, {{0, 500}}},
        {0, 501, {{0, 252}, {252, 501}}},
        {0, 1001, {{0, 336}, {336, 672}, {672, 1001}}},
        {8, 13, {{8, 13}}},
    };
    orvan::test::JobSystemScope jobs;
    NoiseModule module(kMemParticles);
    ParticleBuffer buffer(kMemParticles);
    ParticleSystemReadOnlyState ro(kMemParticles);
    ro.randomSeed = 0;
    // Four different steps, so that a job which repeated one lane or swapped two would fail the
    // memcmp below.
    const float dt[4] = {0.5f, 0.25f, 0.125f, 1.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.end);
        gRecorded.clear();
        // The recorded jobs are read next without the lock, so this relies on the launcher
        // returning only after its jobs have run.
        ScheduleNoiseJobsWith(&RecordingKernel, module, buffer, ro, c.first, c.end, dt);
        ASSERT_EQ(gRecorded.size(), c.jobs.size());
        std::sort(gRecorded.begin(), gRecorded.end(), [](const RecordedJob& a, const RecordedJob& b) { return a.job.first < b.job.first; });
        for (size_t j = 0; j < c.jobs.size(); ++j)
        {
            const NoiseJob& job = gRecorded[j].job;
            EXPECT_EQ(job.first, c.jobs[j].first) << j;
            EXPECT_EQ(job.end, c.jobs[j].second) << j;
            EXPECT_EQ(job.module, &module);
            EXPECT_EQ(job.particles, &buffer);
            // Seed 0's first three values, the same for every job.
            EXPECT_FLOAT_EQ(job.offset[0], 0.58413965f);
            // The job carries the offsets unscaled; the factor of 100 seen in ApplyReference is
            // applied later.
            EXPECT_FLOAT_EQ(job.offset[1], 0.58408242f);
            EXPECT_FLOAT_EQ(job.offset[2], 0.67360693f);
            EXPECT_EQ(job.offset[3], 0.0f);
            EXPECT_EQ(std::memcmp(job.deltaTime, dt, sizeof(dt)), 0);
        }
        // A block that fits one job runs on the calling thread instead of going to a worker.
        if (c.jobs.size() == 1)
        {
            EXPECT_EQ(gRecorded[0].thread, std::this_thread::get_id());
        }
    }
}

// Each temporary stays on the stack while its size plus alignment slack is at most 1999 bytes:
// the job records (the larger) up to 31 jobs.
TEST(NoiseKernels, LauncherTemporariesStayOnTheStackWhileSmall)
{
    using namespace noise_kernel_test;
    // Integer division rounds down to the whole records that fit once the alignment slack is taken
    // off. The check on 31 also fails if NoiseJob changes size enough to move the limit.
    const size_t stackJobs = (1999 - (alignof(NoiseJob) - 1)) / sizeof(NoiseJob);
    EXPECT_EQ(stackJobs, 31u);
    NoiseModule module(kMemParticles);
    ParticleBuffer buffer(kMemParticles);
    ParticleSystemReadOnlyState ro(kMemParticles);
    const float dt[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    // The counts sit on both sides of the limit: 31 jobs need no heap, 32 move the records there,
    // and 200 move the second temporary as well.
    for (size_t jobCount : {size_t(1), stackJobs, stackJobs + 1, size_t(200)})
    {
        SCOPED_TRACE(jobCount);
        gRecorded.clear();
        orvan::test::AllocationCounter counter;
        ScheduleNoiseJobsWith(&RecordingKernel, module, buffer, ro, 0, jobCount * kNoiseJobParticles, dt);
        EXPECT_EQ(gRecorded.size(), jobCount);
        // The second temporary takes 16 bytes per job plus 7 of slack. At 32 jobs that is 519
        // bytes and stays on the stack, leaving one allocation; at 200 it is 3207, which makes
        // two.
        const int expected = jobCount <= stackJobs ? 0 : jobCount * 16 + 7 <= 1999 ? 1 : 2;
        EXPECT_EQ(counter.Allocations(kMemTempAlloc), expected);
        EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
    }
}

// The block's length must fit the launcher's 32-bit job arithmetic: a longer one schedules
// nothing and says so.
TEST(NoiseKernels, LauncherRefusesABlockTooLongToSplit)
{
    using namespace noise_kernel_test;
    NoiseModule module(kMemParticles);
    ParticleBuffer buffer(kMemParticles);
    ParticleSystemReadOnlyState ro(kMemParticles);
    const float dt[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    gRecorded.clear();
    orvan::test::LogCapture log;
    // The length is exactly 2^31, the smallest one refused. The shift is done in 64 bits because a
    // 32-bit int has no room for that value.
    ScheduleNoiseJobsWith(&RecordingKernel, module, buffer, ro, 4, 4 + (uint64_t(1) << 31), dt);
    EXPECT_TRUE(gRecorded.empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"A particle noise block of more than 2^31 - 1 particles cannot be split into jobs."});
}

// Jobs never touch another's groups of four: one block as one job and as several gives the same
// bits in every member, with generic curves evaluated by several jobs at once.
TEST(NoiseKernels, OneJobAndSeveralGiveTheSameChannels)
{
    using namespace noise_kernel_test;
    orvan::test::JobSystemScope jobs;
    NoiseModule module(kMemParticles);
    module.octaves = 3;
    module.scrollOffset = 0.75f;
    module.remapEnabled = true;
    MinMaxCurveReset(module.strength, kMinMaxStateTwoConstants, 2.0f);
    module.strength.minScalar = 0.5f;
    // Read just by the members with separate axes, so the other half of the kinds get their keyed
    // curve from the rotation amount below.
    motion_module_test::SetMotionKeyedCurve(module.strengthY, kMinMaxStateCurve, {{0.0f, 1.0f}, {0.2f, 2.0f}, {0.5f, 0.5f}, {0.7f, 3.0f}, {1.0f, 1.0f}});
    motion_module_test::SetMotionKeyedCurve(module.rotationAmount, kMinMaxStateTwoCurves, {{0.0f, 1.0f}, {0.3f, 4.0f}, {0.6f, 2.0f}, {1.0f, 0.0f}});
    // Makes sure the keys really lead to the generic evaluation. If they were simplified into
    // another kind, the test would still pass but no longer cover several jobs sharing such a
    // curve.
    ASSERT_EQ(SelectCurveKind(CurveStateWord(module.strengthY)), CurveEvalKind::CurveGeneric);
    const float dt[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    ParticleSystemReadOnlyState ro(kMemParticles);
    ro.randomSeed = 5;
    for (int kind = 0; kind < kNoiseJobKindCount; ++kind)
    {
        SCOPED_TRACE(kind);
        // 1001 particles make three jobs, and the last group of four holds a single particle. Both
        // buffers start out identical.
        NoiseParticles whole(1001, true, true), split(1001, true, true);
        // The seed must equal the one in ro, or the two runs would sample different parts of the
        // noise.
        NoiseJob job = WholeJob(module, 5, whole.buffer, dt);
        GetNoiseKernel(kind)(&job);
        GetNoiseJobLauncher(kind)(module, split.buffer, ro, 0, 1001, dt);
        // Wrapped in EXPECT_TRUE so that a failure does not try to print two vectors of 12012
        // numbers.
        EXPECT_TRUE(WrittenChannels(whole.buffer) == WrittenChannels(split.buffer));
        // Two kernels that did nothing would also agree, so the last particle must have left its
        // starting 0.25.
        EXPECT_NE(whole.buffer.moduleVelocity.x[1000], 0.25f);
    }
}

// Every member against its steps for one particle: samples, curl, remap, damping, strengths,
// position, rotation with each lane's own time step, noise sum and impulse.
TEST(NoiseKernels, EveryMemberFollowsItsStepsParticleByParticle)
{
    using namespace noise_kernel_test;
    struct Setting
    {
        const char* label;
        bool damping, remap, rotates, threeD, channels;
        float frequency, scroll;
    } settings[] = {
        {"damped, 3D rotation, noise channels", true, false, true, true, true, 0.5f, 0.0f},
        {"undamped, scrolled, z rotation only", false, false, true, false, true, 2.0f, 1.25f},
        {"two-constant remap, no channels", true, true, false, true, false, 4.0f, -3.0f},
        {"frequency 0 is 1e-6", true, false, true, true, true, 0.0f, 0.5f},
    };
    // Each lane of a group has its own step, so particle 5 uses dt[1] = 0.03. Equal values would
    // hide a kernel that used one lane's step for all four.
    const float dt[4] = {0.02f, 0.03f, 0.05f, 0.07f};
    const uint32_t systemSeed = 77;
    for (const Setting& setting : settings)
        for (int kind = 0; kind < kNoiseJobKindCount; ++kind)
        {
            SCOPED_TRACE(setting.label);
            SCOPED_TRACE(kind);
            const Member member = MemberOfKind(kind);
            NoiseModule m(kMemParticles);
            m.damping = setting.damping;
            m.frequency = setting.frequency;
            m.scrollOffset = setting.scroll;
            // Matches the octave count to the member under test, since the kernel is picked by
            // kind here and not from the module.
            m.octaves = member.fractal ? 3 : 1;
            m.octaveMultiplier = 0.6f;
            m.octaveScale = 1.7f;
            MinMaxCurveReset(m.strength, kMinMaxStateTwoConstants, 2.0f);
            m.strength.minScalar = -1.0f;
            MinMaxCurveReset(m.strengthY, kMinMaxStateConstant, 3.0f);
            MinMaxCurveReset(m.strengthZ, kMinMaxStateTwoConstants, 0.5f);
            MinMaxCurveReset(m.positionAmount, kMinMaxStateTwoConstants, 1.5f);
            m.positionAmount.minScalar = 0.5f;
            MinMaxCurveReset(m.rotationAmount, kMinMaxStateTwoConstants, setting.rotates ? 3.0f : 0.0f);
            m.rotationAmount.minScalar = 2.0f; // never turns when the scalar is 0
            m.remapEnabled = setting.remap;
            // The lower constant of -7 must not show in the result. It would if the kernel blended
            // the remap with a random value instead of taking its scalar end.
            for (MinMaxCurve* remap : {&m.remap, &m.remapY, &m.remapZ})
            {
                MinMaxCurveReset(*remap, kMinMaxStateTwoConstants, remap == &m.remap ? 0.25f : -0.5f);
                remap->minScalar = -7.0f;
            }
            // Ten particles fill two groups of four and half of a third, so a partly used group is
            // covered too.
            NoiseParticles p(10, setting.threeD, setting.channels);
            NoiseJob job = WholeJob(m, systemSeed, p.buffer, dt);
            GetNoiseKernel(kind)(&job);
            for (size_t i = 0; i < 10; ++i)
            {
                ReferenceParticle r;
                ApplyReference(m, member.dimensions, member.fractal, member.separate, systemSeed, p.buffer, i, dt[i % 4], r);
                const ParticleBuffer& b = p.buffer;
                EXPECT_EQ(Bits(b.moduleVelocity.x[i]), Bits(r.velocity[0])) << i;
                EXPECT_EQ(Bits(b.moduleVelocity.y[i]), Bits(r.velocity[1])) << i;
                EXPECT_EQ(Bits(b.moduleVelocity.z[i]), Bits(r.velocity[2])) << i;
                EXPECT_EQ(Bits(b.rotation.z[i]), Bits(r.rotation[2])) << i;
                // Without 3D rotation the x and y channels are empty and must not be indexed.
                if (setting.threeD)
                {
                    EXPECT_EQ(Bits(b.rotation.x[i]), Bits(r.rotation[0])) << i;
                    EXPECT_EQ(Bits(b.rotation.y[i]), Bits(r.rotation[1])) << i;
                }
                if (setting.channels)
                    for (int a = 0; a < 3; ++a)
                    {
                        const ParticleVectorChannel& sum = b.noiseTotal;
                        const ParticleVectorChannel& impulse = b.noiseCurrent;
                        const float* sums[3] = {sum.x.data(), sum.y.data(), sum.z.data()};
                        const float* impulses[3] = {impulse.x.data(), impulse.y.data(), impulse.z.data()};
                        EXPECT_EQ(Bits(sums[a][i]), Bits(r.sum[a])) << i;
                        EXPECT_EQ(Bits(impulses[a][i]), Bits(r.impulse[a])) << i;
                    }
                // Equal bits would also pass if the kernel and the reference both gave infinity or
                // NaN, which is a real risk with frequency 0.
                EXPECT_TRUE(std::isfinite(b.moduleVelocity.x[i])) << i;
            }
        }
}

// With quality 0 the x component reads Y + scroll alone: particles that share y move alike in x.
TEST(NoiseKernels, OneDimensionalXDependsOnlyOnY)
{
    using namespace noise_kernel_test;
    NoiseModule m(kMemParticles);
    m.quality = 0;
    m.scrollOffset = 0.3f;
    NoiseParticles p(8, false, false);
    for (size_t i = 0; i < 8; ++i)
        p.buffer.position.y[i] = 1.5f;
    const float dt[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    NoiseJob job = WholeJob(m, 3, p.buffer, dt);
    GetNoiseKernel(NoiseJobKind(0, false, false))(&job);
    for (size_t i = 1; i < 8; ++i)
    {
        EXPECT_EQ(p.buffer.moduleVelocity.x[i], p.buffer.moduleVelocity.x[0]) << i;
        // Y was made equal while X and Z still differ, so the y component must vary. This rules
        // out passing with a field that is constant everywhere.
        EXPECT_NE(p.buffer.moduleVelocity.y[i], p.buffer.moduleVelocity.y[0]) << i;
    }
}

// Each variant against the same particles without it.
TEST(NoiseKernels, SettingsScaleClipOrLeaveTheResult)
{
    using namespace noise_kernel_test;
    const float dt[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    // Builds the same 400 particles on each call with all noise channels on, so two results can be
    // compared index by index. The kernel is chosen from the module's own settings, so a variant
    // may run through a different member than the reference.
    auto run = [&](const NoiseModule& m, bool threeD = true) {
        NoiseParticles p(400, threeD, true);
        NoiseJob job = WholeJob(m, 9, p.buffer, dt);
        GetNoiseKernel(NoiseJobKind(m.quality, m.octaves >= 2, m.separateAxes))(&job);
        return WrittenChannels(p.buffer);
    };
    // Frequency 4 has the exact reciprocal 0.25, and damping is off so that the reference holds
    // undamped noise.
    auto base = [] {
        auto m = std::make_unique<NoiseModule>(kMemParticles);
        m->frequency = 4.0f;
        m->damping = false;
        MinMaxCurveReset(m->rotationAmount, kMinMaxStateConstant, 1.0f);
        return m;
    };
    const std::unique_ptr<NoiseModule> plain = base();
    const std::vector<uint32_t> reference = run(*plain);
    // The impulse channels come last: the scaled noise itself.
    const size_t count = 400, impulse = 9 * count;

    // Damping at frequency 4 multiplies the noise by exactly 0.25.
    std::unique_ptr<NoiseModule> damped = base();
    damped->damping = true;
    // Multiplying by 0.25 only changes the exponent and adds no rounding, so exact equality can be
    // asked for.
    const std::vector<uint32_t> quarter = run(*damped);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(std::bit_cast<float>(quarter[impulse + i]), 0.25f * std::bit_cast<float>(reference[impulse + i])) << i;

    // Two octaves whose second weighs 0 are one octave.
    std::unique_ptr<NoiseModule> octaves = base();
    // Two octaves select the fractal member while the reference ran the plain one, so this also
    // shows that the two kernels agree to the bit.
    octaves->octaves = 2;
    octaves->octaveMultiplier = 0.0f;
    EXPECT_TRUE(run(*octaves) == reference);

    // The reset remap (−1 at 0 to 1 at 1) keeps |c| ≤ 2R and clips beyond.
    std::unique_ptr<NoiseModule> remapped = base();
    remapped->remapEnabled = true;
    const std::vector<uint32_t> clipped = run(*remapped);
    // R is 4 here, so the remap's input range ends at 8 on either side: noise of 10 must come out
    // as 8, and 3 must stay near 3.
    const float twoR = 8.0f;
    int clips = 0;
    for (size_t i = 0; i < 3 * count; ++i)
    {
        const float c = std::bit_cast<float>(reference[impulse + i]);
        const float expected = std::min(std::max(c, -twoR), twoR);
        clips += std::fabs(c) > twoR;
        EXPECT_NEAR(std::bit_cast<float>(clipped[impulse + i]), expected, 1e-4f) << i;
    }
    // Without a value beyond the limit the loop above would never have tested the clipping.
    EXPECT_GT(clips, 0);

    // Rotation amount with scalar 0 turns nothing, whatever its lower constant; position amount 0
    // adds nothing to the animated velocity.
    std::unique_ptr<NoiseModule> still = base();
    MinMaxCurveReset(still->rotationAmount, kMinMaxStateTwoConstants, 0.0f);
    still->rotationAmount.minScalar = 5.0f;
    MinMaxCurveReset(still->positionAmount, kMinMaxStateConstant, 0.0f);
    const std::vector<uint32_t> unmoved = run(*still);
    // The first six blocks are velocity and rotation on x, y and z, and all must still hold their
    // starting 0.25.
    for (size_t i = 0; i < 6 * count; ++i)
        EXPECT_EQ(unmoved[i], Bits(0.25f)) << i;
    // The noise sum and impulse follow in the other six blocks. The position and rotation amounts
    // do not scale them, so they must equal the reference.
    EXPECT_TRUE(std::equal(unmoved.begin() + 6 * count, unmoved.end(), reference.begin() + 6 * count));
}
