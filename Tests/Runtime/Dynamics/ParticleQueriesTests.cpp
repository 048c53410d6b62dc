// Particles against real colliders: world collision records and the pushes for the bodies hit (the three
// multipliers, static and kinematic colliders, no step), triggers left out and found by the trigger test, a
// start inside a shape answered at once, a touch at exactly the start dropping the column, max shapes 0, the
// height fields' place in the gather, the pushes applied, and the call's two temporary arrays.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

#include "Runtime/Dynamics/ParticleQueries.h"
#include "Runtime/Dynamics/PhysXRaycast.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// One particle per group: column 0 moves, the other three repeat it with an index past the end.
ParticleRayBlock Group(int32_t index, Vector3f start, Vector3f end, float radius)
{
    // Column 1, 2 and 3 carry index 1000, which lies past the particle counts the tests pass (0 to
    // 64), so a group gives at most the one hit of column 0 and hits.size() can be compared with
    // the number of groups.
    ParticleRayBlock block{};
    for (int k = 0; k < 4; ++k)
    {
        block.index[k] = k == 0 ? index : 1000;
        block.startX[k] = start.x, block.startY[k] = start.y, block.startZ[k] = start.z;
        block.endX[k] = end.x, block.endY[k] = end.y, block.endZ[k] = end.z;
        block.radius[k] = radius;
    }
    return block;
}

TriggerOverlapBlock TriggerGroup(Vector3f start, Vector3f end, float radius)
{
    TriggerOverlapBlock block{};
    for (int k = 0; k < 4; ++k)
    {
        block.previousX[k] = start.x, block.previousY[k] = start.y, block.previousZ[k] = start.z;
        block.currentX[k] = end.x, block.currentY[k] = end.y, block.currentZ[k] = end.z;
        block.radius[k] = radius;
        // 7 is neither of the answers 0 and 1 that the test writes, so a column that still holds 7
        // afterwards was not written at all.
        block.result[k] = 7;
    }
    return block;
}

class ParticleQueriesTest : public ColliderTest
{
protected:
    SphereCollider& Sphere(const char* name, Vector3f at, float radius = 0.5f)
    {
        // The radius and the collider are in place before Activate. The object has no Rigidbody,
        // so it counts as a static collider in these tests.
        Transform& t = MakeObject(name, nullptr, at);
        SphereCollider& sphere = AddSphere(t, radius);
        t.GetGameObject().Activate();
        return sphere;
    }
    // A sphere on a body without gravity.
    SphereCollider& BodySphere(const char* name, Vector3f at, float radius = 0.5f, bool kinematic = false)
    {
        Transform& t = MakeObject(name, nullptr, at);
        Rigidbody& body = Add<Rigidbody>(t);
        body.SetUseGravity(false);
        body.SetIsKinematic(kinematic);
        SphereCollider& sphere = AddSphere(t, radius);
        t.GetGameObject().Activate();
        return sphere;
    }
    void Collide(const ParticleRayBlock& block, float deltaTime = 0.1f, ParticlePhysicsBlock settings = ParticlePhysicsBlock())
    {
        // Both lists are emptied first, so the sizes a test reads count this call's records alone.
        // Tests that call CollideParticles directly skip this and rely on the lists being empty
        // already.
        hits.clear();
        forces.clear();
        // One group with a particle count of 4: index 3 is the last one asked, and the filler
        // index 1000 is left out.
        CollideParticles(GetDefaultPhysicsSceneHandle(), deltaTime, &block, 1, 4, settings, hits, forces);
    }
    dynamic_array<ParticleCollisionHit> hits{kMemTest};
    dynamic_array<ParticleForce3D> forces{kMemTest};
};

TEST(ParticleQueryRecords, TheRecordsHaveTheLayoutsTheParticlesRead)
{
    // The offsets leave no gaps: index at 0, four vectors of 12 bytes from 4 to 52, then two
    // 4-byte ids, 60 in all. A field added or moved shifts what the readers find.
    EXPECT_EQ(sizeof(ParticleCollisionHit), 60u);
    EXPECT_EQ(offsetof(ParticleCollisionHit, position), 4u);
    EXPECT_EQ(offsetof(ParticleCollisionHit, movement), 16u);
    EXPECT_EQ(offsetof(ParticleCollisionHit, normal), 28u);
    EXPECT_EQ(offsetof(ParticleCollisionHit, point), 40u);
    EXPECT_EQ(offsetof(ParticleCollisionHit, colliderInstanceID), 52u);
    EXPECT_EQ(offsetof(ParticleCollisionHit, secondInstanceID), 56u);
    // Force 0 to 12, point 12 to 24, then the body pointer in the last 8 bytes, which makes 32
    // with 64-bit pointers.
    EXPECT_EQ(sizeof(ParticleForce3D), 32u);
    EXPECT_EQ(offsetof(ParticleForce3D, point), 12u);
}

TEST_F(ParticleQueriesTest, AHitOnABodyGivesTheRecordAndAPushScaledByTheMultipliers)
{
    // Radius 1 at 10 units a second along +x, into a body's sphere whose surface is 0.5 ahead of the particle's.
    SphereCollider& target = BodySphere("Target", Vector3f(2.5f, 0.0f, 0.0f), 1.0f);
    // The particle's surface starts at x = 1 and the target's nearest point is 2.5 - 1 = 1.5, so
    // the gap of 0.5 is closed within the move of 1.
    const ParticleRayBlock block = Group(0, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1.0f);
    struct Case
    {
        const char* name;
        bool size, speed, angle;
        float expected;
    };
    // Moving 1 in 0.1 s gives the speed factor 10. The size factor is the volume of the sphere,
    // 4/3 pi r^3 = 4.18879 for r = 1, so both together give 41.8879. A head-on hit has the angle
    // factor 1, the same as no multiplier.
    const Case cases[] = {
        {"no multiplier", false, false, false, 1.0f},
        {"head-on angle", false, false, true, 1.0f},
        {"speed", false, true, false, 10.0f},
        {"speed and size", true, true, false, 41.887903f},
    };
    for (const Case& c : cases)
    {
        ParticlePhysicsBlock settings;
        settings.colliderForce = 1.0f;
        settings.multiplyColliderForceByParticleSize = c.size;
        settings.multiplyColliderForceByParticleSpeed = c.speed;
        settings.multiplyColliderForceByCollisionAngle = c.angle;
        Collide(block, 0.1f, settings);
        // The sizes are asserted, not expected, because the lines after them index element 0.
        ASSERT_EQ(hits.size(), 1u) << c.name;
        ASSERT_EQ(forces.size(), 1u) << c.name;
        EXPECT_NEAR(forces[0].force[0], c.expected, 1e-3f) << c.name;
        EXPECT_EQ(forces[0].force[1], 0.0f) << c.name;
        EXPECT_EQ(forces[0].body, target.GetAttachedRigidbody()) << c.name;
    }
    // This is the record of the last case. The cases differ in the push settings alone, so it
    // stands for the hit of the shared sweep.
    const ParticleCollisionHit& hit = hits[0];
    EXPECT_EQ(hit.index, 0u);
    EXPECT_EQ(hit.colliderInstanceID, target.GetInstanceID());
    EXPECT_EQ(hit.secondInstanceID, target.GetAttachedRigidbody()->GetInstanceID());
    EXPECT_FLOAT_EQ(hit.movement[0], 1.0f);
    // The normal points back at the particle, against its movement along +x, while the push on the
    // body goes along +x.
    EXPECT_FLOAT_EQ(hit.normal[0], -1.0f);
    // The sphere, 0.151 r smaller, reaches the surface after 0.5 + 0.151; the point is that less the skin.
    EXPECT_NEAR(hit.point[0], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(forces[0].point[0], hit.point[0]);
}

// The three targets sit on different axes (+x, -x, +y), each 2.5 from the origin, so a sweep
// towards one stays clear of those made before it and the hit count stays 1.
TEST_F(ParticleQueriesTest, StaticKinematicAndStepLessHitsPushNothing)
{
    ParticlePhysicsBlock settings;
    settings.colliderForce = 1.0f;
    SphereCollider& wall = Sphere("Wall", Vector3f(2.5f, 0.0f, 0.0f), 1.0f);
    Collide(Group(3, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1.0f), 0.1f, settings);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].index, 3u);
    EXPECT_EQ(hits[0].secondInstanceID, wall.GetInstanceID()) << "no body: the collider itself";
    EXPECT_TRUE(forces.empty());

    BodySphere("Paddle", Vector3f(-2.5f, 0.0f, 0.0f), 1.0f, /*kinematic*/ true);
    Collide(Group(0, Vector3f(0, 0, 0), Vector3f(-1, 0, 0), 1.0f), 0.1f, settings);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(forces.empty());

    BodySphere("Ball", Vector3f(0.0f, 2.5f, 0.0f), 1.0f);
    // A step of 0 still sweeps from start to end and records the hit. The push alone is dropped,
    // since a speed would need a division by the step.
    Collide(Group(0, Vector3f(0, 0, 0), Vector3f(0, 1, 0), 1.0f), 0.0f, settings);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(forces.empty()) << "a step of 0 has no speed to push with";
    // The same hit with a normal step but no collider force: the list stays empty instead of
    // receiving a push of zero.
    settings.colliderForce = 0.0f;
    Collide(Group(0, Vector3f(0, 0, 0), Vector3f(0, 1, 0), 1.0f), 0.1f, settings);
    EXPECT_TRUE(forces.empty());
}

TEST_F(ParticleQueriesTest, TriggersAreNoCollisionButTheTriggerTestFindsParticlesInThem)
{
    SphereCollider& gate = Sphere("Gate", Vector3f(2.0f, 0.0f, 0.0f), 1.0f);
    gate.SetIsTrigger(true);
    // The gate covers x from 1 to 3, so this path runs straight into it and a solid collider there
    // would be hit.
    Collide(Group(0, Vector3f(0, 0, 0), Vector3f(3, 0, 0), 0.1f));
    EXPECT_TRUE(hits.empty());

    TriggerOverlapBlock blocks[2] = {TriggerGroup(Vector3f(0, 0, 0), Vector3f(2, 0, 0), 0.1f), TriggerGroup(Vector3f(0, 5, 0), Vector3f(0, 6, 0), 0.1f)};
    // Column 1 passes at y = 3 while the gate reaches up to y = 1. Its group still has columns
    // that meet the gate, so the group is tested and this column gets a written 0, unlike the
    // second group, which stays at 7.
    blocks[0].previousY[1] = blocks[0].currentY[1] = 3.0f;
    Orvan::Component* colliders[] = {&gate};
    TestParticleTriggers(blocks, 2, colliders, 1);
    EXPECT_EQ(blocks[0].result[0], 1u);
    EXPECT_EQ(blocks[0].result[1], 0u) << "beside the gate";
    EXPECT_EQ(blocks[1].result[0], 7u) << "a group whose boxes meet nothing keeps its results";

    // An inactive collider is left out.
    gate.GetGameObject().Deactivate(kNormalDeactivate);
    // The earlier answer 1 is overwritten with the marker, so an unchanged 7 shows that the
    // inactive gate caused no write.
    blocks[0].result[0] = 7;
    TestParticleTriggers(blocks, 1, colliders, 1);
    EXPECT_EQ(blocks[0].result[0], 7u);
}

TEST_F(ParticleQueriesTest, AStartInsideAnswersAtOnceAndATouchAtTheStartDropsTheColumn)
{
    // Met first in the list: a plain hit ahead; then a sphere the particle starts inside.
    Sphere("Ahead", Vector3f(3.0f, 0.0f, 0.0f), 0.5f);
    SphereCollider& around = Sphere("Around", Vector3f(0.0f, 0.3f, 0.0f), 0.5f);
    // The centres are 0.3 apart, well under 0.5 + 0.4245 (the particle's radius less 0.151 of it),
    // so the particle starts inside Around. The sweep would also reach Ahead, but the answer at
    // the start replaces that hit.
    Collide(Group(0, Vector3f(0, 0, 0), Vector3f(4, 0, 0), 0.5f));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].colliderInstanceID, around.GetInstanceID());
    // The separating normal points from the sphere's centre down to the particle; the record has it negated.
    EXPECT_FLOAT_EQ(hits[0].normal[1], 1.0f);

    // Touching exactly at the start: the sphere that gave up 0.151 r just reaches the other's surface.
    around.GetGameObject().Deactivate(kNormalDeactivate);
    const float radius = 1.0f;
    // 1 - 0.151 = 0.849, the radius that is really swept. The centre of the next sphere lies 0.849
    // + 0.25 = 1.099 below the particle, so the two surfaces meet at the start without
    // overlapping.
    const float swept = radius - 0.151f * radius;
    Sphere("Touching", Vector3f(0.0f, -(swept + 0.25f), 0.0f), 0.25f);
    // Ahead is still active and would be met after 3 - 0.5 - 0.849 = 1.651 of the 4 units, so an
    // empty list can't come from a sweep that found nothing.
    Collide(Group(0, Vector3f(0, 0, 0), Vector3f(4, 0, 0), radius));
    EXPECT_TRUE(hits.empty()) << "the earlier hit ahead is dropped";
}

TEST_F(ParticleQueriesTest, MaxShapesZeroAndAnUnknownSceneFindNothing)
{
    Sphere("Wall", Vector3f(2.5f, 0.0f, 0.0f), 1.0f);
    ParticlePhysicsBlock settings;
    // Wall and sweep are those that give a hit elsewhere in these tests, so the empty result comes
    // from the limit of 0.
    settings.maxCollisionShapes = 0;
    Collide(Group(0, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1.0f), 0.1f, settings);
    EXPECT_TRUE(hits.empty());
    const ParticleRayBlock block = Group(0, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1.0f);
    CollideParticles(GetDefaultPhysicsSceneHandle() + 1000, 0.1f, &block, 1, 1, ParticlePhysicsBlock(), hits, forces);
    EXPECT_TRUE(hits.empty());
    // Columns past the end are not asked.
    CollideParticles(GetDefaultPhysicsSceneHandle(), 0.1f, &block, 1, 0, ParticlePhysicsBlock(), hits, forces);
    EXPECT_TRUE(hits.empty());
}

TEST(ParticleQueryGather, HeightFieldsTakeTheLastSlotsDownwards)
{
    // The actor pointer is used as a plain number to tell entries apart. It points at no object
    // and must not be dereferenced.
    auto entry = [](uintptr_t tag) { return GatheredShape{reinterpret_cast<physkit::RigidActor*>(tag), nullptr, -1}; };
    const GatheredShape terrain[] = {entry(100), entry(101)};
    struct Case
    {
        size_t others, capacity, count;
        uintptr_t expected[4];
    };
    // The first height field takes the last used slot and the second the one before it. With 3
    // others and 4 slots, 101 overwrites the third ordinary shape; with a single slot, 100 gets it
    // and 101 has no place.
    const Case cases[] = {
        {2, 4, 4, {1, 2, 101, 100}},
        {3, 4, 4, {1, 2, 101, 100}},
        {1, 4, 3, {1, 101, 100, 0}},
        {0, 1, 1, {100, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        GatheredShape slots[4] = {entry(1), entry(2), entry(3), entry(0)};
        for (size_t i = c.others; i < 4; ++i)
            slots[i] = entry(0);
        // The count is others plus 2, capped at the capacity: 3 + 2 becomes 4, 1 + 2 stays 3, 0 +
        // 2 becomes 1.
        ASSERT_EQ(PlaceGatheredHeightFields(slots, c.others, terrain, 2, c.capacity), c.count);
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(slots[i].actor), c.expected[i]) << c.others << " others, slot " << i;
    }
}

TEST_F(ParticleQueriesTest, ThePushesReachTheBodiesAndNonFiniteOnesAreSkipped)
{
    SphereCollider& ball = BodySphere("Ball", Vector3f(0.0f, 0.0f, 0.0f), 0.5f);
    Rigidbody& body = *ball.GetAttachedRigidbody();
    dynamic_array<ParticleForce3D> pushes(kMemTest);
    pushes.push_back(ParticleForce3D{{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {0, 0, 0}, &body});
    pushes.push_back(ParticleForce3D{{1, 0, 0}, {0, 0, 0}, nullptr});
    PhysXRaycast().ApplyParticleForces(pushes);
    Simulate(GetDefaultPhysicsSceneHandle(), 0.02f);
    // The body has no gravity, so exactly 0 is expected. A NaN that got through would fail this
    // too, as NaN equals nothing.
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    // The two unusable pushes stay in the list ahead of this one, so the second call also shows
    // that skipping them does not end the loop.
    pushes.push_back(ParticleForce3D{{50, 0, 0}, {0, 0, 0}, &body});
    PhysXRaycast().ApplyParticleForces(pushes);
    Simulate(GetDefaultPhysicsSceneHandle(), 0.02f);
    EXPECT_GT(body.GetVelocity().x, 0.0f);
    EXPECT_TRUE(std::isfinite(body.GetVelocity().y));
}

TEST_F(ParticleQueriesTest, ACallMakesExactlyTwoTemporaryArrays)
{
    for (int i = 0; i < 5; ++i)
        Sphere("Wall", Vector3f(2.5f, 2.0f * i, 0.0f), 1.0f);
    dynamic_array<ParticleRayBlock> blocks(kMemTest);
    // Walls stand 2 apart in y, so the worst start is midway between two. At its end such a
    // particle is sqrt(1.5^2 + 1^2) = 1.803 from a wall's centre, under 1 + 0.849, so every one of
    // the 64 hits.
    for (int i = 0; i < 64; ++i)
        blocks.push_back(Group(i, Vector3f(0, 0.1f * i, 0), Vector3f(1, 0.1f * i, 0), 1.0f));
    hits.reserve(256);
    orvan::test::AllocationCounter counter;
    CollideParticles(GetDefaultPhysicsSceneHandle(), 0.1f, blocks.data(), blocks.size(), 64, ParticlePhysicsBlock(), hits, forces);
    // The count stays 2 for 64 groups and 5 colliders, so an array made per group or per shape
    // would show here. The lists hits and forces carry another label and don't enter it.
    EXPECT_EQ(counter.Allocations(kMemTempJobAlloc), 2);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
    EXPECT_EQ(hits.size(), 64u);
}
}
