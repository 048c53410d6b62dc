// The collision module: plane preparation, the plane test, the response, and the world search
// against a 3D physics double (query window, budget, cache, padding lanes, local space).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/CollisionCache.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Particles/FakeParticleRaycast.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

namespace
{
// One float step above 100 (0x42C80000 is 100.0f), so an exact comparison tells a killed particle,
// just past the end of its life, from one whose age happened to add up to 100.
const float kCollisionTestKillAge = std::bit_cast<float>(0x42C80001u);

// A context holding planes n·X + d = 0 with the given IDs.
void GiveCollisionPlanes(ParticleUpdateContext& context, std::initializer_list<CollisionPlane> planes)
{
    // The planes are copied because the initializer list's own array is gone once the calling
    // statement ends, while the context keeps this pointer until the update reads it.
    auto* list = static_cast<CollisionPlane*>(ORVAN_MALLOC(kMemTempJobAlloc, sizeof(CollisionPlane) * planes.size()));
    size_t k = 0;
    for (const CollisionPlane& plane : planes)
        list[k++] = plane;
    // Call this once per context: the assignment replaces the pointer already there without
    // releasing it.
    context.collisionPlanes = list;
    context.collisionPlaneCount = static_cast<int32_t>(planes.size());
}

// Writes only the lanes of particle i, so Pad() has to follow once all particles are placed. Only
// size.x is set; the default size of 1 gives a radius of 0.5, which puts a particle resting on the
// floor at y = 0.5.
void PlaceCollisionParticle(orvan::test::ParticleTestBuffer& particles, size_t i, Vector3f position, Vector3f velocity, float size = 1.0f)
{
    particles->position.x[i] = position.x, particles->position.y[i] = position.y, particles->position.z[i] = position.z;
    particles->velocity.x[i] = velocity.x, particles->velocity.y[i] = velocity.y, particles->velocity.z[i] = velocity.z;
    particles->size.x[i] = size;
}

Vector3f CollisionParticlePosition(orvan::test::ParticleTestBuffer& particles, size_t i)
{
    return Vector3f(particles->position.x[i], particles->position.y[i], particles->position.z[i]);
}

Vector3f CollisionParticleVelocity(orvan::test::ParticleTestBuffer& particles, size_t i)
{
    return Vector3f(particles->velocity.x[i], particles->velocity.y[i], particles->velocity.z[i]);
}

// Normal up through the origin, so a point's height is its distance to the plane. The ID is
// nonzero because a hit on collider 0 is never reported as an event.
const CollisionPlane kCollisionTestFloor = {{0.0f, 1.0f, 0.0f}, 0.0f, 5};
}

TEST(CollisionModule, DefaultsAreThoseOfANewModule)
{
    CollisionModule module(kMemParticles);
    EXPECT_FALSE(module.enabled);
    EXPECT_EQ(module.m_Bounce.scalar, 1.0f);
    EXPECT_EQ(module.m_Dampen.scalar, 0.0f);
    EXPECT_EQ(module.maxKillSpeed, 10000.0f);
    EXPECT_EQ(module.maxCollisionShapes, 256);
    EXPECT_EQ(module.collidesWith, 0xFFFFFFFFu);
    EXPECT_EQ(module.voxelSize, 0.5f);
    EXPECT_TRUE(module.collidesWithDynamic);
    EXPECT_TRUE(module.multiplyColliderForceByCollisionAngle);
    // The cache is made later, by CollisionModulePreparePlanes, and only for world collision below
    // high quality.
    EXPECT_EQ(module.cache, nullptr);
}

// One particle of size 1 (radius 0.5) at height h moving with velocity v onto the floor y = 0.
TEST(CollisionModule, PlaneResponseByBounceAndDampen)
{
    struct Case
    {
        const char* label;
        float bounce, dampen, height;
        Vector3f velocity;
        Vector3f position, newVelocity;
    };
    // The velocity (1, -2) brings the centre to 0.4, which is 0.1 below the touching height of
    // 0.5, or 0.05 seconds of falling. "No bounce" removes only the part of the velocity along the
    // normal, so x stays 1 and the centre rests at 0.5. "Parallel" is just as deep but does not
    // move towards the plane, so it is not a hit and is not pushed out. "Exactly touching" does
    // count as a hit, while "above" does not.
    const Case cases[] = {
        // Reflected exactly: the centre 0.1 below the touching height comes back 0.1 above it.
        {"mirror", 1.0f, 0.0f, 0.4f, Vector3f(1.0f, -2.0f, 0.0f), Vector3f(0.0f, 0.6f, 0.0f), Vector3f(1.0f, 2.0f, 0.0f)},
        {"no bounce", 0.0f, 0.0f, 0.4f, Vector3f(1.0f, -2.0f, 0.0f), Vector3f(0.0f, 0.5f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)},
        // Stopped at the contact point, back along the move: P − U·(0.1/2) = (−0.05, 0.5).
        {"full dampen", 1.0f, 1.0f, 0.4f, Vector3f(1.0f, -2.0f, 0.0f), Vector3f(-0.05f, 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)},
        {"exactly touching", 1.0f, 0.0f, 0.5f, Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)},
        {"parallel", 1.0f, 0.0f, 0.4f, Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.4f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)},
        {"above", 1.0f, 0.0f, 0.6f, Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.6f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CollisionModule module(kMemParticles);
        MinMaxCurveReset(module.m_Bounce, kMinMaxStateConstant, c.bounce);
        MinMaxCurveReset(module.m_Dampen, kMinMaxStateConstant, c.dampen);
        orvan::test::ParticleTestBuffer particles(1);
        PlaceCollisionParticle(particles, 0, Vector3f(0.0f, c.height, 0.0f), c.velocity);
        // Padding comes after the placement because the spare lanes of the four-lane group are
        // filled from the particles; placing a particle afterwards would leave them out of date.
        particles.Pad();
        // The plane path gets by without a system or its states, so the context needs no more than
        // the time step.
        ParticleUpdateContext context(nullptr, nullptr, nullptr, 0.1f);
        GiveCollisionPlanes(context, {kCollisionTestFloor});
        CollisionModuleUpdate(module, context, *particles, 0, 1, 0.1f);
        const Vector3f p = CollisionParticlePosition(particles, 0), v = CollisionParticleVelocity(particles, 0);
        EXPECT_NEAR(p.x, c.position.x, 1e-6f);
        EXPECT_NEAR(p.y, c.position.y, 1e-6f);
        EXPECT_NEAR(v.x, c.newVelocity.x, 1e-6f);
        EXPECT_NEAR(v.y, c.newVelocity.y, 1e-6f);
        // Nothing here sets an age, so 50 is the value the test buffer starts with; a default loss
        // of 0 must leave it exactly there.
        EXPECT_EQ(particles->lifePercent[0], 50.0f) << "no energy loss by default";
        // A response never removes a particle from the buffer. Even a killing hit only raises the
        // age, as LifetimeLossAndKillSpeeds shows.
        EXPECT_EQ(particles->GetParticleCount(), 1u);
    }
}

// At most one plane per particle, the first in list order that it reaches.
TEST(CollisionModule, OnlyTheFirstReachedPlaneOfTheListCounts)
{
    CollisionModule module(kMemParticles);
    MinMaxCurveReset(module.m_Bounce, kMinMaxStateConstant, 0.0f);
    orvan::test::ParticleTestBuffer particles(1);
    // With radius 0.5 the centre is 0.1 inside both the wall x = 0 and the floor y = 0 and moves
    // towards both, so neither depth nor direction favours one. Only the list order can decide.
    PlaceCollisionParticle(particles, 0, Vector3f(0.4f, 0.4f, 0.0f), Vector3f(-1.0f, -1.0f, 0.0f));
    particles.Pad();
    ParticleUpdateContext context(nullptr, nullptr, nullptr, 0.1f);
    const CollisionPlane wall = {{1.0f, 0.0f, 0.0f}, 0.0f, 6};
    // The plane with distance 10 lies 10.4 from the centre and is not reached. It stands first to
    // show that a missed plane does not use up the particle's single hit.
    GiveCollisionPlanes(context, {{{0.0f, 1.0f, 0.0f}, 10.0f, 1}, wall, kCollisionTestFloor});
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    // Default parameters are enough for the search; the curves and the kill speed matter to
    // CollisionResponse, which this test does not call.
    CollisionParameters parameters;
    FindPlaneCollisions(hits, context, *particles, parameters, 0, 1);
    // The first plane is far away; the wall comes before the floor in the list.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].colliderInstanceID, 6);
    // A plane has one ID only, so the hit carries it in both fields.
    EXPECT_EQ(hits[0].secondInstanceID, 6);
}

TEST(CollisionModule, LifetimeLossAndKillSpeeds)
{
    struct Case
    {
        const char* label;
        float loss, minKill, maxKill, age;
        float expectedAge;
    };
    // The loss is a fraction of the whole life on a scale of 0 to 100: 10 + 0.5 × 100 = 60, and
    // from 60 the sum of 110 passes the end, which gives the fixed kill age and not 110. In the
    // last two cases the speed is 2 both before and after the mirrored bounce, which is below the
    // minimum of 3 and above the maximum of 1.
    const Case cases[] = {
        {"half the life", 0.5f, 0.0f, 10000.0f, 10.0f, 60.0f},
        {"second collision ends it", 0.5f, 0.0f, 10000.0f, 60.0f, kCollisionTestKillAge},
        {"too slow", 0.0f, 3.0f, 10000.0f, 10.0f, kCollisionTestKillAge},
        {"too fast", 0.0f, 0.0f, 1.0f, 10.0f, kCollisionTestKillAge},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CollisionModule module(kMemParticles);
        MinMaxCurveReset(module.m_EnergyLossOnCollision, kMinMaxStateConstant, c.loss);
        module.minKillSpeed = c.minKill;
        module.maxKillSpeed = c.maxKill;
        // Without messages no event would be gathered, and the count at the end of the loop would
        // be 0 for a reason that has nothing to do with killing.
        module.collisionMessages = true;
        orvan::test::ParticleTestBuffer particles(1);
        PlaceCollisionParticle(particles, 0, Vector3f(0.0f, 0.4f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
        particles->lifePercent[0] = c.age;
        particles.Pad();
        ParticleUpdateContext context(nullptr, nullptr, nullptr, 0.1f);
        GiveCollisionPlanes(context, {kCollisionTestFloor});
        CollisionModuleUpdate(module, context, *particles, 0, 1, 0.1f);
        EXPECT_EQ(particles->lifePercent[0], c.expectedAge);
        // The killing collision still reports its event.
        EXPECT_EQ(particles->collisionEvents.size(), 1u);
    }
}

TEST(CollisionModule, EventsNeedMessagesALiveParticleAndACollider)
{
    struct Case
    {
        const char* label;
        bool messages;
        int32_t collider;
        float age;
        size_t events;
    };
    // Each of the last three cases breaks just one of the conditions that the first one meets, so
    // a count of 0 points to that condition alone. An age of 100.5 is past the end of life.
    const Case cases[] = {
        {"reported", true, 5, 10.0f, 1},
        {"messages off", false, 5, 10.0f, 0},
        {"collider 0", true, 0, 10.0f, 0},
        // Already dead: moved, but nothing reported.
        {"dead", true, 5, 100.5f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CollisionModule module(kMemParticles);
        module.collisionMessages = c.messages;
        orvan::test::ParticleTestBuffer particles(1);
        PlaceCollisionParticle(particles, 0, Vector3f(0.0f, 0.4f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
        particles->lifePercent[0] = c.age;
        particles.Pad();
        ParticleUpdateContext context(nullptr, nullptr, nullptr, 0.1f);
        GiveCollisionPlanes(context, {{{0.0f, 1.0f, 0.0f}, 0.0f, c.collider}});
        CollisionModuleUpdate(module, context, *particles, 0, 1, 0.1f);
        // An assertion rather than an expectation, since the block below reads entry 0 and must
        // not run on an empty array.
        ASSERT_EQ(particles->collisionEvents.size(), c.events);
        // Checked in all four cases: the response moves the particle whether or not an event is
        // reported, even when it is already dead.
        EXPECT_NEAR(particles->velocity.y[0], 2.0f, 1e-6f);
        if (c.events == 1)
        {
            const CollisionEventEntry& e = particles->collisionEvents[0];
            // The reported point is the particle's centre at contact, one radius above the plane,
            // not a point on the plane at y = 0.
            EXPECT_NEAR(e.intersection.y, 0.5f, 1e-6f);
            EXPECT_EQ(e.velocity.y, -2.0f) << "the velocity before the response";
            EXPECT_EQ(e.hitColliderId, c.collider);
        }
    }
    // Switching messages off drops what was gathered.
    CollisionModule module(kMemParticles);
    orvan::test::ParticleTestBuffer particles(1);
    // The array is filled by hand, as if messages had been on in an earlier update. The module
    // below keeps its default, which is messages off.
    particles->SetCollisionEventsEnabled(true);
    particles->collisionEvents.push_back(CollisionEventEntry{});
    ParticleUpdateContext context(nullptr, nullptr, nullptr, 0.1f);
    // This context has no planes, so the emptying cannot depend on a collision being found.
    CollisionModuleUpdate(module, context, *particles, 0, 1, 0.1f);
    EXPECT_TRUE(particles->collisionEvents.empty());
}

TEST(CollisionModule, HitsAtOrPastTheParticleCountAreDropped)
{
    CollisionModule module(kMemParticles);
    orvan::test::ParticleTestBuffer particles(2);
    PlaceCollisionParticle(particles, 0, Vector3f(0.0f, 0.4f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    PlaceCollisionParticle(particles, 1, Vector3f(0.0f, 0.4f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    particles.Pad();
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    // Zeroed once and then pushed twice with a different index, so both hits describe the same
    // contact: normal straight up, centre at 0.5.
    ParticleCollisionHit hit{};
    hit.normal[1] = 1.0f;
    hit.point[1] = 0.5f;
    // Index 2 equals the particle count, which is what a padding lane of a query carries. It goes
    // in first so that the test also shows that dropping a hit does not end the loop over the ones
    // after it.
    hit.index = 2;
    hits.push_back(hit);
    hit.index = 1;
    hits.push_back(hit);
    CollisionParameters parameters;
    // CollisionModuleUpdate is bypassed here, so the curves it would supply have to be pointed to
    // by hand before the response samples them.
    parameters.bounce = &module.m_Bounce;
    parameters.energyLoss = &module.m_EnergyLossOnCollision;
    parameters.dampen = &module.m_Dampen;
    // The limit is compared with squared speeds: 1e8 is 10000 squared, the module's default
    // maximum kill speed.
    parameters.maxKillSpeedSq = 1e8f;
    ParticleUpdateContext context(nullptr, nullptr, nullptr, 0.1f);
    CollisionResponse(module, context, *particles, parameters, hits, 0.1f);
    EXPECT_EQ(particles->velocity.y[1], 2.0f);
    // Particle 0 lies just as deep as particle 1 but has no hit in the list. The response acts on
    // the listed hits and does not test planes itself.
    EXPECT_EQ(particles->velocity.y[0], -2.0f);
    // The padding lane of the buffer is left as it was.
    EXPECT_EQ(particles.Lane(particles->velocity.y, 2), -2.0f);
}

TEST_F(ParticleSystemTest, PlanesComeFromLiveTransformsAndFollowTheLocalSpace)
{
    ParticleSystem* system = AddSystem("S");
    Transform* tilted = AddRoot("Tilted");
    tilted->SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    // A quarter turn about z: (0, 1, 0) turns to (-1, 0, 0).
    tilted->SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, 1.57079632679f), RotationOrder::ZXY));
    // This replaces the position set before the turn, and the plane is built from the final one:
    // with normal (-1, 0, 0) through (3, 0, 0) the distance is -(-1 × 3) = 3.
    tilted->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    Transform* floor = AddRoot("Floor");
    floor->SetPosition(Vector3f(0.0f, -1.0f, 0.0f));
    CollisionModule& module = system->modules->collision;
    // Slots 0 and 2 hold no usable transform: an ID of 0 and an ID that no object has. Both are
    // skipped and the list is packed, so slots 1 and 3 become planes 0 and 1 in the same order.
    module.planes[0] = 0;
    module.planes[1] = floor->GetInstanceID();
    module.planes[2] = 999999; // gone
    module.planes[3] = tilted->GetInstanceID();

    ParticleUpdateContext world(system, system->readOnlyState, system->state, 0.1f);
    // The flag is 1 for simulation in world space and 0 for local space. It has to be set before
    // the planes are prepared and converted.
    system->readOnlyState->moveWithTransform = 1;
    CollisionModulePreparePlanes(module, world);
    // In world space this call leaves the planes as they are, which is why the distances below are
    // still world distances.
    CollisionModuleTransformPlanesToLocal(module, world);
    ASSERT_EQ(world.collisionPlaneCount, 2);
    const auto* planes = static_cast<const CollisionPlane*>(world.collisionPlanes);
    EXPECT_EQ(planes[0].instanceID, floor->GetInstanceID());
    EXPECT_NEAR(planes[0].normal[1], 1.0f, 1e-6f);
    // The floor passes through y = -1, and n·X + d = 0 gives -1 + d = 0, so d = 1.
    EXPECT_NEAR(planes[0].distance, 1.0f, 1e-6f);
    EXPECT_NEAR(planes[1].normal[0], -1.0f, 1e-6f);
    EXPECT_NEAR(planes[1].distance, 3.0f, 1e-5f);

    // Simulating in local space under an emitter 2 up, the floor lies 3 below the particles.
    TransformOf(*system).SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    system->readOnlyState->moveWithTransform = 0;
    // The snapshot is taken after the emitter has moved and before the planes are converted, so
    // that the conversion works with the emitter at y = 2.
    RefreshTransformSnapshot(*system);
    ParticleUpdateContext local(system, system->readOnlyState, system->state, 0.1f);
    CollisionModulePreparePlanes(module, local);
    CollisionModuleTransformPlanesToLocal(module, local);
    ASSERT_EQ(local.collisionPlaneCount, 2);
    planes = static_cast<const CollisionPlane*>(local.collisionPlanes);
    EXPECT_NEAR(planes[0].normal[1], 1.0f, 1e-6f);
    // World height -1 seen from an emitter at 2 is a local height of -3, so the distance grows
    // from 1 to 3. The normal is unchanged because the emitter is not turned.
    EXPECT_NEAR(planes[0].distance, 3.0f, 1e-5f);

    // The same context still holds two planes from the call above. Preparing for world collision
    // must clear both the count and the pointer, or the old planes would linger.
    module.type = kCollisionTypeWorld;
    CollisionModulePreparePlanes(module, local);
    EXPECT_EQ(local.collisionPlaneCount, 0);
    EXPECT_EQ(local.collisionPlanes, nullptr);
}

namespace
{
// n particles in a row at x = i, 0.4 above the floor, falling at 2 a second, in world space.
struct CollisionWorldRun
{
    // Sets the module up in the order the update needs: particles placed and padded, then type and
    // quality, and only then the preparation, which looks at both to decide whether a cache is
    // needed. Quality 0 is high; 1 and 2 use the budget and the cache.
    explicit CollisionWorldRun(size_t n, int32_t quality, int64_t budget)
        : particles(n)
        , module(kMemParticles)
        , context(nullptr, nullptr, &state, 0.1f)
        , scope(&raycast)
    {
        Drop();
        module.type = kCollisionTypeWorld;
        module.quality = quality;
        state.collisionQueryBudgetRounded = budget;
        CollisionModulePreparePlanes(module, context);
    }
    // Every particle back at x = i, 0.4 up, falling.
    void Drop()
    {
        // Particles stand 1 apart, twice the default voxel size of 0.5, so no two of them share a
        // cache cell unless a test enlarges the cells.
        for (size_t i = 0; i < particles.Count(); ++i)
            PlaceCollisionParticle(particles, i, Vector3f(static_cast<float>(i), 0.4f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
        particles.Pad();
    }
    // Runs the whole row with the same 0.1 step the context was built with; the rays' start points
    // are worked out from it.
    void Update() { CollisionModuleUpdate(module, context, *particles, 0, particles.Count(), 0.1f); }

    orvan::test::ParticleTestBuffer particles;
    CollisionModule module;
    // Declared ahead of the context, which is given its address: members are initialised in the
    // order of declaration, whatever the order of the initialiser list.
    ParticleSystemState state;
    ParticleUpdateContext context;
    orvan::test::FakeParticleRaycast raycast;
    // Declared last, so it is built after the raycast double it points to and destroyed before it.
    orvan::test::RaycastInterfaceScope scope;
};
}

TEST(CollisionModuleWorld, HighQualityAsksForEveryParticleInOneCall)
{
    // The budget is 0 and still ten rays are cast: high quality does not look at the budget.
    CollisionWorldRun run(10, 0, 0);
    run.Update();
    ASSERT_EQ(run.raycast.queries.size(), 1u);
    EXPECT_EQ(run.raycast.RayCount(), 10u);
    EXPECT_EQ(run.raycast.queries[0].end, 10u);
    EXPECT_EQ(run.raycast.queries[0].settings.collidesWithDynamic, 1);
    // Rays run from where the move began to where the particle is now.
    EXPECT_NEAR(run.raycast.queries[0].blocks[0].startY[0], 0.6f, 1e-6f);
    // The particle fell 2 × 0.1 = 0.2 during the step, so the ray runs from 0.6 to the present
    // height of 0.4, with no radius added to its end.
    EXPECT_NEAR(run.raycast.queries[0].blocks[0].endY[0], 0.4f, 1e-6f);
    // Padding lanes of the last block carry exactly the query's end.
    const ParticleRayBlock& last = run.raycast.queries[0].blocks.back();
    // Ten rays fill two blocks of four and half of a third, which holds particles 8 and 9 and two
    // padding lanes. The padding index of 10 is the particle count, so a hit reported for such a
    // lane is dropped by the response.
    EXPECT_EQ(last.index[1], 9);
    EXPECT_EQ(last.index[2], 10);
    EXPECT_EQ(last.index[3], 10);
    // A padding lane repeats the ray of the block's first lane (x = 8), not that of the last real
    // one (x = 9).
    EXPECT_EQ(last.startX[3], last.startX[0]);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(run.particles->velocity.y[i], 2.0f, 1e-6f) << i;
    EXPECT_EQ(run.module.cache, nullptr);
}

TEST(CollisionModuleWorld, WithoutPhysicsOrShapesNothingIsFound)
{
    CollisionWorldRun run(4, 0, 0);
    run.module.maxCollisionShapes = 0;
    run.Update();
    // With no shapes allowed the query is still made, but it brings back no hit.
    EXPECT_EQ(run.raycast.queries.size(), 1u);
    EXPECT_EQ(run.particles->velocity.y[0], -2.0f);
    // Takes the double out of use while its record of queries stays readable, so a count that
    // remains at 1 proves that no further call was made.
    SetRaycastInterface(nullptr);
    // The shape limit is put back so that the absent interface is the only reason left for finding
    // nothing.
    run.module.maxCollisionShapes = 256;
    run.Update();
    EXPECT_EQ(run.raycast.queries.size(), 1u);
    EXPECT_EQ(run.particles->velocity.y[0], -2.0f);
}

// A budget of 10 on 100 particles: one call of 10 rays, the other 90 looked up in the cache; the
// next window starts 10 further on.
TEST(CollisionModuleWorld, LowerQualitiesQueryABudgetedWindowAndLookTheRestUp)
{
    CollisionWorldRun run(100, 1, 10);
    ASSERT_NE(run.module.cache, nullptr);
    run.Update();
    ASSERT_EQ(run.raycast.queries.size(), 1u);
    EXPECT_EQ(run.raycast.RayCount(), 10u);
    // The end is that of the whole particle range, not of the ten-ray window, so padding lanes
    // carry 100 here. An end of 10 would be the index of a real particle.
    EXPECT_EQ(run.raycast.queries[0].end, 100u);
    EXPECT_EQ(run.raycast.queries[0].settings.collidesWithDynamic, 0) << "passed false below high quality";
    EXPECT_EQ(run.raycast.queries[0].blocks[0].index[0], 0);
    // The third block holds rays 8 and 9 in its first two lanes; the other two are padding.
    EXPECT_EQ(run.raycast.queries[0].blocks[2].index[1], 9);
    EXPECT_EQ(run.raycast.queries[0].blocks[2].index[2], 100) << "padding carries the end handed to the query";
    // A fixed probe of four cells along the move.
    EXPECT_NEAR(run.raycast.queries[0].blocks[0].endY[0], 0.6f - 2.0f, 1e-5f);
    // The window moves on by the number of rays cast, 0 + 10, so later updates reach the particles
    // that this one only looked up.
    EXPECT_EQ(run.state.collisionWindowStart, 10);
    // The rays cast are taken off the budget, 10 - 10 = 0. Every further update in these tests
    // therefore sets the budget again first.
    EXPECT_EQ(run.state.collisionQueryBudgetRounded, 0);
    EXPECT_EQ(run.module.cache->entries.size(), 10u);
    // Particles 0..9 were hit; the others found the hits of their cells (x = 10.. share no cell
    // with them at voxel size 0.5), so they fall on.
    EXPECT_NEAR(run.particles->velocity.y[3], 2.0f, 1e-6f);
    EXPECT_EQ(run.particles->velocity.y[50], -2.0f);

    // A neighbour in a cached cell moving the same way is answered from the cache.
    run.module.voxelSize = 100.0f;
    // Entries are found by cell, and those stored with cells of 0.5 mean nothing at 100, so the
    // cache is emptied whenever the test changes the voxel size.
    CollisionModuleClearCache(run.module);
    run.state.collisionQueryBudgetRounded = 4;
    // Four rays from 96 cover particles 96 to 99, exactly to the end of the range, which also sets
    // up the wrap tested below.
    run.state.collisionWindowStart = 96;
    run.raycast.queries.clear();
    // Particles 0 to 9 were reflected by the first update and are on their way up. They must fall
    // again, or the cached floor would not concern them.
    run.Drop();
    run.Update();
    EXPECT_EQ(run.raycast.RayCount(), 4u);
    EXPECT_EQ(run.raycast.queries[0].blocks[0].index[0], 96);
    // Particle 99 is hit by its own ray. Particles 0 and 50 get no ray; they share the one large
    // cell and the direction with the cached hits and bounce because of those.
    for (size_t i : {0u, 50u, 99u})
        EXPECT_NEAR(run.particles->velocity.y[i], 2.0f, 1e-6f) << i;
    // The window wraps to the first particle once it reaches the end.
    run.state.collisionQueryBudgetRounded = 4;
    run.raycast.queries.clear();
    run.Update();
    ASSERT_EQ(run.raycast.queries.size(), 1u);
    EXPECT_EQ(run.raycast.queries[0].blocks[0].index[0], 0);
}

TEST(CollisionModuleWorld, ACachedSurfaceThisMoveDoesNotCrossCausesNoResponse)
{
    // A budget of 0 below high quality means no rays at all, so the cache is the only possible
    // source of a hit.
    CollisionWorldRun run(1, 2, 0);
    // Stored under the particle's own start (0.6) and move (-0.2), so the lookup is sure to find
    // it. The surface itself lies at y = -5, far below the 0.4 where the move ends.
    StoreCollision(*run.module.cache, Vector3f(0.0f, 0.6f, 0.0f), Vector3f(0.0f, -0.2f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f),
        Vector3f(0.0f, -5.0f, 0.0f), 42, 42, run.module.voxelSize);
    run.Update();
    EXPECT_TRUE(run.raycast.queries.empty());
    EXPECT_EQ(run.particles->velocity.y[0], -2.0f);
    // Exact equality: a particle without a response must not be touched, not even by rounding.
    EXPECT_EQ(run.particles->position.y[0], 0.4f);
}

TEST(CollisionModuleWorld, TheCacheIsEmptiedWhenTypeOrQualityChange)
{
    CollisionWorldRun run(4, 1, 4);
    run.Update();
    // Makes sure there is something to remove; otherwise the check for an empty cache would pass
    // without any clearing.
    ASSERT_GT(run.module.cache->entries.size(), 0u);
    run.module.quality = 2;
    // Assigning the quality changes nothing by itself. The preparation notices the difference from
    // the previous one and empties the cache.
    CollisionModulePreparePlanes(run.module, run.context);
    EXPECT_EQ(run.module.cache->entries.size(), 0u);
    // The first update spent the budget and sent the particles upwards. Without a new budget and a
    // fresh drop the second one would store nothing.
    run.state.collisionQueryBudgetRounded = 4;
    run.Drop();
    run.Update();
    ASSERT_GT(run.module.cache->entries.size(), 0u);
    run.module.type = kCollisionTypePlanes;
    CollisionModulePreparePlanes(run.module, run.context);
    // The cache object outlives the switch to planes; only its entries are removed, so the pointer
    // can still be followed here.
    EXPECT_EQ(run.module.cache->entries.size(), 0u);
}

TEST_F(ParticleSystemTest, LocalSpaceHitsAreLocalAndEventsWorld)
{
    ParticleSystem* system = AddSystem("S");
    TransformOf(*system).SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    system->readOnlyState->moveWithTransform = 0;
    RefreshTransformSnapshot(*system);
    orvan::test::FakeParticleRaycast raycast;
    // The floor is given in world space, level with the emitter, so it lies at y = 0 as the
    // particles see it.
    raycast.floorY = 10.0f;
    raycast.normalLength = 2.0f; // physics may hand back an unnormalised normal
    orvan::test::RaycastInterfaceScope scope(&raycast);
    orvan::test::ParticleTestBuffer particles(1);
    PlaceCollisionParticle(particles, 0, Vector3f(0.0f, 0.4f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    particles.Pad();
    CollisionModule& module = system->modules->collision;
    module.enabled = true;
    module.type = kCollisionTypeWorld;
    module.collisionMessages = true;
    ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
    PrepareCollisionAndTriggers(context, *system);
    EXPECT_EQ(context.physicsScene3D, 7);
    CollisionModuleUpdate(module, context, *particles, 0, 1, 0.1f);
    ASSERT_EQ(raycast.queries.size(), 1u);
    // Rays are cast in world space: the local start of 0.4 + 0.2 = 0.6 plus the emitter's height
    // of 10.
    EXPECT_NEAR(raycast.queries[0].blocks[0].startY[0], 10.6f, 1e-5f);
    EXPECT_NEAR(particles->position.y[0], 0.6f, 1e-5f);
    // This also depends on the normal being brought to length 1: reflecting -2 about a normal of
    // length 2 would give -2 + 2 × 4 × 2 = 14.
    EXPECT_NEAR(particles->velocity.y[0], 2.0f, 1e-5f);
    ASSERT_EQ(particles->collisionEvents.size(), 1u);
    // The particle is answered in local space but the event is in world space: contact at the
    // local height 0.5 is reported as 10.5.
    EXPECT_NEAR(particles->collisionEvents[0].intersection.y, 10.5f, 1e-5f);
    EXPECT_NEAR(particles->collisionEvents[0].normal.y, 1.0f, 1e-6f);
}

// The response's per-hit samples fit on the stack for 100 hits; 1000 need the temporary allocator.
TEST(CollisionModule, ResponseScratchStaysOnTheStackForSmallHitCounts)
{
    for (size_t n : {size_t(100), size_t(1000)})
    {
        SCOPED_TRACE(n);
        CollisionModule module(kMemParticles);
        orvan::test::ParticleTestBuffer particles(n);
        dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
        // Room for all hits is reserved up front, so filling the list does not reallocate.
        hits.reserve(n);
        for (size_t i = 0; i < n; ++i)
        {
            PlaceCollisionParticle(particles, i, Vector3f(0.0f, 0.4f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
            ParticleCollisionHit hit{};
            hit.index = static_cast<uint32_t>(i);
            hit.normal[1] = 1.0f;
            hit.point[1] = 0.5f;
            hits.push_back(hit);
        }
        particles.Pad();
        CollisionParameters parameters;
        parameters.bounce = &module.m_Bounce;
        parameters.energyLoss = &module.m_EnergyLossOnCollision;
        parameters.dampen = &module.m_Dampen;
        parameters.maxKillSpeedSq = 1e8f;
        ParticleUpdateContext context(nullptr, nullptr, nullptr, 0.1f);
        // Created after the particles, the hits and the context, so that it counts the allocations
        // of the response alone.
        orvan::test::AllocationCounter counter;
        CollisionResponse(module, context, *particles, parameters, hits, 0.1f);
        // The small case must not allocate at all, and the large one exactly three times. An added
        // scratch array in the response changes the second number, and a larger sample type can
        // change the first.
        EXPECT_EQ(counter.Allocations(), n == 100 ? 0 : 3);
        EXPECT_NEAR(particles->velocity.y[n - 1], 2.0f, 1e-6f);
    }
}

TEST(CollisionModuleWorld, AFullCacheStartsOver)
{
    CollisionWorldRun run(4, 1, 4);
    // The filler entries lie 1 apart from x = 1000 on at y = 50, so each takes a cell of its own
    // and none is near the particles at x = 0 to 3.
    for (uint32_t i = 0; i < kCollisionCacheMaxEntries; ++i)
        StoreCollision(*run.module.cache, Vector3f(1000.0f + float(i), 50.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f),
            Vector3f(0.0f, 0.0f, 0.0f), 1, 1, run.module.voxelSize);
    ASSERT_EQ(run.module.cache->entries.size(), kCollisionCacheMaxEntries);
    run.Update();
    // Storing into a full cache empties it first instead of replacing single entries, so only the
    // four hits of this update remain.
    EXPECT_EQ(run.module.cache->entries.size(), 4u);
}
