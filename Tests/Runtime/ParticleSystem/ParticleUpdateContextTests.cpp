// The run-time state's construction and time advance, and the update context: its lists, the
// sub-emitters it gathers by event group, and that it frees its job-temporary memory.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ParticleSystem/EmitParams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemHierarchy.h"
#include "Runtime/ParticleSystem/ParticleSystemRuntimeState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"

namespace update_context_tests
{
// A fresh state has to be neutral: stopped, at time zero, with identity transforms, unit scale and
// nothing owed by emission. The time cases in this suite rely on that start, since they set only
// the time and read the loop count as counted from zero.
TEST(ParticleRuntimeState, ConstructionDefaults)
{
    const ParticleSystemRuntimeState state;
    EXPECT_EQ(state.playState, kParticleSystemStopped);
    EXPECT_FALSE(state.isSubEmitterOfActive);
    EXPECT_EQ(state.loopCount, 0);
    EXPECT_EQ(state.time, 0.0f);
    EXPECT_EQ(state.maxExplicitParticleSize, 0.0f);
    // In a 4×4 matrix stored as 16 floats the diagonal lies at indices 0, 5, 10 and 15, so i % 5
    // == 0 picks the ones and all other elements must be zero.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(state.localToWorld.m_Data[i], i % 5 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(state.worldToLocal.m_Data[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(state.emitterVelocity.x, 0.0f);
    EXPECT_EQ(state.emitterScale.y, 1.0f);
    EXPECT_EQ(state.emissionState.remainder, 0.0f);
    EXPECT_EQ(state.emissionState.timePerParticle, 0.0f);
    // The generator seeded 0: x 0, then each word × 1812433253 + 1.
    EXPECT_EQ(state.emissionState.random.x, 0u);
    EXPECT_EQ(state.emissionState.random.y, 1u);
    EXPECT_EQ(state.emissionState.random.z, 1812433254u);
    // The product behind w no longer fits 32 bits, so the expected word is what remains after
    // unsigned wraparound.
    EXPECT_EQ(state.emissionState.random.w, 1900727103u);
}

// Each row adds one step to a start time and checks the time and loop count left behind. The
// settings are given no length here, so the expected numbers rest on the default duration being 5
// seconds.
TEST(ParticleRuntimeState, AdvanceSystemTimeWrapsOnceOrStopsAtTheDuration)
{
    struct Case
    {
        bool looping;
        float time, dt;
        float expectedTime;
        int expectedLoops;
    };
    // Row one: 4.9 + 0.3 = 5.2 passes the end, so one duration is taken off, leaving 0.2 and one
    // loop. Row two takes the same step without looping and is held at 5.0 with no loop counted.
    // In the last row 4.0 + 7.0 = 11.0 loses 5 only once, so 6.0 stays beyond the end.
    const Case cases[] = {
        {true, 4.9f, 0.3f, 0.2f, 1},
        {false, 4.9f, 0.3f, 5.0f, 0},
        {true, 1.0f, 0.5f, 1.5f, 0},
        // Exactly at the end is still inside the cycle.
        {true, 4.5f, 0.5f, 5.0f, 0},
        // One wrap per call: the caller splits longer steps.
        {true, 4.0f, 7.0f, 6.0f, 1},
    };
    ParticleSystemReadOnlyState settings(kMemParticles);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.looping << " " << c.time << "+" << c.dt);
        settings.looping = c.looping;
        // A new state for each row keeps one row's loop count out of the next, while the settings
        // object is shared and only its looping flag changes.
        ParticleSystemRuntimeState state;
        state.time = c.time;
        AdvanceSystemTime(state, settings, c.dt);
        // The times need a tolerance because values such as 4.9 and 0.3 have no exact float form;
        // the loop count is an integer and is compared exactly.
        EXPECT_NEAR(state.time, c.expectedTime, 1e-5f);
        EXPECT_EQ(state.loopCount, c.expectedLoops);
    }
}

class ParticleUpdateContextTest : public ParticleSystemTest
{
protected:
    // A sub-emitter entry of the given group naming the child.
    static void AddSubEmitter(ParticleSystem& parent, ParticleSystem& child, int group, uint32_t properties = 0, float probability = 1.0f)
    {
        // The child is stored by instance ID and not by pointer, so gathering has to resolve it to
        // a live system. The module is switched on here so that callers needn't do it separately.
        parent.modules->sub.enabled = true;
        AddStoredSubEmitter(parent, SubEmitterData{child.GetInstanceID(), group, properties, probability});
    }
};

// Nothing is gathered in this test, so it shows what the constructor alone guarantees: null
// pointers with zero counts, which destruction must also cope with.
TEST_F(ParticleUpdateContextTest, ConstructionStoresTheStepAndEmptiesEveryList)
{
    ParticleSystem* system = AddSystem("S");
    ParticleUpdateContext context(system, system->readOnlyState, system->state, 0.0f);
    EXPECT_EQ(context.system, system);
    EXPECT_EQ(context.readOnlyState, system->readOnlyState);
    EXPECT_EQ(context.runtimeState, system->state);
    EXPECT_EQ(context.deltaTime, 0.0f);
    EXPECT_EQ(context.subEmitters, nullptr);
    EXPECT_EQ(context.subEmitterCount, 0u);
    for (int group = 0; group < kSubEmitterTypeCount; ++group)
    {
        EXPECT_EQ(context.groupStarts[group], nullptr);
        EXPECT_EQ(context.groupCounts[group], 0u);
    }
    EXPECT_TRUE(context.gatheredForces.empty());
    EXPECT_EQ(context.gatheringTime, 0.0f);
    // The list's label matters even while it is empty, because later growth allocates through it
    // and the other tests count blocks under this label.
    EXPECT_EQ(context.gatheredForces.get_memory_label().identifier, kMemTempJobAlloc.identifier);
    EXPECT_EQ(context.collisionPlaneCount, 0);
    EXPECT_EQ(context.collisionPlanes, nullptr);
}

// Six entries are stored and five are gathered. The entries form one contiguous array ordered by
// group, and each group is described by a start pointer and a count into it.
TEST_F(ParticleUpdateContextTest, GathersFiveGroupsAndAtMostTwoBirthCarries)
{
    ParticleSystem* parent = AddSystem("Parent");
    std::vector<ParticleSystem*> births = {AddSystem("B0"), AddSystem("B1"), AddSystem("B2")};
    ParticleSystem* death = AddSystem("Death");
    ParticleSystem* manual = AddSystem("Manual");
    for (ParticleSystem* child : births)
        AddSubEmitter(*parent, *child, kSubEmitterBirth);
    AddSubEmitter(*parent, *death, kSubEmitterDeath, kSubEmitterInheritColor, 0.25f);
    AddSubEmitter(*parent, *manual, kSubEmitterManual);
    // An entry naming no live system is left out.
    AddStoredSubEmitter(*parent, SubEmitterData{0, kSubEmitterCollision, 0, 1.0f});

    ParticleUpdateContext context(parent, parent->readOnlyState, parent->state, 0.25f);
    GatherSubEmitters(context, *parent);
    ASSERT_EQ(context.subEmitterCount, 5u);
    // Indexed by event group: three births, no collision, one death, an empty group, then one
    // manual, which adds up to the five entries above.
    const uint64_t expectedCounts[kSubEmitterTypeCount] = {3, 0, 1, 0, 1};
    for (int group = 0; group < kSubEmitterTypeCount; ++group)
        EXPECT_EQ(context.groupCounts[group], expectedCounts[group]) << group;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(context.subEmitters) % 16u, 0u);
    EXPECT_EQ(context.groupStarts[kSubEmitterBirth], context.subEmitters);
    // An empty group still gets a start, the place where its entries would have been. Collision
    // has none, so it shares offset 3 with death, whose single entry moves manual on to offset 4.
    EXPECT_EQ(context.groupStarts[kSubEmitterCollision], context.subEmitters + 3);
    EXPECT_EQ(context.groupStarts[kSubEmitterDeath], context.subEmitters + 3);
    EXPECT_EQ(context.groupStarts[kSubEmitterManual], context.subEmitters + 4);
    // Within a group the entries follow the emitters' instance IDs.
    std::vector<ParticleSystem*> byID = births;
    // The expected order is worked out from the IDs themselves, so the test doesn't assume that
    // systems created later have larger ones.
    std::sort(byID.begin(), byID.end(), [](ParticleSystem* a, ParticleSystem* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (size_t i = 0; i < byID.size(); ++i)
        EXPECT_EQ(context.groupStarts[kSubEmitterBirth][i].system, byID[i]) << i;
    const SubEmitterEntry& deathEntry = context.groupStarts[kSubEmitterDeath][0];
    EXPECT_EQ(deathEntry.system, death);
    EXPECT_EQ(deathEntry.properties, static_cast<int32_t>(kSubEmitterInheritColor));
    EXPECT_EQ(deathEntry.emitProbability, 0.25f);
    // Three birth entries are gathered but only two carries are kept: the carry count is capped
    // while the group count is not.
    EXPECT_EQ(parent->particles->birthEmitCarryCount, 2);
    // Gathering marks the children whatever their group, and leaves the parent that owns the
    // entries unmarked.
    for (ParticleSystem* child : {births[0], births[1], births[2], death, manual})
        EXPECT_TRUE(child->state->isSubEmitterOfActive);
    EXPECT_FALSE(parent->state->isSubEmitterOfActive);
}

TEST_F(ParticleUpdateContextTest, NoEntriesGiveEmptyGroupsAndNoCarries)
{
    ParticleSystem* parent = AddSystem("Parent");
    parent->modules->sub.enabled = true;
    // Counting starts after the parent is built, so the total checked below covers the context and
    // its gather.
    orvan::test::AllocationCounter counter;
    {
        // The inner scope destroys the context before the allocation count is read, so its
        // destructor is covered too.
        ParticleUpdateContext context(parent, parent->readOnlyState, parent->state, 0.25f);
        GatherSubEmitters(context, *parent);
        EXPECT_EQ(context.subEmitterCount, 0u);
        EXPECT_EQ(context.subEmitters, nullptr);
        for (uint64_t count : context.groupCounts)
            EXPECT_EQ(count, 0u);
    }
    EXPECT_EQ(parent->particles->birthEmitCarryCount, 0);
    // This asks for no allocation at all, which is stricter than a balanced count: with no
    // entries, gathering must not even request an empty block.
    EXPECT_EQ(counter.Allocations(kMemTempJobAlloc), 0);
}

// The context is loaded with each kind of thing it must let go of, then destroyed by leaving the
// scope. The counters tell freed memory from memory that was never taken.
TEST_F(ParticleUpdateContextTest, DestructionLeavesTheJobMemoryBalancedOnEveryPath)
{
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* child = AddSystem("Child");
    // More entries than the stack scratch holds: the scratch comes from the temporary allocator.
    for (int i = 0; i < 300; ++i)
        AddSubEmitter(*parent, *child, i % 2 == 0 ? kSubEmitterBirth : kSubEmitterDeath);
    orvan::test::AllocationCounter counter;
    {
        ParticleUpdateContext context(parent, parent->readOnlyState, parent->state, 0.1f);
        GatherSubEmitters(context, *parent);
        // Repeats of a type and emitter are one entry.
        EXPECT_EQ(context.subEmitterCount, 2u);
        // Gathering again replaces the entries rather than leaking them.
        GatherSubEmitters(context, *parent);
        PrepareExternalForces(context, *parent);
        // A force field the context holds a reference on is released with it.
        GatheredForce entry{};
        entry.kind = kForceFieldShapeSphere;
        // The test never releases this reference itself; once the entry is in the list, the
        // context's destructor is what has to drop it.
        entry.parameters = ForceFieldParamsCreate(kMemParticles);
        context.gatheredForces.push_back(entry);
        // The block is handed to the context by hand, with its count and byte size set to match,
        // so the destructor must free it under the same label.
        context.collisionPlanes = ORVAN_MALLOC(kMemTempJobAlloc, 64);
        context.collisionPlaneCount = 1;
        context.collisionPlaneBytes = 64;
        // Without a live block at this point, the zero after the scope would prove nothing.
        EXPECT_GT(counter.LiveBlocks(kMemTempJobAlloc), 0);
    }
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
    EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
    // Shows that the gather really took its scratch from the temporary allocator, so the zero live
    // blocks above stand for memory that was returned.
    EXPECT_GT(counter.Allocations(kMemTempAlloc), 0);
    // The shared settings' last reference went with the context.
    EXPECT_GE(counter.Frees(kMemParticles), 1);
}

// Runs the whole path through the manager's update instead of calling the gather directly. Three
// birth children are used so that the cap of two carries shows here as well.
TEST_F(ParticleUpdateContextTest, UpdateOfAParentGathersItsSubEmittersOnTheMainThread)
{
    orvan::test::JobSystemScope jobs;
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* child = AddSystem("Child");
    ParticleSystem* second = AddSystem("Second");
    ParticleSystem* third = AddSystem("Third");
    for (ParticleSystem* s : {child, second, third})
    {
        AddSubEmitter(*parent, *s, kSubEmitterBirth);
        Manager().AddToActiveList(*s);
    }
    Manager().AddToActiveList(*parent);
    ParticleFrameTimes times;
    times.deltaTime = 0.1f;
    // Jobs may allocate or free on worker threads, so the counter has to watch every thread for
    // the balance to be meaningful.
    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    ParticleSystemUpdateAll(Manager(), times);
    // The jobs have to be finished before the test reads the particle buffer, the child's state
    // and the live block count.
    SyncParticleJobs(*parent, false);
    SyncParticleJobs(*child, false);
    EXPECT_TRUE(child->state->isSubEmitterOfActive);
    EXPECT_EQ(parent->particles->birthEmitCarryCount, 2);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
}
}

namespace update_context_tests
{
// The same motion is run twice, differing only in the sub-emitter flag, so the flag alone accounts
// for ten particles in one case and none in the other.
TEST_F(ParticleUpdateContextTest, ASubEmitterSystemDoesNotEmitOverItsOwnTravel)
{
    for (const bool subEmitter : {false, true})
    {
        SCOPED_TRACE(subEmitter);
        ParticleSystem* system = AddSystem(subEmitter ? "Sub" : "Own");
        ParticleSystemEmissionData& data = system->modules->emission.emissionData;
        // With the rate over time at zero, distance travelled is the only source of particles.
        MinMaxCurveReset(data.rateOverTime, kMinMaxStateConstant, 0.0f);
        MinMaxCurveReset(data.rateOverDistance, kMinMaxStateConstant, 10.0f);
        system->Play(true);
        ParticleFrameTimes times;
        // This first step runs with the system still in its starting place, so the next one sees a
        // move of one unit along x.
        UpdateSystem(*system, 0.1f, 0, times);
        system->state->isSubEmitterOfActive = subEmitter;
        // One unit in 0.1 s: 10 units a second, 10 particles a unit over the 0.1 s step.
        system->state->localToWorld.m_Data[12] = 1.0f;
        UpdateSystem(*system, 0.1f, 0, times);
        if (subEmitter)
            EXPECT_EQ(system->GetParticleCount(), 0u);
        else
            EXPECT_NEAR(static_cast<double>(system->GetParticleCount()), 10.0, 1.0);
    }
}
}

namespace update_context_tests
{
// A scripted emit runs outside the manager's update, so it must gather for itself. One birth entry
// gives one carry, and the job memory is back when the call returns.
TEST_F(ParticleUpdateContextTest, ScriptedEmissionGathersTheBirthSubEmittersForItsCall)
{
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* child = AddSystem("Child");
    AddSubEmitter(*parent, *child, kSubEmitterBirth);
    orvan::test::AllocationCounter counter;
    EmitParticlesNow(*parent, 3);
    EXPECT_EQ(parent->GetParticleCount(), 3u);
    EXPECT_EQ(parent->particles->birthEmitCarryCount, 1);
    EXPECT_TRUE(child->state->isSubEmitterOfActive);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
}
}

namespace update_context_tests
{
TEST_F(ParticleUpdateContextTest, EveryScriptedCallGathersItsSubEmittersAndLetsThemGo)
{
    // Captureless lambdas convert to plain function pointers, which lets calls with different
    // signatures share one table.
    struct Case
    {
        const char* entry;
        void (*call)(ParticleSystem&);
    };
    const Case cases[] = {
        {"Emit with parameters", [](ParticleSystem& s) {
             EmitParams params;
             params.particle = ScriptParticle{};
             EmitWithParams(s, params, 2);
         }},
        {"single particle", [](ParticleSystem& s) {
             ScriptParticle p{};
             // Start and remaining lifetime are set equal, so the particle is at the beginning of
             // its life.
             p.startLifetime = p.remainingLifetime = 1.0f;
             EmitOld(s, p);
         }},
        {"SetParticles", [](ParticleSystem& s) {
             ScriptParticle p{};
             p.startLifetime = p.remainingLifetime = 1.0f;
             WriteScriptParticles(s, &p, 1, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        // Each case gets its own parent and child; a flag or carry left by an earlier call could
        // otherwise satisfy the checks.
        ParticleSystem* parent = AddSystem("Parent");
        ParticleSystem* child = AddSystem("Child");
        AddSubEmitter(*parent, *child, kSubEmitterBirth);
        orvan::test::AllocationCounter counter;
        c.call(*parent);
        EXPECT_GT(parent->GetParticleCount(), 0u);
        EXPECT_TRUE(child->state->isSubEmitterOfActive);
        EXPECT_GE(parent->particles->birthEmitCarryCount, 1);
        // The state must not keep pointing at a context once the call that gathered it has
        // returned.
        EXPECT_EQ(parent->state->updateContext, nullptr);
        EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
        // Proves the call did use job memory, so the zero live blocks above mean it was freed.
        EXPECT_GT(counter.Allocations(kMemTempJobAlloc), 0);
    }
}
}

namespace update_context_tests
{
TEST_F(ParticleUpdateContextTest, GatheringLeavesOutSubEmittersOnInactiveObjectsAndStopsTheOthersOwnEmission)
{
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* awake = AddSystem("Awake");
    ParticleSystem* asleep = AddSystem("Asleep");
    AddSubEmitter(*parent, *awake, kSubEmitterDeath);
    AddSubEmitter(*parent, *asleep, kSubEmitterDeath);
    // The parent itself is never its own sub-emitter.
    AddSubEmitter(*parent, *parent, kSubEmitterCollision);
    for (ParticleSystem* s : {awake, asleep})
    {
        s->Play(true);
        // All three flags must start clear, or finding them set on the awake child later wouldn't
        // show that gathering set them.
        ASSERT_FALSE(s->state->isSubEmitterOfActive || s->state->emissionStopped || s->state->proceduralInvalid);
    }
    // Deactivated only after it has played and before the gather, so the child exists and can be
    // found by ID but must be skipped for being inactive.
    asleep->GetGameObject().SetActive(false);
    ParticleUpdateContext context(parent, parent->readOnlyState, parent->state, 0.1f);
    GatherSubEmitters(context, *parent);
    // Of three stored entries one survives: the inactive child and the parent's entry for itself
    // are both dropped, which also leaves the collision group empty.
    ASSERT_EQ(context.subEmitterCount, 1u);
    EXPECT_EQ(context.groupCounts[kSubEmitterCollision], 0u);
    EXPECT_EQ(context.groupStarts[kSubEmitterDeath][0].system, awake);
    EXPECT_EQ(context.groupStarts[kSubEmitterDeath][0].context, nullptr);
    const ParticleSystemState& taken = *awake->state;
    EXPECT_TRUE(taken.isSubEmitterOfActive && taken.emissionStopped && taken.proceduralInvalid);
    // A skipped child must be left untouched, since no parent is taking over its emission.
    EXPECT_FALSE(asleep->state->isSubEmitterOfActive);
    EXPECT_FALSE(parent->state->isSubEmitterOfActive);
}
}
