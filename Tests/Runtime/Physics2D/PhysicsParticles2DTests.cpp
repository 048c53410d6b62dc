// The particle services over real colliders, driven by hand-built particle blocks: swept
// collisions with their records and forces, the candidate bound and column masks, forces applied
// at points, the trigger test and the two body questions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PhysicsParticles2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"

// The time-of-impact calls the geometry library counts.
extern int32_t b2_toiCalls;

namespace
{
struct Particle
{
    float x, y, nextX, nextY, radius;
    // Comes last and has a default so that the five-value lists used in most tests leave the depth
    // at 0.
    float z = 0.0f;
};

// Packs single particles into the four-column layout that the services read: particle i goes to
// block i / 4, column i % 4, so particle 5 lands in block 1, column 1.
std::vector<ParticleBlock2D> Blocks(const std::vector<Particle>& particles)
{
    // Rounds up to whole blocks: 4 particles need (4 + 3) / 4 = 1 block and 5 need 2.
    std::vector<ParticleBlock2D> blocks((particles.size() + 3) / 4);
    std::memset(blocks.data(), 0, blocks.size() * sizeof(ParticleBlock2D));
    for (size_t i = 0; i < particles.size(); ++i)
    {
        ParticleBlock2D& block = blocks[i / 4];
        const size_t c = i % 4;
        block.index[c] = static_cast<int32_t>(i);
        block.positionX[c] = particles[i].x;
        block.positionY[c] = particles[i].y;
        block.positionZ[c] = particles[i].z;
        block.nextX[c] = particles[i].nextX;
        block.nextY[c] = particles[i].nextY;
        block.radius[c] = particles[i].radius;
    }
    // The empty columns of the last block carry indices past the live particles.
    for (size_t i = particles.size(); i < blocks.size() * 4; ++i)
        blocks[i / 4].index[i % 4] = static_cast<int32_t>(i);
    return blocks;
}

// Value initialisation leaves what is not set here at zero or false, so the three force
// multipliers are off unless a test turns them on.
ParticleCollisionSettings2D Settings(int32_t maxShapes = 16, float force = 0.0f)
{
    ParticleCollisionSettings2D settings{};
    // -1 has all bits set, so no layer is filtered out.
    settings.layerMask = -1;
    settings.maxCollisionShapes = maxShapes;
    settings.colliderForce = force;
    settings.collidesWithDynamic = true;
    return settings;
}

// Each test builds its colliders with Box and then calls Find, which leaves its output in the two
// arrays below. A test that needs an earlier result has to copy it before calling Find again.
class PhysicsParticles2DTest : public Physics2DComponentFixture
{
protected:
    BoxCollider2D& Box(const char* name, const Vector3f& position, int bodyType = -1)
    {
        GameObject& go = Make(name, position);
        // A negative type means a collider without a Rigidbody2D. With one, the gravity scale is
        // set to 0 so that the scene's gravity has no effect on the body.
        if (bodyType >= 0)
        {
            Rigidbody2D& body = Add<Rigidbody2D>(go);
            body.SetBodyType(bodyType);
            body.SetGravityScale(0.0f);
        }
        return Add<BoxCollider2D>(go);
    }

    // Runs the collision service on hand-built blocks. The default pruning goes through the
    // manager's interface, while the other mode calls the service directly because the manager's
    // call takes no pruning argument. A negative live count stands for all given particles.
    void Find(const std::vector<Particle>& particles, const ParticleCollisionSettings2D& settings, int32_t live = -1,
        PhysicsParticles2D::ColumnPruning pruning = PhysicsParticles2D::ColumnPruning::kColumnMasks, float dt = 0.5f)
    {
        // The arrays are shared by all calls in a test, so records from an earlier call would
        // otherwise be able to mix with the new ones.
        collisions.clear();
        forces.clear();
        const std::vector<ParticleBlock2D> blocks = Blocks(particles);
        ParticleTimeValues2D times{dt};
        if (pruning == PhysicsParticles2D::ColumnPruning::kColumnMasks)
            Manager().FindParticleCollisions(Manager().GetDefaultPhysicsSceneHandle(), times, blocks.data(), blocks.size(),
                live >= 0 ? live : static_cast<int32_t>(particles.size()), settings, collisions, forces);
        else
            PhysicsParticles2D::FindParticleCollisions(Manager().GetDefaultPhysicsSceneHandle(), times, blocks.data(), blocks.size(),
                live >= 0 ? live : static_cast<int32_t>(particles.size()), settings, collisions, forces, pruning);
    }

    dynamic_array<ParticleCollision2D> collisions{kMemTempAlloc};
    dynamic_array<ParticleForce2D> forces{kMemTempAlloc};
};

TEST_F(PhysicsParticles2DTest, AParticleSweptIntoAColliderGetsItsRecordAtTheTimeOfImpact)
{
    BoxCollider2D& box = Box("Wall", Vector3f(3, 0, 0));
    // The unit box centred at 3 has its near face at 2.5, and the particle travels from 0 to 4, so
    // it would pass through without a swept test.
    Find({{0.0f, 0.0f, 4.0f, 0.0f, 0.25f, 2.0f}}, Settings());
    ASSERT_EQ(collisions.size(), 1u);
    const ParticleCollision2D& record = collisions[0];
    EXPECT_EQ(record.particleIndex, 0);
    // The test itself is two-dimensional; the depth of 2 is carried over from the particle into
    // the record.
    EXPECT_EQ(record.position, Vector3f(0, 0, 2));
    // The direction is normalised: a movement of 4 gives a length of 1.
    EXPECT_EQ(record.direction, Vector3f(1, 0, 0));
    EXPECT_NEAR(record.normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(record.normal.y, 0.0f, 1e-5f);
    EXPECT_EQ(record.normal.z, 0.0f);
    // The centre stops 0.245 before the face at 2.5 (the radius and the skin less three slops),
    // 0.015 deep, and is pushed out by 0.2 * (0.015 - 0.005).
    EXPECT_NEAR(record.contactPosition.x, 2.5f - 0.245f - 0.002f, 2e-4f);
    EXPECT_NEAR(record.contactPosition.y, 0.0f, 1e-5f);
    EXPECT_EQ(record.contactPosition.z, 2.0f);
    EXPECT_EQ(record.collider, box.GetInstanceID());
    // Without a rigidbody the body field falls back to the collider's own identifier.
    EXPECT_EQ(record.body, box.GetInstanceID());
    // No body to push.
    EXPECT_TRUE(forces.empty());
}

TEST_F(PhysicsParticles2DTest, TinyParticlesEmptyColumnsTriggersAndMissesMakeNoRecord)
{
    Box("Wall", Vector3f(3, 0, 0));
    BoxCollider2D& trigger = Box("Zone", Vector3f(0, 3, 0));
    trigger.SetIsTrigger(true);
    struct Case
    {
        const char* name;
        Particle particle;
        size_t records;
    };
    // The radius limit is exclusive: 0.0001 itself is dropped and anything larger is tested. The
    // trigger sits across the third path and still gives no record, because only solid colliders
    // are hit.
    const Case cases[] = {
        {"radius at the limit", {0, 0, 4, 0, 0.0001f}, 0},
        {"radius above it", {0, 0, 4, 0, 0.0002f}, 1},
        {"into the trigger", {0, 0, 0, 4, 0.25f}, 0},
        {"past everything", {0, -3, 4, -3, 0.25f}, 0},
    };
    for (const Case& c : cases)
    {
        Find({c.particle}, Settings());
        EXPECT_EQ(collisions.size(), c.records) << c.name;
    }
    // Two particles, only the first live: the second's column is ignored.
    Find({{0, 0, 4, 0, 0.25f}, {0, 0.2f, 4, 0.2f, 0.25f}}, Settings(), 1);
    // The second particle at height 0.2 would hit the same wall, whose half height is 0.5, so only
    // the live count keeps it out.
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].particleIndex, 0);
}

TEST_F(PhysicsParticles2DTest, OnlyTheFirstCandidatesUpToTheMaximumAreTested)
{
    // Five rows lie 3 apart, each with its own wall and particle. A particle can hit only the wall
    // in its row, so the number of records equals the number of walls that were tested.
    std::vector<Particle> particles;
    for (int i = 0; i < 5; ++i)
    {
        Box("Wall", Vector3f(3, 3.0f * i, 0));
        particles.push_back({0, 3.0f * i, 4, 3.0f * i, 0.25f});
    }
    // The maximum bounds the candidate colliders and not the particles: all five particles are
    // live, but with two walls considered just two of them can hit.
    Find(particles, Settings(2));
    EXPECT_EQ(collisions.size(), 2u);
    Find(particles, Settings(5));
    EXPECT_EQ(collisions.size(), 5u);
    Find(particles, Settings(0));
    EXPECT_TRUE(collisions.empty());
}

TEST_F(PhysicsParticles2DTest, AParticleOverlappingAtTheStartCollidesThereAndAStillOneHasNoDirection)
{
    BoxCollider2D& box = Box("Crate", Vector3f(0, 0, 0), Rigidbody2D::kDynamic);
    // The particle's edge is at 0.6 - 0.25 = 0.35, inside the box face at 0.5, and start and end
    // are equal, so the overlap exists before any movement.
    Find({{0.6f, 0.0f, 0.6f, 0.0f, 0.25f}}, Settings(16, 5.0f));
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].direction, Vector3f(0, 0, 0));
    EXPECT_NEAR(collisions[0].normal.x, 1.0f, 1e-5f);
    // Pushed out of the box from its start, by at most the largest correction.
    EXPECT_GE(collisions[0].contactPosition.x, 0.6f);
    EXPECT_LE(collisions[0].contactPosition.x, 0.6f + 0.2f + 1e-6f);
    EXPECT_EQ(collisions[0].body, box.GetAttachedRigidbody(false)->GetInstanceID());
    // A force record is still written for the dynamic body, but force follows the direction of
    // travel, which is zero here.
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0].force, Vector3f(0, 0, 0));
}

TEST_F(PhysicsParticles2DTest, ForcesGoOnlyToDynamicBodiesScaledByTheChosenFactors)
{
    BoxCollider2D& kinematic = Box("Kinematic", Vector3f(3, 0, 0), Rigidbody2D::kKinematic);
    Find({{0, 0, 4, 0, 0.25f}}, Settings(16, 5.0f));
    ASSERT_EQ(collisions.size(), 1u);
    // With a rigidbody attached the record names that body, even though a kinematic one receives
    // no force.
    EXPECT_EQ(collisions[0].body, kinematic.GetAttachedRigidbody(false)->GetInstanceID());
    EXPECT_TRUE(forces.empty());
    // Removed so that the dynamic box placed at the same position is the only thing the following
    // particles can hit.
    DestroyObjectImmediately(&kinematic.GetGameObject());

    BoxCollider2D& dynamic = Box("Dynamic", Vector3f(3, 0, 0), Rigidbody2D::kDynamic);
    // The particle moves 4 in 0.5 s (speed 8) straight at the face (angle factor 1).
    struct Case
    {
        bool size, speed, angle;
        float magnitude;
    };
    // The size factor is the area of the particle's circle, about 0.196 for a radius of 0.25.
    const float area = 3.14159265f * 0.25f * 0.25f;
    // The factors multiply: speed gives 5 * 8 = 40, size gives 5 * 0.196 = 0.98, and all three
    // together give 40 * 0.196 * 1 = 7.85.
    for (const Case& c : {Case{false, false, false, 5.0f}, Case{false, true, false, 40.0f}, Case{true, false, false, 5.0f * area},
             Case{false, false, true, 5.0f}, Case{true, true, true, 40.0f * area}})
    {
        ParticleCollisionSettings2D settings = Settings(16, 5.0f);
        settings.multiplyColliderForceByParticleSize = c.size;
        settings.multiplyColliderForceByParticleSpeed = c.speed;
        settings.multiplyColliderForceByCollisionAngle = c.angle;
        Find({{0, 0, 4, 0, 0.25f}}, settings);
        ASSERT_EQ(forces.size(), 1u);
        // The tolerance is relative because the expected magnitudes range from about 1 to 40.
        EXPECT_NEAR(forces[0].force.x, c.magnitude, c.magnitude * 1e-4f) << c.size << c.speed << c.angle;
        EXPECT_NEAR(forces[0].force.y, 0.0f, 1e-4f);
        EXPECT_EQ(forces[0].rigidbody, dynamic.GetAttachedRigidbody(false));
        // At the particle's edge on the face, before the push-out.
        EXPECT_NEAR(forces[0].point.x, 2.5f, 0.02f);
    }
    // A hit at 45 degrees to the face takes the cosine as the angle factor.
    ParticleCollisionSettings2D angled = Settings(16, 5.0f);
    // The path runs along y = 2.5 - x and so meets the left face near (2.5, 0) at 45 degrees. The
    // cosine is 0.707, which leaves about 3.54 of the 5.
    angled.multiplyColliderForceByCollisionAngle = true;
    Find({{1.0f, 1.5f, 5.0f, -2.5f, 0.1f}}, angled);
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_NEAR(std::hypot(forces[0].force.x, forces[0].force.y), 5.0f * std::sqrt(0.5f), 1e-3f);

    // A frame without time gives the particle no speed, so no force direction (and nothing
    // that is not finite).
    Find({{0, 0, 4, 0, 0.25f}}, Settings(16, 5.0f), -1, PhysicsParticles2D::ColumnPruning::kColumnMasks, 0.0f);
    // The hit is still found, because the sweep uses the two positions and not the elapsed time.
    // Only the force needs the speed, and dividing by a zero time must not leak into it.
    ASSERT_EQ(forces.size(), 1u);
    EXPECT_EQ(forces[0].force, Vector3f(0, 0, 0));

    // No force without a force setting, or with dynamic bodies left out.
    Find({{0, 0, 4, 0, 0.25f}}, Settings(16, 0.0f));
    // The force setting controls the force records alone; the collision is reported as before.
    EXPECT_EQ(collisions.size(), 1u);
    EXPECT_TRUE(forces.empty());
    ParticleCollisionSettings2D noDynamic = Settings(16, 5.0f);
    // Leaving dynamic bodies out removes them as candidates, so even the collision record is gone.
    noDynamic.collidesWithDynamic = false;
    Find({{0, 0, 4, 0, 0.25f}}, noDynamic);
    EXPECT_TRUE(collisions.empty());
}

TEST_F(PhysicsParticles2DTest, ColumnMasksGiveTheSameRecordsWithFewerTimeOfImpactTests)
{
    for (int i = 0; i < 6; ++i)
        Box("Wall", Vector3f(3.0f * i, 5, 0));
    std::vector<Particle> particles;
    // 23 particles fill five blocks and leave one empty column in the sixth, so the comparison
    // also covers a partly filled block. They are spread along the whole row of walls, which puts
    // each one far from most of them.
    for (int i = 0; i < 23; ++i)
        particles.push_back({0.8f * i, 2.0f, 0.8f * i + 0.3f, 6.0f, 0.1f});
    // The counter is global and keeps running, so the cost of each search is taken as a
    // difference.
    const int32_t before = b2_toiCalls;
    Find(particles, Settings(), -1, PhysicsParticles2D::ColumnPruning::kColumnMasks);
    const int32_t pruned = b2_toiCalls - before;
    // Copied because the next Find clears the member array.
    std::vector<ParticleCollision2D> masked(collisions.begin(), collisions.end());
    Find(particles, Settings(), -1, PhysicsParticles2D::ColumnPruning::kEveryCandidate);
    const int32_t brute = b2_toiCalls - before - pruned;
    ASSERT_EQ(masked.size(), collisions.size());
    EXPECT_GT(masked.size(), 0u);
    for (size_t i = 0; i < masked.size(); ++i)
    {
        EXPECT_EQ(masked[i].particleIndex, collisions[i].particleIndex);
        EXPECT_EQ(masked[i].collider, collisions[i].collider);
        // Exact equality is intended: pruning may skip hopeless pairs, but it must not alter the
        // result of a pair that is tested.
        EXPECT_EQ(masked[i].contactPosition, collisions[i].contactPosition);
    }
    // Each live particle is tested against each wall, which makes 138. The empty column adds
    // nothing, or the count would be 24 * 6 = 144.
    EXPECT_EQ(brute, 23 * 6);
    EXPECT_LT(pruned, brute / 2);
}

TEST_F(PhysicsParticles2DTest, ForcesAtPointsWakeDynamicBodiesAndTurnThemAboutTheirCentre)
{
    BoxCollider2D& box = Box("Crate", Vector3f(1, 0, 0), Rigidbody2D::kDynamic);
    Rigidbody2D& body = *box.GetAttachedRigidbody(false);
    BoxCollider2D& still = Box("Still", Vector3f(5, 0, 0), Rigidbody2D::kKinematic);
    // The body is put to sleep first so that being awake afterwards can be credited to the applied
    // force.
    body.GetBody()->SetAwake(false);
    dynamic_array<ParticleForce2D> records(kMemTempAlloc);
    // The force of 2 upwards acts 1 to the right of the centre at (1, 0), so the torque is 1 * 2 =
    // 2.
    records.push_back(ParticleForce2D{Vector3f(0, 2, 0), Vector3f(2, 0, 0), &body});
    // This record and the next must be skipped: a kinematic body takes no force, and a null body
    // must not be dereferenced.
    records.push_back(ParticleForce2D{Vector3f(0, 2, 0), Vector3f(5, 0, 0), still.GetAttachedRigidbody(false)});
    records.push_back(ParticleForce2D{Vector3f(0, 2, 0), Vector3f(5, 0, 0), nullptr});
    Manager().ApplyForcesAtPoints(records);
    EXPECT_TRUE(body.GetBody()->IsAwake());
    EXPECT_EQ(body.GetBody()->GetForce(), b2Vec2(0, 2));
    EXPECT_NEAR(body.GetBody()->GetTorque(), 2.0f, 1e-5f);
    EXPECT_EQ(still.GetAttachedRigidbody(false)->GetBody()->GetForce(), b2Vec2(0, 0));

    EXPECT_EQ(Manager().GetBodyVelocity(nullptr), Vector2f(0, 0));
    body.AddForce(Vector2f(3, 0), Rigidbody2D::kImpulse);
    // No step has run, so the force applied above is still pending and has not added to the
    // velocity; only the impulse shows.
    EXPECT_EQ(Manager().GetBodyVelocity(&body), Vector2f(3, 0));
    EXPECT_FALSE(Manager().IsKinematic(&body));
    EXPECT_TRUE(Manager().IsKinematic(still.GetAttachedRigidbody(false)));
    EXPECT_FALSE(Manager().IsKinematic(nullptr));
}

TEST_F(PhysicsParticles2DTest, TriggerBlocksMarkParticlesInOrCrossingSolidColliders)
{
    BoxCollider2D& box = Box("Box", Vector3f(0, 0, 0));
    CircleCollider2D& zone = Add<CircleCollider2D>(Make("Zone", Vector3f(5, 0, 0)));
    zone.SetIsTrigger(true);
    ParticleTriggerBlock2D block;
    std::memset(&block, 0, sizeof(block));
    // Each row is one particle as x, y, nextX, nextY; the loop below turns the rows into the
    // columns of the block.
    const float columns[4][4] = {
        {0.1f, 0.1f, 0.2f, 0.1f},  // inside
        {-3, 0, 3, 0},             // through
        {-3, 3, 3, 3},             // past
        {5, 0, 5.1f, 0},           // inside the trigger only
    };
    for (int c = 0; c < 4; ++c)
    {
        block.positionX[c] = columns[c][0];
        block.positionY[c] = columns[c][1];
        block.nextX[c] = columns[c][2];
        block.nextY[c] = columns[c][3];
    }
    // Preset for the particle that misses, so a 1 afterwards shows that the service adds hits and
    // does not write zeros over earlier results.
    block.result[2] = 1;
    // The trigger comes first, so it has to be skipped without ending the walk through the list.
    Collider2D* list[] = {&zone, &box};
    Manager().TestParticlesAgainstColliders(&block, 1, list, 2);
    EXPECT_EQ(block.result[0], 1);
    // Neither end of this path is inside the box, so the mark has to come from testing the whole
    // movement.
    EXPECT_EQ(block.result[1], 1);
    // Set results stay set; the trigger is no target.
    EXPECT_EQ(block.result[2], 1);
    EXPECT_EQ(block.result[3], 0);
}
}

namespace
{
// Both services only read the world, so calls from several threads at once give what one call gives.
TEST_F(PhysicsParticles2DTest, CallsFromSeveralThreadsAtOnceGiveTheSameRecords)
{
    std::vector<Particle> particles;
    for (int i = 0; i < 6; ++i)
        Box("Wall", Vector3f(3.0f * i, 5, 0));
    for (int i = 0; i < 40; ++i)
        particles.push_back({0.4f * i, 2.0f, 0.4f * i + 0.3f, 6.0f, 0.1f});
    Find(particles, Settings());
    const std::vector<ParticleCollision2D> expected(collisions.begin(), collisions.end());
    // An empty expectation would let the comparisons below pass without checking anything.
    ASSERT_FALSE(expected.empty());
    const std::vector<ParticleBlock2D> blocks = Blocks(particles);
    const int32_t handle = Manager().GetDefaultPhysicsSceneHandle();
    // Sized before the threads start and not resized afterwards, so each thread can hold a
    // reference to its own element and no lock is needed.
    std::vector<std::vector<ParticleCollision2D>> results(3);
    std::vector<std::thread> threads;
    // Capturing the loop's reference by reference binds to the vector element itself, which
    // outlives the iteration. The handle is captured by value.
    for (std::vector<ParticleCollision2D>& result : results)
        threads.emplace_back([&, handle] {
            // Each thread has its own output arrays, since the service appends to them; the blocks
            // and the world are the shared, read-only part.
            dynamic_array<ParticleCollision2D> mine(kMemTempAlloc);
            dynamic_array<ParticleForce2D> myForces(kMemTempAlloc);
            for (int round = 0; round < 20; ++round)
            {
                // Cleared in each round so that the last one leaves a single set of records. The
                // force array needs no clearing, as these walls have no body to push.
                mine.clear();
                PhysicsParticles2D::FindParticleCollisions(handle, ParticleTimeValues2D{0.5f}, blocks.data(), blocks.size(),
                    static_cast<int32_t>(particles.size()), Settings(), mine, myForces);
            }
            result.assign(mine.begin(), mine.end());
        });
    // All threads are joined before the results are read, which also keeps the captured locals
    // alive for as long as they are used.
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<ParticleCollision2D>& result : results)
    {
        ASSERT_EQ(result.size(), expected.size());
        // Records are compared byte by byte, so even a difference in rounding between threads
        // would fail.
        for (size_t i = 0; i < result.size(); ++i)
            EXPECT_EQ(std::memcmp(&result[i], &expected[i], sizeof(ParticleCollision2D)), 0) << i;
    }
}
}
