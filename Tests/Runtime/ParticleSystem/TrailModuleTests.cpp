// The trail module: stored settings and their clamps, the restart a changed mode or space asks
// for, point lifetimes, and the per-particle rings (expiry, selection, spacing, growth).
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{
// n particles at the origin, 4 s lifetimes at 10 % age, distinct seeds, with trail rings.
struct TrailParticles
{
    ParticleBuffer buffer{kMemParticles};
    ParticleSystemReadOnlyState ro{kMemParticles};
    ParticleSystemState state;

    // Reserve and EnableTrailHistory run before Resize, so the n particles appear in a buffer that
    // already has its rings. A ring starts out four points long, which is why the growth tests
    // expect a length of 8 after one doubling.
    explicit TrailParticles(size_t n, size_t capacity = 8)
    {
        buffer.Reserve(capacity);
        buffer.EnableTrailHistory();
        buffer.EnableCurrentSize();
        buffer.Resize(n);
        // The loop covers the capacity, not n, and writes through data(), so the slots behind the
        // live particles hold defined values as well. A lifetime share of 0.25 over the reciprocal
        // of 0.25 gives the 1 s point life that several tests below count with.
        for (size_t i = 0; i < buffer.GetCapacity(); ++i)
        {
            buffer.lifePercent.data()[i] = 10.0f;
            buffer.startLifetimeReciprocal.data()[i] = 0.25f;
            // The multiplier is odd, so the products stay distinct after the cut to 32 bits and no
            // two particles share a seed.
            buffer.randomSeed.data()[i] = uint32_t(i * 2654435761u + 17u);
            buffer.position.x.data()[i] = buffer.position.y.data()[i] = buffer.position.z.data()[i] = 0.0f;
            buffer.size.x.data()[i] = buffer.currentSize.x.data()[i] = 1.0f;
        }
        // 0 simulates in local space; the world-space test sets 1 for its second system.
        ro.moveWithTransform = 0;
    }
    // Writes the position directly, with no velocity involved. An update sees only where the
    // particle stands when it runs, so several moves between two updates count as one.
    void Move(size_t i, float dx) { buffer.position.x[i] += dx; }
    uint64_t Count(size_t i) const { return buffer.trailHistory.count[i]; }
    // j counts from the oldest point, 0, to the newest, Count(i) - 1. Beyond that there is no
    // recorded point, so the longer tests assert the count before they read.
    const ParticleTrailPoint& Point(size_t i, uint64_t j) { return buffer.trailHistory.Entry(i, j); }
};

// Carries one module's settings through bytes into another. Transfer serves both directions and
// isn't const, hence the const_cast; the callers pass modules that are not const themselves.
// Settings the reader held before the call matter, since a restart depends on what the load
// changes.
void Read(const TrailModule& written, TrailModule& read)
{
    orvan::test::MemoryWriteTransfer writer;
    const_cast<TrailModule&>(written).Transfer(static_cast<StreamWriteTransfer&>(writer));
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
}
}

// Each number written here lies outside its range, so what comes back is the limit itself: a
// lifetime share of 3 returns as 1, texture mode 9 as 3, ribbon count 0 as 1, and negative
// distances, biases and widths as 0.
TEST(TrailModule, StoredSettingsAreClampedAsTheyLoad)
{
    TrailModule written(kMemParticles);
    // Other tests lean on these defaults: a ratio of 1 selects every particle, and a spacing of
    // 0.2 lets a move of one unit add a point.
    EXPECT_EQ(written.ratio, 1.0f);
    EXPECT_EQ(written.minVertexDistance, 0.2f);
    EXPECT_TRUE(written.dieWithParticles);
    written.mode = 5;
    written.ratio = 2.0f;
    written.lifetime.scalar = 3.0f;
    written.lifetime.minScalar = -1.0f;
    written.minVertexDistance = -1.0f;
    written.textureMode = 9;
    written.ribbonCount = 0;
    written.shadowBias = -0.5f;
    written.widthOverTrail.scalar = -2.0f;
    // A flag has no range to be clamped to, so it must come through as written.
    written.sizeAffectsLifetime = true;
    TrailModule read(kMemParticles);
    Read(written, read);
    EXPECT_EQ(read.mode, kTrailRibbon);
    EXPECT_EQ(read.ratio, 1.0f);
    EXPECT_EQ(read.lifetime.scalar, 1.0f);
    EXPECT_EQ(read.lifetime.minScalar, 0.0f);
    EXPECT_EQ(read.minVertexDistance, 0.0f);
    EXPECT_EQ(read.textureMode, 3);
    EXPECT_EQ(read.ribbonCount, 1);
    EXPECT_EQ(read.shadowBias, 0.0f);
    EXPECT_EQ(read.widthOverTrail.scalar, 0.0f);
    EXPECT_TRUE(read.sizeAffectsLifetime);
}

// A load compares the stored mode and space with what the module held and raises restartPending
// when either differs. The load itself touches no ring, because the rings belong to the particle
// buffer; the next Update empties them and lowers the flag.
TEST(TrailModule, LoadingAnotherModeOrSpaceRestartsTheTrails)
{
    struct Case
    {
        const char* what;
        int32_t storedMode;
        bool storedWorld;
        bool restarts;
    } cases[] = {{"same", kTrailParticles, false, false}, {"ribbon to per-particle", kTrailRibbon, false, true},
        {"world space toggled", kTrailParticles, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TrailModule stored(kMemParticles);
        stored.mode = c.storedMode;
        stored.worldSpace = c.storedWorld;
        TrailModule loaded(kMemParticles);
        // The loaded module held the other mode before for the ribbon case.
        if (c.storedMode == kTrailRibbon)
        {
            // Swaps the roles: the module starts as ribbon and loads the per-particle mode. It is
            // then in per-particle mode when its update runs, so an empty ring comes from the
            // restart and not from ribbon mode.
            loaded.mode = kTrailRibbon;
            stored.mode = kTrailParticles;
        }
        Read(stored, loaded);
        EXPECT_EQ(loaded.restartPending, c.restarts);
        // The next update empties every ring and clears the flag.
        TrailParticles p(2);
        loaded.minVertexDistance = 0.0f;
        p.Move(0, 1.0f);
        // A second module with default settings records the point that the loaded module may or
        // may not clear. Using the loaded module for this would already use up its pending
        // restart.
        TrailModule keep(kMemParticles);
        keep.Update(p.ro, p.state, p.buffer, 0, 2, 0.1f);
        ASSERT_EQ(p.Count(0), 1u);
        // With a ratio of 0 the loaded module records nothing, so the count shows the clearing
        // alone: 0 after a restart, otherwise the 1 point left by the other module. At the default
        // ratio a cleared ring would get a new point in the same update and also read 1.
        loaded.ratio = 0.0f;
        loaded.Update(p.ro, p.state, p.buffer, 0, 2, 0.1f);
        EXPECT_EQ(p.Count(0), c.restarts ? 0u : 1u);
        EXPECT_FALSE(loaded.restartPending);
    }
}

// The point lifetime is the curve's share times the start lifetime, and times the largest current
// size when sizeAffectsLifetime is set. For particle 1 that is 0.5 * 4 * 2 = 4 s, for particle 2
// it is 0.5 * 4 * 3 = 6 s.
TEST(TrailModule, PointLifetimeIsAShareOfTheStartLifetime)
{
    TrailParticles p(4, 8);
    p.buffer.Enable3DSize();
    TrailModule trail(kMemParticles);
    MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, 0.5f);
    // 0.5 of a 4 s life.
    EXPECT_FLOAT_EQ(trail.PointLifetime(p.buffer, 0), 2.0f);
    trail.sizeAffectsLifetime = true;
    p.buffer.currentSize.x[1] = 2.0f;
    p.buffer.currentSize.y[1] = 0.5f;
    p.buffer.currentSize.z[1] = 0.5f;
    EXPECT_FLOAT_EQ(trail.PointLifetime(p.buffer, 1), 4.0f);
    // With three sizes the largest counts.
    p.buffer.currentSize.x[2] = 0.5f;
    p.buffer.currentSize.y[2] = 0.5f;
    p.buffer.currentSize.z[2] = 3.0f;
    EXPECT_FLOAT_EQ(trail.PointLifetime(p.buffer, 2), 6.0f);
    // Two constants blend by the particle's own value.
    MinMaxCurveReset(trail.lifetime, kMinMaxStateTwoConstants, 1.0f);
    trail.lifetime.minScalar = 0.0f;
    // Size has to be off again here: the y and z sizes of particle 3 are never set in this test.
    trail.sizeAffectsLifetime = false;
    // Draws the same value as the module, from the particle's seed and the offset for this
    // setting. With constants 0 and 1 the blend is r itself, so the result is r times 4 s.
    const float r = ParticleSeedRandom(p.buffer.randomSeed[3], kTrailPointLifetimeSeedOffset);
    EXPECT_FLOAT_EQ(trail.PointLifetime(p.buffer, 3), r * 4.0f);
}

// The oldest point is dropped once the point after it is older than the lifetime. At step 5 the
// clock is 2.5 s: the 1.0 s point is 1.5 s old, so the 0.5 s point goes, while the 1.5 s point has
// just reached 1 s and keeps the 1.0 s one in place. Expiry comes before recording, so four slots
// are enough for good.
TEST(TrailModule, TheOldestPointStaysUntilTheNextOneHasExpired)
{
    TrailParticles p(1);
    TrailModule trail(kMemParticles);
    // Points live 1 s; the particle moves 1 unit every 0.5 s step.
    MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, 0.25f);
    for (int step = 1; step <= 10; ++step)
    {
        p.Move(0, 1.0f);
        trail.Update(p.ro, p.state, p.buffer, 0, 1, 0.5f);
        // The clock is double while a point stores its time as float. Multiples of 0.5 are exact
        // in both, so the checks can ask for equality.
        const double clock = 0.5 * step;
        EXPECT_EQ(p.Count(0), uint64_t(std::min(step, 4))) << step;
        EXPECT_EQ(p.Point(0, p.Count(0) - 1).time, float(clock));
        EXPECT_EQ(p.Point(0, p.Count(0) - 1).x, float(step));
        if (step >= 4)
        {
            EXPECT_EQ(p.Point(0, 0).time, float(clock - 1.5)) << step;
        }
    }
    // The ring never had to grow.
    EXPECT_EQ(p.buffer.trailHistory.GetRingLength(), 4u);
}

// A lone point has no newer one to wait for, so its own age decides, and only an age above the
// lifetime counts as expired. The emptied ring then takes a point at once, although the particle
// has not moved the minimum distance.
TEST(TrailModule, AStillParticleKeepsOnePointRenewedWhenItExpires)
{
    TrailParticles p(1);
    TrailModule trail(kMemParticles);
    MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, 0.25f);
    trail.Update(p.ro, p.state, p.buffer, 0, 1, 0.25f);
    ASSERT_EQ(p.Count(0), 1u);
    for (int step = 2; step <= 5; ++step)
        trail.Update(p.ro, p.state, p.buffer, 0, 1, 0.25f);
    // At 1.25 s the 0.25 s point has just its 1 s; at 1.5 s it has passed it: dropped and
    // recorded again on the spot.
    EXPECT_EQ(p.Point(0, 0).time, 0.25f);
    trail.Update(p.ro, p.state, p.buffer, 0, 1, 0.25f);
    EXPECT_EQ(p.Count(0), 1u);
    EXPECT_EQ(p.Point(0, 0).time, 1.5f);
    EXPECT_EQ(p.Point(0, 0).x, 0.0f);
}

// The distance is measured from the last recorded point and has to exceed the minimum. Steps of
// 0.15 stand at 0, 0.15 and 0.3: the second is too close, the third is 0.3 from the first, so two
// points remain. Steps of 0.1 end exactly 0.2 away and add nothing, and a minimum of 0 still
// rejects a particle that stands still.
TEST(TrailModule, SpacingDecidesWhetherAMoveAddsAPoint)
{
    struct Case
    {
        float minDistance;
        float move;
        uint64_t points;
    } cases[] = {{0.0f, 0.001f, 3}, {0.0f, 0.0f, 1}, {0.2f, 0.1f, 1}, {0.2f, 0.15f, 2}, {0.2f, 0.25f, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minDistance << " " << c.move);
        TrailParticles p(1);
        TrailModule trail(kMemParticles);
        trail.minVertexDistance = c.minDistance;
        for (int step = 0; step < 3; ++step)
        {
            trail.Update(p.ro, p.state, p.buffer, 0, 1, 0.01f);
            // Moving after the update puts the first point at x = 0; the move after the last
            // update is never recorded.
            p.Move(0, c.move);
        }
        EXPECT_EQ(p.Count(0), c.points);
    }
}

// Selection compares a random value drawn from the particle's seed with the ratio. It involves
// neither time nor index, so a particle is picked in all three updates or in none, and its count
// is 3 or 0 with nothing between.
TEST(TrailModule, TheRatioPicksTheSameParticlesEveryUpdate)
{
    TrailParticles p(64, 64);
    TrailModule trail(kMemParticles);
    trail.ratio = 0.5f;
    trail.minVertexDistance = 0.0f;
    int chosen = 0;
    for (int step = 0; step < 3; ++step)
    {
        for (size_t i = 0; i < 64; ++i)
            p.Move(i, 1.0f);
        trail.Update(p.ro, p.state, p.buffer, 0, 64, 0.1f);
    }
    for (size_t i = 0; i < 64; ++i)
    {
        const bool picked = ParticleSeedRandom(p.buffer.randomSeed[i], kTrailRatioSeedOffset) <= 0.5f;
        EXPECT_EQ(p.Count(i), picked ? 3u : 0u) << i;
        chosen += picked ? 1 : 0;
    }
    // Half of 64 is 32; the wide band catches a draw that picks nearly all or nearly none without
    // depending on the exact seeds.
    EXPECT_GT(chosen, 16);
    EXPECT_LT(chosen, 48);
    // Ratio 0 and finished particles record nothing.
    TrailParticles q(2);
    TrailModule none(kMemParticles);
    none.ratio = 0.0f;
    none.Update(q.ro, q.state, q.buffer, 0, 2, 0.1f);
    TrailModule all(kMemParticles);
    // At 100 percent a particle is finished. The update covers only index 1, so particle 0 keeps
    // showing the result of the module with ratio 0.
    q.buffer.lifePercent[1] = 100.0f;
    all.Update(q.ro, q.state, q.buffer, 1, 2, 0.1f);
    EXPECT_EQ(q.Count(0), 0u);
    EXPECT_EQ(q.Count(1), 0u);
}

// All particles share one ring length, so the fifth point of particle 0 doubles the ring of
// particle 1 too. Particle 1 holds only two points by then, and they must be carried to their
// place in the new layout.
TEST(TrailModule, AFullRingDoublesEveryRingKeepingTheirPoints)
{
    TrailParticles p(2);
    TrailModule trail(kMemParticles);
    for (int step = 1; step <= 6; ++step)
    {
        p.Move(0, 1.0f);
        if (step <= 2)
            p.Move(1, 1.0f);
        trail.Update(p.ro, p.state, p.buffer, 0, 2, 0.01f);
    }
    EXPECT_EQ(p.buffer.trailHistory.GetRingLength(), 8u);
    ASSERT_EQ(p.Count(0), 6u);
    for (uint64_t j = 0; j < 6; ++j)
        EXPECT_EQ(p.Point(0, j).x, float(j + 1));
    ASSERT_EQ(p.Count(1), 2u);
    EXPECT_EQ(p.Point(1, 0).x, 1.0f);
    EXPECT_EQ(p.Point(1, 1).x, 2.0f);
}

TEST(TrailModule, ParticlesAfterAGrowingRingAddTheirPointsToTheNewLayout)
{
    // The middle particle fills its ring first; in the update where it grows, the particles before
    // and after it add a point too, and the one after must land in the doubled rings.
    TrailParticles p(3);
    TrailModule trail(kMemParticles);
    for (int step = 1; step <= 5; ++step)
    {
        // Particles 0 and 2 stand still for three updates and hold one point, at 0. Moves in steps
        // 4 and 5 bring them to three points, just as the middle one needs its fifth. Particle 0
        // then adds before the growth and particle 2 after it.
        for (size_t i = 0; i < 3; ++i)
            if (i == 1 || step >= 4)
                p.Move(i, 1.0f);
        trail.Update(p.ro, p.state, p.buffer, 0, 3, 0.01f);
    }
    EXPECT_EQ(p.buffer.trailHistory.GetRingLength(), 8u);
    // A still particle's first point is where it started.
    const std::vector<std::vector<float>> expected = {{0.0f, 1.0f, 2.0f}, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, {0.0f, 1.0f, 2.0f}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(p.Count(i), expected[i].size());
        for (uint64_t j = 0; j < expected[i].size(); ++j)
            EXPECT_EQ(p.Point(i, j).x, expected[i][j]) << j;
    }
    // The next update adds one point to each, after the newest.
    for (size_t i = 0; i < 3; ++i)
        p.Move(i, 1.0f);
    trail.Update(p.ro, p.state, p.buffer, 0, 3, 0.01f);
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(p.Count(i), expected[i].size() + 1) << i;
        EXPECT_EQ(p.Point(i, expected[i].size()).x, expected[i].back() + 1.0f) << i;
    }
}

TEST(TrailModule, RingsOfAnyLengthWrapAndGrowInOrder)
{
    // Rings only grow from 4 by doubling, but a ring laid out at another length must wrap by the
    // same rule as a power of two.
    for (uint64_t length : {4u, 5u, 6u, 8u})
    {
        SCOPED_TRACE(length);
        TrailParticles wrapping(1);
        ASSERT_TRUE(wrapping.buffer.trailHistory.Resize(wrapping.buffer.GetCapacity(), length));
        TrailModule shortLived(kMemParticles);
        // Points live 1 s; a 0.5 s step keeps four, the ring turns over several times.
        MinMaxCurveReset(shortLived.lifetime, kMinMaxStateConstant, 0.25f);
        // Thirteen steps end at 6.5 s. The points left are those of steps 10 to 13, at 5.0, 5.5,
        // 6.0 and 6.5 s, and thirteen points have gone through even the longest ring more than
        // once.
        for (int step = 1; step <= 13; ++step)
        {
            wrapping.Move(0, 1.0f);
            shortLived.Update(wrapping.ro, wrapping.state, wrapping.buffer, 0, 1, 0.5f);
        }
        EXPECT_EQ(wrapping.buffer.trailHistory.GetRingLength(), length);
        ASSERT_EQ(wrapping.Count(0), 4u);
        for (uint64_t j = 0; j < 4; ++j)
        {
            EXPECT_EQ(wrapping.Point(0, j).x, float(10 + j)) << j;
            EXPECT_EQ(wrapping.Point(0, j).time, 0.5f * float(10 + j)) << j;
        }
        // Long-lived points fill the ring, which doubles and keeps them oldest first.
        TrailParticles growing(1);
        ASSERT_TRUE(growing.buffer.trailHistory.Resize(growing.buffer.GetCapacity(), length));
        TrailModule longLived(kMemParticles);
        // Point length + 1 forces the doubling and one more lands after it: a ring of 5 grows to
        // 10 and holds 7.
        for (uint64_t step = 1; step <= length + 2; ++step)
        {
            growing.Move(0, 1.0f);
            longLived.Update(growing.ro, growing.state, growing.buffer, 0, 1, 0.01f);
        }
        EXPECT_EQ(growing.buffer.trailHistory.GetRingLength(), 2 * length);
        ASSERT_EQ(growing.Count(0), length + 2);
        for (uint64_t j = 0; j < length + 2; ++j)
            EXPECT_EQ(growing.Point(0, j).x, float(j + 1)) << j;
    }
}

// The point is stored in the space the trail lives in: local (0, 2, 0) under a translation of 10
// along x becomes (10, 2, 0). In the world-simulated system the position is a world position
// already, and applying the matrix would move it to 10 instead of leaving it at 0.
TEST(TrailModule, WorldSpacePointsOfALocalSystemAreCarriedIntoTheWorld)
{
    TrailParticles p(1);
    p.state.localToWorld.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    p.buffer.position.y[0] = 2.0f;
    TrailModule trail(kMemParticles);
    trail.worldSpace = true;
    trail.Update(p.ro, p.state, p.buffer, 0, 1, 0.1f);
    EXPECT_EQ(p.Point(0, 0).x, 10.0f);
    EXPECT_EQ(p.Point(0, 0).y, 2.0f);
    // A system simulating in world space keeps its positions as they are.
    TrailParticles w(1);
    w.ro.moveWithTransform = 1;
    w.state.localToWorld.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    TrailModule world(kMemParticles);
    world.worldSpace = true;
    world.Update(w.ro, w.state, w.buffer, 0, 1, 0.1f);
    EXPECT_EQ(w.Point(0, 0).x, 0.0f);
}

// Near 604800 the spacing between floats is 0.0625 s, so adding 1/60 s to a float clock would
// round back to the same number. The clock is double and keeps advancing; the twelve further steps
// make 0.2 s, enough for the 0.1 s point to expire and be renewed with a later time.
TEST(TrailModule, PointsStillExpireAfterAWeekOfPlay)
{
    TrailParticles p(1);
    TrailModule trail(kMemParticles);
    // 0.1 s points; a week in, a float clock would no longer move by a 60 Hz step.
    MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, 0.025f);
    trail.clock = 7.0 * 24.0 * 3600.0;
    trail.Update(p.ro, p.state, p.buffer, 0, 1, 1.0f / 60.0f);
    const float first = p.Point(0, 0).time;
    for (int step = 0; step < 12; ++step)
        trail.Update(p.ro, p.state, p.buffer, 0, 1, 1.0f / 60.0f);
    EXPECT_EQ(p.Count(0), 1u);
    EXPECT_GT(p.Point(0, 0).time, first);
}

TEST(TrailModule, UpdatesWithinTheRingsCapacityAllocateNothing)
{
    TrailParticles p(8, 8);
    // At 0.05 s per step and a 1 s life a ring holds roughly 22 points, so 64 slots never fill.
    // The resize comes before the counter starts, and 1000 steps take each ring around many times.
    ASSERT_TRUE(p.buffer.trailHistory.Resize(p.buffer.trailHistory.GetParticleCapacity(), 64));
    TrailModule trail(kMemParticles);
    MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, 0.25f);
    orvan::test::AllocationCounter counter;
    for (int step = 0; step < 1000; ++step)
    {
        for (size_t i = 0; i < 8; ++i)
            p.Move(i, 1.0f);
        trail.Update(p.ro, p.state, p.buffer, 0, 8, 0.05f);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(counter.Reallocations(), 0);
    // Shows that the updates did record, since a run without points would allocate nothing either.
    EXPECT_GT(p.Count(0), 1u);
}

TEST_F(ParticleSystemTest, RibbonModeEmptiesThePerParticleTrails)
{
    ParticleSystem* s = AddSystem("S");
    TrailModule& trail = s->modules->trail;
    trail.enabled = true;
    // With a minimum of 0 any movement adds a point, so the simulated half second leaves more than
    // one.
    trail.minVertexDistance = 0.0f;
    Simulate(*s, kSimulateRestart | kSimulateFixedStep, 0.5f, ParticleFrameTimes{});
    ASSERT_GT(s->GetParticleCount(), 0u);
    EXPECT_GT(s->particles->trailHistory.count[0], 1u);
    // The mode is assigned directly, without a load, and the rings must still be empty after the
    // next Simulate. That call leaves out kSimulateRestart, so it continues with the particles
    // that have trails.
    trail.mode = kTrailRibbon;
    Simulate(*s, kSimulateFixedStep, 0.1f, ParticleFrameTimes{});
    for (size_t i = 0; i < s->GetParticleCount(); ++i)
        EXPECT_EQ(s->particles->trailHistory.count[i], 0u) << i;
}
