// The collision and trigger modules against a 2D physics double: the block form handed to the 2D
// world, its settings and end index, the records read back, and one call per update.
#include <gtest/gtest.h>

#include "Runtime/Misc/CollisionCache.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/TriggerModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleCollisionPreparation.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/Particles/FakeParticlePhysics2D.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

namespace
{
// n particles at x = i, 0.4 above the 2D floor y = 0, falling at 2 a second, in world space.
struct Collision2DRun
{
    // The y given is where the 0.1 s move has already ended. The step works back to its start from
    // the velocity, 0.4 + 2 * 0.1 = 0.6, so the path from 0.6 to 0.4 crosses the height 0.5 at
    // which a particle of this size touches the floor.
    Collision2DRun(size_t n, int32_t quality, int64_t budget)
        : particles(n)
        , module(kMemParticles)
        , context(nullptr, nullptr, &state, 0.1f)
        , scope(&physics)
    {
        for (size_t i = 0; i < n; ++i)
        {
            particles->position.x[i] = static_cast<float>(i), particles->position.y[i] = 0.4f, particles->position.z[i] = 0.0f;
            particles->velocity.x[i] = 0.0f, particles->velocity.y[i] = -2.0f, particles->velocity.z[i] = 0.0f;
            // The collision radius is half of this, 0.5.
            particles->size.x[i] = 1.0f;
        }
        particles.Pad();
        module.type = kCollisionTypeWorld;
        module.collisionMode = kCollisionMode2D;
        module.quality = quality;
        module.collidesWith = 0x5u;
        module.colliderForce = 10.0f;
        module.multiplyColliderForceByParticleSpeed = true;
        state.collisionQueryBudgetRounded = budget;
        context.physicsScene2D = 3;
        // Comes last because it is handed the module and context filled above. A test may still
        // change either one before Update, which looks at them again.
        CollisionModulePreparePlanes(module, context);
    }
    void Update() { CollisionModuleUpdate(module, context, *particles, 0, particles.Count(), 0.1f); }

    // Members are built in this order: state must exist before context takes its address, and
    // physics before scope does. Destruction runs backwards, so scope is gone before the double it
    // points to.
    orvan::test::ParticleTestBuffer particles;
    CollisionModule module;
    ParticleSystemState state;
    ParticleUpdateContext context;
    orvan::test::FakeParticlePhysics2D physics;
    orvan::test::Physics2DInterfaceScope scope;
};
}

TEST(CollisionModule2D, TheWholeRangeGoesToThe2DWorldInOneCallAndItsHitsBounce)
{
    // Five particles make one full block of four and a second block with a single real lane. The
    // zero budget does not hold back the query at quality 0.
    Collision2DRun run(5, 0, 0);
    run.Update();
    ASSERT_EQ(run.physics.queries.size(), 1u);
    const auto& query = run.physics.queries[0];
    EXPECT_EQ(query.scene, 3);
    EXPECT_EQ(query.deltaTime, 0.1f);
    EXPECT_EQ(query.liveParticleCount, 5);
    EXPECT_EQ(query.settings.layerMask, 5);
    EXPECT_EQ(query.settings.maxCollisionShapes, 256);
    EXPECT_EQ(query.settings.colliderForce, 10.0f);
    // The run leaves this flag and the collision angle one unset, so both show the module's
    // defaults reaching the query.
    EXPECT_TRUE(query.settings.collidesWithDynamic);
    EXPECT_FALSE(query.settings.multiplyColliderForceByParticleSize);
    EXPECT_TRUE(query.settings.multiplyColliderForceByParticleSpeed);
    EXPECT_TRUE(query.settings.multiplyColliderForceByCollisionAngle);
    ASSERT_EQ(query.blocks.size(), 2u);
    // Lane 0 is particle 4. Its segment runs from the reconstructed start, 0.6, to the stored
    // position, 0.4.
    const ParticleBlock2D& last = query.blocks[1];
    EXPECT_EQ(last.index[0], 4);
    EXPECT_NEAR(last.positionY[0], 0.6f, 1e-6f);
    EXPECT_NEAR(last.nextY[0], 0.4f, 1e-6f);
    EXPECT_EQ(last.radius[0], 0.5f);
    for (int lane = 1; lane < 4; ++lane)
    {
        // Padding carries exactly the end the query is given, so the world skips it.
        EXPECT_EQ(last.index[lane], 5) << lane;
        EXPECT_EQ(last.positionX[lane], last.positionX[0]) << lane;
    }
    // Every particle met the floor at y 0.5 (its radius above it) and turned back up.
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        // The path touches at 0.5, halfway down. The 0.1 left over is spent going up, which ends
        // at 0.6, and the velocity changes sign without losing speed.
        EXPECT_NEAR(run.particles->position.y[i], 0.6f, 1e-6f);
        EXPECT_NEAR(run.particles->velocity.y[i], 2.0f, 1e-6f);
        EXPECT_EQ(run.particles->position.x[i], static_cast<float>(i));
    }
}

TEST(CollisionModule2D, LowerQualitiesAskOnlyTheirWindowAndNeverForDynamicColliders)
{
    Collision2DRun run(10, 1, 4);
    // Switched on so that the false expected below can come only from the quality.
    run.module.collidesWithDynamic = true;
    run.Update();
    ASSERT_EQ(run.physics.queries.size(), 1u);
    const auto& query = run.physics.queries[0];
    EXPECT_FALSE(query.settings.collidesWithDynamic);
    // This is the end of the live range, not the number of lanes asked about: it stays 10 while
    // the budget of four lets one block through.
    EXPECT_EQ(query.liveParticleCount, 10);
    ASSERT_EQ(query.blocks.size(), 1u);
    // The window starts at particle 0. Its probe goes 2 units down from 0.6, to -1.4, instead of
    // stopping at the end of the move, 0.4.
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(query.blocks[0].index[lane], lane);
        // A probe of four cells along the move.
        EXPECT_NEAR(query.blocks[0].nextY[lane], 0.6f - 4.0f * 0.5f, 1e-6f);
    }
    // The window's hits are kept for the rest.
    EXPECT_EQ(run.module.cache->entries.size(), 4u);
}

TEST(CollisionModule2D, WithoutASceneNothingIsAsked)
{
    Collision2DRun run(4, 0, 0);
    // Changed after the constructor prepared the module with scene 3, so Update itself has to
    // notice the missing scene.
    run.context.physicsScene2D = -1;
    run.Update();
    EXPECT_TRUE(run.physics.queries.empty());
    // The path still crosses the floor, so an unchanged velocity shows that no hit was applied.
    EXPECT_EQ(run.particles->velocity.y[0], -2.0f);
}

TEST_F(ParticleSystemTest, TriggerShapesWith2DCollidersGoToThe2DWorldOnce)
{
    orvan::test::FakeParticlePhysics2D physics;
    orvan::test::Physics2DInterfaceScope scope(&physics);
    // The double counts x from 0 to 1 as inside, both ends included: the particle at exactly 1.0
    // is expected to be caught.
    physics.minX = 0.0f;
    physics.maxX = 1.0f;
    ParticleSystem* system = AddSystem("Parent");
    system->readOnlyState->moveWithTransform = 1;
    system->Play(true);
    RefreshTransformSnapshot(*system);
    Transform* zone = AddRoot("Zone");
    auto* box = CreateObject<BoxCollider2D>();
    box->Reset();
    zone->GetGameObject().AppendComponentNoAwake(*box);
    TriggerModule& trigger = system->modules->trigger;
    trigger.enabled = true;
    // The shape may name any component of the object: its first collider is used.
    trigger.collisionShapes[0] = zone->GetInstanceID();

    ParticleBuffer& buffer = *system->particles;
    ASSERT_EQ(EmitParticles(*system, 0, 5, 0.0f, 0.0f, 0.0f), 5u);
    // Particles 0, 2 and 4 are inside and 1 and 3 outside, so the hits are mixed within the first
    // group and go on into the second.
    const float xs[] = {0.5f, 2.0f, 0.9f, -1.0f, 1.0f};
    for (size_t i = 0; i < 5; ++i)
    {
        buffer.position.x[i] = xs[i], buffer.position.y[i] = 0.0f, buffer.position.z[i] = 0.0f;
        buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 0.0f;
        buffer.lifePercent[i] = 10.0f;
    }
    ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.1f);
    // Resolves the shape's instance ID to the box collider and stores it in the context. It has to
    // run before the module update, which takes its colliders from there.
    PrepareCollisionAndTriggers(context, *system);
    ASSERT_EQ(context.triggerCollider2DCount, 1);
    EXPECT_EQ(context.triggerColliders2D[0], box);
    TriggerModuleUpdate(trigger, context, buffer, 0, 5, 0.1f);
    // Five particles span two groups of four, yet the world is asked once for the whole range.
    EXPECT_EQ(physics.triggerCalls, 1);
    ASSERT_EQ(physics.triggerColliders.size(), 1u);
    EXPECT_EQ(physics.triggerColliders[0], box);
    // The default inside action ends whoever is inside, at exactly 100.
    const float expected[] = {100.0f, 10.0f, 100.0f, 10.0f, 100.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(buffer.lifePercent[i], expected[i]) << i;
}
