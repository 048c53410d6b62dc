#include <gtest/gtest.h>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSubEmitters.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Particles/FakeParticleRaycast.h"
#include "Tests/Support/Physics/TestRigidbody.h"

namespace
{
ParticleSystem* WorldCollider(ParticleSystem* system, int32_t quality, size_t particles)
{
    CollisionModule& collision = system->modules->collision;
    collision.enabled = true;
    collision.type = 1;
    collision.quality = quality;
    system->particles->Reserve(particles);
    system->particles->Resize(particles);
    return system;
}

ParticleFrameTimes FrameOf(float dt)
{
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = dt;
    return times;
}
}

TEST_F(ParticleSystemTest, SharedRaycastBudgetIsSplitThenTopped)
{
    ParticleSystem* small = WorldCollider(AddSystem("Small"), 1, 10);
    ParticleSystem* medium = WorldCollider(AddSystem("Medium"), 1, 50);
    ParticleSystem* large = WorldCollider(AddSystem("Large"), 1, 200);
    ParticleSystem* own = WorldCollider(AddSystem("Own"), 0, 70);
    ParticleSystem* asleep = WorldCollider(AddSystem("Asleep"), 1, 30);
    asleep->GetGameObject().SetActive(false);
    for (ParticleSystem* s : {small, medium, large, own, asleep})
        Manager().AddToActiveList(*s);
    // Shares of 33 (10, 33, 33, 24 left), then the rest in list order.
    UpdateCollisionRaycastBudgets(Manager(), 100);
    EXPECT_EQ(small->collisionQueryBudget, 10);
    EXPECT_EQ(medium->collisionQueryBudget, 50);
    EXPECT_EQ(large->collisionQueryBudget, 40);
    // Quality 0 asks once per particle, outside the shared budget; an inactive object asks nothing.
    EXPECT_EQ(own->collisionQueryBudget, 70);
    EXPECT_EQ(asleep->collisionQueryBudget, 0);
}

TEST_F(ParticleSystemTest, LowQualityCollidesOnOneFrameInFive)
{
    ParticleSystem* s = WorldCollider(AddSystem("S"), 2, 8);
    Manager().AddToActiveList(*s);
    std::vector<int32_t> budgets;
    for (int frame = 0; frame < 10; ++frame)
    {
        UpdateCollisionRaycastBudgets(Manager(), 100);
        budgets.push_back(s->collisionQueryBudget);
    }
    EXPECT_EQ(budgets, (std::vector<int32_t>{0, 0, 0, 0, 8, 0, 0, 0, 0, 8}));
}

TEST_F(ParticleSystemTest, ColliderForcesAreHandedOverAndEmptied)
{
    ParticleSystem* s = AddSystem("S");
    Manager().AddToActiveList(*s);
    orvan::test::FakeParticleRaycast raycast;
    orvan::test::RaycastInterfaceScope installed(&raycast);
    s->state->colliderForces.push_back(ParticleForce2D{Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), nullptr});
    s->state->colliderForces3D.push_back(ParticleForce3D{});
    s->state->colliderForces3D.push_back(ParticleForce3D{});
    orvan::test::LogCapture log;
    // The 3D pushes go to the 3D world's hand-over, the 2D ones to the 2D world's; nothing is said.
    FlushParticlePhysicsQueries(Manager());
    FlushParticlePhysicsQueries(Manager());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(raycast.appliedForces, 2u);
    EXPECT_TRUE(s->state->colliderForces.empty());
    EXPECT_TRUE(s->state->colliderForces3D.empty());
}

TEST_F(ParticleSystemTest, UpdatesRunAsJobsAndCompleteBeforeTheSweep)
{
    orvan::test::JobSystemScope jobs;
    std::vector<ParticleSystem*> systems;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
    {
        ParticleSystem* s = AddSystem(name);
        s->modules->emission.emissionData.rateOverTime.scalar = 100.0f;
        s->Play(true);
        systems.push_back(s);
    }
    // A world-collision system is completed within the update step.
    WorldCollider(systems[0], 1, 0);
    for (int frame = 0; frame < 30; ++frame)
    {
        ParticleSystemUpdateAll(Manager(), FrameOf(1.0f / 30.0f));
        EXPECT_TRUE(IsJobGroupCompleted(systems[0]->updateFence));
        ParticleSystemStopSweep(Manager(), FrameOf(1.0f / 30.0f));
    }
    for (ParticleSystem* s : systems)
    {
        EXPECT_FALSE(s->hasPendingJob);
        EXPECT_NEAR(static_cast<double>(s->GetParticleCount()), 100.0, 1.0);
    }
    // Destroying a system with a job still running completes the job first.
    ParticleSystemUpdateAll(Manager(), FrameOf(1.0f / 30.0f));
    DestroyObjectImmediately(systems[3]);
    EXPECT_EQ(Manager().activeSystems.size(), 5u);
    ParticleSystemStopSweep(Manager(), FrameOf(1.0f / 30.0f));
}

// The frame's first system that asks the world makes the 3D physics push its transform changes, once a frame;
// a frame without one asks nothing.
TEST_F(ParticleSystemTest, WorldCollisionFramesSyncThe3DPhysicsTransformsOnce)
{
    orvan::test::JobSystemScope jobs;
    orvan::test::FakePhysics physics;
    std::vector<ParticleSystem*> systems;
    for (const char* name : {"A", "B", "C"})
    {
        ParticleSystem* s = AddSystem(name);
        s->modules->emission.emissionData.rateOverTime.scalar = 10.0f;
        s->Play(true);
        systems.push_back(s);
    }
    ParticleSystemUpdateAll(Manager(), FrameOf(1.0f / 30.0f));
    ParticleSystemStopSweep(Manager(), FrameOf(1.0f / 30.0f));
    EXPECT_EQ(physics.SyncCount(), 0);
    WorldCollider(systems[0], 1, 0);
    WorldCollider(systems[2], 1, 0);
    for (int frame = 1; frame <= 3; ++frame)
    {
        ParticleSystemUpdateAll(Manager(), FrameOf(1.0f / 30.0f));
        ParticleSystemStopSweep(Manager(), FrameOf(1.0f / 30.0f));
        EXPECT_EQ(physics.SyncCount(), frame);
    }
}

TEST_F(ParticleSystemTest, TheParticleInterfaceCompletesEveryPendingUpdate)
{
    orvan::test::JobSystemScope jobs;
    CreateParticlesModule();
    IParticleSystem* particles = GetParticleSystemInterface();
    ASSERT_NE(particles, nullptr);
    std::vector<ParticleSystem*> systems;
    for (const char* name : {"A", "B", "C"})
    {
        ParticleSystem* s = AddSystem(name);
        s->Play(true);
        systems.push_back(s);
    }
    ParticleSystemUpdateAll(Manager(), FrameOf(1.0f / 30.0f));
    particles->CompleteAllJobs();
    for (ParticleSystem* s : systems)
    {
        EXPECT_FALSE(s->hasPendingJob) << s->GetGameObject().GetName();
        EXPECT_TRUE(IsJobGroupCompleted(s->updateFence));
    }
    ParticleSystemStopSweep(Manager(), FrameOf(1.0f / 30.0f));
    DestroyParticlesModule();
    EXPECT_EQ(GetParticleSystemInterface(), nullptr);
}

TEST_F(ParticleSystemTest, AParentWithSubEmittersUpdatesBeforeTheSystemsItEmitsInto)
{
    orvan::test::JobSystemScope jobs;
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* child = AddSystem("Child");
    ParticleSystemEmissionData& burst = child->modules->emission.emissionData;
    burst.burstCount = 1;
    MinMaxCurveReset(burst.bursts[0].countCurve, kMinMaxStateConstant, 2.0f);
    child->modules->emission.enabled = false;
    parent->modules->emission.enabled = false;
    parent->modules->sub.enabled = true;
    AddStoredSubEmitter(*parent, SubEmitterData{child->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    parent->Play(true);
    child->Play(true);
    ASSERT_EQ(EmitParticles(*parent, 0, 5, 0.0f, 0.0f, 0.0f), 5u);
    for (size_t i = 0; i < 5; ++i)
        parent->particles->lifePercent[i] = 99.9f;
    for (int frame = 0; frame < 3; ++frame)
    {
        ParticleSystemUpdateAll(Manager(), FrameOf(1.0f / 30.0f));
        // Both are jobs now, the child's after the parent's.
        EXPECT_TRUE(parent->hasPendingJob && child->hasPendingJob);
        SyncJobGroup(child->updateFence);
        EXPECT_TRUE(IsJobGroupCompleted(parent->updateFence));
        ParticleSystemStopSweep(Manager(), FrameOf(1.0f / 30.0f));
    }
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    EXPECT_EQ(child->GetParticleCount(), 10u);
}

namespace
{
void EmitsInto(ParticleSystem& parent, ParticleSystem& child)
{
    parent.modules->sub.enabled = true;
    AddStoredSubEmitter(parent, SubEmitterData{child.GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
}
}

TEST_F(ParticleSystemTest, SubEmittersOfListedSystemsAreMarkedEveryFrameAndLetGoWhenTheFeederLeaves)
{
    orvan::test::JobSystemScope jobs;
    // Listed feeder -> unlisted middle -> last, and last -> middle closes a cycle.
    ParticleSystem* feeder = AddSystem("Feeder");
    ParticleSystem* middle = AddSystem("Middle");
    ParticleSystem* last = AddSystem("Last");
    EmitsInto(*feeder, *middle);
    EmitsInto(*middle, *last);
    EmitsInto(*last, *middle);
    feeder->Play(true);
    last->Play(true);
    ParticleFrameTimes times = FrameOf(0.1f);
    times.now = 2.0;
    {
        // The last closes the cycle after the middle has been scheduled: it is told and does not
        // emit into it this frame.
        orvan::test::LogCapture log;
        ParticleSystemUpdateAll(Manager(), times);
        ParticleSystemStopSweep(Manager(), times);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Sub-emitters must be children of the system that spawns them"});
    }
    for (ParticleSystem* s : {middle, last})
    {
        EXPECT_TRUE(s->state->isSubEmitterOfActive) << s->GetGameObject().GetName();
        EXPECT_TRUE(s->state->emissionStopped) << s->GetGameObject().GetName();
        EXPECT_TRUE(s->state->proceduralInvalid) << s->GetGameObject().GetName();
        EXPECT_EQ(s->GetParticleCount(), 0u) << "a sub-emitter emits only what its feeder gives it";
    }
    EXPECT_FALSE(feeder->state->isSubEmitterOfActive);
    EXPECT_EQ(feeder->GetParticleCount(), 1u);
    EXPECT_DOUBLE_EQ(last->state->emissionStopTime, 2.0);

    // The flag is recomputed every frame: with the cycle broken and the feeder paused, the middle
    // (played, so listed itself) has no feeder left, while the last is still fed by the middle.
    last->modules->sub.enabled = false;
    feeder->Pause();
    middle->Play(true);
    ParticleSystemUpdateAll(Manager(), times);
    ParticleSystemStopSweep(Manager(), times);
    EXPECT_FALSE(middle->state->isSubEmitterOfActive);
    EXPECT_TRUE(last->state->isSubEmitterOfActive);
}

TEST_F(ParticleSystemTest, ACulledOrStoppedSubEmitterIsBroughtBackIntoTheFrameByItsFeeder)
{
    orvan::test::JobSystemScope jobs;
    ParticleSystem* feeder = AddSystem("Feeder");
    ParticleSystem* child = AddSystem("Child");
    EmitsInto(*feeder, *child);
    feeder->Play(true);
    ParticleSystemUpdateAll(Manager(), FrameOf(0.1f));
    ParticleSystemStopSweep(Manager(), FrameOf(0.1f));
    // Empty and not emitting, the sweep stops it; its feeder lists it again next frame.
    EXPECT_LT(child->activeIndex, 0);
    ParticleSystemUpdateAll(Manager(), FrameOf(0.1f));
    EXPECT_GE(child->activeIndex, 0);
    EXPECT_EQ(child->state->playState, kParticleSystemPlaying);
    ParticleSystemStopSweep(Manager(), FrameOf(0.1f));
}

namespace
{
// A system that bursts two particles for each parent particle that dies.
ParticleSystem* DeathBurster(ParticleSystem* system)
{
    ParticleSystemEmissionData& burst = system->modules->emission.emissionData;
    burst.burstCount = 1;
    MinMaxCurveReset(burst.bursts[0].countCurve, kMinMaxStateConstant, 2.0f);
    system->modules->emission.enabled = false;
    return system;
}

void GiveDyingParticles(ParticleSystem& system, size_t n)
{
    RefreshTransformSnapshot(system);
    ASSERT_EQ(EmitParticles(system, 0, n, 0.0f, 0.0f, 0.0f), n);
    for (size_t i = 0; i < n; ++i)
        system.particles->lifePercent[i] = 99.9f;
}
}

TEST_F(ParticleSystemTest, ASubEmitterFedAtTwoDepthsRunsOnceAfterItsDeepestFeeder)
{
    orvan::test::JobSystemScope jobs;
    // Root -> Middle -> Last and Root -> Last: the last is fed at depths 0 and 1.
    ParticleSystem* root = DeathBurster(AddSystem("Root"));
    ParticleSystem* middle = DeathBurster(AddSystem("Middle"));
    ParticleSystem* last = DeathBurster(AddSystem("Last"));
    EmitsInto(*root, *last);
    EmitsInto(*root, *middle);
    EmitsInto(*middle, *last);
    for (ParticleSystem* s : {root, middle, last})
        s->Play(true);
    GiveDyingParticles(*root, 3);
    GiveDyingParticles(*middle, 2);
    orvan::test::LogCapture log;
    ParticleSystemUpdateAll(Manager(), FrameOf(0.1f));
    // Its job waits for both feeders'.
    SyncJobGroup(last->updateFence);
    EXPECT_TRUE(IsJobGroupCompleted(root->updateFence));
    EXPECT_TRUE(IsJobGroupCompleted(middle->updateFence));
    ParticleSystemStopSweep(Manager(), FrameOf(0.1f));
    EXPECT_EQ(log.Count(), 0u);
    // One step of its own: its clock moved once.
    EXPECT_NEAR(last->state->time, 0.1f, 1e-5f);
    EXPECT_NEAR(middle->state->time, 0.1f, 1e-5f);
    // The root's three deaths and the middle's two, two particles each.
    EXPECT_EQ(middle->GetParticleCount(), 6u);
    EXPECT_EQ(last->GetParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, ASubEmitterOfTwoRootsIsReportedAndStepsOnceAfterBoth)
{
    orvan::test::JobSystemScope jobs;
    ParticleSystem* first = DeathBurster(AddSystem("First"));
    ParticleSystem* second = DeathBurster(AddSystem("Second"));
    ParticleSystem* shared = DeathBurster(AddSystem("Shared"));
    EmitsInto(*first, *shared);
    EmitsInto(*second, *shared);
    for (ParticleSystem* s : {first, second, shared})
        s->Play(true);
    GiveDyingParticles(*first, 1);
    GiveDyingParticles(*second, 2);
    orvan::test::LogCapture log;
    ParticleSystemUpdateAll(Manager(), FrameOf(0.1f));
    // The second root's chain meets it too: said once; the two chains run as one, so it is
    // stepped once, after both feeders.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Sub-emitters must be children of the system that spawns them"});
    EXPECT_TRUE(shared->hasPendingJob);
    SyncJobGroup(shared->updateFence);
    EXPECT_TRUE(IsJobGroupCompleted(first->updateFence));
    EXPECT_TRUE(IsJobGroupCompleted(second->updateFence));
    ParticleSystemStopSweep(Manager(), FrameOf(0.1f));
    EXPECT_NEAR(shared->state->time, 0.1f, 1e-5f);
    EXPECT_EQ(shared->GetParticleCount(), 6u);
}

// Root -> (birth) Child -> (birth) Grandchild, the two below stopped: this frame they have no step
// of their own, so whatever the grandchild holds came through the child's context in the root's job.
TEST_F(ParticleSystemTest, ParticlesBornInAFeedersJobFireTheirOwnSubEmittersThroughTheirChainContext)
{
    orvan::test::JobSystemScope jobs;
    ParticleSystem* root = AddSystem("Root");
    ParticleSystem* child = AddSystem("Child");
    ParticleSystem* grandchild = AddSystem("Grandchild");
    root->modules->emission.enabled = false;
    for (ParticleSystem* s : {child, grandchild})
    {
        s->readOnlyState->moveWithTransform = 1;
        s->modules->emission.emissionData.burstCount = 0;
        s->modules->emission.emissionData.rateOverTime.scalar = 2000.0f;
    }
    AddStoredSubEmitter(*root, SubEmitterData{child->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    AddStoredSubEmitter(*child, SubEmitterData{grandchild->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    root->Play(true);
    RefreshTransformSnapshot(*root);
    ASSERT_EQ(EmitParticles(*root, 0, 1, 0.0f, 0.0f, 0.0f), 1u);
    root->particles->lifePercent[0] = 10.0f;
    ASSERT_NE(child->state->playState, kParticleSystemPlaying);
    ParticleSystemUpdateAll(Manager(), FrameOf(0.02f));
    SyncListedParticleJobs(Manager());
    EXPECT_GT(child->GetParticleCount(), 0u);
    EXPECT_GT(grandchild->GetParticleCount(), 0u);
    // Both were made to play by the chain and take their own steps from the next frame on.
    EXPECT_EQ(child->state->playState, kParticleSystemPlaying);
    EXPECT_EQ(grandchild->state->playState, kParticleSystemPlaying);
    ParticleSystemStopSweep(Manager(), FrameOf(0.02f));
}
